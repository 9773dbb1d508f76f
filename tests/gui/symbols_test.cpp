// Geometry of the element symbols, labels, contact numbers and markers:
// each figure is compared with the same figure drawn from the expected
// coordinates with the canvas primitives.
#include <gtest/gtest.h>

#include "Unit1/layers.h"
#include "Unit1/symbols.h"
#include "gui/drawing_fixture.h"
#include "gui/pixels.h"

using namespace Unit1;
using platform::BLACK;
using platform::RED;
using platform::TBrushStyle;
using platform::TCanvas;
using platform::TPenStyle;
using platform::TRect;
using platform::WHITE;

namespace nu = network_unit;

namespace {

// Contact dot of the reference pictures: a black disc in the 10 x 10 box centred on the contact.
// Pen and brush stay set on the canvas afterwards, so a figure drawn next must set whatever it
// needs itself.
void dot(TCanvas& c, int x, int y) {
  c.pen = {BLACK, 1, TPenStyle::Solid};
  c.brush = {BLACK, TBrushStyle::Solid};
  c.ellipse(x - 5, y - 5, x + 5, y + 5);
}

// Sets the whole pen on each call, so reference strokes of different widths can follow one another
// in any order.
void line(TCanvas& c, int width, int x1, int y1, int x2, int y2) {
  c.pen = {BLACK, width, TPenStyle::Solid};
  c.moveTo(x1, y1);
  c.lineTo(x2, y2);
}

// Closed outline through four corners, pen width 2.
void body(TCanvas& c, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  c.pen = {BLACK, 2, TPenStyle::Solid};
  c.moveTo(x1, y1);
  c.lineTo(x2, y2);
  c.lineTo(x3, y3);
  c.lineTo(x4, y4);
  c.lineTo(x1, y1);
}

// A macro rather than a function, so that a failed comparison is reported at the line of the test
// that made it. The do/while wrapper makes it a single statement, usable after an if or in a loop.
#define EXPECT_SAME_PICTURE(actual, expected)                       \
  do {                                                              \
    const pixels::Diff d_ = pixels::diff((actual), (expected));     \
    EXPECT_EQ(d_.count, 0) << d_.describe();                        \
  } while (0)

using Symbols = Drawing;

// The body is 40 x 20 about the midpoint (150, 200), with a 30-pixel lead on each side. The bounds
// reach 26 pixels beyond the ends, plus one because right and bottom are exclusive: 100 - 26 = 74
// and 200 + 26 + 1 = 227.
TEST_F(Symbols, HorizontalResistorBothWays) {
  auto ref = reference();
  TCanvas& r = ref->canvas();
  dot(r, 100, 200);
  dot(r, 200, 200);
  body(r, 130, 190, 130, 210, 170, 210, 170, 190);
  line(r, 2, 100, 200, 130, 200);
  line(r, 2, 200, 200, 170, 200);

  drawResistor(100, 200, 200, 200);
  EXPECT_TRUE(lastValid);
  EXPECT_EQ(lastRect, TRect(74, 174, 227, 227));
  EXPECT_SAME_PICTURE(blank->image(), ref->image());
  EXPECT_EQ(pixels::at(blank->image(), 150, 200), WHITE);  // the body is hollow
  EXPECT_EQ(pixels::at(blank->image(), 150, 190), BLACK);

  // Without clearing, the first resistor would still be on the bitmap and could hide parts missing
  // from the reversed one.
  Unit1::clearBitmap(blank.get());
  drawResistor(200, 200, 100, 200);
  EXPECT_EQ(lastRect, TRect(74, 174, 227, 227));
  EXPECT_SAME_PICTURE(blank->image(), ref->image());
}

TEST_F(Symbols, VerticalResistorUpwards) {
  auto ref = reference();
  TCanvas& r = ref->canvas();
  dot(r, 300, 300);
  dot(r, 300, 200);
  body(r, 290, 270, 310, 270, 310, 230, 290, 230);
  line(r, 2, 300, 300, 300, 270);
  line(r, 2, 300, 200, 300, 230);
  drawResistor(300, 300, 300, 200);
  EXPECT_TRUE(lastValid);
  EXPECT_EQ(lastRect, TRect(274, 174, 327, 327));
  EXPECT_SAME_PICTURE(blank->image(), ref->image());
}

// Slope 4/3: the body is 40 x 20 along the element, corners rounded from
// single-precision offsets (12, 16) and (6, 8).
TEST_F(Symbols, SlopedResistor) {
  auto ref = reference();
  TCanvas& r = ref->canvas();
  dot(r, 100, 100);
  dot(r, 160, 180);
  // The ends are 60 and 80 apart, so the length is 100 and the midpoint (130, 140). Going back
  // (12, 16) gives the lead's end (118, 124); stepping (8, -6) and (-8, 6) across from there gives
  // the corners (126, 118) and (110, 130). The other lead's end, (142, 156), gives (150, 150) and
  // (134, 162).
  body(r, 126, 118, 110, 130, 134, 162, 150, 150);
  line(r, 2, 100, 100, 118, 124);
  line(r, 2, 160, 180, 142, 156);
  drawResistor(100, 100, 160, 180);
  EXPECT_SAME_PICTURE(blank->image(), ref->image());
}

TEST_F(Symbols, VoltageSourcePlates) {
  struct Case {
    int x1, y1, x2, y2;
    // p ends the lead from the first end and is the centre of the long plate; q ends the lead from
    // the second end and is the centre of the short one.
    int px, py, qx, qy;              // lead ends
    int l1x, l1y, l2x, l2y;          // long plate
    int s1x, s1y, s2x, s2y;          // short plate
  };
  // A horizontal source's leads stop 3 pixels from the midpoint, a vertical one's 4. In the sloped
  // case the plates are offset from the lead ends after rounding: 137.6 becomes 138, and 138 - 7.2
  // = 130.8 gives 131, whereas 137.6 - 7.2 = 130.4 would give 130. Rounding only once at the end
  // would therefore move a plate by a pixel.
  const Case cases[] = {
      {100, 100, 200, 100, 147, 100, 153, 100, 147, 88, 147, 112, 153, 106, 153, 94},
      // Odd sum: the midpoint rounds up to 151.
      {101, 100, 200, 100, 148, 100, 154, 100, 148, 88, 148, 112, 154, 106, 154, 94},
      {300, 100, 300, 200, 300, 146, 300, 154, 312, 146, 288, 146, 294, 154, 306, 154},
      // Upwards: the long plate stays next to the first end.
      {300, 200, 300, 100, 300, 154, 300, 146, 312, 154, 288, 154, 294, 146, 306, 146},
      // Slope 4/3: offsets 1.8, 2.4; plates 7.2 x 9.6 and 3.6 x 4.8.
      {100, 100, 160, 180, 128, 138, 132, 142, 138, 131, 118, 145, 127, 146, 137, 138},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.x1 << "," << k.y1 << " -> " << k.x2 << "," << k.y2);
    // The cases share one bitmap, so the previous source has to go before the next is drawn; the
    // reference is made anew for each case.
    Unit1::clearBitmap(blank.get());
    auto ref = reference();
    TCanvas& r = ref->canvas();
    dot(r, k.x1, k.y1);
    dot(r, k.x2, k.y2);
    line(r, 2, k.x1, k.y1, k.px, k.py);
    line(r, 2, k.x2, k.y2, k.qx, k.qy);
    line(r, 3, k.l1x, k.l1y, k.l2x, k.l2y);
    line(r, 3, k.s1x, k.s1y, k.s2x, k.s2y);
    drawVoltageSource(static_cast<std::int16_t>(k.x1), static_cast<std::int16_t>(k.y1),
                      static_cast<std::int16_t>(k.x2), static_cast<std::int16_t>(k.y2));
    EXPECT_TRUE(lastValid);
    EXPECT_SAME_PICTURE(blank->image(), ref->image());
  }
}

