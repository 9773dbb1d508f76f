#include "platform/number_format.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace platform {

namespace {

// Shortest route to the digits: to_chars never consults the locale.
std::string toChars(double value, std::chars_format format, int precision) {
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, value, format, precision);
  return std::string(buf, r.ptr);
}

void dropTrailingZeros(std::string& s) {
  const auto point = s.find('.');
  if (point == std::string::npos) return;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The C locale for strtod_l, made once.
locale_t cLocale() {
  static const locale_t loc = newlocale(LC_ALL_MASK, "C", locale_t{});
  return loc;
}

// |value| (not zero) rounded to a number of significant digits: the digits
// without trailing zeros, and the power of ten of the first one.
struct Significant {
  std::string digits;
  int exponent;
};

Significant significant(double value, int count) {
  // d.ddd...e±x, or de±x for a single digit
  const std::string sci =
      toChars(std::fabs(value), std::chars_format::scientific, count - 1);
  const auto e = sci.find('e');
  Significant r{std::string(1, sci[0]), std::atoi(sci.c_str() + e + 1)};
  if (e > 1) r.digits.append(sci, 2, e - 2);
  while (r.digits.size() > 1 && r.digits.back() == '0') r.digits.pop_back();
  return r;
}

// d.dddE±x, with the sign of value in front.
std::string exponentText(double value, const Significant& s) {
  std::string out;
  if (value < 0) out.push_back('-');
  out.push_back(s.digits[0]);
  if (s.digits.size() > 1) {
    out.push_back('.');
    out.append(s.digits, 1);
  }
  out.push_back('E');
  out.append(std::to_string(s.exponent));
  return out;
}

// A value exactly halfway between two three-decimal texts. Such a half is
// an odd multiple of 0.0005 = 1/2000; as a binary fraction it must then be
// an odd multiple of 1/16 (125 divides the odd numerator). Scaling by 16 is
// exact, so the test reads the double's exact value: 1.0005, really
// 1.000499999..., is no half.
bool isThirdDecimalHalf(double value) {
  const double sixteenths = value * 16.0;
  return std::isfinite(sixteenths) && sixteenths == std::trunc(sixteenths) &&
         std::fmod(sixteenths, 2.0) != 0.0;
}

}  // namespace

std::string formatFixed3(double value) {
  if (!std::isfinite(value)) return toChars(value, std::chars_format::general, 0);
  std::string s;
  if (isThirdDecimalHalf(value)) {
    // to_chars settles halves to even; a reader of three decimals expects
    // them rounded away from zero. A half has exactly four decimals, and its
    // third (that of .0625, .1875, ... .9375) is 2 or 7, so rounding up
    // never carries.
    s = toChars(std::fabs(value), std::chars_format::fixed, 4);
    s.pop_back();  // the 5
    ++s.back();
    if (value < 0) s.insert(s.begin(), '-');
  } else {
    s = toChars(value, std::chars_format::fixed, 3);
  }
  dropTrailingZeros(s);
  if (s == "-0") s = "0";
  return s;
}

std::string formatGeneral15(double value) {
  if (!std::isfinite(value)) return toChars(value, std::chars_format::general, 0);
  if (value == 0.0) return "0";
  const Significant sig = significant(value, 15);
  const std::string& digits = sig.digits;
  const int exponent = sig.exponent;
  if (exponent < -4 || exponent > 14) return exponentText(value, sig);

  std::string out;
  if (value < 0) out.push_back('-');
  const int n = static_cast<int>(digits.size());
  if (exponent < 0) {
    out.append("0.");
    out.append(static_cast<std::size_t>(-exponent - 1), '0');
    out.append(digits);
  } else if (n <= exponent + 1) {
    out.append(digits);
    out.append(static_cast<std::size_t>(exponent + 1 - n), '0');
  } else {
    out.append(digits, 0, exponent + 1);
    out.push_back('.');
    out.append(digits, exponent + 1);
  }
  return out;
}

std::string formatExponent(double value, int significantDigits) {
  if (!std::isfinite(value)) return toChars(value, std::chars_format::general, 0);
  if (value == 0.0) return "0";
  return exponentText(value, significant(value, std::clamp(significantDigits, 1, 17)));
}

bool parseDecimal(const std::string& text, double& value) {
  std::size_t b = 0, e = text.size();
  while (b < e && text[b] == ' ') ++b;
  while (e > b && text[e - 1] == ' ') --e;
  const std::string s = text.substr(b, e - b);

  // Check the whole form first, so strtod_l sees nothing it would read
  // differently (hex, inf, nan, a partial number).
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  int mantissaDigits = 0;
  while (i < s.size() && isDigit(s[i])) ++i, ++mantissaDigits;
  bool point = false;
  if (i < s.size() && s[i] == '.') {
    point = true;
    ++i;
    while (i < s.size() && isDigit(s[i])) ++i, ++mantissaDigits;
  }
  if (mantissaDigits == 0) {
    // A lone point (with or without sign) stands for 0.
    if (point && i == s.size()) {
      value = 0.0;
      return true;
    }
    return false;
  }
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    int exponentDigits = 0;
    while (i < s.size() && isDigit(s[i])) ++i, ++exponentDigits;
    if (exponentDigits == 0) return false;
  }
  if (i != s.size()) return false;

  char* end = nullptr;
  const double v = strtod_l(s.c_str(), &end, cLocale());
  if (end != s.c_str() + s.size() || !std::isfinite(v)) return false;
  value = v;
  return true;
}

ScaledCurrent scaledCurrent(double current, const char* const (&units)[3]) {
  double f = std::fabs(current);
  int unit = 0;
  for (int i = 0; i < 2; ++i) {
    if (f != 0.0 && f < 1.0) {
      f *= 1000.0;
      ++unit;
    }
  }
  return {f, units[unit]};
}

std::string currentText(double current) {
  const ScaledCurrent s = scaledCurrent(current);
  return formatFixed3(s.magnitude) + s.unit;
}

}  // namespace platform
