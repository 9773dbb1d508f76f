// The network in the tables as an ngspice netlist, and a batch run of many
// such netlists through one `ngspice -b`.
#pragma once

#include <string>
#include <vector>

namespace verify {

// Written from the tables; knows how to read its element currents and the
// potentials of the contacts joined to the ground back from ngspice.
struct SpiceCircuit {
  std::string netlist;
  int elements = 0;
  // 1..elements: vector name; names of device values (@r1[i]) are printed
  // besides ngspice's own vectors.
  std::vector<std::string> currentVector;
  std::vector<double> currentSign;         // 1..elements: +1 or -1
  std::vector<int> groundedContacts;       // contacts whose potential is read
  std::string nodePrefix = "n";            // node of contact c: prefix + c
  // ngspice works in doubles on the nodal matrix: where one source drives
  // the smallest resistor its currents carry an absolute error of about
  // 1e-16 * maxVolt / minOhm, however small the answer. Comparisons allow
  // these floors besides the relative tolerance.
  double currentFloor = 0.0;
  double potentialFloor = 0.0;
  // Resistances spread over more than eight decades make the nodal matrix
  // so ill-conditioned that ngspice's own rounding exceeds 1e-6 (up to 3e-4
  // with 0.0001 ohm beside 99999K); its values are not compared there.
  bool wellConditioned = true;
};

struct SpiceResult {
  bool ok = false;               // the operating point was found
  std::vector<double> current;   // 1..elements, our sign convention
  std::vector<double> potential; // 1..60, for the grounded contacts
};

bool ngspiceAvailable();

SpiceCircuit spiceCircuitFromTables();

// Runs all circuits in one ngspice batch. Returns false with a message when
// ngspice could not be run at all.
bool runNgspice(const std::vector<SpiceCircuit>& circuits, std::vector<SpiceResult>& results, std::string& message);

}  // namespace verify
