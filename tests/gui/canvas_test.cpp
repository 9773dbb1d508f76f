// The canvas primitives the symbols are built from, checked by pixels.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QPainter>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "gui/pixels.h"
#include "platform/canvas.h"

using platform::TBitmap;
using platform::TBrushStyle;
using platform::TCanvas;
using platform::TPenStyle;
using platform::TRect;

namespace {

constexpr platform::TColor W = platform::WHITE;
constexpr platform::TColor K = platform::BLACK;

struct LineCase {
  int x1, y1, x2, y2;
  const char* covered;  // runs along the line's row or column
};

class LineTo : public ::testing::TestWithParam<LineCase> {};

// A width-1 line covers its start and leaves its end out, whichever way it
// runs, so a chain of line-tos draws every corner once.
TEST_P(LineTo, StartInEndOut) {
  const LineCase c = GetParam();
  TBitmap bmp(40, 40);
  TCanvas& cv = bmp.canvas();
  cv.moveTo(c.x1, c.y1);
  cv.lineTo(c.x2, c.y2);
  EXPECT_EQ(cv.penPos(), QPoint(c.x2, c.y2));
  const QImage& img = bmp.image();
  const bool row = c.y1 == c.y2;
  EXPECT_EQ(pixels::runs(img, row ? c.y1 : c.x1, row, K), c.covered);
  const TRect ink = pixels::inkBounds(img, W);
  EXPECT_EQ(row ? ink.height() : ink.width(), 1);
}

INSTANTIATE_TEST_SUITE_P(Axes, LineTo,
                         ::testing::Values(LineCase{10, 5, 20, 5, "10..19"},
                                           LineCase{20, 5, 10, 5, "11..20"},
                                           LineCase{5, 10, 5, 20, "10..19"},
                                           LineCase{5, 20, 5, 10, "11..20"},
                                           LineCase{0, 5, 40, 5, "0..39"},
                                           LineCase{10, 5, 11, 5, "10"}));

TEST(Canvas, ZeroLengthLineDrawsNothing) {
  TBitmap bmp(20, 20);
  bmp.canvas().moveTo(10, 10);
  bmp.canvas().lineTo(10, 10);
  EXPECT_EQ(pixels::inkBounds(bmp.image(), W), TRect());
}

TEST(Canvas, ClosedOutlineOfLineTos) {
  TBitmap bmp(40, 40);
  TCanvas& cv = bmp.canvas();
  cv.moveTo(5, 5);
  cv.lineTo(5, 25);
  cv.lineTo(30, 25);
  cv.lineTo(30, 5);
  cv.lineTo(5, 5);
  const QImage& img = bmp.image();
  EXPECT_EQ(pixels::inkBounds(img, W), TRect(5, 5, 31, 26));
  EXPECT_EQ(pixels::runs(img, 5, true, K), "5..30");
  EXPECT_EQ(pixels::runs(img, 25, true, K), "5..30");
  EXPECT_EQ(pixels::runs(img, 5, false, K), "5..25");
  EXPECT_EQ(pixels::runs(img, 30, false, K), "5..25");
  EXPECT_EQ(pixels::runs(img, 15, true, K), "5 30");
}

// Wide pens are centred on the line with round ends.
TEST(Canvas, WidePensAreCentred) {
  for (int width : {2, 3}) {
    TBitmap bmp(200, 250);
    TCanvas& cv = bmp.canvas();
    cv.pen.width = width;
    cv.moveTo(100, 200);
    cv.lineTo(130, 200);
    const TRect ink = pixels::inkBounds(bmp.image(), W);
    EXPECT_EQ(ink.top, 199) << width;
    EXPECT_EQ(ink.bottom, width == 2 ? 201 : 202) << width;
    EXPECT_GE(ink.left, 100 - width) << width;
    EXPECT_LE(ink.right, 131 + width) << width;
  }
}

// A sloped line with the two-pixel pen covers exactly the pixels of Qt's
// round-capped pen, every slope in a square of ends and some long lines.
TEST(Canvas, SlopedTwoPixelLinesAreQtsRoundCappedLines) {
  constexpr int R = 40, S = 2 * R + 340;
  QImage ours(S, S, QImage::Format_ARGB32_Premultiplied);
  QImage qts(S, S, QImage::Format_ARGB32_Premultiplied);
  std::vector<QPoint> ends;
  for (int dx = -R; dx <= R; ++dx)
    for (int dy = -R; dy <= R; ++dy)
      if (dx != 0 && dy != 0) ends.emplace_back(dx, dy);
  for (const QPoint e : {QPoint(150, 250), QPoint(-299, 7), QPoint(3, -300), QPoint(240, -180)})
    ends.push_back(e);
  const QPoint from(S / 2, S / 2);
  int differing = 0;
  for (const QPoint& e : ends) {
    ours.fill(Qt::white);
    qts.fill(Qt::white);
    {
      TCanvas cv(&ours);
      cv.pen.width = 2;
      cv.pen.color = platform::BLUE;
      cv.moveTo(from.x(), from.y());
      cv.lineTo(from.x() + e.x(), from.y() + e.y());
    }
    {
      QPainter p(&qts);
      QPen pen(QColor(0, 0, 255), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
      p.setPen(pen);
      p.drawLine(from, from + e);
    }
    if (ours != qts && ++differing <= 5) ADD_FAILURE() << "to " << e.x() << ", " << e.y();
  }
  EXPECT_EQ(differing, 0) << "of " << ends.size();
}

TEST(Canvas, DottedPenIsThreeOnThreeOff) {
  TBitmap bmp(40, 10);
  TCanvas& cv = bmp.canvas();
  cv.pen.style = TPenStyle::Dot;
  cv.pen.color = platform::RED;
  cv.moveTo(2, 5);
  cv.lineTo(22, 5);
  EXPECT_EQ(pixels::runs(bmp.image(), 5, true, platform::RED), "2..4 8..10 14..16 20..21");
  // Runs the other way: the pattern starts at the start point.
  cv.moveTo(22, 7);
  cv.lineTo(2, 7);
  EXPECT_EQ(pixels::runs(bmp.image(), 7, true, platform::RED), "3..4 8..10 14..16 20..22");
}

TEST(Canvas, FilledEllipseFillsItsBox) {
  TBitmap bmp(40, 40);
  TCanvas& cv = bmp.canvas();
  cv.brush.color = K;
  cv.ellipse(15, 15, 25, 25);
  const QImage& img = bmp.image();
  EXPECT_EQ(pixels::inkBounds(img, W), TRect(15, 15, 25, 25));
  // Symmetric about the centre 19.5 / 20 - 0.5 in both directions.
  for (int y = 15; y < 25; ++y)
    for (int x = 15; x < 25; ++x) {
      EXPECT_EQ(pixels::at(img, x, y), pixels::at(img, 39 - x, y)) << x << "," << y;
      EXPECT_EQ(pixels::at(img, x, y), pixels::at(img, y, x)) << x << "," << y;
    }
  EXPECT_EQ(pixels::at(img, 20, 20), K);
}

TEST(Canvas, WideOutlinesStayNearTheirBox) {
  // Hover-marker style: width 2 stays inside the box.
  TBitmap bmp(60, 60);
  TCanvas& cv = bmp.canvas();
  cv.pen.width = 2;
  cv.pen.color = platform::BLUE;
  cv.brush.color = platform::RED;
  cv.ellipse(24, 24, 36, 36);
  EXPECT_EQ(pixels::inkBounds(bmp.image(), W), TRect(24, 24, 36, 36));
}

TEST(Canvas, RectangleCoversItsBox) {
  TBitmap bmp(40, 40);
  TCanvas& cv = bmp.canvas();
  cv.brush.style = TBrushStyle::Clear;
  cv.rectangle(5, 6, 15, 20);
  const QImage& img = bmp.image();
  EXPECT_EQ(pixels::inkBounds(img, W), TRect(5, 6, 15, 20));
  EXPECT_EQ(pixels::at(img, 10, 10), W);
  EXPECT_EQ(pixels::runs(img, 6, true, K), "5..14");
  EXPECT_EQ(pixels::runs(img, 19, true, K), "5..14");
}

TEST(Canvas, FillRectAndClearBrush) {
  TBitmap bmp(20, 20);
  TCanvas& cv = bmp.canvas();
  cv.brush.color = platform::BLUE;
  cv.fillRect(TRect(2, 3, 6, 8));
  cv.brush.style = TBrushStyle::Clear;
  cv.fillRect(TRect(10, 10, 15, 15));
  cv.brush.style = TBrushStyle::Solid;
  cv.fillRect(TRect(12, 12, 10, 10));  // reversed: covers nothing
  const QImage& img = bmp.image();
  EXPECT_EQ(pixels::inkBounds(img, W), TRect(2, 3, 6, 8));
  EXPECT_EQ(pixels::at(img, 2, 3), platform::BLUE);
  // 0xBBGGRR: blue is in the high byte.
  EXPECT_EQ(img.pixelColor(2, 3), QColor(0, 0, 255));
}

TEST(Canvas, ArialIsLiberationSans) {
  platform::TFont f;
  f.name = "Arial";
  EXPECT_EQ(QFontInfo(platform::toQFont(f)).family(), "Liberation Sans");
  f.name = "arial";
  EXPECT_EQ(QFontInfo(platform::toQFont(f)).family(), "Liberation Sans");
}

// Cell heights: a height-15 text box is 15 pixels high, a height-19 one 19.
// Advances are whole pixels, so widths add up.
TEST(Canvas, TextMetrics) {
  TBitmap bmp(100, 40);
  TCanvas& cv = bmp.canvas();
  cv.font.name = "arial";
  cv.font.height = 15;
  EXPECT_EQ(cv.textHeight("7"), 15);
  EXPECT_EQ(cv.textWidth("7"), 7);
  EXPECT_EQ(cv.textWidth(""), 0);
  EXPECT_EQ(cv.textWidth("4K7"), cv.textWidth("4") + cv.textWidth("K") + cv.textWidth("7"));
  EXPECT_EQ(cv.textWidth("(12)"), 2 * cv.textWidth("(") + cv.textWidth("1") + cv.textWidth("2"));
  EXPECT_EQ(cv.textWidth("AVA"), 2 * cv.textWidth("A") + cv.textWidth("V"));  // no kerning
  cv.font.height = 19;
  EXPECT_EQ(cv.textHeight("x"), 19);
  cv.font.height = -15;  // character height
  EXPECT_EQ(cv.textHeight("x"), 17);
  EXPECT_EQ(cv.textWidth("7"), 8);
  EXPECT_EQ(cv.textWidth("(12)"), 26);
  EXPECT_EQ(cv.textWidth("4K7"), 26);
}

// The text's ink lies in the box (x, y)..(x + width, y + 15), and the top-left
// corner is the given point.
TEST(Canvas, TextStaysInItsBox) {
  for (const char* s : {"(12)", "4K7", "10V", "1000", "gjpqy", "(30)", "WMW", "_|", "[]{}"}) {
    TBitmap bmp(120, 60);
    TCanvas& cv = bmp.canvas();
    cv.brush.style = TBrushStyle::Clear;
    cv.font.color = platform::RED;
    cv.textOut(30, 20, s);
    const int w = cv.textWidth(s);
    const TRect ink = pixels::inkBounds(bmp.image(), W);
    EXPECT_GE(ink.left, 30) << s;
    EXPECT_GE(ink.top, 20) << s;
    EXPECT_LE(ink.right, 30 + w) << s;
    EXPECT_LE(ink.bottom, 35) << s;
    EXPECT_LE(ink.top, 23) << s;  // the top-left corner is the box, not the baseline
    EXPECT_EQ(cv.penPos(), QPoint(30 + w, 20)) << s;
  }
}

TEST(Canvas, TextWithSolidBrushFillsItsBox) {
  TBitmap bmp(60, 40);
  TCanvas& cv = bmp.canvas();
  cv.brush.color = platform::FUCHSIA;
  cv.textOut(10, 10, "12");
  EXPECT_EQ(pixels::inkBounds(bmp.image(), W), TRect(10, 10, 10 + cv.textWidth("12"), 25));
}

TEST(Canvas, CopyRectIsOneToOneAndClipped) {
  TBitmap src(50, 40);
  src.canvas().brush.color = platform::BLUE;
  src.canvas().fillRect(TRect(0, 0, 50, 40));
  src.canvas().brush.color = platform::RED;
  src.canvas().fillRect(TRect(10, 10, 11, 11));
  TBitmap dst(30, 60);
  TCanvas& cv = dst.canvas();
  cv.copyRect(TRect(-5, -5, 12, 12), src);
  cv.copyRect(TRect(25, 35, 90, 90), src);   // beyond both right edges
  cv.copyRect(TRect(20, 20, 15, 25), src);   // reversed: nothing
  const QImage& img = dst.image();
  EXPECT_EQ(pixels::at(img, 10, 10), platform::RED);
  EXPECT_EQ(pixels::at(img, 11, 11), platform::BLUE);
  EXPECT_EQ(pixels::at(img, 12, 12), W);
  EXPECT_EQ(pixels::at(img, 29, 39), platform::BLUE);
  EXPECT_EQ(pixels::at(img, 29, 40), W);  // the source ends at row 39
  EXPECT_EQ(pixels::at(img, 17, 22), W);
  EXPECT_EQ(pixels::at(img, 24, 35), W);
}

TEST(Canvas, DrawWholeBitmapAtPoint) {
  TBitmap cell(10, 5);
  cell.canvas().brush.color = K;
  cell.canvas().fillRect(TRect(0, 0, 10, 5));
  TBitmap dst(30, 30);
  dst.canvas().draw(7, 20, cell);
  EXPECT_EQ(pixels::inkBounds(dst.image(), W), TRect(7, 20, 17, 25));
}

// Reading the image closes the painter: a copy taken then keeps its pixels
// when drawing goes on.
TEST(Canvas, ImageCopiesDoNotShareAnOpenPainter) {
  TBitmap bmp(20, 20);
  bmp.canvas().moveTo(0, 0);
  bmp.canvas().lineTo(10, 0);
  const QImage before = bmp.image();
  bmp.canvas().moveTo(0, 5);
  bmp.canvas().lineTo(10, 5);
  EXPECT_EQ(pixels::at(before, 3, 5), W);
  EXPECT_EQ(pixels::at(bmp.image(), 3, 5), K);
}

}  // namespace

// A bitmap made from another starts with its pixels and shares them only
// until one of the two is painted into: painting either, also while the
// source's painter was open when the copy was made, leaves the other as it
// was.
TEST(Bitmap, SharedCopyKeepsItsPixelsWhenEitherIsPainted) {
  constexpr platform::TColor R = 0x0000FF, B = 0xFF0000;
  for (bool paintSource : {true, false}) {
    TBitmap source(20, 10);
    source.canvas().brush.color = R;
    source.canvas().fillRect(TRect(0, 0, 5, 5));  // the painter stays open
    TBitmap copy(source);
    EXPECT_EQ(copy.image().constBits(), source.image().constBits());  // no memory of its own yet
    EXPECT_EQ(pixels::at(copy.image(), 1, 1), R);
    TBitmap& painted = paintSource ? source : copy;
    TBitmap& other = paintSource ? copy : source;
    painted.canvas().brush.color = B;
    painted.canvas().fillRect(TRect(0, 0, 20, 10));
    EXPECT_EQ(pixels::at(painted.image(), 10, 5), B) << "paint source " << paintSource;
    EXPECT_EQ(pixels::at(other.image(), 1, 1), R) << "paint source " << paintSource;
    EXPECT_EQ(pixels::at(other.image(), 10, 5), W) << "paint source " << paintSource;
  }
}

// A bitmap whose first content is drawn on first use: nothing is drawn
// until it is painted into, read or copied from, and then exactly once,
// under whatever pen and brush the caller has set.
TEST(Bitmap, FirstContentIsDrawnWhenFirstNeeded) {
  constexpr platform::TColor R = 0x0000FF, B = 0xFF0000;
  using Use = std::function<void(TBitmap&, TBitmap& other)>;
  const std::vector<std::pair<const char*, Use>> uses = {
      {"painted", [](TBitmap& b, TBitmap&) { b.canvas().fillRect(TRect(15, 0, 20, 10)); }},
      {"read", [](TBitmap& b, TBitmap&) { (void)b.image(); }},
      {"copied from", [](TBitmap& b, TBitmap& o) { o.canvas().copyRect(TRect(0, 0, 20, 10), b); }},
      {"drawn", [](TBitmap& b, TBitmap& o) { o.canvas().draw(0, 0, b); }},
  };
  for (const auto& [name, use] : uses) {
    int draws = 0;
    TBitmap bmp(20, 10, 1, [&](TCanvas& c) {
      ++draws;
      c.brush = {R, TBrushStyle::Solid};
      c.fillRect(TRect(0, 0, 20, 10));
    });
    TBitmap other(20, 10);
    bmp.canvas().brush = {B, TBrushStyle::Solid};
    EXPECT_EQ(bmp.canvas().textWidth("7"), 7) << name;  // measuring draws nothing
    EXPECT_FALSE(bmp.made()) << name;
    use(bmp, other);
    EXPECT_TRUE(bmp.made()) << name;
    EXPECT_EQ(pixels::at(bmp.image(), 1, 1), R) << name;
    EXPECT_EQ(pixels::at(bmp.image(), 16, 1), std::string(name) == "painted" ? B : R) << name;
    EXPECT_EQ(draws, 1) << name;
  }
}

// A copy of a bitmap still to be drawn stays undrawn with it, and either
// one's first use draws the source first; then they behave as any copy.
TEST(Bitmap, CopyOfAnUndrawnBitmapDrawsTheSourceFirst) {
  constexpr platform::TColor R = 0x0000FF, B = 0xFF0000;
  for (bool paintSource : {true, false}) {
    TBitmap source(20, 10, 1, [](TCanvas& c) {
      c.brush = {R, TBrushStyle::Solid};
      c.fillRect(TRect(0, 0, 20, 10));
    });
    TBitmap copy(source);
    EXPECT_FALSE(source.made());
    EXPECT_FALSE(copy.made());
    TBitmap& painted = paintSource ? source : copy;
    TBitmap& other = paintSource ? copy : source;
    painted.canvas().brush = {B, TBrushStyle::Solid};
    painted.canvas().fillRect(TRect(0, 0, 5, 5));
    EXPECT_TRUE(source.made());
    EXPECT_EQ(pixels::at(painted.image(), 1, 1), B) << "paint source " << paintSource;
    EXPECT_EQ(pixels::at(painted.image(), 10, 5), R) << "paint source " << paintSource;
    EXPECT_EQ(pixels::at(other.image(), 1, 1), R) << "paint source " << paintSource;
  }
}
