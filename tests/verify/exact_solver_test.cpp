#include <gtest/gtest.h>

#include <cstdio>

#include "network_unit/network_unit.h"
#include "verify/exact_solver.h"
#include "verify/network_generator.h"
#include "verify/ngspice_runner.h"
#include "verify/spice_agreement.h"
#include "verify/test_scale.h"

using namespace verify;

namespace {

ExactSolution solve(const std::string& text) {
  std::string why;
  EXPECT_TRUE(drawNetwork(networkFromText(text), &why)) << text << ": " << why;
  return solveExactly();
}

double d(const mpq_class& q) { return q.get_d(); }

// The reference must itself be right on networks whose answer is known.
TEST(ExactSolver, KnownNetworks) {
  // One element per contact pair, so the source meets the resistor through a wire.
  ExactSolution s = solve("V 1 2 10; R 2 3 5; W 3 1; G 1");
  ASSERT_TRUE(s.valid);
  EXPECT_EQ(s.current[1], 2);
  EXPECT_EQ(s.current[2], 2);
  EXPECT_EQ(s.current[3], 2);
  EXPECT_EQ(s.potential[2], -10);

  s = solve("V 1 2 12; R 2 3 4; R 3 1 2; G 1");
  ASSERT_TRUE(s.valid);
  for (int e = 1; e <= 3; ++e) EXPECT_EQ(s.current[static_cast<std::size_t>(e)], 2) << e;
  EXPECT_EQ(s.potential[2], -12);
  EXPECT_EQ(s.potential[3], -4);

  // Drawn the other way round the resistor carries -2 A.
  s = solve("V 1 2 10; R 3 2 5; W 3 1");
  ASSERT_TRUE(s.valid);
  EXPECT_EQ(s.current[2], -2);

  // 1e-5 V across 9999K: 1.0001e-12 A, exactly 1e-5 / 9999000.
  s = solve("V 1 2 .00001; R 3 2 9999K; W 1 3");
  ASSERT_TRUE(s.valid);
  EXPECT_EQ(s.current[2], -mpq_class(1e-5) / mpq_class(9999000.0));

  // The five-element case whose shortest loops miss the wires 1-4-3.
  s = solve("R 1 2 1; W 2 3; R 1 3 1; W 1 4; W 3 4");
  EXPECT_TRUE(s.valid);

  // Open source, lone parts, resistor loop without source: all 0 A.
  s = solve("V 1 2 9; G 2");
  ASSERT_TRUE(s.valid);
  EXPECT_EQ(s.current[1], 0);
  EXPECT_EQ(s.potential[1], 9);
  s = solve("R 1 2 1K; R 2 3 2K; R 3 1 3K; W 4 5; G 4");
  ASSERT_TRUE(s.valid);
  EXPECT_TRUE(s.joinedToGround[5]);
  EXPECT_FALSE(s.joinedToGround[1]);
}

TEST(ExactSolver, ZeroImpedanceLoopsAreInvalid) {
  for (const char* text : {"V 1 2 5; W 2 3; W 3 1",                 // shorted source
                           "V 1 2 5; V 3 2 5; W 1 3",               // equal sources in parallel
                           "V 1 2 5; V 3 2 6; W 1 3",               // different ones
                           "W 1 2; W 2 3; W 3 1",                   // wire loop: current undetermined
                           "W 1 2; W 2 3; W 1 4; W 4 3",            // three-wire-like ring
                           "V 1 2 5; R 2 3 0; R 3 1 K",             // short by 0-ohm resistors
                           "V 1 2 5; V 2 3 1; V 3 1 1; R 1 4 1K; R 4 2 1"})  // loop of sources
    EXPECT_FALSE(solve(text).valid) << text;
  for (const char* text : {"V 1 2 5; W 2 3; R 3 1 1", "W 1 2; W 2 3", "R 1 2 0; R 2 3 0; R 3 1 1"})
    EXPECT_TRUE(solve(text).valid) << text;
}

// The two references, exact arithmetic and ngspice, agree on generated
// networks: on whether the operating point exists and on its values.
TEST(ExactSolver, AgreesWithNgspice) {
  if (!ngspiceAvailable()) GTEST_SKIP() << "ngspice is not installed";
  std::vector<SpiceCircuit> circuits;
  std::vector<ExactSolution> exact;
  std::vector<std::string> names;
  const int count = scaled(300);
  for (int i = 0; i < count; ++i) {
    const auto seed = static_cast<std::uint64_t>(1000 + i);
    const auto& fams = families();
    Network net = i % 3 == 0 ? randomNetwork(seed) : fams[static_cast<std::size_t>(i) % fams.size()].make(seed);
    ASSERT_TRUE(drawNetwork(net));
    circuits.push_back(spiceCircuitFromTables());
    exact.push_back(solveExactly());
    names.push_back(net.family + " seed " + std::to_string(seed) + "\n" + describeTables());
  }
  std::vector<SpiceResult> spice;
  std::string message;
  ASSERT_TRUE(runNgspice(circuits, spice, message)) << message;
  int valid = 0;
  for (std::size_t i = 0; i < circuits.size(); ++i) {
    ASSERT_EQ(spice[i].ok, exact[i].valid) << names[i];
    if (!exact[i].valid || !circuits[i].wellConditioned) continue;
    ++valid;
    CircuitValues rounded;
    for (const mpq_class& q : exact[i].current) rounded.current.push_back(d(q));
    for (const mpq_class& q : exact[i].potential) rounded.potential.push_back(d(q));
    expectAgreement(circuits[i], spice[i], rounded, names[i]);
  }
  std::printf("[ info     ] %d networks, %d valid and compared with ngspice\n", count, valid);
  EXPECT_GT(valid, count / 4);
  EXPECT_LT(valid, count);
}

}  // namespace
