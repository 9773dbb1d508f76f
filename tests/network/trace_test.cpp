#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "network_builder.h"
#include "random_networks.h"

using namespace network_unit;
using namespace testnet;

namespace {

// Records every call; can clear stepTrace at the n-th call, as the trace
// window does when the user presses Esc.
class RecordingSink : public TraceSink {
 public:
  std::vector<std::string> calls;
  std::vector<std::vector<int>> loops;  // elements of foundLoop at traceLoop
  int stopAtCall = 0;                   // 1-based; 0 = never

  void showTraceWindow() override { record("show"); }
  void hideTraceWindow() override { record("hide"); }
  void clearTrace() override { record("clear"); }
  void traceLoop() override {
    std::vector<int> loop;
    for (int s = 1; s <= foundLoop.length; ++s) loop.push_back(foundLoop.steps[s].element);
    loops.push_back(loop);
    record("loop");
  }
  void traceMatrix(const std::string& caption) override { record(caption); }

 private:
  void record(const std::string& call) {
    calls.push_back(call);
    if (static_cast<int>(calls.size()) == stopAtCall) stepTrace = 0;
  }
};

using Calls = std::vector<std::string>;

const Calls kWorkedBuild = {"show", "clear", "loop", "loop", "hide"};
const Calls kWorkedSolve = {"show",  "clear", "equations", "clear", "Gauss-Jordan sweep down",
                            "clear", "Gauss-Jordan sweep down", "clear",
                            "Gauss-Jordan sweep up", "clear", "matrix normalized", "hide"};

Calls concat(const Calls& a, const Calls& b) {
  Calls all = a;
  all.insert(all.end(), b.begin(), b.end());
  return all;
}

// What the calculate command does with its two check boxes.
void calculateTraced(bool circuits, bool equationsBox) {
  stepTrace = circuits;
  buildEquations();
  stepTrace = equationsBox;
  solveEquations();
}

struct Trace : ::testing::Test {
  RecordingSink sink;
  void SetUp() override {
    setNetwork({{V, 1, 2, 10}, {R, 2, 1, 5}}, 1);
    installTraceSink(&sink);
  }
  void TearDown() override {
    installTraceSink(nullptr);
    stepTrace = 0;
  }
};

}  // namespace

TEST_F(Trace, WorkedExampleCallsAndCaptions) {
  calculateTraced(true, true);
  EXPECT_EQ(sink.calls, concat(kWorkedBuild, kWorkedSolve));
  EXPECT_EQ(sink.loops, (std::vector<std::vector<int>>{{1, 2}, {2, 1}}));
  EXPECT_TRUE(circuitValid);
}

TEST_F(Trace, EachPhaseByItsOwnBox) {
  calculateTraced(true, false);
  EXPECT_EQ(sink.calls, kWorkedBuild);
  sink.calls.clear();
  calculateTraced(false, true);
  EXPECT_EQ(sink.calls, kWorkedSolve);
}

TEST_F(Trace, NothingWithoutSinkOrFlag) {
  calculateTraced(false, false);
  EXPECT_TRUE(sink.calls.empty());
  installTraceSink(nullptr);
  calculateTraced(true, true);  // no display installed: runs untraced
  EXPECT_TRUE(sink.calls.empty());
  EXPECT_TRUE(circuitValid);
  EXPECT_EQ(current(2), 2.0);
}

// Stopping in the middle of a phase ends that phase's tracing, window
// hiding included; the next phase follows its own check box again.
TEST_F(Trace, StopDuringLoopsEndsOnlyThatPhase) {
  sink.stopAtCall = 3;  // the first loop
  calculateTraced(true, true);
  EXPECT_EQ(sink.calls, concat({"show", "clear", "loop"}, kWorkedSolve));
  EXPECT_EQ(equationCount, 4);  // the calculation itself goes on
}

