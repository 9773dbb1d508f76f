#include "report_unit/annotation_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "platform/number_format.h"

namespace report_unit {

namespace {

constexpr int MAX_CONTACT = 60;
constexpr int BOX_HEIGHT = TEXT_HEIGHT + 2;  // one pixel of white above and below the text
constexpr int ARROW_SQUARE = 15;             // the arrow's room at the box's left
constexpr int ARROW_GAP = 3;                 // between the arrow and the text
constexpr int ARROW_HALF = 6;                // tail and head from the square's centre
constexpr int RINGS = 4;                     // candidate distances around a place
constexpr int RING_STEP = 18;
// As wide as a number may get in the results window's columns before it
// takes the exponent form there.
constexpr int WIDEST_NUMBER = 120;

struct TPoint {
  double x = 0, y = 0;
};

int midpoint(int a, int b) { return (a + b + 1) / 2; }
int roundEven(double v) { return static_cast<int>(std::nearbyint(v)); }

// Squared distance from the point to the box (0 inside).
double pointBoxDistance2(double x, double y, const TBox& b) {
  const double dx = std::max({b.left - x, 0.0, x - b.right});
  const double dy = std::max({b.top - y, 0.0, y - b.bottom});
  return dx * dx + dy * dy;
}

double pointSegmentDistance2(double px, double py, const TSegment& s) {
  const double vx = s.x2 - s.x1, vy = s.y2 - s.y1;
  const double len2 = vx * vx + vy * vy;
  double t = len2 == 0 ? 0 : ((px - s.x1) * vx + (py - s.y1) * vy) / len2;
  t = std::clamp(t, 0.0, 1.0);
  const double dx = px - (s.x1 + t * vx), dy = py - (s.y1 + t * vy);
  return dx * dx + dy * dy;
}

// Whether the segment passes through the box (Liang-Barsky clipping).
bool segmentCrossesBox(const TSegment& s, const TBox& b) {
  double t0 = 0, t1 = 1;
  const double dx = s.x2 - s.x1, dy = s.y2 - s.y1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {s.x1 - double(b.left), double(b.right) - s.x1, s.y1 - double(b.top),
                       double(b.bottom) - s.y1};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
    } else {
      const double t = q[i] / p[i];
      if (p[i] < 0)
        t0 = std::max(t0, t);
      else
        t1 = std::min(t1, t);
    }
  }
  return t0 <= t1;
}

bool figureTouches(const TSegment& s, const TBox& b) {
  // Most figures lie far off: their bounds, grown by the reach, miss the box.
  const int reach = s.halfWidth + 1;
  if (std::max(s.x1, s.x2) + reach <= b.left || std::min(s.x1, s.x2) - reach >= b.right ||
      std::max(s.y1, s.y2) + reach <= b.top || std::min(s.y1, s.y2) - reach >= b.bottom)
    return false;
  if (segmentCrossesBox(s, b)) return true;
  double d2 = std::min(pointBoxDistance2(s.x1, s.y1, b), pointBoxDistance2(s.x2, s.y2, b));
  for (double x : {double(b.left), double(b.right)})
    for (double y : {double(b.top), double(b.bottom)}) d2 = std::min(d2, pointSegmentDistance2(x, y, s));
  return d2 < double(reach) * reach;
}

// A number with its unit as the results window writes it, in exponent form
// where "#0.###" would run wider than that window's columns.
std::string numberText(double value, const char* unit, const TextWidth& width) {
  std::string text = platform::formatFixed3(value) + unit;
  for (int digits = 15; digits >= 1 && width(text) > WIDEST_NUMBER; --digits)
    text = platform::formatExponent(value, digits) + unit;
  return text;
}

struct TGeometry {
  TPoint at[MAX_CONTACT + 1];
  bool used[MAX_CONTACT + 1] = {};
};

TGeometry geometryOf(const TReport& report) {
  TGeometry g;
  for (const TContactReport& c : report.contacts) {
    if (c.contact < 1 || c.contact > MAX_CONTACT) continue;
    g.at[c.contact] = {double(c.x), double(c.y)};
    g.used[c.contact] = true;
  }
  return g;
}

// How far the figure reaches either side of the line at its middle: the
// resistor's body, the long plate of a source, a wire's pen.
int middleHalfWidth(std::uint8_t kind) {
  switch (kind) {
    case 3: return 11;
    case 4: return 14;
    default: return 2;
  }
}

class TPlacer {
 public:
  explicit TPlacer(TObstacles obstacles) : obstacles_(std::move(obstacles)) {}

