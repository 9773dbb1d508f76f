// Number texts with "." as the decimal point whatever the user's locale:
// the value boxes' conversion, the results window's "#0.###" and currents, the
// 15-significant-digit general format of the step trace (whose exponent form
// the results window falls back on when "#0.###" is too wide).
#pragma once

#include <string>

namespace platform {

// "#0.###": at least one digit before the point, at most three after it,
// rounded (a value exactly halfway, such as 1.0625, away from zero);
// trailing zeros and a bare point dropped; no grouping. A value that rounds
// to zero is "0", never "-0".
std::string formatFixed3(double value);

// General format with 15 significant digits: fixed notation for magnitudes
// from 0.0001 with at most 15 digits before the point, otherwise
// scientific as in 1E-5 or 2.5E20; trailing zeros dropped.
std::string formatGeneral15(double value);

// The scientific form of formatGeneral15 whatever the magnitude, as in
// 1E304, 1.5E-7 or -2.5E3; 0 stays "0". Fewer significant digits (1..17)
// shorten the text where 15 do not fit.
std::string formatExponent(double value, int significantDigits = 15);

// Converts a decimal text: optional blanks around it, an optional sign,
// digits with an optional point and further digits, an optional exponent.
// A lone point is 0 and "10." is 10. Fails (false, value untouched) on any
// other text and on results that do not fit a double.
bool parseDecimal(const std::string& text, double& value);

// The magnitude of a current in A, mA or uA: scaled by 1000 at most twice,
// while it is below 1. Powers use the same steps with W, mW and uW.
struct ScaledCurrent {
  double magnitude;
  const char* unit;
};
inline constexpr const char* CURRENT_UNITS[3] = {"A", "mA", "uA"};
inline constexpr const char* POWER_UNITS[3] = {"W", "mW", "uW"};
ScaledCurrent scaledCurrent(double current,
                            const char* const (&units)[3] = CURRENT_UNITS);

// The scaled current as "#0.###" with its unit ("250mA", "1.5uA"), as the
// results window and the text report write it.
std::string currentText(double current);

}  // namespace platform
