// Element symbols, end markers, ground, labels, contact numbers and the
// hover marker. Each operation leaves the bounds of what it drew in
// lastRect; the element symbols also set lastValid.
#pragma once

#include <cstdint>

#include "platform/color.h"
#include "platform/rect.h"

namespace Unit1 {

// Colour of the element figures: black, but red for the elements a circuit
// error blames (redrawNetwork sets it per element). The end dots mark
// contacts, which other elements share, and stay black.
extern platform::TColor symbolInk;

// Into targetBitmap.
void drawSymbol(std::uint8_t kind, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                std::int16_t y2);
void drawEraser(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
void drawWire(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
void drawResistor(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
void drawVoltageSource(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
void drawEndMarkers(bool valid, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                    std::int16_t y2);
void drawEndSquare(std::int16_t x, std::int16_t y);
void drawGround(std::int16_t x, std::int16_t y);
// The bounds drawGround and drawContactNumber leave, without drawing.
platform::TRect groundRect(std::int16_t x, std::int16_t y);
platform::TRect contactNumberRect(std::uint8_t c);

// Into baseBitmap.
void drawLabel(std::uint8_t e);
void drawContactNumber(std::uint8_t c);

// Into viewBitmap.
void drawHoverMarker(std::uint8_t e);

}  // namespace Unit1
