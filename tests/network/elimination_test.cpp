#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "network_builder.h"
#include "random_networks.h"

using namespace network_unit;
using namespace testnet;

namespace {

struct SolveCase {
  const char* name;
  std::vector<Spec> network;
  bool valid;
  std::vector<double> currents;  // checked only for a valid circuit
};

void PrintTo(const SolveCase& c, std::ostream* os) { *os << c.name; }

class SolveCases : public ::testing::TestWithParam<SolveCase> {};

}  // namespace

TEST_P(SolveCases, DecidesValidityAndCurrents) {
  const SolveCase& c = GetParam();
  setNetwork(c.network);
  circuitValid = !c.valid;  // must be overwritten
  calculate();
  ASSERT_EQ(circuitValid, c.valid);
  if (!c.valid) return;
  for (std::size_t e = 1; e <= c.currents.size(); ++e)
    EXPECT_NEAR(current(static_cast<int>(e)), c.currents[e - 1],
                1e-14 * std::fabs(c.currents[e - 1]))
        << "element " << e;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SolveCases,
    ::testing::Values(
        SolveCase{"WorkedExample", {{V, 1, 2, 10}, {R, 2, 1, 5}}, true, {2.0, 2.0}},
        SolveCase{"ResistorDrawnTheOtherWay", {{V, 1, 2, 10}, {R, 1, 2, 5}}, true, {2.0, -2.0}},
        SolveCase{"SingleWire", {{W, 1, 2}}, true, {0.0}},
        SolveCase{"SingleResistor", {{R, 1, 2, 100}}, true, {0.0}},
        SolveCase{"SingleSource", {{V, 1, 2, 9}}, true, {0.0}},
        SolveCase{"ResistorRingWithoutSource",
                  {{R, 1, 2, 1}, {R, 2, 3, 2}, {R, 3, 1, 3}}, true, {0.0, 0.0, 0.0}},
        SolveCase{"SourcesInSeries", {{V, 1, 2, 9}, {V, 2, 3, 3}, {R, 3, 1, 6}}, true,
                  {2.0, 2.0, 2.0}},
        SolveCase{"ResistorsInParallel", {{V, 1, 2, 6}, {R, 2, 1, 3}, {R, 2, 1, 6}}, true,
                  {3.0, 2.0, 1.0}},
        SolveCase{"ZeroOhmResistorInSeries", {{V, 1, 2, 6}, {R, 2, 3, 0}, {R, 3, 1, 3}},
                  true, {2.0, 2.0, 2.0}},
        // The shortest loops of both resistors are the same loop; the wires
        // 1-4-3 short the second resistor.
        SolveCase{"ShortestLoopsDoNotSpan",
                  {{R, 1, 2, 1}, {W, 2, 3}, {R, 1, 3, 1}, {W, 1, 4}, {W, 3, 4}}, true,
                  {0.0, 0.0, 0.0, 0.0, 0.0}},
        SolveCase{"ShortestLoopsDoNotSpanWithSource",
                  {{R, 1, 2, 1}, {W, 2, 3}, {R, 1, 3, 1}, {W, 1, 4}, {W, 3, 4},
                   {V, 1, 5, 1}, {R, 5, 3, 1}},
                  true, {0.0, 0.0, 0.0, -1.0, 1.0, 1.0, 1.0}},
        // Currents far below any absolute threshold are real currents.
        SolveCase{"TinyCurrent", {{V, 1, 2, 1e-5}, {R, 2, 1, 9999e3}}, true,
                  {1e-5 / 9999e3, 1e-5 / 9999e3}},
        SolveCase{"SourceShortedByWire", {{V, 1, 2, 6}, {W, 1, 2}, {R, 1, 2, 3}}, false, {}},
        SolveCase{"SourceShortedByZeroOhmResistor", {{V, 1, 2, 6}, {R, 2, 1, 0}}, false, {}},
        SolveCase{"EqualSourcesInParallel", {{V, 1, 2, 5}, {V, 1, 2, 5}, {R, 2, 1, 1}},
                  false, {}},
        SolveCase{"DifferentSourcesInParallel", {{V, 1, 2, 5}, {V, 1, 2, 6}, {R, 2, 1, 1}},
                  false, {}},
        SolveCase{"ThreeWiresBetweenTwoContacts", {{W, 1, 2}, {W, 1, 2}, {W, 2, 1}}, false, {}},
        SolveCase{"WireRingWithResistorBeside",
                  {{W, 1, 2}, {W, 2, 3}, {W, 3, 1}, {V, 1, 4, 1}, {R, 4, 2, 1}}, false, {}},
        // A 5e-324-ohm resistor (only a file can hold one) gives an infinite
        // current, which is no valid result.
        SolveCase{"SubnormalResistor", {{V, 1, 2, 1}, {R, 2, 1, 5e-324}}, false, {}}));

