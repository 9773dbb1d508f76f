// The layers, the damage rectangles and the full redraw.
#include <gtest/gtest.h>

#include <QPaintEvent>
#include <QWidget>
#include <vector>

#include "Unit1/layers.h"
#include "Unit1/symbols.h"
#include "gui/drawing_fixture.h"
#include "gui/pixels.h"

using namespace Unit1;
using platform::TRect;

namespace nu = network_unit;

namespace {

constexpr platform::TColor GRID = 0xFFE0E0;

// The empty drawing area: white, grid lines at x = 20..1000 and y = 20..760.
void expectBareGrid(const QImage& img) {
  ASSERT_EQ(img.width(), AREA_W);
  ASSERT_EQ(img.height(), AREA_H);
  int wrong = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const bool line = (x > 0 && x % 20 == 0) || (y > 0 && y % 20 == 0);
      if (pixels::at(img, x, y) != (line ? GRID : platform::WHITE) && wrong++ < 5)
        ADD_FAILURE() << "pixel " << x << "," << y;
    }
  EXPECT_EQ(wrong, 0);
}

using Layers = Drawing;

// Until the first edit the layers take no memory: the area is painted
// straight to the screen, pixel for pixel as the layers hold it, at any scale.
TEST_F(Layers, BlankAreaIsPaintedWithoutMakingTheLayers) {
  for (int scale : {1, 2}) {
    createBitmaps(AREA_W, AREA_H, 100, scale);
    platform::TBitmap screen(AREA_W, AREA_H, scale);
    paintArea(screen.canvas());
    EXPECT_FALSE(baseBitmap->made()) << scale;
    EXPECT_FALSE(viewBitmap->made()) << scale;
    const pixels::Diff d = pixels::diff(screen.image(), viewBitmap->image());
    EXPECT_EQ(d.count, 0) << scale << d.describe();
  }
  // A full redraw of the empty network over layers not made yet.
  createBitmaps(AREA_W, AREA_H, 100);
  redrawNetwork();
  expectBareGrid(baseBitmap->image());
  expectBareGrid(viewBitmap->image());
}

TEST_F(Layers, CreatedAsTheBareGrid) {
  expectBareGrid(baseBitmap->image());
  expectBareGrid(viewBitmap->image());
  EXPECT_EQ(cellBitmap->width(), 100);
  EXPECT_EQ(cellBitmap->height(), 50);
  EXPECT_EQ(baseBitmap->image().format(), QImage::Format_RGB32);
}

TEST_F(Layers, PointsAndUnionRects) {
  EXPECT_EQ(pointsRect(30, 50, 10, 20), TRect(10, 20, 31, 51));
  EXPECT_EQ(pointsRect(5, 5, 5, 5), TRect(5, 5, 6, 6));
  EXPECT_EQ(pointsRect(-40, 10, 20, -3), TRect(-40, -3, 21, 11));
  TRect a(10, 10, 20, 20);
  unionRect(a, TRect(15, 5, 30, 12));
  EXPECT_EQ(a, TRect(10, 5, 30, 20));
  // Never normalised: a reversed rectangle takes part edge by edge.
  unionRect(a, TRect(40, 0, 0, 50));
  EXPECT_EQ(a, TRect(10, 0, 30, 50));
}

TEST_F(Layers, DamageRectanglesGrowUntilConsumed) {
  std::vector<TRect> shown;
  setShowHandler([&](const TRect& r) { shown.push_back(r); });
  addRestoreRect(TRect(10, 10, 20, 20));
  addRestoreRect(TRect(50, 5, 60, 15));
  EXPECT_TRUE(restorePending);
  EXPECT_EQ(restoreRect, TRect(10, 5, 60, 20));

  // The overlay in the view disappears only inside the restored rectangle.
  platform::TCanvas& v = viewBitmap->canvas();
  v.brush.color = platform::RED;
  v.fillRect(TRect(0, 0, 100, 100));
  restoreView();
  EXPECT_FALSE(restorePending);
  EXPECT_TRUE(showPending);
  EXPECT_EQ(showRect, TRect(10, 5, 60, 20));
  EXPECT_EQ(pixels::at(viewBitmap->image(), 20, 10), GRID);
  EXPECT_EQ(pixels::at(viewBitmap->image(), 59, 19), platform::WHITE);
  EXPECT_EQ(pixels::at(viewBitmap->image(), 60, 19), platform::RED);
  EXPECT_EQ(pixels::at(viewBitmap->image(), 9, 10), platform::RED);

  addRestoreRect(TRect(70, 70, 71, 71));  // a fresh one after the restore
  EXPECT_EQ(restoreRect, TRect(70, 70, 71, 71));
  restoreView();
  EXPECT_EQ(showRect, TRect(10, 5, 71, 71));
  showView();
  EXPECT_FALSE(showPending);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], TRect(10, 5, 71, 71));

  showView();  // nothing pending
  restoreView();
  EXPECT_EQ(shown.size(), 1u);
}

