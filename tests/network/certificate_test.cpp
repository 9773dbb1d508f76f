// The values a calculation leaves are the exact currents and potentials,
// each rounded once to the nearest double: proved for the fast result by its
// certificate, or found by the exact path. A circuit is invalid only where an
// exact value lies beyond the doubles (or a zero-impedance loop exists).
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "elimination_misses.h"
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

// The elimination gives -0 and 0 for elements 2 and 6, which carry 5.86e-57 A
// and -5.86e-57 A (elimination_misses.h).
TEST(CorrectlyRounded, NetworkTheEliminationGetsWrong) {
  setNetwork(kWrongByElimination);
  // Still wrong without the certificate and the exact path, or this test no
  // longer shows that they correct it.
  const EliminationResult fast = eliminationResult();
  ASSERT_TRUE(fast.valid);
  EXPECT_EQ(fast.current[2], 0.0);
  EXPECT_EQ(fast.current[6], 0.0);

  calculate();
  ASSERT_TRUE(circuitValid);
  for (int e = 1; e <= elementCount; ++e)
    EXPECT_EQ(current(e), kWrongByEliminationExact[static_cast<std::size_t>(e - 1)]) << "element " << e;
}

// Networks of the two families of values a file may hold, found with the
// test generator and the exact solver and shrunk: the plain elimination
// declares the circuit valid with a current off by more than 1e-3 of the
// largest, or finds a zero diagonal (before the certificate, that was "the
// values are too far apart to compute"), though every exact current and
// potential is a finite double.
struct HardCase {
  const char* name;
  std::vector<Spec> net;
  bool eliminationRefuses;  // else: it gives a grossly wrong current
  // Exact, rounded once (by the test suite's exact solver); the ground is on
  // contact 1 and reaches every contact.
  std::vector<double> currents;
  std::vector<double> potentials;

  friend void PrintTo(const HardCase& c, std::ostream* os) { *os << c.name; }
};

class Hard : public ::testing::TestWithParam<HardCase> {};

TEST_P(Hard, ExactAnswersWhereTheEliminationFails) {
  const HardCase& c = GetParam();
  setNetwork(c.net, 1);
  const EliminationResult fast = eliminationResult();
  if (c.eliminationRefuses) {
    EXPECT_FALSE(fast.valid);
  } else {
    ASSERT_TRUE(fast.valid);
    double largest = 0.0, worst = 0.0;
    for (std::size_t e = 1; e <= c.currents.size(); ++e) {
      largest = std::max(largest, std::fabs(c.currents[e - 1]));
      worst = std::max(worst, std::fabs(fast.current[e] - c.currents[e - 1]));
    }
    EXPECT_GT(worst, 1e-3 * largest);
  }

  calculate();
  ASSERT_TRUE(circuitValid) << circuitFaultReason();
  for (int e = 1; e <= elementCount; ++e) {
    EXPECT_EQ(current(e), c.currents[static_cast<std::size_t>(e - 1)]) << "element " << e;
    EXPECT_EQ(std::signbit(current(e)), std::signbit(c.currents[static_cast<std::size_t>(e - 1)])) << "element " << e;
  }
  for (std::size_t k = 1; k <= c.potentials.size(); ++k) {
    ASSERT_TRUE(potentials[k].known) << "contact " << k;
    EXPECT_EQ(potentials[k].voltage, c.potentials[k - 1]) << "contact " << k;
    EXPECT_EQ(std::signbit(potentials[k].voltage), std::signbit(c.potentials[k - 1])) << "contact " << k;
  }
}

INSTANTIATE_TEST_SUITE_P(
    CorrectlyRounded, Hard,
    ::testing::Values(
        // Values within 1e-30..1e30: the elimination says -6.7e46 A where
        // 2.8e11 A flows (and the refinement that once followed it, -1.6e82 A).
        HardCase{"WrongCurrentMidRange",
                 {{V, 1, 2, 1.5425519950721646e-26}, {R, 2, 3, 7.1463905380764877e-25}, {R, 4, 2, 0.98195218256268202},
                  {R, 3, 4, 0}, {R, 1, 3, 170357468774.80734}, {V, 1, 5, -2.0115502698677227e-13},
                  {V, 4, 5, 4.9525417605169819e-23}},
                 false,
                 {0x1.0625895d80a4p+38, 0x1.0625895d80a4p+38, -0x1.cd493b295083ep-43, 0x1.0625895d80a4p+38,
                  0x1.6d6f2f80bf8ep-80, -0x1.0625895d80a4p+38, 0x1.0625895d80a4p+38},
                 {0x0p+0, -0x1.3188adb2026e1p-86, 0x1.c4f5fa6c4bac3p-43, 0x1.c4f5fa6c4bac3p-43, 0x1.c4f5fa6a6cb13p-43}},
        // Values within 1e-300..1e300: 6.5e-259 A through element 1, which
        // carries 9.1e-298 A, and -0 through elements 4 and 5, which carry
        // 6.5e-259 A.
        HardCase{"WrongCurrentFarRange",
                 {{R, 1, 2, 1.8096045333379082e-116}, {R, 3, 2, 3.4108896467655655e+128},
                  {V, 3, 1, 2.2080824704948219e-130}, {R, 1, 4, 2.5391675104527096e-155}, {W, 2, 4, 0}},
                 false,
                 {0x1.3028c28c86392p-987, -0x1.3e82b58719ee2p-858, 0x1.3e82b58719ee2p-858, 0x1.3e82b58719ee2p-858,
                  -0x1.3e82b58719ee2p-858},
                 {0x0p+0, 0x0p+0, 0x1.3975fe075a5c4p-431, 0x0p+0}},
        // A 0.12 V source shorted through 6.9e-19 ohm drives 1.7e17 A.
        HardCase{"RefusedMidRange",
                 {{V, 1, 2, 0.11588741597929353}, {R, 1, 3, 0.021626120775879071}, {W, 4, 1, 0},
                  {R, 3, 4, 6.8540302303679206e-19}, {W, 3, 2, 0}},
                 true,
                 {0x1.2c585513cf7ap+57, -0x1.56f49440232b6p+2, 0x1.2c585513cf7ap+57, 0x1.2c585513cf7ap+57,
                  -0x1.2c585513cf7ap+57},
                 {0x0p+0, -0x1.daacc35a625cp-4, -0x1.daacc35a625cp-4, 0x0p+0}},
        // 1.2e173 A round the two sources and the 1.1e-284 ohm resistor.
        HardCase{"RefusedFarRange",
                 {{R, 1, 2, 4.9737062187908771e-114}, {W, 3, 2, 0}, {R, 4, 1, 1.0721005945239041e-284},
                  {V, 1, 3, 6.9563882647579207e-240}, {V, 2, 4, -1.246016263513814e-111}},
                 true,
                 {-0x1.e4be4a3875866p-419, -0x1.e12ef2b48bab3p+574, -0x1.e12ef2b48bab3p+574, -0x1.e12ef2b48bab3p+574,
                  -0x1.e12ef2b48bab3p+574},
                 {0x0p+0, -0x1.731516c6f0122p-795, -0x1.731516c6f0122p-795, 0x1.7f8f14c11b0f6p-369}}),
    [](const ::testing::TestParamInfo<HardCase>& info) { return std::string(info.param.name); });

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
