// Results where they are drawn: the tooltip for the element or contact
// under a resting pointer, from the last valid calculation.
#pragma once

#include <cstdint>
#include <string>

#include "network_unit/network_unit.h"
#include "platform/rect.h"

namespace Unit1 {

// An element kind in words: "wire", "resistor", "voltage source".
std::string kindText(std::uint8_t kind);

// An element's label in UTF-8, as the drawing shows it.
std::string labelAsDrawn(const network_unit::TElement& el);

// Tooltip texts, in UTF-8. Element e and contact c as the tables hold them
// now; their results as the last calculation left them, or a request to
// calculate again when the network has changed since, or "calculating…"
// while a calculation runs.
std::string elementTip(std::uint8_t e);
std::string contactTip(std::uint8_t c);

// The tooltip for the pointer at (x, y) on the drawing area: a contact
// within snapping distance, else an element whose middle is within picking
// distance. Empty (and `spot` untouched) when there is nothing to tell:
// over empty paper, or when the last calculation gave no results. `spot`
// is the area in which the same tip holds.
std::string tipAt(int x, int y, platform::TRect& spot);

}  // namespace Unit1