TEST_F(Symbols, WireAndItsEnds) {
  auto ref = reference();
  TCanvas& r = ref->canvas();
  dot(r, 100, 100);
  dot(r, 180, 130);
  line(r, 2, 100, 100, 180, 130);
  // A wire's bounds grow by only 6 pixels, enough for its dots of radius 5: 100 - 6 = 94 and 180 +
  // 6 + 1 = 187.
  drawWire(100, 100, 180, 130);
  EXPECT_TRUE(lastValid);
  EXPECT_EQ(lastRect, TRect(94, 94, 187, 137));
  EXPECT_SAME_PICTURE(blank->image(), ref->image());
}

TEST_F(Symbols, TooShortWireIsADottedRectangle) {
  auto ref = reference();
  TCanvas& r = ref->canvas();
  // The outline is traced down, right, up and back in a single path, because where the dots fall
  // can depend on the start and direction of each side.
  r.pen = {RED, 1, TPenStyle::Dot};
  r.moveTo(100, 100);
  r.lineTo(100, 130);
  r.lineTo(139, 130);
  r.lineTo(139, 100);
  r.lineTo(100, 100);
  drawWire(100, 100, 139, 130);
  EXPECT_FALSE(lastValid);
  // The bounds are set for a refused wire too, since its dotted rectangle also has to be erased
  // later.
  EXPECT_EQ(lastRect, TRect(94, 94, 146, 137));
  EXPECT_SAME_PICTURE(blank->image(), ref->image());
  const TRect ink = pixels::inkBounds(blank->image(), WHITE);
  EXPECT_GE(ink.left, 100);
  EXPECT_LE(ink.right, 140);
  EXPECT_EQ(pixels::at(blank->image(), 100, 100), RED);
}

