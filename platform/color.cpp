/*
 * Converts colours to and from Qt by moving bytes: 0x0000FF has 255 in its low byte, giving pure
 * red.
 */
#include "platform/color.h"

namespace platform {

QColor toQColor(TColor c) {
  return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                static_cast<int>((c >> 16) & 0xFF));
}

TColor fromQRgb(QRgb rgb) {
  return static_cast<TColor>(qRed(rgb)) | static_cast<TColor>(qGreen(rgb)) << 8 |
         static_cast<TColor>(qBlue(rgb)) << 16;
}

}  // namespace platform
