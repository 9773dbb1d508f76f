// The number texts of the results window, the text report and the step trace.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/number_format.h"

namespace {

// Checks the platform's number formatters and its decimal parser against tables of exact expected
// texts. Each formatter test walks a local table and streams the input into the message, so a
// failed row names itself and the rows after it still run. The tests share no state and need no
// order. Across the formatters, trailing zeros are dropped and a value that rounds to zero shows
// no minus sign.
TEST(NumberFormat, FixedWithUpToThreeDecimals) {
  const struct {
    double value;
    const char* text;
  } cases[] = {{0, "0"},         {-10, "-10"},       {3.3333333, "3.333"}, {2.5, "2.5"},
               {0.0005001, "0.001"}, {0.9999996, "1"}, {-0.0001, "0"},     {-0.0, "0"},
               {1234567.25, "1234567.25"}, {12.3456, "12.346"}, {100, "100"}};
  for (const auto& c : cases) EXPECT_EQ(platform::formatFixed3(c.value), c.text) << c.value;
}

// A double exactly halfway between two texts rounds away from zero; one
// that only looks halfway in decimal is decided by its exact value.
TEST(NumberFormat, FixedRoundsExactHalvesAwayFromZero) {
  // Rounding halves to even would fail here: 1.0625 is exactly 1062.5 thousandths and must give
  // 1.063, not 1.062. The 281474976710655.9375 row also rules out scaling by 1000 in a double,
  // since the product passes 2^53 and loses its half.
  const struct {
    double value;
    const char* text;
  } cases[] = {{1.0625, "1.063"},          {4.0625, "4.063"},     {-0.0625, "-0.063"},
               {0.3125, "0.313"},          {-7.1875, "-7.188"},   {1.9375, "1.938"},
               {2.5625, "2.563"},          {0.0625 + 1e-17, "0.063"},
               {281474976710655.9375, "281474976710655.938"},  // ulp 1/16: still a half
               {1.0005, "1"},              // really 1.000499999...
               {1.0015, "1.002"},          // really 1.00150000000000005...
               {0.0005, "0.001"},          {-0.0004999, "0"},     {2.0, "2"}};
  for (const auto& c : cases) EXPECT_EQ(platform::formatFixed3(c.value), c.text) << c.value;
  EXPECT_EQ(platform::currentText(1.0625), "1.063A");
}

TEST(NumberFormat, CurrentCellsScaleAtMostTwice) {
  // The sign is dropped, and the unit is chosen before rounding: 0.9999996 is below 1, becomes
  // 999.9996 mA and rounds to 1000mA, not 1A. Two scalings are the limit, so 1e-10 ends as 0.0001
  // uA and prints 0uA.
  const struct {
    double current;
    const char* text;
  } cases[] = {{2, "2A"},           {0.25, "250mA"},      {-0.25, "250mA"},
               {0.0000015, "1.5uA"}, {0, "0A"},           {0.9999996, "1000mA"},
               {0.0000000001, "0uA"}, {0.001, "1mA"},      {1, "1A"},
               {-1234.5678, "1234.568A"}};
  for (const auto& c : cases)
    EXPECT_EQ(platform::currentText(c.current), c.text) << c.current;
}

TEST(NumberFormat, GeneralWithFifteenSignificantDigits) {
  // Plain notation holds from 0.0001 up to 15 integer digits. The choice follows the rounded
  // digits, so 999999999999999.9 carries into a sixteenth digit and prints as 1E15.
  const struct {
    double value;
    const char* text;
  } cases[] = {{0.1, "0.1"},
               {1.0 / 3.0, "0.333333333333333"},
               {-2, "-2"},
               {0.0001, "0.0001"},
               {0.00001, "1E-5"},
               {2.5e20, "2.5E20"},
               {0, "0"},
               {-0.0, "0"},
               {123456789012345, "123456789012345"},
               {1e15, "1E15"},
               {-1.5e-7, "-1.5E-7"},
               {2.0 / 3.0 * 1000, "666.666666666667"},
               {0.1 + 0.2, "0.3"},
               {1e100, "1E100"},
               {2.0 / 3.0, "0.666666666666667"},
               {0.00012345, "0.00012345"},
               {10, "10"},
               {-0.2, "-0.2"},
               {999999999999999.0, "999999999999999"},
               {123456789012345678.0, "1.23456789012346E17"},
               {999999999999999.9, "1E15"},  // rounds up to 16 digits
               {1.0000000000000002, "1"}};
  for (const auto& c : cases) EXPECT_EQ(platform::formatGeneral15(c.value), c.text) << c.value;
}

TEST(NumberFormat, ExponentFormWithTheDigitsAsked) {
  // The digits count is of significant digits, and a carry moves the exponent: -9.96e10 at 2
  // digits rounds to -10.0e10, hence -1E11. Zero alone has no exponent.
  const struct {
    double value;
    int digits;
    const char* text;
  } cases[] = {{1e304, 15, "1E304"},        {-1.5e-7, 15, "-1.5E-7"},
               {2500, 15, "2.5E3"},         {0, 15, "0"},
               {1.0 / 3.0, 15, "3.33333333333333E-1"},
               {1.23456789012345e300, 3, "1.23E300"},
               {-9.96e10, 2, "-1E11"},      {7.6, 1, "8E0"}};
  for (const auto& c : cases)
    EXPECT_EQ(platform::formatExponent(c.value, c.digits), c.text) << c.value << " " << c.digits;
}

TEST(NumberFormat, ParseRejectsWhatIsNotADecimalNumber) {
  for (const char* bad : {"", " ", "+", "-", "e3", "1e", "1e+", "..", "1..", "0x1p3", "1 2",
                          "infinity", "NaN", "1e400", "\t1"}) {
    // A nonzero start value shows that a failed parse leaves the output untouched.
    double v = 7;
    EXPECT_FALSE(platform::parseDecimal(bad, v)) << bad;
    EXPECT_EQ(v, 7) << bad;
  }
  double v = 0;
  EXPECT_TRUE(platform::parseDecimal("1e-400", v));  // too small to hold: 0
  EXPECT_EQ(v, 0.0);
  // Blanks around the number, a missing integer part and a signed exponent are all accepted: -0.5
  // times 10 is -5.
  EXPECT_TRUE(platform::parseDecimal("  -.5E+1 ", v));
  EXPECT_EQ(v, -5.0);
}

}  // namespace