TEST_F(Symbols, TooShortEraserDrawsNothing) {
  drawEraser(100, 100, 139, 130);
  EXPECT_FALSE(lastValid);
  // Grown ends united with the circle's box round the midpoint (120, 115).
  EXPECT_EQ(lastRect, TRect(94, 94, 146, 137));
  EXPECT_EQ(pixels::inkBounds(blank->image(), WHITE), TRect());
  // With ends this close the circle's box decides the bounds: the midpoint is (105, 105), and 20
  // pixels each way give 85 to 125, which encloses the grown ends, 94 to 117.
  drawEraser(100, 100, 110, 110);
  EXPECT_EQ(lastRect, TRect(85, 85, 125, 125));
}

TEST_F(Symbols, Eraser) {
  auto ref = reference();
  TCanvas& r = ref->canvas();
  // The circle comes before the slash because its white fill would otherwise cover the stroke. The
  // brush is then cleared so that the squares round the two ends stay hollow.
  r.pen = {RED, 5, TPenStyle::Solid};
  r.brush = {WHITE, TBrushStyle::Solid};
  r.ellipse(135, 85, 165, 115);
  r.moveTo(140, 110);
  r.lineTo(160, 90);
  r.pen.width = 2;
  r.brush.style = TBrushStyle::Clear;
  r.rectangle(95, 95, 105, 105);
  r.rectangle(195, 95, 205, 105);
  drawEraser(100, 100, 200, 100);
  EXPECT_TRUE(lastValid);
  // The ends grown by 6 give (94, 94, 207, 107); uniting them with the circle's box (130, 80, 170,
  // 120) extends only the top and bottom.
  EXPECT_EQ(lastRect, TRect(94, 80, 207, 120));
  EXPECT_SAME_PICTURE(blank->image(), ref->image());
  EXPECT_EQ(pixels::at(blank->image(), 125, 100), WHITE);  // no line to the circle
}

