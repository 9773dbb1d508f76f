#include <gtest/gtest.h>

#include <algorithm>

#include "network_unit/network_unit.h"
#include "verify/network_generator.h"
#include "verify/test_scale.h"

using namespace verify;

namespace {

// The generator reads texts with the value boxes' own conversion; its
// networks are only worth as much as that. The expectations are worked out
// by hand: what a user types, and what the boxes refuse when pasted.
TEST(TypedValues, ConvertAsTheValueBoxes) {
  struct Case {
    const char* text;
    bool resistor;
    bool ok;
    double value;
  };
  const Case cases[] = {
      {"4K7", true, true, 4700.0},     {"10K", true, true, 10000.0}, {"2.2", true, true, 2.2},
      {"K", true, true, 0.0},          {"0", true, true, 0.0},       {"", true, false, 0.0},
      {"99999K", true, true, 99999000.0}, {"0.0001", true, true, 0.0001}, {"K5", true, true, 500.0},
      {"12K", true, true, 12000.0},    {".", false, true, 0.0},      {"10.", false, true, 10.0},
      {"999999", false, true, 999999.0}, {"", false, false, 0.0},    {"1.5", false, true, 1.5},
      // Pasted: a negative resistance is refused, a negative voltage is not;
      // blanks round a number are allowed, so is an exponent.
      {"-5", true, false, 0.0},        {"-5", false, true, -5.0},    {" 12 ", false, true, 12.0},
      {"1e3", true, true, 1000.0},     {"2.5E-3", false, true, 0.0025},
      // Not numbers, or too large for a double (also after the K's factor).
      {"inf", true, false, 0.0},       {"nan", false, false, 0.0},   {"0x10", false, false, 0.0},
      {"1e400", false, false, 0.0},    {"2K0e305", true, false, 0.0}, {"1,5", false, false, 0.0},
      {"4K7K", true, false, 0.0},      {"1.2.3", false, false, 0.0}};
  for (const Case& c : cases) {
    const TypedValue v = c.resistor ? resistorFromText(c.text) : voltageFromText(c.text);
    EXPECT_EQ(v.ok, c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v.value, c.value) << c.text;
    }
  }
  // 4K7 is 4.7 * 1000 in doubles, not the decimal 4700 read directly.
  EXPECT_EQ(resistorFromText("1K1").value, 1.1 * 1000.0);
}

TEST(TypedValues, RandomTextsAreTypeable) {
  Rng rng(7);
  for (int i = 0; i < 2000; ++i) {
    const std::string r = randomResistorText(rng), v = randomVoltageText(rng);
    for (const std::string& t : {r, v}) {
      ASSERT_GE(t.size(), 1u);
      ASSERT_LE(t.size(), 6u);
    }
    EXPECT_LE(std::count(r.begin(), r.end(), '.') + std::count(r.begin(), r.end(), 'K'), 1) << r;
    EXPECT_EQ(r.find_first_not_of("0123456789.K"), std::string::npos) << r;
    EXPECT_LE(std::count(v.begin(), v.end(), '.'), 1) << v;
    EXPECT_EQ(v.find_first_not_of("0123456789."), std::string::npos) << v;
    EXPECT_TRUE(resistorFromText(r).ok) << r;
    EXPECT_TRUE(voltageFromText(v).ok) << v;
  }
}

// Every generated network is drawn through registration exactly as planned,
// also when throw-away elements are drawn and erased in between, and the
// tables keep their invariants.
TEST(Generator, EveryNetworkDrawsThroughRegistration) {
  std::vector<Family> all = families();
  all.push_back({"random", [](std::uint64_t s) { return randomNetwork(s); }});
  for (const Family& f : all) {
    int withHoles = 0;
    for (std::uint64_t seed = 1; seed <= static_cast<std::uint64_t>(scaled(200)); ++seed) {
      Network net = f.make(seed);
      ASSERT_FALSE(net.parts.empty()) << f.name;
      ASSERT_LE(net.parts.size(), 30u) << f.name;
      std::string why;
      ASSERT_TRUE(drawNetwork(net, &why)) << f.name << " seed " << seed << ": " << why;
      int highest = 0, used = 0;
      for (int k = 1; k <= network_unit::MAX_CONTACTS; ++k)
        if (network_unit::contacts[k].used) highest = k, ++used;
      withHoles += highest > used;
    }
    if (std::string(f.name) == "random") {
      EXPECT_GT(withHoles, 0) << "no network got holes in its contact numbers";
    }
  }
}

TEST(Generator, SameSeedSameNetwork) {
  ASSERT_TRUE(drawNetwork(randomNetwork(42)));
  const std::string first = describeTables();
  ASSERT_TRUE(drawNetwork(randomNetwork(42)));
  EXPECT_EQ(describeTables(), first);
  ASSERT_TRUE(drawNetwork(randomNetwork(43)));
  EXPECT_NE(describeTables(), first);
}

}  // namespace
