#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "bench/costliest_network.h"
#include "network_builder.h"

using namespace network_unit;
using namespace testnet;

namespace {

struct Step {
  int from, to, element, direction;
  bool operator==(const Step&) const = default;
};

void prepareSearch() {
  // The element sets are built by equation assembly; build them the same way.
  buildEquations();
}

std::vector<Step> retainedSteps() {
  std::vector<Step> steps;
  for (int s = 1; s <= foundLoop.length; ++s) {
    const TLoopStep& t = foundLoop.steps[s];
    steps.push_back({t.fromContact, t.toContact, t.element, t.direction});
  }
  return steps;
}

std::vector<Step> search(int element) {
  foundLoop.length = 0;
  if (!findLoop(static_cast<std::uint8_t>(element))) return {};
  return retainedSteps();
}

struct LoopCase {
  const char* name;
  std::vector<Spec> network;
  int element;
  std::vector<Step> expected;  // empty: no loop
};

void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.name; }

class LoopSearchCases : public ::testing::TestWithParam<LoopCase> {};

}  // namespace

TEST_P(LoopSearchCases, RetainsTheShortestFirstLoop) {
  const LoopCase& c = GetParam();
  for (bool prune : {false, true}) {
    pruneLoopSearch = prune;
    setNetwork(c.network);
    prepareSearch();
    EXPECT_EQ(search(c.element), c.expected) << "pruned " << prune;
  }
  pruneLoopSearch = true;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoopSearchCases,
    ::testing::Values(
        LoopCase{"SourceBesideResistorFromSource",
                 {{V, 1, 2, 10}, {R, 1, 2, 5}}, 1, {{1, 2, 1, +1}, {2, 1, 2, -1}}},
        LoopCase{"SourceBesideResistorFromResistor",
                 {{V, 1, 2, 10}, {R, 1, 2, 5}}, 2, {{1, 2, 2, +1}, {2, 1, 1, -1}}},
        LoopCase{"RingOfThree",
                 {{R, 1, 2, 1}, {R, 2, 3, 1}, {R, 3, 1, 1}}, 2,
                 {{2, 3, 2, +1}, {3, 1, 3, +1}, {1, 2, 1, +1}}},
        LoopCase{"TwoStepLoopEndsTheSearch",
                 {{V, 1, 2, 1}, {R, 2, 1, 1}, {R, 2, 1, 1}}, 1,
                 {{1, 2, 1, +1}, {2, 1, 2, +1}}},
        // From contact 2 the 4-step route through element 2 is explored
        // before the 3-step route through element 5.
        LoopCase{"ShorterRouteFoundLaterWins",
                 {{R, 1, 2, 1}, {W, 2, 3}, {W, 3, 4}, {W, 4, 1}, {W, 2, 5}, {W, 5, 1}}, 1,
                 {{1, 2, 1, +1}, {2, 5, 5, +1}, {5, 1, 6, +1}}},
        // Routes 2-3-1 (elements 3, 4) and 2-4-1 (elements 2, 5) are equally
        // long; the smaller second element decides.
        LoopCase{"EqualLengthSmallerElementWins",
                 {{R, 1, 2, 1}, {W, 4, 2}, {W, 2, 3}, {W, 3, 1}, {W, 4, 1}}, 1,
                 {{1, 2, 1, +1}, {2, 4, 2, -1}, {4, 1, 5, +1}}},
        LoopCase{"WireStartsNoSearch", {{W, 1, 2}, {R, 1, 2, 1}}, 1, {}},
        LoopCase{"DanglingResistor", {{R, 1, 2, 1}, {W, 2, 3}, {W, 3, 2}}, 1, {}},
        // 1-2-3-1 would need contact 2 twice (figure of eight through 2).
        LoopCase{"NoFigureOfEight",
                 {{R, 1, 2, 1}, {W, 2, 3}, {W, 3, 4}, {W, 4, 2}, {W, 5, 1}}, 1, {}}));