  bool isFree(const TBox& b) const {
    if (b.left < 0 || b.top < 0 || b.right > DRAWING_WIDTH || b.bottom > DRAWING_HEIGHT) return false;
    for (const TBox& o : obstacles_.boxes)
      if (overlap(b, o)) return false;
    for (const TSegment& s : obstacles_.figures)
      if (figureTouches(s, b)) return false;
    for (const TBox& o : placed_)
      if (overlap(b, o)) return false;
    return true;
  }

  // The first free candidate, or the first candidate when none is free.
  TBox place(const std::vector<TBox>& candidates, bool& free) {
    free = true;
    for (const TBox& b : candidates)
      if (isFree(b)) return keep(b);
    free = false;
    return keep(candidates.front());
  }

 private:
  TBox keep(const TBox& b) {
    placed_.push_back(b);
    return b;
  }
  TObstacles obstacles_;
  std::vector<TBox> placed_;
};

TBox boxAt(double centreX, double centreY, int w, int h) {
  const int left = roundEven(centreX - w / 2.0);
  const int top = roundEven(centreY - h / 2.0);
  return {left, top, left + w, top + h};
}

// Both sides of the element's middle, then shifted along it, then further
// out, ring by ring.
std::vector<TBox> elementCandidates(const TPoint& p1, const TPoint& p2, std::uint8_t kind, int w,
                                    int h) {
  const double mx = midpoint(int(p1.x), int(p2.x)), my = midpoint(int(p1.y), int(p2.y));
  double ux = p2.x - p1.x, uy = p2.y - p1.y;
  const double length = std::hypot(ux, uy);
  if (length > 0) {
    ux /= length;
    uy /= length;
  } else {
    ux = 1;
    uy = 0;
  }
  const double nx = -uy, ny = ux;
  // How far the box reaches across the line from its centre.
  const double reach = w / 2.0 * std::fabs(nx) + h / 2.0 * std::fabs(ny);
  const double nearest = middleHalfWidth(kind) + 3 + reach;
  std::vector<TBox> out;
  for (int ring = 0; ring < RINGS; ++ring) {
    const double d = nearest + ring * RING_STEP;
    for (double shift : {0.0, length / 4, -length / 4})
      for (int side : {1, -1})
        out.push_back(boxAt(mx + side * d * nx + shift * ux, my + side * d * ny + shift * uy, w, h));
  }
  return out;
}

// Below right of the contact first (its number stands above left), then
// the other corners and sides, ring by ring.
std::vector<TBox> contactCandidates(const TPoint& p, int w, int h) {
  const int x = int(p.x), y = int(p.y);
  std::vector<TBox> out;
  for (int ring = 0; ring < RINGS; ++ring) {
    const int r = 7 + ring * RING_STEP;
    const int lefts[8] = {x + r, x + r, x - r - w, x - r - w, x - w / 2, x - w / 2, x + r, x - r - w};
    const int tops[8] = {y + 2, y - 2 - h, y + 2, y - 2 - h, y + r, y - r - h, y - h / 2, y - h / 2};
    for (int i = 0; i < 8; ++i) out.push_back({lefts[i], tops[i], lefts[i] + w, tops[i] + h});
  }
  return out;
}

}  // namespace