TEST_F(Layers, ShowClipsToTheArea) {
  std::vector<TRect> shown;
  setShowHandler([&](const TRect& r) { shown.push_back(r); });
  addShowRect(TRect(-30, 700, 40, 800));
  showView();
  addShowRect(TRect(2000, 0, 2100, 10));  // wholly outside: nothing to show
  showView();
  EXPECT_FALSE(showPending);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], TRect(0, 700, 40, AREA_H));
}

TEST_F(Layers, RedrawOfTheEmptyNetwork) {
  std::vector<TRect> shown;
  setShowHandler([&](const TRect& r) { shown.push_back(r); });
  // A free contact keeps its old position but gets no number and no dot.
  nu::contacts[3] = {0, 400, 300};
  viewBitmap->canvas().brush.color = platform::RED;
  viewBitmap->canvas().fillRect(TRect(100, 100, 130, 130));  // an overlay
  addRestoreRect(TRect(5, 5, 6, 6));
  redrawNetwork();
  expectBareGrid(baseBitmap->image());
  expectBareGrid(viewBitmap->image());
  const TRect all(0, 0, AREA_W, AREA_H);
  EXPECT_EQ(lastRect, all);
  EXPECT_EQ(restoreRect, all);
  EXPECT_FALSE(restorePending);
  EXPECT_FALSE(showPending);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], all);
  EXPECT_EQ(targetBitmap, baseBitmap);
}

int count(const QImage& img, TRect r, platform::TColor c) {
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) n += pixels::at(img, x, y) == c;
  return n;
}

TEST_F(Layers, RedrawShowsTheStoredNetwork) {
  element(nu::ekResistor, 100, 100, 300, 100, "4K7");
  element(nu::ekVoltage, 100, 100, 100, 300, "10");
  element(nu::ekWire, 300, 100, 300, 300);
  nu::groundContact = at(300, 300);
  viewBitmap->canvas().brush.color = platform::FUCHSIA;
  viewBitmap->canvas().fillRect(TRect(500, 500, 520, 520));  // an overlay
  redrawNetwork();
  EXPECT_EQ(pixels::diff(viewBitmap->image(), baseBitmap->image()).count, 0);
  const QImage& img = viewBitmap->image();
  EXPECT_EQ(pixels::at(img, 100, 100), platform::BLACK);  // end dot
  EXPECT_EQ(pixels::at(img, 200, 90), platform::BLACK);   // resistor body
  EXPECT_EQ(pixels::at(img, 95, 196), platform::BLACK);   // long plate
  EXPECT_EQ(pixels::at(img, 300, 320), platform::BLACK);  // ground bar
  EXPECT_EQ(pixels::at(img, 510, 510), platform::WHITE);  // overlay gone
  EXPECT_GT(count(img, TRect(225, 85, 260, 100), platform::BLUE), 10);   // "4K7"
  EXPECT_GT(count(img, TRect(140, 100, 175, 115), platform::RED), 10);   // "(1)"
  EXPECT_GT(count(img, TRect(85, 83, 98, 98), platform::BLACK), 5);      // contact 1
  EXPECT_GT(count(img, TRect(275, 283, 298, 298), platform::BLACK), 5);  // contact 3

  // Deleting an element from the tables and redrawing leaves no remains.
  nu::elements[3] = nu::TElement{};
  nu::elementCount = 2;
  nu::contacts[3].used = 0;
  nu::contacts[4].used = 0;
  nu::groundContact = 0;
  redrawNetwork();
  EXPECT_EQ(pixels::at(viewBitmap->image(), 299, 210), platform::WHITE);
  EXPECT_EQ(count(viewBitmap->image(), TRect(270, 110, 400, 400), platform::BLACK), 0);
}

