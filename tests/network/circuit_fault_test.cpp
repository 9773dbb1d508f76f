/*
 * Checks how a rejected circuit is explained and how a finished calculation is remembered. The
 * tests draw a small network into global state with setNetwork, run calculate, and then read the
 * verdict from circuitValid, the marked elements from circuitFault and the sentence from
 * circuitFaultReason or circuitFaultText. Because that state is shared, a test has to draw its
 * network and calculate before it reads anything. The last test edits the network after
 * calculating and asks whether the recorded calculation still applies to it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "network_builder.h"

using namespace network_unit;
using namespace testnet;

namespace {

// Copies the marked elements into a vector, so that one comparison covers their number, order and
// values. The array is filled from index 0, unlike elements, which counts from 1.
std::vector<int> faultElements() {
  return std::vector<int>(circuitFault.elements, circuitFault.elements + circuitFault.count);
}

struct ReasonCase {
  // Becomes part of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  // Position gives the element number, starting at 1; reason and culprits use these numbers.
  std::vector<Spec> network;
  std::string reason;          // empty: the circuit is valid
  // Can hold more than the sentence names: TwoSourcesJoinedByWires names sources 1 and 3 but also
  // marks the joining wires 4 and 5.
  std::vector<int> culprits;   // the elements the window marks
};

// GoogleTest finds this by argument-dependent lookup and prints the name for a failing case
// instead of the struct's bytes.
void PrintTo(const ReasonCase& c, std::ostream* os) { *os << c.name; }

class ReasonCases : public ::testing::TestWithParam<ReasonCase> {};

TEST_P(ReasonCases, NamesTheCulprit) {
  const ReasonCase& c = GetParam();
  setNetwork(c.network, 1);
  calculate();
  // An empty reason doubles as the expected verdict, so a case cannot contradict itself.
  EXPECT_EQ(circuitValid, c.reason.empty());
  EXPECT_EQ(circuitFaultReason(), c.reason);
  EXPECT_EQ(faultElements(), c.culprits);
}

// In volts across 1e-10 ohm this would drive 1e318 A, beyond the largest double of about 1.8e308.
const double kHuge = 1e308;

// In SourceShortedThroughZeroOhmResistor the loop runs 1-2-3-4-1 through elements 1, 2, 3 and 5.
// Element 4 leads only to contact 5, so it is not marked.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReasonCases,
    ::testing::Values(
        ReasonCase{"SourceShortedByOneWire",
                   {{V, 1, 2, 5}, {R, 2, 3, 10}, {W, 2, 1}},
                   "voltage source 1 is shorted by wire 3", {1, 3}},
        ReasonCase{"SourceShortedThroughZeroOhmResistor",
                   {{V, 1, 2, 5}, {W, 2, 3}, {R, 3, 4, 0}, {R, 2, 5, 100}, {W, 4, 1}},
                   "voltage source 1 is shorted by wires 2, 5 and resistor 3", {1, 2, 3, 5}},
        ReasonCase{"TwoSourcesJoinedByWires",
                   {{V, 1, 2, 5}, {R, 1, 2, 10}, {V, 3, 4, 5}, {W, 1, 3}, {W, 2, 4}},
                   "voltage sources 1 and 3 are in parallel", {1, 3, 4, 5}},
        ReasonCase{"ThreeSourcesInALoop",
                   {{V, 1, 2, 1}, {V, 2, 3, 2}, {R, 3, 4, 10}, {V, 3, 1, 3}},
                   "voltage sources 1, 2, 4 form a loop", {1, 2, 4}},
        ReasonCase{"RingOfWires",
                   {{R, 5, 6, 10}, {W, 1, 2}, {W, 2, 3}, {W, 3, 4}, {W, 4, 1}},
                   "wires 2, 3, 4, 5 form a loop with no resistance", {2, 3, 4, 5}},
        ReasonCase{"TriangleWithAResistorHangingOff",
                   {{W, 1, 2}, {W, 2, 3}, {R, 3, 4, 100}, {W, 3, 1}},
                   "wires 1, 2, 4 form a loop with no resistance", {1, 2, 4}},
        ReasonCase{"WireAndZeroOhmResistors",
                   {{R, 1, 2, 0}, {W, 2, 3}, {R, 3, 1, 0}},
                   "wire 2 and resistors 1, 3 form a loop with no resistance", {1, 2, 3}},
        // Of two loops the one closed by the lower element number is named.
        ReasonCase{"FirstLoopInElementOrder",
                   {{W, 4, 5}, {W, 5, 6}, {V, 1, 2, 5}, {W, 6, 4}, {W, 1, 2}},
                   "wires 1, 2, 4 form a loop with no resistance", {1, 2, 4}},
        ReasonCase{"CurrentNotFinite",
                   {{V, 1, 2, kHuge}, {R, 2, 1, 1e-10}},
                   "the values are too far apart to compute (element 1)", {1}},
        // The exact current, 1e-608 A, rounds to 0: still a double.
        ReasonCase{"CurrentBelowTheDoubles", {{R, 2, 1, 1e300}, {V, 1, 2, 1e-308}}, "", {}},
        // Only a damaged file joins an element's two ends.
        ReasonCase{"SourceOnOneContact", {{R, 1, 2, 10}, {V, 2, 2, 5}},
                   "voltage source 2 is shorted", {2}},
        ReasonCase{"WireOnOneContact", {{R, 1, 2, 10}, {W, 1, 1}},
                   "wire 2 forms a loop with no resistance", {2}},
        ReasonCase{"Valid", {{V, 1, 2, 10}, {R, 2, 1, 5}}, "", {}},
        ReasonCase{"ValidWithZeroOhmInSeries",
                   {{V, 1, 2, 6}, {R, 2, 3, 0}, {R, 3, 1, 3}, {W, 3, 4}}, "", {}}),
    [](const ::testing::TestParamInfo<ReasonCase>& info) { return std::string(info.param.name); });

// The reason stays that of the calculation, whatever is edited afterwards.
TEST(CircuitFault, DescribesTheNetworkAsCalculated) {
  setNetwork({{V, 1, 2, 5}, {W, 2, 1}});
  calculate();
  // Turns the shorting wire into a 10 ohm resistor in place. The drawing is now valid, but the old
  // reason must stand until calculate runs again.
  elements[2].kind = R;
  elements[2].value = 10;
  EXPECT_EQ(circuitFaultReason(), "voltage source 1 is shorted by wire 2");
  calculate();
  EXPECT_EQ(circuitFaultReason(), "");
  // A valid result must also drop the marks left by the earlier fault.
  EXPECT_EQ(circuitFault.count, 0);
}

TEST(CircuitFault, ShortensTheListWithAnEllipsis) {
  const std::string ellipsis = "\u2026";
  // One loop of five elements: source 1, wires 2, 4 and 5, and the zero-ohm resistor 3.
  setNetwork({{V, 1, 2, 5}, {W, 2, 3}, {R, 3, 4, 0}, {W, 4, 5}, {W, 5, 1}});
  calculate();
  struct {
    // The limit counts wires and resistors together, wires first, and leaves out the shorted
    // source. Four therefore fits the whole list, three loses the resistor, and zero still names
    // one element.
    int listed;
    std::string text;
  } cases[] = {
      {30, "voltage source 1 is shorted by wires 2, 4, 5 and resistor 3"},
      {4, "voltage source 1 is shorted by wires 2, 4, 5 and resistor 3"},
      {3, "voltage source 1 is shorted by wires 2, 4, 5, " + ellipsis},
      {2, "voltage source 1 is shorted by wires 2, 4, " + ellipsis},
      {0, "voltage source 1 is shorted by wires 2, " + ellipsis},
  };
  for (const auto& c : cases) EXPECT_EQ(circuitFaultText(circuitFault, c.listed), c.text) << c.listed;

  setNetwork({{W, 1, 2}, {W, 2, 3}, {W, 3, 1}});
  calculate();
  EXPECT_EQ(circuitFaultText(circuitFault, 1), "wires 1, " + ellipsis + " form a loop with no resistance");
  // With sources alone in the loop, the limit applies to the sources themselves.
  setNetwork({{V, 1, 2, 1}, {V, 2, 3, 1}, {V, 3, 4, 1}, {V, 4, 1, 1}});
  calculate();
  EXPECT_EQ(circuitFaultText(circuitFault, 2), "voltage sources 1, 2, " + ellipsis + " form a loop");
}

TEST(CalculationRecord, NoticesEveryChangeToTheNetwork) {
  struct {
    const char* change;
    // A plain function pointer suffices because the lambdas capture nothing and edit the global
    // network.
    void (*apply)();
    bool unchanged;
  } cases[] = {
      {"nothing", [] {}, true},
      {"a value", [] { elements[2].value = 6; }, false},
      {"a label", [] { elements[2].text.assign("6R"); }, false},
      {"the ground", [] { groundContact = 2; }, false},
      {"an element added", [] { elements[++elementCount] = TElement{W, 2, 3, 0.0, {}}; }, false},
      // Clearing empties the potentials; the same network drawn again is
      // still the one calculated, and its recorded potentials stand.
      {"cleared and drawn again",
       [] { setNetwork({{V, 1, 2, 10}, {R, 2, 1, 5}}, 1); }, true},
  };
  for (const auto& c : cases) {
    // Redrawn and recalculated for each case, since the previous case's edit is still in the
    // globals.
    setNetwork({{V, 1, 2, 10}, {R, 2, 1, 5}}, 1);
    calculate();
    c.apply();
    EXPECT_EQ(networkUnchangedSinceCalculation(), c.unchanged) << c.change;
    if (c.unchanged) {
      EXPECT_TRUE(calculatedPotential(2).known) << c.change;
      // Contact 1 is the ground at 0 V, and a source lowers the potential from its first contact
      // to its second by its value, so contact 2 lies at -10 V.
      EXPECT_EQ(calculatedPotential(2).voltage, -10.0) << c.change;
    }
  }
}

}  // namespace
