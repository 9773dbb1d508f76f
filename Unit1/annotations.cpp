#include "Unit1/annotations.h"

#include <cmath>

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

}  // namespace

int annotationTextWidth(platform::TCanvas& c, const std::string& text) {
  annotationFont(c, platform::BLACK);
  return c.textWidth(text);
}

void drawAnnotations(platform::TCanvas& c, const report_unit::TAnnotationLayout& layout) {
  for (const TAnnotation& a : layout.annotations) {
    const platform::TColor ink =
        a.kind == report_unit::TAnnotationKind::current ? CURRENT_INK : POTENTIAL_INK;
    c.brush.color = platform::WHITE;
    c.brush.style = platform::TBrushStyle::Solid;
    c.fillRect(platform::TRect(a.box.left, a.box.top, a.box.right, a.box.bottom));
    c.brush.style = platform::TBrushStyle::Clear;
    annotationFont(c, ink);
    c.textOut(a.textX, a.textY, a.text);
    if (a.arrow) drawArrow(c, a, ink);
  }
}

}  // namespace Unit1
