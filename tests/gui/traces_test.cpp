// No traces: whatever a drawing operation paints must lie inside the bounds
// it reports, or the overlay it leaves in the view layer is never erased.
// Each figure is drawn over the base layer and only the reported rectangle
// is restored from it; the result must equal the base layer exactly.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "Unit1/layers.h"
#include "Unit1/symbols.h"
#include "gui/drawing_fixture.h"
#include "gui/pixels.h"

using namespace Unit1;
using platform::TBitmap;
using platform::TRect;

namespace nu = network_unit;

namespace {

bool sameImage(const QImage& a, const QImage& b) {
  for (int y = 0; y < a.height(); ++y)
    if (std::memcmp(a.constScanLine(y), b.constScanLine(y), static_cast<size_t>(a.bytesPerLine())) != 0)
      return false;
  return true;
}

class NoTraces : public Drawing {
 protected:
  void SetUp() override {
    Drawing::SetUp();
    // A busy base layer, so a restore that copies the wrong place shows.
    element(nu::ekResistor, 100, 100, 300, 100, "4K7");
    element(nu::ekVoltage, 100, 100, 100, 400, "12");
    element(nu::ekWire, 300, 100, 300, 400);
    element(nu::ekWire, 100, 400, 300, 400);
    nu::groundContact = at(100, 400);
    redrawNetwork();
    targetBitmap = viewBitmap;
  }

  // Restores the pending rectangle and checks the view equals the base.
  void expectClean(const std::string& what) {
    restoreView();
    showView();
    if (!sameImage(viewBitmap->image(), baseBitmap->image())) {
      const pixels::Diff d = pixels::diff(viewBitmap->image(), baseBitmap->image());
      ADD_FAILURE() << what << ": " << d.describe() << ", bounds (" << lastRect.left << ", "
                    << lastRect.top << ", " << lastRect.right << ", " << lastRect.bottom << ")";
    }
  }

  bool viewChanged() { return !sameImage(viewBitmap->image(), baseBitmap->image()); }

  // End points: anywhere, or near an edge; short or long; any direction.
  std::int16_t coordinate(int size) {
    switch (rng() % 3) {
      case 0: return static_cast<std::int16_t>(rng() % 16);
      case 1: return static_cast<std::int16_t>(size - 1 - rng() % 16);
      default: return static_cast<std::int16_t>(rng() % size);
    }
  }
  std::int16_t near(int v, int reach) {
    return static_cast<std::int16_t>(v + static_cast<int>(rng() % (2 * reach + 1)) - reach);
  }

  std::mt19937 rng{20240611};
};

TEST_F(NoTraces, EverySymbolKind) {
  for (std::uint8_t kind = nu::ekDelete; kind <= nu::ekVoltage; ++kind) {
    int drawn = 0;
    for (int i = 0; i < 300; ++i) {
      const std::int16_t x1 = coordinate(AREA_W), y1 = coordinate(AREA_H);
      std::int16_t x2, y2;
      if (i % 2 == 0) {
        x2 = near(x1, 70);  // around the length thresholds
        y2 = near(y1, 70);
      } else {
        x2 = coordinate(AREA_W);
        y2 = coordinate(AREA_H);
      }
      drawSymbol(kind, x1, y1, x2, y2);
      drawn += viewChanged();
      addRestoreRect(lastRect);
      expectClean("kind " + std::to_string(kind) + " " + std::to_string(x1) + "," +
                  std::to_string(y1) + " -> " + std::to_string(x2) + "," + std::to_string(y2));
      if (HasFailure()) return;
    }
    EXPECT_GT(drawn, 200) << "kind " << int(kind);
  }
}

TEST_F(NoTraces, EditorCycleAcrossManyMoves) {
  // Restore of the previous overlay and the new symbol in one cycle, as a
  // drag does: only the last symbol may remain before its own restore.
  std::int16_t x1 = 500, y1 = 380;
  for (int i = 0; i < 200; ++i) {
    restoreView();
    drawSymbol(static_cast<std::uint8_t>(1 + i % 4), x1, y1, coordinate(AREA_W), coordinate(AREA_H));
    addRestoreRect(lastRect);
    addShowRect(lastRect);
    showView();
  }
  expectClean("after the drag");
}

TEST_F(NoTraces, HoverMarker) {
  for (int i = 0; i < 200; ++i) {
    nu::clearNetwork();
    const std::uint8_t e = element(nu::ekResistor, coordinate(AREA_W), coordinate(AREA_H),
                                   coordinate(AREA_W), coordinate(AREA_H));
    drawHoverMarker(e);
    ASSERT_TRUE(viewChanged());
    addRestoreRect(lastRect);
    expectClean("hover marker " + std::to_string(i));
    if (HasFailure()) return;
  }
}

// The fuchsia snap square round a contact, drawn as the editor draws it,
// with the rectangle the editor restores.
TEST_F(NoTraces, SnapSquare) {
  platform::TCanvas& c = viewBitmap->canvas();
  for (int i = 0; i < 200; ++i) {
    const int x = coordinate(AREA_W), y = coordinate(AREA_H);
    c.pen = {platform::FUCHSIA, 2, platform::TPenStyle::Solid};
    c.moveTo(x - 10, y - 10);
    c.lineTo(x - 10, y + 10);
    c.lineTo(x + 10, y + 10);
    c.lineTo(x + 10, y - 10);
    c.lineTo(x - 10, y - 10);
    ASSERT_TRUE(viewChanged());
    addRestoreRect(TRect(x - 11, y - 11, x + 11, y + 11));
    expectClean("snap square at " + std::to_string(x) + "," + std::to_string(y));
    if (HasFailure()) return;
  }
}

TEST_F(NoTraces, Ground) {
  for (int i = 0; i < 200; ++i) {
    drawGround(coordinate(AREA_W), coordinate(AREA_H));
    addRestoreRect(lastRect);
    expectClean("ground " + std::to_string(i));
    if (HasFailure()) return;
  }
}

// Labels and contact numbers go into the base layer; their bounds are what
// reaches the view, so every pixel of them must lie inside.
TEST_F(NoTraces, LabelsAndContactNumbersStayInTheirBounds) {
  const char* texts[] = {"4K7", "1000", "gjpq", "(|)", "WWWWWW", "10.5", "", "0"};
  TBitmap before(AREA_W, AREA_H);
  for (int i = 0; i < 200; ++i) {
    nu::clearNetwork();
    for (int n = 1; n < 1 + i % 12; ++n)  // element numbers of one and two digits
      element(nu::ekWire, 0, 0, n, 0);
    const std::uint8_t kind = static_cast<std::uint8_t>(2 + i % 3);
    const std::int16_t x1 = coordinate(AREA_W), y1 = coordinate(AREA_H);
    const std::int16_t x2 = i % 4 ? coordinate(AREA_W) : near(x1, 3);
    const std::int16_t y2 = coordinate(AREA_H);
    const std::uint8_t e = element(kind, x1, y1, x2, y2, texts[i % 8]);
    before.canvas().draw(0, 0, *baseBitmap);
    drawLabel(e);
    TRect all = lastRect;
    drawContactNumber(nu::elements[e].ctIn);
    unionRect(all, lastRect);
    baseBitmap->canvas().copyRect(all, before);
    ASSERT_TRUE(sameImage(baseBitmap->image(), before.image()))
        << "element " << int(e) << " kind " << int(kind) << " " << x1 << "," << y1 << " -> "
        << x2 << "," << y2;
  }
}

}  // namespace
