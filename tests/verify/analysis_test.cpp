/*
 * Tests the analysis in network_unit against three references: exact rational solutions through
 * checkNetwork, ngspice, and, for the loop search, its own exhaustive mode. Networks come from
 * short texts, a random generator and named families, with fixed seed ranges whose length scaled()
 * sets. The tables, results and counters of network_unit are global and hold one network at a
 * time, so each test draws a network, calculates, and copies or compares the outcome before it
 * draws the next.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "network_unit/network_unit.h"
#include "verify/analysis_check.h"
#include "verify/network_generator.h"
#include "verify/ngspice_runner.h"
#include "verify/spice_agreement.h"
#include "verify/test_scale.h"

using namespace verify;
namespace nu = network_unit;

namespace {

// Runs `count` networks from `make`; fails with the first few faults, each
// shrunk to a small network that still shows it, and counts the rest.
void checkMany(const char* name, int count, Network (*make)(std::uint64_t), std::uint64_t firstSeed) {
  int valid = 0, faults = 0;
  double worstCurrent = 0.0, worstPotential = 0.0;
  // The counters are running totals, so the summary prints differences. Analyses run while a fault
  // is being shrunk fall between the two readings as well.
  const std::uint64_t certifiedBefore = nu::certifiedCount, exactBefore = nu::exactCount;
  for (int i = 0; i < count; ++i) {
    CheckResult r;
    // Shrinking repeats the analysis on many candidates, so it is done for the first three faults;
    // later ones are still checked and counted.
    const std::string fault = checkNetwork(make(firstSeed + static_cast<std::uint64_t>(i)), &r, faults < 3);
    valid += r.valid;
    worstCurrent = std::max(worstCurrent, r.currentError);
    worstPotential = std::max(worstPotential, r.potentialError);
    // The increment happens for every fault but the message for three: a fourth raises faults to 4
    // and prints nothing here, and the expectation after the loop reports the total.
    if (!fault.empty() && ++faults <= 3) ADD_FAILURE() << fault;
  }
  EXPECT_EQ(faults, 0) << "networks below the bar";
  std::printf("[ info     ] %s: %d networks, %d valid, worst error %.1e of the largest current, %.1e of the "
              "largest potential; certified %llu, exact path %llu\n",
              name, count, valid, worstCurrent, worstPotential,
              static_cast<unsigned long long>(nu::certifiedCount - certifiedBefore),
              static_cast<unsigned long long>(nu::exactCount - exactBefore));
}

TEST(AnalysisAgainstExact, HandWrittenNetworks) {
  // Cases that once went wrong in a plain reading of the analysis.
  for (const char* text : {
           "V 1 2 10; R 2 3 5; W 3 1; G 1",
           "R 1 2 1; W 2 3; R 1 3 1; W 1 4; W 3 4",          // shortest loops do not span
           "V 1 2 .00001; R 3 2 9999K; W 1 3; G 2",           // 1.0001e-12 A
           "V 1 2 999999; R 2 3 0.0001; R 3 1 99999K; G 3",   // 1e12 between the resistors
           "V 1 2 5; W 2 3; W 3 1",                           // shorted source
           "V 1 2 5; V 3 2 5; W 1 3; R 1 4 1; R 4 2 1",       // equal sources in parallel
           "W 1 2; W 2 3; W 1 4; W 4 3",                      // wires in a ring
           "R 1 2 1K; W 3 4; V 5 6 9; G 5",                   // lone parts
           // Two 999999 V sources cancel round one loop, leaving 1e-5 V.
           "V 1 2 999999; R 3 1 99999K; V 4 2 .00001; V 3 4 999999",
       }) {
    // No shrinking, as these networks are already small; the text itself identifies the failing
    // case.
    EXPECT_EQ(checkNetwork(networkFromText(text), nullptr, false), "") << text;
  }
  // A 30-element chain reaches the deepest level of the loop search.
  std::string chain = "V 0 1 9";
  // The source, 28 resistors from this loop and the closing one make 30 elements in a single ring
  // over contacts 0 to 29. The current is 9 V over 29 resistors of 1K, about 0.31 mA.
  for (int i = 1; i < 29; ++i) chain += "; R " + std::to_string(i) + " " + std::to_string(i + 1) + " 1K";
  chain += "; R 29 0 1K; G 0";
  EXPECT_EQ(checkNetwork(networkFromText(chain), nullptr, false), "");
}

TEST(AnalysisAgainstExact, RandomNetworks) {
  // checkMany takes a plain function pointer, so this lambda must stay free of captures.
  checkMany("random", scaled(4000), [](std::uint64_t s) { return randomNetwork(s); }, 1);
}

class FamilyAgainstExact : public ::testing::TestWithParam<Family> {};

}  // namespace

namespace verify {
// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stand in the namespace of
// Family and not in the anonymous one. It makes parameters show up by name in the test output.
void PrintTo(const Family& f, std::ostream* os) { *os << f.name; }
}  // namespace verify

namespace {

// Each family starts again at seed 1, so a reported family name and seed are enough to repeat a
// case.
TEST_P(FamilyAgainstExact, MeetsTheBar) { checkMany(GetParam().name, scaled(250), GetParam().make, 1); }

// GoogleTest accepts only letters, digits and underscores in parameter names, and they must be
// unique within an instantiation. Names that differ only in punctuation would clash: "a-b" and "a
// b" both become "a_b".
std::string familyName(const ::testing::TestParamInfo<Family>& info) {
  std::string n = info.param.name;
  for (char& c : n)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return n;
}

INSTANTIATE_TEST_SUITE_P(Families, FamilyAgainstExact, ::testing::ValuesIn(families()), familyName);

// Values only a file can hold, down to 1e-300 and up to 1e300.
INSTANTIATE_TEST_SUITE_P(FileValues, FamilyAgainstExact, ::testing::ValuesIn(fileValueFamilies()), familyName);

// ngspice as a second, independent reference for our values.
TEST(AnalysisAgainstNgspice, GeneratedNetworks) {
  if (!ngspiceAvailable()) GTEST_SKIP() << "ngspice is not installed";
  // These vectors run in parallel, one entry per network. All networks are analysed first and
  // handed to ngspice in one call, so everything needed for the later comparison must be copied
  // out of the global tables now.
  std::vector<SpiceCircuit> circuits;
  std::vector<std::string> names;
  std::vector<CircuitValues> ours;
  std::vector<std::vector<bool>> known;
  std::vector<bool> valid;
  const auto& fams = families();
  const int count = scaled(300);
  for (int i = 0; i < count; ++i) {
    const auto seed = static_cast<std::uint64_t>(5000 + i);
    // Even steps take a random network, odd ones a family picked by the step number, wrapping
    // round at the end of the list.
    const Network net = i % 2 == 0 ? randomNetwork(seed) : fams[static_cast<std::size_t>(i) % fams.size()].make(seed);
    ASSERT_TRUE(drawNetwork(net));
    nu::buildEquations();
    nu::solveEquations();
    circuits.push_back(spiceCircuitFromTables());
    // The tables are described now because the next network overwrites them before a failure could
    // be printed.
    names.push_back(net.family + " seed " + std::to_string(seed) + "\n" + describeTables());
    valid.push_back(nu::circuitValid != 0);
    ours.push_back(valuesFromTables());
    // One flag per contact, indexed by contact number; slot 0 stays unused.
    known.emplace_back(nu::MAX_CONTACTS + 1, false);
    for (int c = 1; c <= nu::MAX_CONTACTS; ++c) known.back()[static_cast<std::size_t>(c)] = nu::potentials[c].known != 0;
  }
  std::vector<SpiceResult> spice;
  std::string message;
  ASSERT_TRUE(runNgspice(circuits, spice, message)) << message;
  int compared = 0;
  for (std::size_t i = 0; i < circuits.size(); ++i) {
    // The verdict must match for every network, also for those whose values are left out of the
    // comparison on the next line.
    ASSERT_EQ(valid[i], spice[i].ok) << names[i];
    if (!valid[i] || !circuits[i].wellConditioned) continue;
    ++compared;
    for (int c : circuits[i].groundedContacts)
      EXPECT_TRUE(known[i][static_cast<std::size_t>(c)]) << "contact " << c << " of " << names[i];
    expectAgreement(circuits[i], spice[i], ours[i], names[i]);
  }
  std::printf("[ info     ] %d networks, %d valid and compared with ngspice\n", count, compared);
  // Guards against a run that passes because nearly everything was skipped: with 300 networks at
  // least 76 must be compared.
  EXPECT_GT(compared, count / 4);
}

// The pruned loop search retains exactly the loops of the exhaustive one,
// with fewer nextElement calls.
TEST(LoopSearch, PrunedRetainsTheSameLoops) {
  const bool savedPrune = nu::pruneLoopSearch;
  std::uint64_t pruned = 0, unpruned = 0;
  const auto& fams = families();
  const int count = scaled(600);
  for (int i = 0; i < count; ++i) {
    const auto seed = static_cast<std::uint64_t>(9000 + i);
    const Network net = i % 2 == 0 ? randomNetwork(seed) : fams[static_cast<std::size_t>(i) % fams.size()].make(seed);
    ASSERT_TRUE(drawNetwork(net));
    nu::buildEquations();  // makes contactElements current
    for (int b = 1; b <= nu::elementCount; ++b) {
      nu::TLoop loops[2];
      bool found[2];
      for (int p = 0; p < 2; ++p) {
        // Pass 0 searches with pruning and pass 1 without, for the same starting element and
        // tables.
        nu::pruneLoopSearch = p == 0;
        // Without this reset, a search that leaves foundLoop untouched would be compared by the
        // loop of an earlier search.
        nu::foundLoop.length = 0;
        const std::uint64_t calls = nu::nextElementCalls;
        found[p] = nu::findLoop(static_cast<std::uint8_t>(b));
        (p == 0 ? pruned : unpruned) += nu::nextElementCalls - calls;
        // Copied because the second pass writes to the same global.
        loops[p] = nu::foundLoop;
      }
      ASSERT_EQ(found[0], found[1]) << "element " << b << " of\n" << describeTables();
      ASSERT_EQ(loops[0].length, loops[1].length) << "element " << b << " of\n" << describeTables();
      // Steps are numbered from 1, and entries past length are not compared. Order and direction
      // count, so the same ring walked the other way round would fail.
      for (int s = 1; s <= loops[0].length; ++s) {
        const nu::TLoopStep &x = loops[0].steps[s], &y = loops[1].steps[s];
        ASSERT_TRUE(x.fromContact == y.fromContact && x.toContact == y.toContact && x.element == y.element &&
                    x.direction == y.direction)
            << "step " << s << " of the loop of element " << b << " in\n" << describeTables();
      }
    }
  }
  nu::pruneLoopSearch = savedPrune;
  std::printf("[ info     ] nextElement calls: %llu pruned, %llu unpruned\n",
              static_cast<unsigned long long>(pruned), static_cast<unsigned long long>(unpruned));
  // Compares the totals over all networks, so single elements may cost the same number of calls
  // either way.
  EXPECT_LT(pruned, unpruned);
}

}  // namespace
