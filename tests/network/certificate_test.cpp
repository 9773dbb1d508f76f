// The values a calculation leaves are the exact currents and potentials,
// each rounded once to the nearest double: proved for the fast result by its
// certificate, or found by the exact path. A circuit is invalid only where an
// exact value lies beyond the doubles (or a zero-impedance loop exists).
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "network_builder.h"

using namespace network_unit;
using namespace testnet;

namespace {

// Values beyond 2^1024 - 2^970, the midpoint between the largest double and
// 2^1024, round to infinity (the midpoint itself too: 2^1024 is even).
const double kJustBelowHalfUlp = std::ldexp(1.0, 970) - std::ldexp(1.0, 917);
const double kHalfUlp = std::ldexp(1.0, 970);

struct RangeCase {
  const char* name;
  std::vector<Spec> net;
  std::uint8_t ground;
  std::string reason;  // empty: valid
  int element;         // its current, or the potential of `contact`, must be
  int contact;         // the largest double in magnitude (0: not checked)
};

class Range : public ::testing::TestWithParam<RangeCase> {};

TEST_P(Range, ValidExactlyWhileEveryValueIsADouble) {
  const RangeCase& c = GetParam();
  setNetwork(c.net, c.ground);
  calculate();
  EXPECT_EQ(bool(circuitValid), c.reason.empty());
  EXPECT_EQ(circuitFaultReason(), c.reason);
  if (c.element) {
    EXPECT_EQ(std::fabs(current(c.element)), DBL_MAX);
  }
  if (c.contact) {
    EXPECT_TRUE(potentials[c.contact].known);
    EXPECT_EQ(std::fabs(potentials[c.contact].voltage), DBL_MAX);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Edges, Range,
    ::testing::Values(
        // Two sources in series drive 1 ohm: the current is their sum.
        RangeCase{"CurrentJustInside", {{V, 1, 2, DBL_MAX}, {V, 2, 3, kJustBelowHalfUlp}, {R, 3, 1, 1.0}}, 0, "", 3, 0},
        RangeCase{"CurrentOnTheMidpoint", {{V, 1, 2, DBL_MAX}, {V, 2, 3, kHalfUlp}, {R, 3, 1, 1.0}}, 0,
                  "the values are too far apart to compute (element 1)", 0, 0},
        RangeCase{"CurrentFarOutside", {{V, 1, 2, DBL_MAX}, {R, 2, 1, 0.5}}, 0,
                  "the values are too far apart to compute (element 1)", 0, 0},
        // An open chain of two sources carries no current, but the far end
        // of it lies at their sum from the ground.
        RangeCase{"PotentialJustInside", {{V, 1, 2, DBL_MAX}, {V, 2, 3, kJustBelowHalfUlp}}, 1, "", 0, 3},
        RangeCase{"PotentialOnTheMidpoint", {{V, 1, 2, DBL_MAX}, {V, 2, 3, kHalfUlp}}, 1,
                  "the values are too far apart to compute (element 1)", 0, 0},
        RangeCase{"PotentialUnknownWithoutGround", {{V, 1, 2, DBL_MAX}, {V, 2, 3, kHalfUlp}}, 0, "", 0, 0},
        // The source is 1e-608 A short of a double: the current rounds to 0.
        RangeCase{"CurrentBelowTheDoubles", {{V, 1, 2, 1e-308}, {R, 2, 1, 1e300}}, 1, "", 0, 0}),
    [](const ::testing::TestParamInfo<RangeCase>& info) { return std::string(info.param.name); });

// Found with the test generator and the exact solver: the elimination gave
// -0 for element 2's 5.86e-57 A and missed elements 3 to 6 by an ulp.
const std::vector<Spec> kWrongByElimination = {
    {R, 1, 2, 3.5905037886813199e-08}, {V, 3, 2, 7.7773502983994373e-28}, {V, 4, 5, 146379980978.70361},
    {R, 4, 2, 269660519848.07312},      {R, 5, 2, 6.1649518856156659e-10}, {R, 3, 6, 474167877557.09772},
    {R, 1, 6, 1.3271103561179718e+29}};

TEST(CorrectlyRounded, NetworkTheEliminationGetsWrong) {
  setNetwork(kWrongByElimination);
  calculate();
  ASSERT_TRUE(circuitValid);
  // The exact currents, rounded once (by the test suite's exact solver).
  const double exact[] = {-0x1.2649f0afc59b4p-187, 0x1.2649f0afc59b4p-187, 0x1.15ede45ad6791p-1,
                          -0x1.15ede45ad6791p-1, 0x1.15ede45ad6791p-1,  -0x1.2649f0afc59b4p-187,
                          0x1.2649f0afc59b4p-187};
  for (int e = 1; e <= elementCount; ++e) EXPECT_EQ(current(e), exact[e - 1]) << "element " << e;
}

// An everyday network never needs the exact path; a balanced bridge does,
// since only exact arithmetic shows its bridge current to be 0.
TEST(CorrectlyRounded, OnlyWhatTheCertificateCannotProveTakesTheExactPath) {
  const std::uint64_t certified = certifiedCount, exact = exactCount;
  setNetwork({{V, 1, 2, 12}, {R, 2, 3, 4700}, {R, 3, 1, 2200}, {R, 3, 4, 1000}, {R, 4, 1, 3300}}, 1);
  calculate();
  ASSERT_TRUE(circuitValid);
  EXPECT_EQ(certifiedCount, certified + 1);
  EXPECT_EQ(exactCount, exact);

  // Bridge from contact 3 to 4 between 1K/2K and 3K/6K: balanced.
  setNetwork({{V, 1, 2, 9}, {R, 1, 3, 1000}, {R, 3, 2, 2000}, {R, 1, 4, 3000}, {R, 4, 2, 6000}, {R, 3, 4, 470}}, 2);
  calculate();
  ASSERT_TRUE(circuitValid);
  EXPECT_EQ(exactCount, exact + 1);
  EXPECT_EQ(current(6), 0.0);
  EXPECT_FALSE(std::signbit(current(6)));
  EXPECT_EQ(potentials[3].voltage, potentials[4].voltage);
}

}  // namespace