TEST(Solve, TinyCurrentToTwelveDigits) {
  setNetwork({{V, 1, 2, 1e-5}, {R, 2, 1, 9999e3}});
  calculate();
  ASSERT_TRUE(circuitValid);
  EXPECT_NEAR(current(2), 1.0001e-12, 1.0001e-12 * 1e-4);  // 1.00010001e-12
  EXPECT_NEAR(current(2), 1.000100010001e-12, 1.0001e-12 * 1e-12);
}

// The loop's sources sum to -1e-5 V, but 999999 - 0.00001 rounds by 4e-11 in
// doubles: the refinement must work against the unrounded sum.
TEST(Solve, LargeAndTinySourcesInOneLoop) {
  setNetwork({{V, 1, 2, 999999}, {R, 3, 1, 99999e3}, {V, 4, 2, .00001}, {V, 3, 4, 999999}});
  calculate();
  ASSERT_TRUE(circuitValid);
  const double i = 1.0000100001000011e-13;  // 1e-5 V / 99999000 ohm
  const double exact[] = {0, -i, -i, i, i};  // elements 3 and 4 run against the loop
  for (int e = 1; e <= 4; ++e) EXPECT_NEAR(current(e), exact[e], i * 1e-12) << "element " << e;
}

// An element on no loop carries no current at all. It must come out as
// +0.0, not as -0.0 or a rounding residue, or the results window names its
// contacts the wrong way round.
TEST(Solve, ElementsOnNoLoopCarryPlusZero) {
  struct Case {
    const char* name;
    std::vector<Spec> network;
    std::vector<int> onNoLoop;
  };
  const Case cases[] = {
      {"DanglingResistor", {{V, 1, 2, 1}, {R, 2, 1, 1}, {R, 2, 3, 1}}, {3}},
      {"WireBridgingTwoLoops",
       {{V, 1, 2, 3}, {R, 2, 1, 7}, {W, 2, 3}, {V, 3, 4, 5}, {R, 4, 3, 3.3}},
       {3}},
      {"SourceBridgingTwoLoops",
       {{V, 1, 2, 3}, {R, 2, 1, 7}, {V, 2, 3, 9}, {V, 3, 4, 5}, {R, 4, 3, 3.3}},
       {3}},
      // Left -4.95e-33 A in the dangling wire 4 once.
      {"DanglingWireBesideLoops",
       {{W, 4, 2}, {R, 3, 2, 47000}, {R, 3, 4, 150000}, {W, 1, 2}, {R, 3, 5, 33},
        {V, 4, 5, 12}, {R, 2, 5, 15}},
       {4}},
      // Left +5.9e-39 A in the dangling resistor 4 once.
      {"DanglingResistorBesideLoops",
       {{W, 5, 1}, {R, 1, 6, 15}, {R, 3, 1, 15}, {R, 4, 2, 220000}, {V, 5, 3, 3},
        {R, 5, 6, 470}, {R, 4, 3, 680000}, {W, 3, 6}, {R, 5, 4, 4700}},
       {4}},
  };
  for (const Case& c : cases) {
    setNetwork(c.network);
    calculate();
    ASSERT_TRUE(circuitValid) << c.name;
    for (int e : c.onNoLoop) {
      EXPECT_EQ(current(e), 0.0) << c.name << ", element " << e;
      EXPECT_FALSE(std::signbit(current(e))) << c.name << ", element " << e;
    }
  }
}

TEST(Solve, ValidityOutlivesClearingTheNetwork) {
  setNetwork({{V, 1, 2, 10}, {R, 2, 1, 5}}, 1);
  calculate();
  clearNetwork();
  groundContact = 0;
  EXPECT_TRUE(circuitValid);
  EXPECT_EQ(current(1), 2.0);
}

namespace {

// Largest amount by which the currents miss the current law at a contact,
// in units of what rounding each current to a double may leave there (an
// ulp of each, and the rounding of the sum): at most 1 for correctly
// rounded currents, even where they are subnormal.
double currentLawMiss() {
  double miss = 0.0;
  for (int c = 1; c <= MAX_CONTACTS; ++c) {
    double sum = 0.0, bound = 0.0;
    for (int e = 1; e <= elementCount; ++e) {
      if (elements[e].ctIn != c && elements[e].ctOut != c) continue;
      const double i = current(e);
      sum += elements[e].ctIn == c ? i : -i;
      bound += (std::nextafter(std::fabs(i), HUGE_VAL) - std::fabs(i)) + 8 * DBL_EPSILON * std::fabs(i);
    }
    if (bound > 0.0) miss = std::max(miss, std::fabs(sum) / bound);
  }
  return miss;
}

}  // namespace

