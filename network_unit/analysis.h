// Shared inside network_unit only: the pieces the analysis files hand each
// other. Windows and other modules use network_unit.h.
#pragma once

#include <string>

#include "network_unit/network_unit.h"

namespace network_unit {

using TMatrix = double[MAX_ELEMENTS + 1][MAX_EQUATIONS + 1];

// Exact sum: s + e = a + b, with s = a + b rounded.
inline void twoSum(double a, double b, double& s, double& e) {
  s = a + b;
  const double bVirtual = s - a;
  e = (a - (s - bVirtual)) + (b - bVirtual);
}

// Trace points. Each one reads stepTrace anew, because the user may stop
// tracing while an earlier picture waits for a key.
void traceShowWindow();
void traceHideWindow();
void traceClear();
void traceFoundLoop();
void traceEquations(const std::string& caption);
void traceExchange(int row, int pivotRow);
void traceSubtraction(int row, int pivotRow, int column, double factor);

// The contacts each contact shares an element with, as bits 0..60; made
// with contactElements.
extern std::uint64_t contactNeighbours[MAX_CONTACTS + 1];

// The loop's voltage-law row would hold nothing but zeros.
bool loopRowIsZero(const TLoop& loop);
// Writes foundLoop as the next voltage-law row.
void addFoundLoopRow();
// The loops written so far, as element sets over GF(2).
void resetLoopSpan();
bool extendLoopSpanByFoundLoop();  // false when foundLoop adds nothing new
// Adds loop rows until they span every loop of the network.
void appendSpanningLoops();

// Downward and upward sweeps on rows 1..m, columns 0..n. `traced` sends a
// picture of `equations` after every row operation.
void eliminate(TMatrix& a, int n, int m, bool traced);
// Divides every non-zero diagonal into its right-hand side; false when some
// diagonal is zero.
bool normalize(TMatrix& a, int n);

// What the last calculation decided on, kept for the window and the
// command line: the culprit of an invalid circuit, and the network itself.
void recordCircuitFault();
void recordCalculatedNetwork();

// Loop currents of a spanning forest that holds every element of zero
// impedance: one loop for each resistor outside the forest (its chord), in
// element order, numbered 1..loopCount. An element's current is the sum of
// the currents of the loops through it, each with its sign (+1 where the
// loop runs through the element from ctOut to ctIn).
struct TLoopBasis {
  int loopCount = 0;
  std::uint8_t chord[MAX_ELEMENTS + 1];
  std::uint8_t length[MAX_ELEMENTS + 1];
  std::uint8_t element[MAX_ELEMENTS + 1][MAX_ELEMENTS];
  std::int8_t sign[MAX_ELEMENTS + 1][MAX_ELEMENTS];
  std::uint8_t loopsThrough[MAX_ELEMENTS + 1];
  std::uint8_t throughLoop[MAX_ELEMENTS + 1][MAX_ELEMENTS];
  std::int8_t throughSign[MAX_ELEMENTS + 1][MAX_ELEMENTS];
  // The contacts joined to the ground, nearest first, each reached from an
  // earlier one (or the ground) through its tree element.
  int groundedCount = 0;
  std::uint8_t grounded[MAX_CONTACTS];
  std::uint8_t parentElement[MAX_CONTACTS + 1];
};
extern TLoopBasis loopBasis;
// False when elements of zero impedance close a loop; contactElements must
// be current.
bool buildLoopBasis();

// The currents and the potentials of the grounded contacts, each the exact
// value rounded once, written where the windows read them. The certificate
// proves the fast result's rounding or gives up (false, nothing written);
// the exact path always answers, and false means the circuit is invalid:
// its loop equations are singular or a value lies beyond the doubles.
bool certifyResults();
bool solveExactly();
// The grounded contacts' potentials that certifyResults or solveExactly
// found; the ground itself is 0.0.
extern double resultPotential[MAX_CONTACTS + 1];

}  // namespace network_unit
