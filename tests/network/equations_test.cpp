#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "network_builder.h"

using namespace network_unit;
using namespace testnet;

namespace {

// Non-zero entries of row r as column -> value, right-hand side in column 0.
std::map<int, double> row(int r) {
  std::map<int, double> entries;
  for (int c = 0; c <= MAX_ELEMENTS; ++c)
    if (equations[c][r] != 0.0) entries[c] = equations[c][r];
  return entries;
}

struct RowsCase {
  const char* name;
  std::vector<Spec> network;
  std::vector<std::map<int, double>> rows;  // rows 1..equationCount
};

void PrintTo(const RowsCase& c, std::ostream* os) { *os << c.name; }

class AssemblyCases : public ::testing::TestWithParam<RowsCase> {};

}  // namespace

TEST_P(AssemblyCases, WritesTheRows) {
  const RowsCase& c = GetParam();
  setNetwork(c.network);
  for (auto& column : equations)
    for (double& entry : column) entry = 42.0;  // left over from before
  stepTrace = 0;
  buildEquations();
  ASSERT_EQ(equationCount, c.rows.size());
  for (int r = 1; r <= equationCount; ++r) EXPECT_EQ(row(r), c.rows[r - 1]) << "row " << r;
  for (int r = equationCount + 1; r <= MAX_EQUATIONS; ++r) EXPECT_TRUE(row(r).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AssemblyCases,
    ::testing::Values(
        RowsCase{"WorkedExample",
                 {{V, 1, 2, 10}, {R, 2, 1, 5}},
                 {{{1, 1.0}, {2, -1.0}}, {{1, -1.0}, {2, 1.0}},
                  {{0, 10.0}, {2, 5.0}}, {{0, 10.0}, {2, 5.0}}}},
        RowsCase{"ResistorDrawnTheOtherWay",
                 {{V, 1, 2, 10}, {R, 1, 2, 5}},
                 {{{1, 1.0}, {2, 1.0}}, {{1, -1.0}, {2, -1.0}},
                  {{0, 10.0}, {2, -5.0}}, {{0, -10.0}, {2, 5.0}}}},
        RowsCase{"OnlyWiresAndAGapInTheContacts",
                 {{W, 1, 3}, {W, 3, 4}},
                 {{{1, 1.0}}, {{1, -1.0}, {2, 1.0}}, {{2, -1.0}}}},
        RowsCase{"SourceShortedByAWire",
                 {{V, 1, 2, 6}, {W, 1, 2}},
                 {{{1, 1.0}, {2, 1.0}}, {{1, -1.0}, {2, -1.0}}, {{0, 6.0}}}},
        RowsCase{"OpposedSourcesSubtract",
                 {{V, 1, 2, 9}, {V, 3, 2, 4}, {R, 3, 1, 2}},
                 {{{1, 1.0}, {3, -1.0}}, {{1, -1.0}, {2, -1.0}}, {{2, 1.0}, {3, 1.0}},
                  {{0, 5.0}, {3, 2.0}}, {{0, -5.0}, {3, -2.0}}, {{0, 5.0}, {3, 2.0}}}},
        RowsCase{"DanglingResistorGetsNoLoopRow",
                 {{V, 1, 2, 1}, {R, 2, 1, 1}, {R, 2, 3, 1}},
                 {{{1, 1.0}, {2, -1.0}}, {{1, -1.0}, {2, 1.0}, {3, 1.0}}, {{3, -1.0}},
                  {{0, 1.0}, {2, 1.0}}, {{0, 1.0}, {2, 1.0}}}},
        // Both resistors share the loop 1-2-3-1; the wires 1-4-3 short the
        // second one and need a loop row of their own: the fundamental loop
        // of wire 5, the element that closes the first loop among the wires.
        RowsCase{"SpanningLoopAppended",
                 {{R, 1, 2, 1}, {W, 2, 3}, {R, 1, 3, 1}, {W, 1, 4}, {W, 3, 4}},
                 {{{1, 1.0}, {3, 1.0}, {4, 1.0}}, {{1, -1.0}, {2, 1.0}},
                  {{2, -1.0}, {3, -1.0}, {5, 1.0}}, {{4, -1.0}, {5, -1.0}},
                  {{1, 1.0}, {3, -1.0}}, {{1, -1.0}, {3, 1.0}}, {{1, 1.0}}}},
        // A loop of wires alone would append an all-zero row: only the
        // current-law rows stand.
        RowsCase{"WireTriangleGivesCurrentRowsOnly",
                 {{W, 1, 2}, {W, 2, 3}, {W, 3, 1}},
                 {{{1, 1.0}, {3, -1.0}}, {{1, -1.0}, {2, 1.0}}, {{2, -1.0}, {3, 1.0}}}},
        // The wires 1-4-3 close a second loop through both sources, whose
        // voltages cancel on it exactly: nothing is appended for it...
        RowsCase{"CancellingSourcesOnAWireLoopAppendNothing",
                 {{V, 1, 2, 5}, {V, 3, 2, 5}, {W, 3, 1}, {W, 1, 4}, {W, 4, 3}},
                 {{{1, 1.0}, {3, -1.0}, {4, 1.0}}, {{1, -1.0}, {2, -1.0}},
                  {{2, 1.0}, {3, 1.0}, {5, -1.0}}, {{4, -1.0}, {5, 1.0}}, {}, {}}},
        // ... while sources that do not cancel keep their contradicting row.
        RowsCase{"UnequalSourcesOnAWireLoopAppendTheirRow",
                 {{V, 1, 2, 5}, {V, 3, 2, 6}, {W, 3, 1}, {W, 1, 4}, {W, 4, 3}},
                 {{{1, 1.0}, {3, -1.0}, {4, 1.0}}, {{1, -1.0}, {2, -1.0}},
                  {{2, 1.0}, {3, 1.0}, {5, -1.0}}, {{4, -1.0}, {5, 1.0}},
                  {{0, -1.0}}, {{0, 1.0}}, {{0, 1.0}}}}));

TEST(Assembly, ThirtySeparateElementsGiveSixtyCurrentRows) {
  clearNetwork();
  for (int e = 1; e <= MAX_ELEMENTS; ++e) {
    elements[e] = TElement{ekResistor, static_cast<std::uint8_t>(2 * e - 1),
                           static_cast<std::uint8_t>(2 * e), 1.0, {}};
    contacts[2 * e - 1].used = contacts[2 * e].used = 1;
  }
  elementCount = MAX_ELEMENTS;
  buildEquations();
  EXPECT_EQ(equationCount, 60);
}

// A network whose shortest loops already span all loops gets exactly one
// loop row per resistor and source on a loop, and nothing more.
TEST(Assembly, NoLoopAppendedWhenTheShortestLoopsSpan) {
  // Wheatstone bridge fed by a source.
  setNetwork({{V, 1, 4, 10}, {R, 1, 2, 1}, {R, 1, 3, 2}, {R, 2, 4, 3}, {R, 3, 4, 4},
              {R, 2, 3, 5}});
  buildEquations();
  EXPECT_EQ(equationCount, 4 + 6);
}
