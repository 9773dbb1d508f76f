// Colours as the drawing code writes them: 24-bit 0xBBGGRR, blue in the high
// byte. They become Qt colours only in toQColor.
#pragma once

#include <QColor>
#include <cstdint>

namespace platform {

using TColor = std::uint32_t;

constexpr TColor BLACK = 0x000000;
constexpr TColor WHITE = 0xFFFFFF;
constexpr TColor RED = 0x0000FF;
constexpr TColor BLUE = 0xFF0000;
constexpr TColor FUCHSIA = 0xFF00FF;
constexpr TColor GREY = 0x808080;

QColor toQColor(TColor c);
// The inverse, for reading pixels back (alpha ignored).
TColor fromQRgb(QRgb rgb);

}  // namespace platform