// Values at the ends of the double range (pasted, or from a file) make
// intermediate results overflow or underflow without any current becoming
// infinite. Whatever the verdict, "valid" must mean currents that satisfy
// the equations: in these rings, equal currents all round.
TEST(Solve, ExtremeValuesNeverPassWrongCurrentsAsValid) {
  const std::vector<Spec> rings[] = {
      {{R, 1, 2, 99999e3}, {V, 2, 3, 17e307}, {R, 3, 4, 1e308}, {W, 4, 1}},
      {{R, 1, 2, 5e-324}, {R, 2, 3, 5e-324}, {V, 4, 3, 2}, {R, 4, 5, 2}, {R, 5, 6, 1.79e308},
       {V, 6, 1, 1.7e308}},
  };
  for (const auto& ring : rings) {
    setNetwork(ring);
    calculate();
    if (!circuitValid) continue;
    EXPECT_LE(currentLawMiss(), 1.0) << "ring of " << ring.size();
  }
}

// The same for random networks of such values.
TEST(Solve, RandomExtremeValuesNeverPassWrongCurrentsAsValid) {
  const double values[] = {1.79e308, 1.7e308, 1e308, 99999e3, 1.0, 1e-300, 1e-320, 5e-324};
  Random random(12);
  int valid = 0;
  for (int net = 0; net < 3000; ++net) {
    randomNetwork(random, 3 + static_cast<int>(random.below(8)), 3 + static_cast<int>(random.below(5)));
    for (int e = 1; e <= elementCount; ++e)
      if (elements[e].kind != ekWire) elements[e].value = values[random.below(8)];
    calculate();
    if (!circuitValid) continue;
    ASSERT_LE(currentLawMiss(), 1.0) << "network " << net;
    ++valid;
  }
  EXPECT_GT(valid, 1000);  // most of them still solve
}

namespace {

// Independent of the solver: a loop of zero-impedance elements, by search.
bool zeroImpedanceLoopBySearch() {
  for (int e = 1; e <= elementCount; ++e) {
    const TElement& el = elements[e];
    if (el.kind == ekResistor && el.value != 0.0) continue;
    // Is ctOut reachable from ctIn over the other zero-impedance elements?
    bool reached[MAX_CONTACTS + 1] = {};
    reached[el.ctIn] = true;
    for (bool grew = true; grew;) {
      grew = false;
      for (int f = 1; f <= elementCount; ++f) {
        const TElement& o = elements[f];
        if (f == e || (o.kind == ekResistor && o.value != 0.0)) continue;
        if (reached[o.ctIn] != reached[o.ctOut]) {
          reached[o.ctIn] = reached[o.ctOut] = true;
          grew = true;
        }
      }
    }
    if (reached[el.ctOut]) return true;
  }
  return false;
}

// Both Kirchhoff laws, read from the currents and the potentials, measured
// against the network's largest current and potential.
void expectKirchhoff(int net) {
  double largestCurrent = 0.0, largestVoltage = 0.0;
  for (int e = 1; e <= elementCount; ++e)
    largestCurrent = std::max(largestCurrent, std::fabs(current(e)));
  for (int c = 1; c <= MAX_CONTACTS; ++c)
    largestVoltage = std::max(largestVoltage, std::fabs(potentials[c].voltage));
  for (int c = 1; c <= MAX_CONTACTS; ++c) {
    double sum = 0.0;
    for (int e = 1; e <= elementCount; ++e) {
      if (elements[e].ctIn == c) sum += current(e);
      if (elements[e].ctOut == c) sum -= current(e);
    }
    EXPECT_LE(std::fabs(sum), 1e-14 * largestCurrent) << "network " << net << ", contact " << c;
  }
  for (int e = 1; e <= elementCount; ++e) {
    const TElement& el = elements[e];
    ASSERT_TRUE(potentials[el.ctIn].known && potentials[el.ctOut].known);
    const double drop = potentials[el.ctOut].voltage - potentials[el.ctIn].voltage;
    const double expected = el.kind == ekResistor  ? el.value * current(e)
                            : el.kind == ekVoltage ? -el.value
                                                   : 0.0;
    EXPECT_NEAR(drop, expected, 1e-12 * largestVoltage + 1e-300)
        << "network " << net << ", element " << e;
  }
}

}  // namespace

// Everyday networks: valid exactly when no loop of wires and sources exists,
// and then the currents obey both laws to rounding.
TEST(Solve, RandomNetworksObeyKirchhoff) {
  Random random(7);
  int valid = 0;
  for (int net = 0; net < 3000; ++net) {
    const int contactsInUse = 2 + static_cast<int>(random.below(14));
    randomConnectedNetwork(random, contactsInUse - 1 + static_cast<int>(random.below(17)),
                           contactsInUse);
    groundContact = static_cast<std::uint8_t>(1 + random.below(contactsInUse));
    calculate();
    ASSERT_EQ(circuitValid, !zeroImpedanceLoopBySearch()) << "network " << net;
    if (!circuitValid) continue;
    ++valid;
    expectKirchhoff(net);
  }
  EXPECT_GT(valid, 300);
}