// With a decoration set, an addition draws only the new element into the
// network under it; the base layer must still be what a full redraw makes,
// where the new element's red number lies over a contact number or the
// ground (drawn after every element), at both scales.
TEST_F(Layers, AnAdditionUnderADecorationLeavesAFullRedraw) {
  const TRedrawDecoration box{[] {}, [](platform::TCanvas& c) {
                                c.brush.color = platform::FUCHSIA;
                                c.brush.style = platform::TBrushStyle::Solid;
                                c.fillRect(TRect(600, 600, 640, 620));
                              }};
  for (int scale : {1, 2}) {
    SCOPED_TRACE(scale);
    createBitmaps(AREA_W, AREA_H, 100, scale);
    nu::clearNetwork();
    element(nu::ekVoltage, 100, 300, 100, 100, "10");
    element(nu::ekResistor, 100, 300, 400, 300, "1K");
    nu::groundContact = at(100, 100);
    setRedrawDecoration(box);
    redrawNetwork();
    for (const TRect& wire : {TRect(400, 270, 400, 330), TRect(110, 80, 110, 140)}) {
      element(nu::ekWire, wire.left, wire.top, wire.right, wire.bottom);
      redrawAfterAddition();
      const QImage added = baseBitmap->image().copy();
      redrawNetwork();
      const pixels::Diff d = pixels::diff(added, baseBitmap->image());
      EXPECT_EQ(d.count, 0) << d.describe();
      EXPECT_EQ(pixels::diff(viewBitmap->image(), baseBitmap->image()).count, 0);
    }
    setRedrawDecoration({});
  }
}

// The decoration's preparation (the live calculation) runs once per
// addition, also when it marks elements and the addition falls back to a
// full redraw.
TEST_F(Layers, AnAdditionPreparesTheDecorationOnce) {
  int prepared = 0;
  setRedrawDecoration({[&prepared] {
                         ++prepared;
                         markedElements = nu::elementCount >= 3 ? 1u << 3 : 0;
                       },
                       [](platform::TCanvas&) {}});
  element(nu::ekVoltage, 100, 300, 100, 100, "10");
  element(nu::ekResistor, 100, 300, 400, 300, "1K");
  redrawNetwork();
  for (int elements : {3, 4}) {  // unmarked, then marked before the addition
    element(nu::ekWire, 400, 300, 400, 100 + 40 * elements);
    prepared = 0;
    redrawAfterAddition();
    EXPECT_EQ(prepared, 1) << elements << " elements";
  }
  setRedrawDecoration({});
  markedElements = 0;
}

// A drawing area as the main window makes it: its paint handler copies
// the damaged part of the view layer through a canvas on the widget.
class Area : public QWidget {
 protected:
  void paintEvent(QPaintEvent* event) override {
    const QRect r = event->rect();
    platform::TCanvas(this).copyRect(TRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1),
                                     *viewBitmap);
  }
};

TEST_F(Layers, TheScreenShowsTheViewLayerWithItsOverlays) {
  Area area;
  area.setFixedSize(AREA_W, AREA_H);
  setShowHandler([&](const TRect& r) { area.repaint(QRect(r.left, r.top, r.width(), r.height())); });
  element(nu::ekResistor, 100, 100, 300, 100, "4K7");
  redrawNetwork();
  targetBitmap = viewBitmap;
  drawSymbol(nu::ekVoltage, 400, 400, 600, 450);
  addRestoreRect(lastRect);
  addShowRect(lastRect);
  showView();
  const QImage shown = area.grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(pixels::diff(shown, viewBitmap->image()).count, 0);
  EXPECT_NE(pixels::diff(viewBitmap->image(), baseBitmap->image()).count, 0);
}

}  // namespace
