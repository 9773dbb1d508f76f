// What the two value boxes make of a typed text: "." as the decimal point,
// and in the resistor box one "K" that stands for the point and multiplies
// by 1000 ("4K7" is 4.7 * 1000).
#pragma once

#include <string>

namespace platform {

// False (value untouched) for a text that is refused: empty, not a decimal
// number, not finite, or a negative resistance.
bool resistorFromText(const std::string& text, double& ohm);
bool voltageFromText(const std::string& text, double& volt);

}  // namespace platform
