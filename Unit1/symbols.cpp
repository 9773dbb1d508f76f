/*
 * Draws the figures, end markers and texts of a circuit on the shared bitmaps, or all but the
 * hover marker on networkCanvas while that is set. drawSymbol picks a figure by kind; the figure
 * tests its span, stores the answer in lastValid and draws its body only when the span is long
 * enough. Wire, resistor and voltage source call drawEndMarkers before the body, and it also sets
 * the lastRect that the latter two enlarge. A canvas keeps its pen, brush and font between calls,
 * so figures set what they need before drawing.
 */
#include "Unit1/symbols.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "Unit1/layers.h"
#include "network_unit/network_unit.h"
#include "report_unit/annotation_layout.h"

namespace Unit1 {

namespace nu = network_unit;
using platform::TBrushStyle;

platform::TColor symbolInk = platform::BLACK;
using platform::TCanvas;
using platform::TPenStyle;

namespace {

constexpr int TEXT_HEIGHT = 15;  // cell height of label and number texts

int signOf(int v) { return v < 0 ? -1 : 1; }

// Nearest integer, halves to the even neighbour (the default rounding mode).
int roundEven(double v) { return static_cast<int>(std::nearbyint(v)); }

int midpoint(int a, int b) { return (a + b + 1) / 2; }

TRect grown(TRect r, int n) { return TRect(r.left - n, r.top - n, r.right + n, r.bottom + n); }

// One axis is enough: with limits of 40, a span of 40 by 0 passes, while 39 by 39 fails although
// its diagonal is about 55.
bool longEnough(int dx, int dy, int across, int down) {
  return std::abs(dx) >= across || std::abs(dy) >= down;
}

// A picture of the whole network draws everything on its own canvas.
TCanvas& target() { return networkCanvas ? *networkCanvas : targetBitmap->canvas(); }
TCanvas& base() { return networkCanvas ? *networkCanvas : baseBitmap->canvas(); }

// Sets colour, width and style together, because the pen left by an earlier call may still be
// dotted, as after drawEndMarkers with a short span.
void solidPen(TCanvas& c, platform::TColor color, int width) {
  c.pen.color = color;
  c.pen.width = width;
  c.pen.style = TPenStyle::Solid;
}

void line(TCanvas& c, int x1, int y1, int x2, int y2) {
  c.moveTo(x1, y1);
  c.lineTo(x2, y2);
}

void textFont(TCanvas& c, platform::TColor color) {
  c.font.name = "arial";
  c.font.height = TEXT_HEIGHT;
  c.font.style = 0;
  c.font.color = color;
  c.brush.style = TBrushStyle::Clear;
}

}  // namespace

// lastValid is cleared first so that a kind without a figure ends as not valid; lastRect then
// keeps its previous value.
void drawSymbol(std::uint8_t kind, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                std::int16_t y2) {
  lastValid = false;
  switch (kind) {
    case nu::ekDelete: drawEraser(x1, y1, x2, y2); break;
    case nu::ekWire: drawWire(x1, y1, x2, y2); break;
    case nu::ekResistor: drawResistor(x1, y1, x2, y2); break;
    case nu::ekVoltage: drawVoltageSource(x1, y1, x2, y2); break;
    default: break;
  }
}

void drawEndMarkers(bool valid, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                    std::int16_t y2) {
  TCanvas& c = target();
  if (valid) {
    solidPen(c, platform::BLACK, 1);
    c.brush.color = platform::BLACK;
    c.brush.style = TBrushStyle::Solid;
    c.ellipse(x1 - 5, y1 - 5, x1 + 5, y1 + 5);
    c.ellipse(x2 - 5, y2 - 5, x2 + 5, y2 + 5);
  } else {
    c.pen.width = 1;
    c.pen.color = platform::RED;
    c.pen.style = TPenStyle::Dot;
    c.moveTo(x1, y1);
    c.lineTo(x1, y2);
    c.lineTo(x2, y2);
    c.lineTo(x2, y1);
    c.lineTo(x1, y1);
  }
  lastRect = grown(pointsRect(x1, y1, x2, y2), 6);
}

void drawWire(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  lastValid = longEnough(x2 - x1, y2 - y1, 40, 40);
  drawEndMarkers(lastValid, x1, y1, x2, y2);
  if (!lastValid) return;
  TCanvas& c = target();
  solidPen(c, symbolInk, 2);
  line(c, x1, y1, x2, y2);
}

// Uses the pen colour and style the caller has set, red and solid from drawEraser, and leaves
// lastRect to the caller.
void drawEndSquare(std::int16_t x, std::int16_t y) {
  TCanvas& c = target();
  c.brush.style = TBrushStyle::Clear;
  c.pen.width = 2;
  c.rectangle(x - 5, y - 5, x + 5, y + 5);
}

void drawEraser(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  lastValid = longEnough(x2 - x1, y2 - y1, 40, 40);
  const int mx = midpoint(x1, x2);
  const int my = midpoint(y1, y2);
  if (lastValid) {
    TCanvas& c = target();
    solidPen(c, platform::RED, 5);
    c.brush.color = platform::WHITE;
    c.brush.style = TBrushStyle::Solid;
    c.ellipse(mx - 15, my - 15, mx + 15, my + 15);
    line(c, mx - 10, my + 10, mx + 10, my - 10);
    drawEndSquare(x1, y1);
    drawEndSquare(x2, y2);
  }
  lastRect = grown(pointsRect(x1, y1, x2, y2), 6);
  // The disc has a radius of 15 and a pen of 5, so it reaches about 17.5 pixels from the middle;
  // the end bounds of a level eraser alone would cut it off.
  unionRect(lastRect, TRect(mx - 20, my - 20, mx + 20, my + 20));
}

void drawResistor(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  const int dx = x2 - x1;
  const int dy = y2 - y1;
  lastValid = std::abs(dx) >= 60 || std::abs(dy) > 60;
  drawEndMarkers(lastValid, x1, y1, x2, y2);
  if (lastValid) {
    // Half-length (ax, ay) and half-width (nx, ny) of the body, in single
    // precision; the midpoint sums are exact.
    float ax, ay, nx, ny;
    // An upright resistor has no finite slope, so it is handled apart to avoid dividing by zero.
    if (dx == 0) {
      const int g = signOf(dy);
      ax = 0;
      ay = 20.0f * static_cast<float>(g);
      nx = 0;
      ny = 10.0f * static_cast<float>(g);
    } else {
      const float s = static_cast<float>(dy) / static_cast<float>(dx);
      // k is the length along the element for one step in x, signed so that (ax, ay) points from
      // the first end to the second. For dx = 60 and dy = 80, k is 5/3, giving (12, 16) of length
      // 20 and (6, 8) of length 10.
      const float k = static_cast<float>(signOf(dx)) * std::sqrt(s * s + 1.0f);
      ax = 20.0f / k;
      ay = ax * s;
      nx = 10.0f / k;
      ny = nx * s;
    }
    const double mx = midpoint(x1, x2);
    const double my = midpoint(y1, y2);
    // Swapping the parts turns the half-width a quarter: with (6, 8) the corners lie at +8, -6 and
    // -8, +6 from each end of the body.
    const int p = roundEven(ny);
    const int q = roundEven(nx);
    const int axr = roundEven(mx - ax), ayr = roundEven(my - ay);
    const int bxr = roundEven(mx + ax), byr = roundEven(my + ay);
    TCanvas& c = target();
    solidPen(c, symbolInk, 2);
    c.moveTo(axr + p, ayr - q);
    c.lineTo(axr - p, ayr + q);
    c.lineTo(bxr - p, byr + q);
    c.lineTo(bxr + p, byr - q);
    c.lineTo(axr + p, ayr - q);
    line(c, x1, y1, axr, ayr);
    line(c, x2, y2, bxr, byr);
  }
  // Adds to the 6 pixels from drawEndMarkers, so the margin is 26, also when only the dotted frame
  // was drawn.
  lastRect = grown(lastRect, 20);
}

void drawVoltageSource(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  const int dx = x2 - x1;
  const int dy = y2 - y1;
  lastValid = std::abs(dx) >= 40 || std::abs(dy) > 40;
  drawEndMarkers(lastValid, x1, y1, x2, y2);
  if (lastValid) {
    // Plate offset (ax, ay), long (lx, ly) and short (hx, hy) half-plates.
    float ax, ay, lx, ly, hx, hy;
    if (dx == 0) {
      ax = 0;
      ay = 4.0f * static_cast<float>(signOf(dy));
      lx = 0;
      // A plate reaches equally to both sides of its centre, so its half-length needs no sign,
      // unlike the offset.
      ly = 12;
      hx = 0;
      hy = 6;
    } else {
      const float s = static_cast<float>(dy) / static_cast<float>(dx);
      const float k = static_cast<float>(signOf(dx)) * std::sqrt(s * s + 1.0f);
      ax = 3.0f / k;
      ay = ax * s;
      lx = 12.0f / k;
      ly = static_cast<float>(dy) * lx / static_cast<float>(dx);
      hx = 6.0f / k;
      hy = hx * s;
    }
    const double mx = midpoint(x1, x2);
    const double my = midpoint(y1, y2);
    const int px = roundEven(mx - ax), py = roundEven(my - ay);
    const int qx = roundEven(mx + ax), qy = roundEven(my + ay);
    const int rly = roundEven(ly), rlx = roundEven(lx);
    const int rhy = roundEven(hy), rhx = roundEven(hx);
    TCanvas& c = target();
    solidPen(c, symbolInk, 2);
    line(c, x1, y1, px, py);
    line(c, x2, y2, qx, qy);
    c.pen.width = 3;
    // The long plate stands on the first end's side and the short one on the second's, so swapping
    // the ends turns the symbol round.
    line(c, px + rly, py - rlx, px - rly, py + rlx);
    line(c, qx - rhy, qy + rhx, qx + rhy, qy - rhx);
  }
  lastRect = grown(lastRect, 20);
}

void drawGround(std::int16_t x, std::int16_t y) {
  TCanvas& c = target();
  solidPen(c, platform::BLACK, 1);
  c.brush.color = platform::BLACK;
  c.brush.style = TBrushStyle::Solid;
  c.ellipse(x - 5, y - 5, x + 5, y + 5);
  lastRect = groundRect(x, y);
  c.pen.width = 2;
  line(c, x, y, x, y + 20);
  line(c, x - 15, y + 20, x + 15, y + 20);
  // The hatches start at x - 15, x - 5, x + 5 and x + 15; the leftmost ends at x - 25, inside the
  // x - 30 of groundRect.
  for (int i = 0; i <= 3; ++i) line(c, x - 15 + 10 * i, y + 20, x - 25 + 10 * i, y + 30);
}

void drawLabel(std::uint8_t e) {
  const nu::TElement& el = nu::elements[e];
  std::int16_t x1, y1, x2, y2;
  nu::elementEnds(e, x1, y1, x2, y2);
  TCanvas& c = base();
  textFont(c, platform::BLUE);
  const std::string label = el.text.str();
  std::string number = std::to_string(e);
  number.insert(number.begin(), '(');
  number.push_back(')');
  // Widths are measured after textFont has run, as they depend on the font.
  const int w1 = c.textWidth(label);
  const int w2 = c.textWidth(number);
  const report_unit::TLabelPlace place =
      report_unit::placeLabel(x1, y1, x2, y2, report_unit::labelOffset(el.kind), w2);
  const int lx = place.labelX, ly = place.labelY, nx = place.numberX, ny = place.numberY;
  c.textOut(lx, ly, label);
  c.font.color = platform::RED;
  c.textOut(nx, ny, number);
  lastRect = TRect(lx, ly, lx + w1, ly + TEXT_HEIGHT);
  unionRect(lastRect, TRect(nx, ny, nx + w2, ny + TEXT_HEIGHT));
}

TRect groundRect(std::int16_t x, std::int16_t y) {
  return pointsRect(static_cast<std::int16_t>(x - 30), static_cast<std::int16_t>(y - 10),
                    static_cast<std::int16_t>(x + 20), static_cast<std::int16_t>(y + 30));
}

// The text is right-aligned just up and left of the contact: at (100, 50) with a text width of 8
// the box is (90, 33) to (99, 49).
TRect contactNumberRect(std::uint8_t c) {
  TCanvas& cv = base();
  textFont(cv, platform::BLACK);
  const int w = cv.textWidth(std::to_string(c));
  const int x = nu::contacts[c].x;
  const int y = nu::contacts[c].y;
  return TRect(x - 2 - w, y - 17, x - 1, y - 1);
}

void drawContactNumber(std::uint8_t c) {
  lastRect = contactNumberRect(c);
  TCanvas& cv = base();  // in the number's font now
  cv.textOut(lastRect.left, lastRect.top, std::to_string(c));
}

void drawHoverMarker(std::uint8_t e) {
  std::int16_t x1, y1, x2, y2;
  nu::elementEnds(e, x1, y1, x2, y2);
  // Integer division drops the half here, so ends at 10 and 13 give 11.
  const int mx = (x1 + x2) / 2;
  const int my = (y1 + y2) / 2;
  TCanvas& c = viewBitmap->canvas();
  c.brush.color = platform::RED;
  c.brush.style = TBrushStyle::Solid;
  solidPen(c, platform::BLUE, 2);
  c.ellipse(mx - 6, my - 6, mx + 6, my + 6);
  lastRect = TRect(mx - 6, my - 6, mx + 6, my + 6);
}

}  // namespace Unit1