TEST(LoopSearch, WireLeavesFlagsAndFoundLoopAlone) {
  setNetwork({{V, 1, 2, 1}, {R, 2, 1, 1}, {W, 1, 2}});
  prepareSearch();
  search(1);
  const TLoop before = foundLoop;
  contactAvailable[1] = 7;
  elementAvailable[2] = 7;
  EXPECT_FALSE(findLoop(3));
  EXPECT_EQ(contactAvailable[1], 7);
  EXPECT_EQ(elementAvailable[2], 7);
  EXPECT_EQ(foundLoop.length, before.length);
  EXPECT_EQ(foundLoop.steps[2].element, before.steps[2].element);
}

// A loop already retained is replaced only by a strictly shorter one.
TEST(LoopSearch, OnlyAShorterLoopReplacesTheRetainedOne) {
  for (bool prune : {false, true}) {
    pruneLoopSearch = prune;
    setNetwork({{R, 1, 2, 1}, {R, 2, 3, 1}, {R, 3, 1, 1}});
    prepareSearch();
    for (int retained : {2, 3, 4}) {
      foundLoop.length = static_cast<std::uint8_t>(retained);
      foundLoop.steps[1] = TLoopStep{9, 9, 9, 1};
      const bool replaced = findLoop(2);
      EXPECT_EQ(replaced, retained > 3) << "pruned " << prune << ", retained " << retained;
      EXPECT_EQ(foundLoop.length, replaced ? 3 : retained);
      EXPECT_EQ(foundLoop.steps[1].element, replaced ? 2 : 9);
    }
  }
  pruneLoopSearch = true;
}

// Every path of 30 elements sets up a 31st level before it gives up.
TEST(LoopSearch, ThirtyElementChainAndRing) {
  for (bool prune : {false, true}) {
    pruneLoopSearch = prune;
    clearNetwork();
    for (int e = 1; e <= MAX_ELEMENTS; ++e) {
      elements[e] = TElement{e == 1 ? ekResistor : ekWire, static_cast<std::uint8_t>(e),
                             static_cast<std::uint8_t>(e + 1), 1.0, {}};
      contacts[e].used = contacts[e + 1].used = 1;
    }
    elementCount = MAX_ELEMENTS;
    prepareSearch();
    EXPECT_TRUE(search(1).empty());

    elements[MAX_ELEMENTS].ctOut = 1;  // close the chain into a ring
    contacts[MAX_ELEMENTS + 1].used = 0;
    prepareSearch();
    const std::vector<Step> ring = search(1);
    ASSERT_EQ(ring.size(), std::size_t{MAX_ELEMENTS});
    EXPECT_EQ(ring.back(), (Step{MAX_ELEMENTS, 1, MAX_ELEMENTS, +1}));
  }
  pruneLoopSearch = true;
}

// The loop search runs on the window thread when calculate is pressed: on
// the costliest 30-element network known (bench/costliest_network.h, where
// the exhaustive search makes 465,028 nextElement calls) the pruned search
// must stay within a fixed budget of steps (contacts visited, loop steps,
// nextElement calls), so that no regression can make a drawing of that
// size freeze the window. The budget is about twice today's count.
TEST(LoopSearch, CostliestNetworkStaysWithinItsBudget) {
  constexpr std::uint64_t kBudget = 750;  // 363 today
  std::vector<Spec> network;
  std::istringstream parts(bench::kCostliestNetwork);
  for (std::string part; std::getline(parts, part, ';');) {
    std::istringstream words(part);
    char kind;
    int in, out;
    double value;
    ASSERT_TRUE(words >> kind >> in >> out >> value) << part;
    network.push_back({kind == 'V' ? V : R, static_cast<std::uint8_t>(in), static_cast<std::uint8_t>(out), value});
  }
  ASSERT_EQ(network.size(), 30u);
  setNetwork(network, network.front().ctIn);
  stepTrace = 0;
  nextElementCalls = 0;
  shortestLoopSteps = 0;
  buildEquations();
  const std::uint64_t steps = nextElementCalls + shortestLoopSteps;
  EXPECT_GT(steps, 0u);  // the counters count
  EXPECT_LE(steps, kBudget) << nextElementCalls << " nextElement calls, " << shortestLoopSteps << " other steps";
}