struct LengthCase {
  std::uint8_t kind;
  int dx, dy;
  bool valid;
  // Pixels added on each side of the rectangle round the two ends, whether or not the length is
  // accepted.
  int grow;
};

// GoogleTest finds this overload through the parameter's namespace; without it a failing case
// would be shown as raw bytes.
void PrintTo(const LengthCase& k, std::ostream* os) {
  *os << "kind " << int(k.kind) << " by " << k.dx << ", " << k.dy;
}

// Drawing is already a test fixture, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
class LengthRule : public Drawing, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(LengthRule, ThresholdsAndBounds) {
  const LengthCase k = GetParam();
  const std::int16_t x1 = 500, y1 = 400;
  const auto x2 = static_cast<std::int16_t>(x1 + k.dx), y2 = static_cast<std::int16_t>(y1 + k.dy);
  // Starts from the opposite answer, so the check passes only if drawSymbol really sets the flag.
  lastValid = !k.valid;
  drawSymbol(k.kind, x1, y1, x2, y2);
  EXPECT_EQ(lastValid, k.valid);
  TRect want = pointsRect(x1, y1, x2, y2);
  want = TRect(want.left - k.grow, want.top - k.grow, want.right + k.grow, want.bottom + k.grow);
  if (k.kind == nu::ekDelete) {
    // The midpoint is rounded up: a dx of 39 gives (500 + 539 + 1) / 2 = 520.
    const int mx = (x1 + x2 + 1) / 2, my = (y1 + y2 + 1) / 2;
    unionRect(want, TRect(mx - 20, my - 20, mx + 20, my + 20));
  }
  EXPECT_EQ(lastRect, want);
}

// Each axis is judged separately, not the distance: a resistor of 59 by 60 is refused although its
// ends are 84 pixels apart. Horizontally a resistor needs 60 and a source 40, but vertically 61
// and 41. Wires and erasers need 40 either way. The sign of the difference does not matter.
INSTANTIATE_TEST_SUITE_P(
    Kinds, LengthRule,
    ::testing::Values(
        LengthCase{nu::ekResistor, 60, 0, true, 26}, LengthCase{nu::ekResistor, 59, 0, false, 26},
        LengthCase{nu::ekResistor, -60, 0, true, 26}, LengthCase{nu::ekResistor, 0, 60, false, 26},
        LengthCase{nu::ekResistor, 0, -60, false, 26}, LengthCase{nu::ekResistor, 0, 61, true, 26},
        LengthCase{nu::ekResistor, 0, -61, true, 26}, LengthCase{nu::ekResistor, 59, 60, false, 26},
        LengthCase{nu::ekVoltage, 40, 0, true, 26}, LengthCase{nu::ekVoltage, 39, 39, false, 26},
        LengthCase{nu::ekVoltage, 0, 40, false, 26}, LengthCase{nu::ekVoltage, 0, -41, true, 26},
        LengthCase{nu::ekWire, 40, 0, true, 6}, LengthCase{nu::ekWire, 0, -40, true, 6},
        LengthCase{nu::ekWire, 39, -39, false, 6}, LengthCase{nu::ekWire, -39, 0, false, 6},
        LengthCase{nu::ekDelete, -40, 3, true, 6}, LengthCase{nu::ekDelete, 0, 40, true, 6},
        LengthCase{nu::ekDelete, 39, 39, false, 6}, LengthCase{nu::ekDelete, 0, -39, false, 6}));

TEST_F(Symbols, NoToolDrawsNothingAndKeepsTheBounds) {
  // A valid wire first gives both globals known values, so the test can tell that kind 0 resets
  // the flag yet leaves the rectangle alone.
  drawWire(100, 100, 200, 100);
  const TRect before = lastRect;
  EXPECT_TRUE(lastValid);
  Unit1::clearBitmap(blank.get());
  drawSymbol(0, 300, 300, 500, 500);
  EXPECT_FALSE(lastValid);
  EXPECT_EQ(lastRect, before);
  EXPECT_EQ(pixels::inkBounds(blank->image(), WHITE), TRect());
}