bool overlap(const TBox& a, const TBox& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

int labelOffset(std::uint8_t kind) {
  constexpr int OFFSET[5] = {0, 0, 0, 25, 10};
  return kind <= 4 ? OFFSET[kind] : 0;
}

TLabelPlace placeLabel(int x1, int y1, int x2, int y2, int offset, int numberWidth) {
  const int mx = midpoint(x1, x2);
  const int my = midpoint(y1, y2);
  const int dx = x2 - x1;
  const int dy = y2 - y1;
  if (std::abs(dx) <= 3)
    return {mx + 2, my + offset, mx - 2 - numberWidth, my - offset - TEXT_HEIGHT};
  const double s = static_cast<double>(dy) / dx;
  const double t = std::fabs(s);
  const double cs = 1.0 / std::sqrt(t * t + 1.0);
  const double n = t * cs;
  const double d = TEXT_HEIGHT * n + offset;
  const int ox = roundEven(d * cs);
  const int oy = roundEven(d * n);
  if (s >= 0) return {mx + ox, my + oy - TEXT_HEIGHT, mx - ox - numberWidth, my - oy};
  return {mx + ox, my - oy, mx - ox - numberWidth, my + oy - TEXT_HEIGHT};
}

TObstacles drawingObstacles(const TReport& report, std::uint8_t groundContact,
                            const TextWidth& width) {
  const TGeometry g = geometryOf(report);
  TObstacles o;
  for (const TElementReport& e : report.elements) {
    if (!g.used[e.ctIn] || !g.used[e.ctOut]) continue;
    const TPoint p1 = g.at[e.ctIn], p2 = g.at[e.ctOut];
    o.figures.push_back({int(p1.x), int(p1.y), int(p2.x), int(p2.y), 2});
    // The body around the middle: 40 pixels of resistor, the plates of a source.
    const double length = std::hypot(p2.x - p1.x, p2.y - p1.y);
    const double body = e.kind == 3 ? 21 : e.kind == 4 ? 6 : 0;
    if (body > 0 && length > 0) {
      const double mx = midpoint(int(p1.x), int(p2.x)), my = midpoint(int(p1.y), int(p2.y));
      const double ux = (p2.x - p1.x) / length * body, uy = (p2.y - p1.y) / length * body;
      o.figures.push_back({roundEven(mx - ux), roundEven(my - uy), roundEven(mx + ux),
                           roundEven(my + uy), middleHalfWidth(e.kind)});
    }
    // Built by appending: GCC 12 warns falsely about "(" + std::string.
    std::string number = "(";
    number += std::to_string(e.element);
    number += ')';
    const int w1 = width(e.label), w2 = width(number);
    const TLabelPlace l = placeLabel(int(p1.x), int(p1.y), int(p2.x), int(p2.y),
                                     labelOffset(e.kind), w2);
    if (w1 > 0) o.boxes.push_back({l.labelX, l.labelY, l.labelX + w1, l.labelY + TEXT_HEIGHT});
    o.boxes.push_back({l.numberX, l.numberY, l.numberX + w2, l.numberY + TEXT_HEIGHT});
  }
  for (const TContactReport& c : report.contacts) {
    const int w = width(std::to_string(c.contact));
    o.boxes.push_back({c.x - 2 - w, c.y - 17, c.x - 1, c.y - 1});  // its number
    o.boxes.push_back({c.x - 5, c.y - 5, c.x + 6, c.y + 6});      // its dot
  }
  if (groundContact != 0 && g.used[groundContact]) {
    const TPoint p = g.at[groundContact];
    o.boxes.push_back({int(p.x) - 30, int(p.y) - 10, int(p.x) + 21, int(p.y) + 31});
  }
  return o;
}

TAnnotationLayout layoutAnnotations(const TReport& report, std::uint8_t groundContact,
                                    const TextWidth& width) {
  TAnnotationLayout layout;
  if (!report.valid) return layout;
  const TGeometry g = geometryOf(report);
  TPlacer placer(drawingObstacles(report, groundContact, width));

  // Potentials first: a contact has fewer places around it than an element.
  for (const TContactReport& c : report.contacts) {
    if (!c.known) continue;
    TAnnotation a;
    a.kind = TAnnotationKind::potential;
    a.subject = c.contact;
    a.text = numberText(c.potential, "V", width);
    const int w = width(a.text) + 2;
    a.box = placer.place(contactCandidates(g.at[c.contact], w, BOX_HEIGHT), a.free);
    a.textX = a.box.left + 1;
    a.textY = a.box.top + 1;
    layout.annotations.push_back(a);
  }

  for (const TElementReport& e : report.elements) {
    if (!g.used[e.ctIn] || !g.used[e.ctOut]) continue;
    TAnnotation a;
    a.kind = TAnnotationKind::current;
    a.subject = e.element;
    const platform::ScaledCurrent scaled = platform::scaledCurrent(e.current);
    a.text = numberText(scaled.magnitude, scaled.unit, width);
    a.arrow = e.current != 0.0;
    const int room = a.arrow ? ARROW_SQUARE + ARROW_GAP : 0;
    const int w = 1 + room + width(a.text) + 1;
    const TPoint p1 = g.at[e.ctIn], p2 = g.at[e.ctOut];
    a.box = placer.place(elementCandidates(p1, p2, e.kind, w, BOX_HEIGHT), a.free);
    a.textX = a.box.left + 1 + room;
    a.textY = a.box.top + 1;
    if (a.arrow) {
      // A positive current flows from ctOut to ctIn.
      const TPoint from = e.current > 0 ? p2 : p1, to = e.current > 0 ? p1 : p2;
      const double length = std::hypot(to.x - from.x, to.y - from.y);
      const double ux = length > 0 ? (to.x - from.x) / length : 1;
      const double uy = length > 0 ? (to.y - from.y) / length : 0;
      const int cx = a.box.left + 1 + ARROW_SQUARE / 2, cy = a.box.top + BOX_HEIGHT / 2;
      a.tailX = cx - roundEven(ARROW_HALF * ux);
      a.tailY = cy - roundEven(ARROW_HALF * uy);
      a.headX = cx + roundEven(ARROW_HALF * ux);
      a.headY = cy + roundEven(ARROW_HALF * uy);
    }
    layout.annotations.push_back(a);
  }
  return layout;
}

}  // namespace report_unit
