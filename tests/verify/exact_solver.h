// Reference answer for the network in the tables, in exact rational
// arithmetic: nodal analysis with a current unknown for every element of
// zero impedance, decided by whether that system has full rank.
#pragma once

#include <gmpxx.h>

#include <vector>

namespace verify {

struct ExactSolution {
  // The currents are unique and consistent (the nodal system is regular).
  bool valid = false;
  // Indexed 1..elementCount; positive from ctOut to ctIn through the element.
  std::vector<mpq_class> current;
  // Indexed 1..60: contacts joined to the ground contact by a chain of
  // elements, and their potentials against it (valid networks only).
  std::vector<bool> joinedToGround;
  std::vector<mpq_class> potential;
};

ExactSolution solveExactly();

}  // namespace verify