TEST_F(Symbols, Ground) {
  auto ref = reference();
  TCanvas& r = ref->canvas();
  dot(r, 500, 300);
  line(r, 2, 500, 300, 500, 320);
  line(r, 2, 485, 320, 515, 320);
  for (int x : {485, 495, 505, 515}) line(r, 2, x, 320, x - 10, 330);
  lastValid = true;
  drawGround(500, 300);
  EXPECT_TRUE(lastValid);  // untouched
  // The box is not symmetric about the contact: the slanted strokes run left to x = 475, while the
  // bar ends at 515 on the right.
  EXPECT_EQ(lastRect, TRect(470, 290, 521, 331));
  EXPECT_SAME_PICTURE(blank->image(), ref->image());
  const TRect ink = pixels::inkBounds(blank->image(), WHITE);
  EXPECT_GE(ink.left, 470);
  EXPECT_LE(ink.bottom, 331);
}

// Where the label (blue) and the number (red) of an element go: top-left
// corners, from the element's ends and the canvas's text widths.
struct LabelCase {
  std::uint8_t kind;
  int x1, y1, x2, y2;
  const char* text;
  int labelX, labelY;    // top-left of the label
  // The right edge is stored because the number's width depends on the font; the test subtracts
  // the measured width to get the left edge.
  int numberRight, numberY;  // top-right of the number
};

void PrintTo(const LabelCase& k, std::ostream* os) {
  *os << "kind " << int(k.kind) << " " << k.x1 << "," << k.y1 << " -> " << k.x2 << "," << k.y2;
}

class LabelPlacement : public Drawing, public ::testing::WithParamInterface<LabelCase> {};

TEST_P(LabelPlacement, Corners) {
  const LabelCase k = GetParam();
  const std::uint8_t e = element(k.kind, k.x1, k.y1, k.x2, k.y2, k.text);
  // The base layer carries the grid, which the blank reference lacks.
  Unit1::clearBitmap(baseBitmap);
  targetBitmap = viewBitmap;  // labels go to the base layer whatever the target
  drawLabel(e);

  auto ref = reference();
  TCanvas& r = ref->canvas();
  r.brush.style = TBrushStyle::Clear;
  r.font = {"arial", 15, 0, platform::BLUE};
  const std::string number = std::string("(").append(std::to_string(e)).append(")");
  // Measured only after the font is set, as the widths depend on it.
  const int w1 = r.textWidth(k.text), w2 = r.textWidth(number);
  r.textOut(k.labelX, k.labelY, k.text);
  r.font.color = RED;
  r.textOut(k.numberRight - w2, k.numberY, number);
  EXPECT_SAME_PICTURE(baseBitmap->image(), ref->image());

  TRect want(k.labelX, k.labelY, k.labelX + w1, k.labelY + 15);
  unionRect(want, TRect(k.numberRight - w2, k.numberY, k.numberRight, k.numberY + 15));
  EXPECT_EQ(lastRect, want);
}

