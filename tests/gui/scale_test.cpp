// Pictures at a desktop scale of 2: every figure drawn again on a bitmap of
// scale 2 and set beside its picture at scale 1. Axis-aligned figures must
// be the scale-1 pixels, each 2 x 2; curves, slopes and text must be drawn
// at the finer resolution, not magnified, and stay where they were.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Unit1/layers.h"
#include "Unit1/symbols.h"
#include "gui/drawing_fixture.h"
#include "gui/pixels.h"
#include "platform/canvas.h"

using platform::BLACK;
using platform::TBitmap;
using platform::TBrushStyle;
using platform::TCanvas;
using platform::TPenStyle;
using platform::TRect;
using platform::WHITE;

namespace {

constexpr int N = 2;

using Figure = std::function<void(TCanvas&, int scale)>;

struct Pictures {
  QImage one, two;
};

Pictures drawBoth(int w, int h, const Figure& figure) {
  TBitmap a(w, h, 1), b(w, h, N);
  figure(a.canvas(), 1);
  figure(b.canvas(), N);
  return {a.image(), b.image()};
}

void line(TCanvas& c, int width, TPenStyle style, int x1, int y1, int x2, int y2) {
  c.pen = {BLACK, width, style};
  c.moveTo(x1, y1);
  c.lineTo(x2, y2);
}

// A magnified picture has every 2 x 2 block of one colour; a picture drawn
// at the finer resolution has edges inside the blocks.
bool hasFinerDetail(const QImage& img) {
  for (int y = 0; y + 1 < img.height(); y += N)
    for (int x = 0; x + 1 < img.width(); x += N) {
      const QRgb p = img.pixel(x, y);
      if (img.pixel(x + 1, y) != p || img.pixel(x, y + 1) != p || img.pixel(x + 1, y + 1) != p)
        return true;
    }
  return false;
}

TRect times(const TRect& r, int n) { return {r.left * n, r.top * n, r.right * n, r.bottom * n}; }

struct AxisCase {
  const char* name;
  Figure draw;
};

class AxisAligned : public ::testing::TestWithParam<AxisCase> {};

TEST_P(AxisAligned, AreTheirPixelsEnlarged) {
  const Pictures p = drawBoth(60, 60, GetParam().draw);
  ASSERT_EQ(p.two.size(), p.one.size() * N);
  EXPECT_EQ(p.two.devicePixelRatio(), N);
  ASSERT_NE(pixels::inkBounds(p.one, WHITE), TRect()) << "the case draws nothing";
  const pixels::Diff d = pixels::diff(p.two, pixels::enlarged(p.one, N));
  EXPECT_EQ(d.count, 0) << d.describe();
}

INSTANTIATE_TEST_SUITE_P(
    Figures, AxisAligned,
    ::testing::Values(
        AxisCase{"ThinLinesEveryWay",
                 [](TCanvas& c, int) {
                   line(c, 1, TPenStyle::Solid, 10, 5, 20, 5);
                   line(c, 1, TPenStyle::Solid, 20, 8, 10, 8);
                   line(c, 1, TPenStyle::Solid, 5, 10, 5, 20);
                   line(c, 1, TPenStyle::Solid, 8, 20, 8, 10);
                   line(c, 1, TPenStyle::Solid, 30, 30, 31, 30);
                 }},
        AxisCase{"DottedBothWays",
                 [](TCanvas& c, int) {
                   line(c, 1, TPenStyle::Dot, 2, 5, 22, 5);
                   line(c, 1, TPenStyle::Dot, 22, 7, 2, 7);
                   line(c, 1, TPenStyle::Dot, 40, 50, 40, 10);
                 }},
        AxisCase{"WidePensEveryWay",
                 [](TCanvas& c, int) {
                   line(c, 2, TPenStyle::Solid, 10, 10, 40, 10);
                   line(c, 2, TPenStyle::Solid, 40, 20, 10, 20);
                   line(c, 2, TPenStyle::Solid, 50, 10, 50, 40);
                   line(c, 3, TPenStyle::Solid, 10, 30, 40, 30);
                   line(c, 3, TPenStyle::Solid, 30, 55, 30, 35);
                   line(c, 5, TPenStyle::Solid, 15, 45, 22, 45);
                 }},
        AxisCase{"Rectangles",
                 [](TCanvas& c, int) {
                   c.pen = {BLACK, 1, TPenStyle::Solid};
                   c.brush = {platform::RED, TBrushStyle::Solid};
                   c.rectangle(5, 6, 15, 20);
                   c.brush.style = TBrushStyle::Clear;
                   c.pen.width = 2;
                   c.rectangle(30, 30, 40, 40);  // an eraser's end square
                 }},
        AxisCase{"FillsAndCopies",
                 [](TCanvas& c, int scale) {
                   c.brush = {platform::BLUE, TBrushStyle::Solid};
                   c.fillRect(TRect(2, 3, 6, 8));
                   TBitmap src(20, 20, scale);
                   src.canvas().brush = {platform::RED, TBrushStyle::Solid};
                   src.canvas().fillRect(TRect(0, 0, 20, 20));
                   line(src.canvas(), 1, TPenStyle::Solid, 0, 10, 20, 10);
                   src.image();
                   c.copyRect(TRect(-5, 5, 12, 15), src);  // clipped at the left
                   c.draw(40, 40, src);                     // and at the right and bottom
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

struct CurveCase {
  const char* name;
  Figure draw;
};

class Curves : public ::testing::TestWithParam<CurveCase> {};

// Drawn at the finer resolution, yet inside the pixels they cover at
// scale 1: the damage rectangles computed in logical pixels still hold.
// (A sloped pen of width 3, a sloped source's plate, may reach one pixel
// further at its round end; a source's bounds leave 20 pixels round it.)
TEST_P(Curves, AreSharpAndStayInTheirPixels) {
  const Pictures p = drawBoth(60, 60, GetParam().draw);
  const TRect limit = times(pixels::inkBounds(p.one, WHITE), N);
  const TRect ink = pixels::inkBounds(p.two, WHITE);
  EXPECT_GE(ink.left, limit.left);
  EXPECT_GE(ink.top, limit.top);
  EXPECT_LE(ink.right, limit.right);
  EXPECT_LE(ink.bottom, limit.bottom);
  EXPECT_TRUE(hasFinerDetail(p.two));
}

INSTANTIATE_TEST_SUITE_P(
    Figures, Curves,
    ::testing::Values(CurveCase{"ContactDot",
                                [](TCanvas& c, int) {
                                  c.pen = {BLACK, 1, TPenStyle::Solid};
                                  c.brush = {BLACK, TBrushStyle::Solid};
                                  c.ellipse(15, 15, 25, 25);
                                }},
                      CurveCase{"HoverMarker",
                                [](TCanvas& c, int) {
                                  c.pen = {platform::BLUE, 2, TPenStyle::Solid};
                                  c.brush = {platform::RED, TBrushStyle::Solid};
                                  c.ellipse(24, 24, 36, 36);
                                }},
                      CurveCase{"EraserRing",
                                [](TCanvas& c, int) {
                                  c.pen = {platform::RED, 5, TPenStyle::Solid};
                                  c.brush = {WHITE, TBrushStyle::Solid};
                                  c.ellipse(15, 15, 45, 45);
                                  line(c, 5, TPenStyle::Solid, 20, 40, 40, 20);
                                }},
                      CurveCase{"SlopedLines",
                                [](TCanvas& c, int) {
                                  line(c, 2, TPenStyle::Solid, 10, 10, 40, 30);
                                  line(c, 2, TPenStyle::Solid, 50, 50, 45, 20);
                                  line(c, 1, TPenStyle::Solid, 5, 55, 30, 40);
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

// A round dot stays symmetric about its centre at the finer resolution.
TEST(Curves, DotIsSymmetric) {
  TBitmap b(40, 40, N);
  b.canvas().pen = {BLACK, 1, TPenStyle::Solid};
  b.canvas().brush = {BLACK, TBrushStyle::Solid};
  b.canvas().ellipse(15, 15, 25, 25);
  const QImage& img = b.image();
  EXPECT_EQ(pixels::inkBounds(img, WHITE), times(TRect(15, 15, 25, 25), N));
  for (int y = 30; y < 50; ++y)
    for (int x = 30; x < 50; ++x) {
      EXPECT_EQ(pixels::at(img, x, y), pixels::at(img, 79 - x, y)) << x << "," << y;
      EXPECT_EQ(pixels::at(img, x, y), pixels::at(img, y, x)) << x << "," << y;
    }
}

// Text keeps its logical metrics, so labels are placed as at scale 1, and
// its glyphs are rendered at twice the size, not magnified. The labels'
// text (cell height 15) stays inside its box, which their damage
// rectangles cover.
TEST(ScaledText, SameBoxesFinerGlyphs) {
  for (const int height : {15, -13, -16, 18}) {
    for (const char* s : {"(12)", "4K7", "10V", "gjpqy", "WMW", "0.003A"}) {
      TBitmap a(120, 60, 1), b(120, 60, N);
      for (TBitmap* bmp : {&a, &b}) {
        TCanvas& c = bmp->canvas();
        c.font.height = height;
        c.font.color = BLACK;
        c.brush.style = TBrushStyle::Clear;
        c.textOut(30, 20, s);
      }
      const int w = a.canvas().textWidth(s);
      EXPECT_EQ(b.canvas().textWidth(s), w) << s;
      EXPECT_EQ(b.canvas().textHeight(s), a.canvas().textHeight(s)) << s;
      EXPECT_EQ(b.canvas().penPos(), a.canvas().penPos()) << s;
      const QImage& two = b.image();
      EXPECT_TRUE(hasFinerDetail(two)) << s << " looks magnified";
      EXPECT_NE(pixels::diff(two, pixels::enlarged(a.image(), N)).count, 0) << s;
      if (height != 15) continue;
      const TRect ink = pixels::inkBounds(two, WHITE);
      const TRect box = times(TRect(30, 20, 30 + w, 20 + a.canvas().textHeight(s)), N);
      EXPECT_GE(ink.left, box.left) << s;
      EXPECT_GE(ink.top, box.top) << s;
      EXPECT_LE(ink.right, box.right) << s;
      EXPECT_LE(ink.bottom, box.bottom) << s;
    }
  }
}

// The symbols at scale 2 against scale 1 enlarged: identical except near
// their round and sloped parts, which are drawn at the finer resolution.
class ScaledSymbols : public Drawing {
 protected:
  // Draws the symbol at both scales; `curved` draws its round and sloped
  // parts alone at scale 1.
  void compare(const std::function<void()>& symbol, const std::function<void(TCanvas&)>& curved) {
    TBitmap one(AREA_W, AREA_H, 1), two(AREA_W, AREA_H, N), mask(AREA_W, AREA_H, 1);
    for (TBitmap* b : {&one, &two}) {
      Unit1::targetBitmap = b;
      symbol();
    }
    curved(mask.canvas());
    const QImage a = pixels::enlarged(one.image(), N);
    const QImage& b = two.image();
    const QImage& m = mask.image();
    ASSERT_EQ(a.size(), b.size());
    // Differences only within one logical pixel of a curved part.
    const auto nearCurve = [&](int x, int y) {
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int mx = x / N + dx, my = y / N + dy;
          if (mx >= 0 && my >= 0 && mx < m.width() && my < m.height() &&
              pixels::at(m, mx, my) != WHITE)
            return true;
        }
      return false;
    };
    int elsewhere = 0, near = 0;
    for (int y = 0; y < b.height(); ++y)
      for (int x = 0; x < b.width(); ++x)
        if ((a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF)) {
          if (!nearCurve(x, y) && elsewhere++ < 5) ADD_FAILURE() << "differs at " << x << "," << y;
          ++near;
        }
    EXPECT_EQ(elsewhere, 0);
    EXPECT_GT(near, 0) << "the curved parts look magnified";
  }

  static void dot(TCanvas& c, int x, int y) {
    c.pen = {BLACK, 1, TPenStyle::Solid};
    c.brush = {BLACK, TBrushStyle::Solid};
    c.ellipse(x - 5, y - 5, x + 5, y + 5);
  }
};

TEST_F(ScaledSymbols, HorizontalResistor) {
  compare([] { Unit1::drawResistor(100, 200, 200, 200); },
          [](TCanvas& c) {
            dot(c, 100, 200);
            dot(c, 200, 200);
          });
}

TEST_F(ScaledSymbols, VerticalSource) {
  compare([] { Unit1::drawVoltageSource(300, 400, 300, 300); },
          [](TCanvas& c) {
            dot(c, 300, 400);
            dot(c, 300, 300);
          });
}

TEST_F(ScaledSymbols, Ground) {
  compare([] { Unit1::drawGround(500, 300); },
          [](TCanvas& c) {
            dot(c, 500, 300);
            for (int i = 0; i <= 3; ++i)
              line(c, 2, TPenStyle::Solid, 500 - 15 + 10 * i, 320, 500 - 25 + 10 * i, 330);
          });
}

// The layers at scale 2: the grid is the scale-1 grid enlarged, and a
// restore copies every device pixel of its logical rectangle, no more.
TEST_F(ScaledSymbols, Layers) {
  const QImage gridOne = Unit1::baseBitmap->image();
  Unit1::createBitmaps(AREA_W, AREA_H, 100, N);
  for (TBitmap* b : {Unit1::baseBitmap, Unit1::viewBitmap, Unit1::cellBitmap}) {
    EXPECT_EQ(b->scale(), N);
    EXPECT_EQ(b->image().size(), QSize(b->width(), b->height()) * N);
  }
  EXPECT_EQ(Unit1::baseBitmap->width(), AREA_W);
  EXPECT_EQ(Unit1::baseBitmap->height(), AREA_H);
  pixels::Diff d = pixels::diff(Unit1::baseBitmap->image(), pixels::enlarged(gridOne, N));
  EXPECT_EQ(d.count, 0) << d.describe();
  d = pixels::diff(Unit1::viewBitmap->image(), Unit1::baseBitmap->image());
  EXPECT_EQ(d.count, 0) << d.describe();

  TCanvas& v = Unit1::viewBitmap->canvas();
  v.brush = {platform::RED, TBrushStyle::Solid};
  v.fillRect(TRect(0, 0, 100, 100));
  Unit1::addRestoreRect(TRect(11, 5, 59, 19));
  Unit1::restoreView();
  const QImage& img = Unit1::viewBitmap->image();
  EXPECT_EQ(pixels::at(img, 22, 10), WHITE);
  EXPECT_EQ(pixels::at(img, 117, 37), WHITE);
  EXPECT_EQ(pixels::at(img, 41, 10), 0xFFE0E0u);  // the grid line at x = 20
  EXPECT_EQ(pixels::at(img, 21, 10), platform::RED);
  EXPECT_EQ(pixels::at(img, 118, 37), platform::RED);
  EXPECT_EQ(pixels::at(img, 117, 38), platform::RED);

  // An element dragged over the view and restored leaves nothing behind.
  Unit1::targetBitmap = Unit1::viewBitmap;
  Unit1::drawResistor(101, 201, 173, 240);
  Unit1::addRestoreRect(Unit1::lastRect);
  Unit1::addRestoreRect(TRect(-10, -10, AREA_W + 10, 100));  // clipped
  Unit1::restoreView();
  d = pixels::diff(Unit1::viewBitmap->image(), Unit1::baseBitmap->image());
  EXPECT_EQ(d.count, 0) << d.describe();
}

}  // namespace
