// Our values held against ngspice's, as every comparison with ngspice in
// these tests does it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "network_unit/network_unit.h"
#include "verify/ngspice_runner.h"

namespace verify {

// Currents 1..elements, potentials 1..MAX_CONTACTS (only the grounded
// contacts' are compared).
struct CircuitValues {
  std::vector<double> current;
  std::vector<double> potential;
};

// The analysis's values in the tables, after solveEquations.
inline CircuitValues valuesFromTables() {
  namespace nu = network_unit;
  CircuitValues v;
  v.current.assign(static_cast<std::size_t>(nu::elementCount) + 1, 0.0);
  for (int e = 1; e <= nu::elementCount; ++e) v.current[static_cast<std::size_t>(e)] = nu::equations[0][e];
  v.potential.assign(nu::MAX_CONTACTS + 1, 0.0);
  for (int c = 1; c <= nu::MAX_CONTACTS; ++c) v.potential[static_cast<std::size_t>(c)] = nu::potentials[c].voltage;
  return v;
}

// A failure for every current and grounded contact's potential of ours
// that differs from ngspice's by more than 1e-6 of the largest plus the
// circuit's floors; `name` tells which network it was.
inline void expectAgreement(const SpiceCircuit& circuit, const SpiceResult& spice, const CircuitValues& ours,
                            const std::string& name) {
  double maxI = 0.0, maxU = 0.0;
  for (int e = 1; e <= circuit.elements; ++e) maxI = std::max(maxI, std::abs(spice.current[static_cast<std::size_t>(e)]));
  for (int c : circuit.groundedContacts) maxU = std::max(maxU, std::abs(spice.potential[static_cast<std::size_t>(c)]));
  for (int e = 1; e <= circuit.elements; ++e)
    EXPECT_NEAR(ours.current[static_cast<std::size_t>(e)], spice.current[static_cast<std::size_t>(e)],
                1e-6 * maxI + circuit.currentFloor)
        << "element " << e << " of " << name;
  for (int c : circuit.groundedContacts)
    EXPECT_NEAR(ours.potential[static_cast<std::size_t>(c)], spice.potential[static_cast<std::size_t>(c)],
                1e-6 * maxU + circuit.potentialFloor)
        << "contact " << c << " of " << name;
}

}  // namespace verify
