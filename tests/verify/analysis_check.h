// Runs the analysis on the network in the tables and holds it to the exact
// answer: same verdict, every current and potential the exact value rounded
// to the nearest double, potentials known exactly on the contacts joined to
// the ground.
#pragma once

#include <string>

#include "verify/exact_solver.h"
#include "verify/network_generator.h"

namespace verify {

// What one check saw: the verdict and the largest errors relative to the
// largest exact current and potential.
struct CheckResult {
  bool valid = false;
  double currentError = 0.0;
  double potentialError = 0.0;
};

// Empty when the analysis meets the bar; otherwise what went wrong.
std::string analysisFault(CheckResult* result = nullptr);

// Draws the network and checks it; with `shrinkFault` a fault is shrunk to
// a small network with a fault, and the report of that one is also
// appended to verify-failures.txt in the test output folder. Empty when
// all is well.
std::string checkNetwork(const Network& net, CheckResult* result = nullptr, bool shrinkFault = true);

}  // namespace verify
