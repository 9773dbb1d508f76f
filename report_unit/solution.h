// The worked solution of the network in the tables: the drawing's elements,
// the unknowns, the current-law and voltage-law equations, the system as a
// matrix, every elimination step and the result, as plain data. It is
// recorded from the analysis' own step trace while the calculation runs, so
// it shows exactly the loops, rows and pictures the step-trace window would
// show. The writers (solution_formats.h, solution_pdf.h) only lay it out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "report_unit/report.h"

namespace report_unit {

// One row of the system: coefficients of I1..In and the right-hand side.
struct TMatrixRow {
  int row = 0;                  // the row's number in the matrix
  std::vector<double> current;  // index e-1 holds the coefficient of I(e)
  double rhs = 0.0;
};

// A matrix as one picture of the step trace shows it; the rows that are all
// zero and were reported removed by an earlier step are left out.
struct TMatrix {
  std::vector<TMatrixRow> rows;
};

struct TEquation {
  std::string name;  // "contact 2" or "loop of element 3"
  TMatrixRow row;
  // A voltage-law row equal to an earlier one (opposite: with every sign
  // reversed); repeatOf names that earlier row, empty for none.
  std::string repeatOf;
  bool opposite = false;
};

struct TLoopStepText {
  int fromContact = 0;
  int toContact = 0;
  int element = 0;
  int direction = 0;  // +1 ctIn to ctOut, -1 the other way
};

// A row operation of the elimination, in the order it was done.
struct TRowOperation {
  bool exchange = false;  // rows `row` and `pivotRow` swapped
  int row = 0;
  int pivotRow = 0;
  int column = 0;         // of the pivot (subtractions only)
  double pivot = 0.0;     // the pivot's value before the subtraction
  double factor = 0.0;    // row -= factor * pivotRow
};

// One picture of the step trace during the elimination, after the first.
struct TStep {
  std::string caption;                    // as the trace window's stop text
  std::vector<TRowOperation> operations;  // done since the picture before
  std::vector<int> removed;               // rows that became all zero here
  // The matrix after the step; in a compact solution only the rows the step
  // changed (whole is false), except after the sweep down and at the end.
  TMatrix matrix;
  bool whole = true;
};

// A system with more equations or unknowns than this is shown compact: a
// whole matrix per step would repeat dozens of unchanged rows hundreds of
// times.
constexpr int COMPACT_ABOVE = 12;

// How a contact's potential follows from the ground: through `element`
// from the already known contact `from` (0 for the ground itself).
struct TPotentialStep {
  int contact = 0;
  int element = 0;
  int from = 0;
  double voltage = 0.0;
};

struct TSolution {
  bool calculated = false;  // false: no elements, nothing to show
  int elementCount = 0;
  int equationCount = 0;
  int groundContact = 0;
  TReport report;  // elements, contacts, verdict, currents, potentials
  std::vector<TEquation> currentLaw;
  std::vector<std::vector<TLoopStepText>> loops;  // one per voltage-law row
  std::vector<TEquation> voltageLaw;
  TMatrix system;               // as the calculation starts from it
  std::vector<TStep> steps;     // the sweeps and the normalisation
  bool compact = false;         // more than COMPACT_ABOVE equations or unknowns
  std::vector<TPotentialStep> potentials;  // in the order they became known
  double largestResidual = 0.0;  // of every equation, with the currents found
  // The result is not the normalized matrix's right-hand side (the
  // elimination rounds at every step; what the calculation leaves is each
  // exact value rounded once): some current differs, or a diagonal is zero.
  bool resultDiffersFromElimination = false;
  std::vector<int> culprit;      // elements of the loop an error blames
};

// Runs the calculation on the tables with its trace recorded. What the last
// calculation left for the windows (results, marks) is put back afterwards.
TSolution workedSolution();

// Joins texts by appending: GCC 12 warns falsely on some chains of
// concatenation that begin with a literal.
template <typename... Parts>
std::string cat(const Parts&... parts) {
  std::string s;
  (s.append(parts), ...);
  return s;
}

// Texts shared by every format.
std::string unknownsSentence();
std::string repeatsSentence();
// Under a result that differs from the elimination's.
std::string exactResultSentence();
// "I1 − I2 − I5 = 0", numbers as exactNumber writes them.
std::string equationText(const TMatrixRow& row);
// "row 7 − 0.5 × row 3", "rows 2 and 5 exchanged".
std::string operationText(const TRowOperation& op);
// "(1) 1 (2) 2" as the trace row: contact in brackets, then the element.
std::string loopText(const std::vector<TLoopStepText>& loop);
// The result section's words for an element, as the results window: "2.105
// mA from contact 4 to contact 3".
std::string currentWords(const TElementReport& e);
std::string voltageWords(double volt);
std::string powerWords(double watt);
// "from the ground", "contact 2 + 10 V across voltage source 1" etc.
std::string potentialWords(const TSolution& s, const TPotentialStep& p);

}  // namespace report_unit
