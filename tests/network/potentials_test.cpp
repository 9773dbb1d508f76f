#include <gtest/gtest.h>

#include <map>

#include "network_builder.h"

using namespace network_unit;
using namespace testnet;

namespace {

std::map<int, double> knownPotentials() {
  std::map<int, double> known;
  for (int c = 1; c <= MAX_CONTACTS; ++c) {
    if (potentials[c].known) known[c] = potentials[c].voltage;
    else EXPECT_EQ(potentials[c].voltage, 0.0) << "contact " << c;
  }
  return known;
}

struct PotentialCase {
  const char* name;
  std::vector<Spec> network;
  std::uint8_t ground;
  std::map<int, double> expected;
};

void PrintTo(const PotentialCase& c, std::ostream* os) { *os << c.name; }

class PotentialCases : public ::testing::TestWithParam<PotentialCase> {};

}  // namespace

TEST_P(PotentialCases, SpreadFromTheGround) {
  const PotentialCase& c = GetParam();
  setNetwork(c.network, c.ground);
  for (auto& p : potentials) p = TPotential{1, 99.0};  // left over from before
  calculate();
  EXPECT_EQ(knownPotentials(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PotentialCases,
    ::testing::Values(
        PotentialCase{"WorkedExample", {{V, 1, 2, 10}, {R, 2, 1, 5}}, 1, {{1, 0.0}, {2, -10.0}}},
        PotentialCase{"SourceAndTwoResistors",
                      {{V, 1, 2, 12}, {R, 2, 3, 4}, {R, 3, 1, 2}}, 1,
                      {{1, 0.0}, {2, -12.0}, {3, -4.0}}},
        PotentialCase{"NoGround", {{V, 1, 2, 10}, {R, 2, 1, 5}}, 0, {}},
        PotentialCase{"InvalidCircuit", {{V, 1, 2, 10}, {W, 2, 1}}, 1, {}},
        PotentialCase{"PartNotJoinedToGround",
                      {{V, 1, 2, 10}, {R, 2, 1, 5}, {R, 3, 4, 1}}, 2,
                      {{1, 10.0}, {2, 0.0}}},
        PotentialCase{"LoneWire", {{W, 5, 7}}, 7, {{5, 0.0}, {7, 0.0}}},
        PotentialCase{"OpenSourceGroundOnPlus", {{V, 1, 2, 9}}, 1, {{1, 0.0}, {2, -9.0}}},
        PotentialCase{"OpenSourceGroundOnMinus", {{V, 1, 2, 9}}, 2, {{1, 9.0}, {2, 0.0}}}));

// Each contact takes its potential from the first element that reaches it;
// an element between two contacts known already is not looked at.
TEST(Potentials, FirstElementDecides) {
  setNetwork({{R, 1, 2, 2}, {R, 1, 2, 100}, {W, 2, 3}}, 1);
  equations[0][1] = 1.0;  // deliberately inconsistent currents
  equations[0][2] = 5.0;
  equations[0][3] = 0.0;
  circuitValid = 1;
  computePotentials();
  EXPECT_EQ(knownPotentials(), (std::map<int, double>{{1, 0.0}, {2, 2.0}, {3, 2.0}}));
}

// Contacts are made known in element order, pass after pass.
TEST(Potentials, LaterPassesReachContactsBehindLaterElements) {
  setNetwork({{W, 3, 4}, {W, 2, 3}, {V, 1, 2, 5}}, 1);
  for (int e = 1; e <= 3; ++e) equations[0][e] = 0.0;
  circuitValid = 1;
  computePotentials();
  EXPECT_EQ(knownPotentials(), (std::map<int, double>{{1, 0.0}, {2, -5.0}, {3, -5.0}, {4, -5.0}}));
}

// Two sources of 1e308 V in series: the far contact would lie at infinity.
TEST(Potentials, InfinitePotentialIsNoValidCircuit) {
  setNetwork({{V, 1, 2, 1e308}, {V, 2, 3, 1e308}}, 3);
  calculate();
  EXPECT_FALSE(circuitValid);
  EXPECT_TRUE(knownPotentials().empty());
}