// Away from the vertical, a corner of each text touches the line. For the falling 45-degree
// resistor the midpoint is (150, 150): the label's bottom left is (175, 175), so its top is 175 -
// 15 = 160, and the number's top right is (125, 125). On the rising one the label hangs from (175,
// 125) and the number stands on (125, 175).
INSTANTIATE_TEST_SUITE_P(
    Elements, LabelPlacement,
    ::testing::Values(
        // Horizontal: label above the line from off right of the midpoint,
        // number below it ending off left of the midpoint.
        LabelCase{nu::ekResistor, 100, 200, 200, 200, "4K7", 175, 185, 125, 200},
        LabelCase{nu::ekResistor, 200, 200, 100, 200, "4K7", 175, 185, 125, 200},
        LabelCase{nu::ekResistor, 101, 200, 200, 200, "100", 176, 185, 126, 200},
        LabelCase{nu::ekWire, 100, 200, 200, 200, "", 150, 185, 150, 200},
        LabelCase{nu::ekVoltage, 100, 200, 200, 200, "12", 160, 185, 140, 200},
        // Nearly vertical (|dx| <= 3): label right and below, number left and above.
        LabelCase{nu::ekResistor, 300, 300, 300, 200, "1K", 302, 275, 298, 210},
        LabelCase{nu::ekVoltage, 300, 100, 303, 200, "9", 304, 160, 300, 125},
        // |dx| = 4: the sloped rule; d = 24.988, ox = 1, oy = 25.
        LabelCase{nu::ekVoltage, 300, 100, 304, 200, "9", 303, 160, 301, 125},
        // 45 degrees: d = 35.61, ox = oy = 25.
        LabelCase{nu::ekResistor, 100, 100, 200, 200, "22", 175, 160, 125, 125},
        LabelCase{nu::ekResistor, 100, 200, 200, 100, "22", 175, 125, 125, 160},
        // Slope 4/3 for a wire: d = 12, ox = 7, oy = 10.
        LabelCase{nu::ekWire, 100, 100, 160, 180, "", 137, 135, 123, 130}));

TEST_F(Symbols, ContactNumbers) {
  nu::contacts[7] = {1, 400, 300};
  nu::contacts[12] = {1, 10, 10};
  Unit1::clearBitmap(baseBitmap);
  targetBitmap = viewBitmap;
  auto ref = reference();
  TCanvas& r = ref->canvas();
  r.brush.style = TBrushStyle::Clear;
  r.font = {"arial", 15, 0, BLACK};
  const int w7 = r.textWidth("7"), w12 = r.textWidth("12");
  // Right edge 2 pixels left of the contact, top 2 + 15 pixels above it: 400 - 2 = 398 and 300 -
  // 17 = 283.
  r.textOut(398 - w7, 283, "7");
  r.textOut(8 - w12, -7, "12");

  drawContactNumber(7);
  EXPECT_EQ(lastRect, TRect(398 - w7, 283, 399, 299));
  drawContactNumber(12);  // partly outside the area
  // The bounds are not clipped to the bitmap: the top stays at 10 - 17 = -7.
  EXPECT_EQ(lastRect, TRect(8 - w12, -7, 9, 9));
  EXPECT_SAME_PICTURE(baseBitmap->image(), ref->image());
  // The text ends 2 pixels left of and above the contact.
  const TRect ink = pixels::inkBounds(baseBitmap->image().copy(300, 200, 200, 200), WHITE);
  // The copied part begins at (300, 200), which leaves out the other number; adding the offsets
  // turns its coordinates back into those of the layer.
  EXPECT_LE(ink.right + 300, 398);
  EXPECT_LE(ink.bottom + 200, 298);
}

// The sums 301 and 251 are halved downwards to (150, 125), unlike the symbols' midpoints, which
// round up. The marker reaches 6 pixels each way.
TEST_F(Symbols, HoverMarkerOnTheMidpointRoundedDown) {
  const std::uint8_t e = element(nu::ekResistor, 100, 100, 201, 151);
  Unit1::clearBitmap(viewBitmap);
  targetBitmap = baseBitmap;
  drawHoverMarker(e);
  EXPECT_EQ(lastRect, TRect(144, 119, 156, 131));
  const QImage& img = viewBitmap->image();
  // The ink fills the bounds exactly, so restoring that rectangle removes the marker completely.
  EXPECT_EQ(pixels::inkBounds(img, WHITE), lastRect);
  EXPECT_EQ(pixels::at(img, 150, 125), RED);
  EXPECT_EQ(pixels::at(img, 144, 125), platform::BLUE);
  EXPECT_EQ(pixels::at(img, 155, 125), platform::BLUE);
}

}  // namespace
