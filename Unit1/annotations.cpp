#include "Unit1/annotations.h"

#include <cmath>
#include <memory>
#include <string>
#include <unordered_map>

namespace Unit1 {

namespace {

using report_unit::TAnnotation;

void annotationFont(platform::TCanvas& c, platform::TColor color) {
  c.font.name = "arial";
  c.font.height = report_unit::TEXT_HEIGHT;
  c.font.style = 0;
  c.font.color = color;
}

void line(platform::TCanvas& c, int x1, int y1, int x2, int y2) {
  c.moveTo(x1, y1);
  c.lineTo(x2, y2);
}

// The shaft, then two barbs back from the head.
// A thin pen: a wide one's round caps cost more than the rest of an
// annotation, and every value is drawn again after each change.
void drawArrow(platform::TCanvas& c, const TAnnotation& a, platform::TColor color) {
  c.pen.color = color;
  c.pen.width = 1;
  c.pen.style = platform::TPenStyle::Solid;
  line(c, a.tailX, a.tailY, a.headX, a.headY);
  const double dx = a.headX - a.tailX, dy = a.headY - a.tailY;
  const double length = std::hypot(dx, dy);
  if (length == 0) return;
  const double ux = dx / length, uy = dy / length;
  for (int side : {1, -1}) {
    const int bx = static_cast<int>(std::nearbyint(a.headX - 4 * ux - side * 4 * uy));
    const int by = static_cast<int>(std::nearbyint(a.headY - 4 * uy + side * 4 * ux));
    line(c, a.headX, a.headY, bx, by);
  }
}

// A value on its white box.
void paintBox(platform::TCanvas& c, const TAnnotation& a, platform::TColor ink, int left, int top) {
  c.brush.color = platform::WHITE;
  c.brush.style = platform::TBrushStyle::Solid;
  c.fillRect(platform::TRect(left, top, left + a.box.right - a.box.left, top + a.box.bottom - a.box.top));
  c.brush.style = platform::TBrushStyle::Clear;
  annotationFont(c, ink);
  c.textOut(left + a.textX - a.box.left, top + a.textY - a.box.top, a.text);
}

// On pixels a box is copied as it was painted once: a full redraw paints
// the same few dozen values again, and copying pixels costs a fraction of
// setting text. Devices that keep figures get the text itself.
void drawBox(platform::TCanvas& c, const TAnnotation& a, platform::TColor ink) {
  if (c.keepsFigures()) return paintBox(c, a, ink, a.box.left, a.box.top);
  static std::unordered_map<std::string, std::unique_ptr<platform::TBitmap>> painted;
  const int w = a.box.right - a.box.left, h = a.box.bottom - a.box.top, ratio = c.pixelRatio();
  std::string key = a.text;
  for (int n : {int(ink), w, h, a.textX - a.box.left, a.textY - a.box.top, ratio}) {
    key += '\0';
    key += std::to_string(n);
  }
  auto kept = painted.find(key);
  if (kept == painted.end()) {
    if (painted.size() > 1024) painted.clear();  // values come and go; keep it small
    auto box = std::make_unique<platform::TBitmap>(w, h, ratio);
    paintBox(box->canvas(), a, ink, 0, 0);
    kept = painted.emplace(std::move(key), std::move(box)).first;
  }
  c.draw(a.box.left, a.box.top, *kept->second);
}

}  // namespace

int annotationTextWidth(platform::TCanvas& c, const std::string& text) {
  annotationFont(c, platform::BLACK);
  return c.textWidth(text);
}

void drawAnnotations(platform::TCanvas& c, const report_unit::TAnnotationLayout& layout) {
  for (const TAnnotation& a : layout.annotations) {
    const platform::TColor ink =
        a.kind == report_unit::TAnnotationKind::current ? CURRENT_INK : POTENTIAL_INK;
    drawBox(c, a, ink);
    if (a.arrow) drawArrow(c, a, ink);
  }
}

}  // namespace Unit1
