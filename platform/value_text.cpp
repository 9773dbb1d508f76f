#include "platform/value_text.h"

#include <cmath>

#include "platform/number_format.h"

namespace platform {

bool resistorFromText(const std::string& text, double& ohm) {
  if (text.empty()) return false;
  std::string s = text;
  double factor = 1.0;
  if (const auto k = s.find('K'); k != std::string::npos) {
    s[k] = '.';
    factor = 1000.0;
  }
  double v = 0.0;
  if (!parseDecimal(s, v)) return false;
  v *= factor;
  // Nobody can type a negative resistance, and the analysis counts on
  // resistances of 0 or more: a pasted one is refused like junk.
  if (!std::isfinite(v) || v < 0.0) return false;
  ohm = v;
  return true;
}

bool voltageFromText(const std::string& text, double& volt) {
  if (text.empty()) return false;
  return parseDecimal(text, volt);
}

}  // namespace platform
