// Small helpers for the pixel checks of the drawing tests.
#pragma once

#include <QImage>
#include <QRect>
#include <ostream>
#include <string>

#include "platform/color.h"
#include "platform/rect.h"

namespace platform {
inline void PrintTo(const TRect& r, std::ostream* os) {
  *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}
}  // namespace platform

namespace pixels {

inline platform::TColor at(const QImage& img, int x, int y) {
  return platform::fromQRgb(img.pixel(x, y));
}

// Bounding box of the pixels that differ from `background`, as a TRect with
// exclusive right and bottom; (0, 0, 0, 0) when none differ.
inline platform::TRect inkBounds(const QImage& img, platform::TColor background) {
  int l = img.width(), t = img.height(), r = -1, b = -1;
  const QRgb bg = 0xFF000000 | qRgb(static_cast<int>(background & 0xFF),
                                    static_cast<int>((background >> 8) & 0xFF),
                                    static_cast<int>((background >> 16) & 0xFF));
  for (int y = 0; y < img.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = 0; x < img.width(); ++x)
      if ((row[x] | 0xFF000000) != bg) {
        l = std::min(l, x);
        t = std::min(t, y);
        r = std::max(r, x);
        b = std::max(b, y);
      }
  }
  if (r < 0) return {};
  return {l, t, r + 1, b + 1};
}

// Number of pixels that differ, and the first of them for the message.
struct Diff {
  int count = 0;
  int x = -1, y = -1;
  std::string describe() const {
    return std::to_string(count) + " pixels differ, first at (" + std::to_string(x) + ", " +
           std::to_string(y) + ")";
  }
};

inline Diff diff(const QImage& a, const QImage& b) {
  Diff d;
  if (a.size() != b.size()) {
    d.count = -1;
    return d;
  }
  for (int y = 0; y < a.height(); ++y) {
    const auto* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const auto* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    for (int x = 0; x < a.width(); ++x)
      if ((ra[x] & 0xFFFFFF) != (rb[x] & 0xFFFFFF)) {
        if (d.count++ == 0) {
          d.x = x;
          d.y = y;
        }
      }
  }
  return d;
}

// The picture with every pixel repeated n x n times: what a picture at
// scale 1 looks like when merely magnified.
inline QImage enlarged(const QImage& img, int n) {
  QImage out(img.width() * n, img.height() * n, QImage::Format_RGB32);
  for (int y = 0; y < out.height(); ++y) {
    const auto* src = reinterpret_cast<const QRgb*>(img.constScanLine(y / n));
    auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) dst[x] = src[x / n];
  }
  return out;
}

// Columns (or rows) of one row (column) that have the given colour.
inline std::string runs(const QImage& img, int fixed, bool row, platform::TColor c) {
  std::string out;
  const int n = row ? img.width() : img.height();
  int start = -1;
  for (int i = 0; i <= n; ++i) {
    const bool on = i < n && at(img, row ? i : fixed, row ? fixed : i) == c;
    if (on && start < 0) start = i;
    if (!on && start >= 0) {
      if (!out.empty()) out += ' ';
      out += std::to_string(start);
      if (i - 1 > start) out += ".." + std::to_string(i - 1);
      start = -1;
    }
  }
  return out;
}

}  // namespace pixels