TEST_F(Trace, StopDuringEliminationEndsItsTrace) {
  sink.stopAtCall = 5 + 5;  // the first sweep-down picture
  calculateTraced(true, true);
  EXPECT_EQ(sink.calls, concat(kWorkedBuild, {"show", "clear", "equations", "clear",
                                              "Gauss-Jordan sweep down"}));
  EXPECT_TRUE(circuitValid);
  EXPECT_EQ(current(1), 2.0);
}

// Appended loops are traced like the others, each while in foundLoop.
TEST_F(Trace, AppendedLoopIsTraced) {
  setNetwork({{R, 1, 2, 1}, {W, 2, 3}, {R, 1, 3, 1}, {W, 1, 4}, {W, 3, 4}});
  stepTrace = 1;
  buildEquations();
  EXPECT_EQ(sink.calls, (Calls{"show", "clear", "loop", "loop", "loop", "hide"}));
  EXPECT_EQ(sink.loops, (std::vector<std::vector<int>>{{1, 2, 3}, {3, 2, 1}, {5, 4, 1, 2}}));
  EXPECT_EQ(foundLoop.length, 4);
}

// A loop of wires alone adds no row, so it is not shown either.
TEST_F(Trace, WireLoopIsNotTraced) {
  setNetwork({{W, 1, 2}, {W, 2, 3}, {W, 3, 1}});
  stepTrace = 1;
  buildEquations();
  EXPECT_EQ(sink.calls, (Calls{"show", "clear", "hide"}));
  EXPECT_EQ(equationCount, 3);
}

// The first picture shows the equations as assembled; the pictures read the
// matrix itself, so they see every step.
TEST_F(Trace, PicturesShowTheMatrixInPlace) {
  struct Snapshot : RecordingSink {
    std::vector<double> rhs;
    void traceMatrix(const std::string& caption) override {
      rhs.push_back(equations[0][1]);
      RecordingSink::traceMatrix(caption);
    }
  } snapshot;
  installTraceSink(&snapshot);
  calculateTraced(false, true);
  // Row 1's right-hand side: 0 until the upward sweep brings in 2.0.
  EXPECT_EQ(snapshot.rhs, (std::vector<double>{0.0, 0.0, 0.0, 2.0, 2.0}));
}

namespace {

// Verdict, currents and potentials, bit for bit.
std::string results() {
  std::string s(1, static_cast<char>(circuitValid));
  for (int e = 1; e <= elementCount; ++e) s.append(reinterpret_cast<const char*>(&equations[0][e]), sizeof(double));
  for (int c = 1; c <= MAX_CONTACTS; ++c) {
    s += static_cast<char>(potentials[c].known);
    s.append(reinterpret_cast<const char*>(&potentials[c].voltage), sizeof(double));
  }
  return s;
}

}  // namespace

// Tracing only shows the elimination: whichever path gives the values (the
// certified fast result or the exact one), traced and untraced agree, also
// for values from 1e-300 to 1e300 of either sign.
TEST_F(Trace, TracedAndUntracedGiveTheSameResults) {
  Random random(25);
  for (int net = 0; net < 300; ++net) {
    randomNetwork(random, 2 + static_cast<int>(random.below(12)), 3 + static_cast<int>(random.below(8)));
    for (int e = 1; e <= elementCount; ++e) {
      if (elements[e].kind == ekWire) continue;
      const double exponent = static_cast<double>(random.below(601)) - 300.0;
      elements[e].value = net % 3 == 0 ? elements[e].value : std::pow(10.0, exponent * (net % 3 == 1 ? 0.1 : 1.0));
      if (elements[e].kind == ekVoltage && random.below(2)) elements[e].value = -elements[e].value;
    }
    groundContact = static_cast<std::uint8_t>(random.below(4));  // 0: none
    calculate();
    const std::string untraced = results();
    calculateTraced(true, true);
    EXPECT_EQ(results(), untraced) << "network " << net;
  }
  EXPECT_FALSE(sink.calls.empty());
}
