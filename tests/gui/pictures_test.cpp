// Rendered pictures of a few networks, written as PNG files for a person to
// look at (into $VOLTARO_TEST_OUT, or the temporary folder).
#include <gtest/gtest.h>

#include <QDir>
#include <cstdlib>

#include "Unit1/layers.h"
#include "Unit1/symbols.h"
#include "gui/drawing_fixture.h"
#include "gui/pixels.h"

using namespace Unit1;
using platform::TRect;

namespace nu = network_unit;

namespace {

QString outPath(const char* name) {
  const char* dir = std::getenv("VOLTARO_TEST_OUT");
  return QDir(dir && *dir ? QString::fromLocal8Bit(dir) : QDir::tempPath()).filePath(name);
}

void save(const QImage& img, const char* name) {
  const QString path = outPath(name);
  EXPECT_TRUE(img.save(path)) << path.toStdString();
}

using Pictures = Drawing;

// A source with two resistors in series and a third across the second,
// closed by wires, with the ground at the source's negative end.
TEST_F(Pictures, ResistorSourceLoop) {
  element(nu::ekVoltage, 200, 400, 200, 200, "12");
  element(nu::ekResistor, 200, 200, 400, 200, "4K7");
  element(nu::ekResistor, 400, 200, 400, 400, "1K");
  element(nu::ekWire, 400, 400, 200, 400);
  element(nu::ekWire, 400, 200, 600, 200);
  element(nu::ekResistor, 600, 200, 600, 400, "2K2");
  element(nu::ekWire, 600, 400, 400, 400);
  nu::groundContact = at(200, 400);
  redrawNetwork();
  EXPECT_EQ(pixels::diff(viewBitmap->image(), baseBitmap->image()).count, 0);
  save(baseBitmap->image(), "drawing-loop.png");
}

// Every element kind in the four directions (right, left, down, up) and
// sloped, the eraser, too-short drags, the hover marker and a snap square.
TEST_F(Pictures, EverySymbolInFourDirections) {
  const char* texts[] = {"", "", "", "470", "9"};
  for (std::uint8_t kind = nu::ekWire; kind <= nu::ekVoltage; ++kind) {
    const int x = 60 + (kind - 2) * 240;
    element(kind, x, 60, x + 100, 60, texts[kind]);            // right
    element(kind, x + 100, 160, x, 160, texts[kind]);          // left
    element(kind, x + 40, 220, x + 40, 320, texts[kind]);      // down
    element(kind, x + 150, 320, x + 150, 220, texts[kind]);    // up
    element(kind, x, 380, x + 90, 450, texts[kind]);           // sloped down
    element(kind, x, 560, x + 90, 490, texts[kind]);           // sloped up
  }
  nu::groundContact = at(60, 60);
  redrawNetwork();
  targetBitmap = viewBitmap;
  const int x = 780;
  drawEraser(x, 60, x + 100, 60);
  drawEraser(x + 100, 160, x, 160);
  drawEraser(x + 40, 220, x + 40, 320);
  drawEraser(x + 150, 320, x + 150, 220);
  drawWire(60, 620, 95, 650);           // too short: dotted rectangles
  drawResistor(300, 620, 359, 640);
  drawVoltageSource(540, 620, 540, 660);
  drawHoverMarker(3);
  platform::TCanvas& c = viewBitmap->canvas();
  c.pen = {platform::FUCHSIA, 2, platform::TPenStyle::Solid};
  c.moveTo(850, 620);
  c.lineTo(850, 640);
  c.lineTo(870, 640);
  c.lineTo(870, 620);
  c.lineTo(850, 620);
  save(viewBitmap->image(), "drawing-symbols.png");
}

// A full network: 30 elements on a 5 x 4 mesh of contacts, with a ground.
TEST_F(Pictures, ThirtyElements) {
  const char* values[] = {"4K7", "100", "2K2", "1M", "33", "680K"};
  int n = 0;
  auto add = [&](int x1, int y1, int x2, int y2) {
    if (nu::elementCount == nu::MAX_ELEMENTS) return;
    ++n;
    if (n % 7 == 3)
      element(nu::ekVoltage, x1, y1, x2, y2, std::to_string(n % 12 + 1));
    else if (n % 5 == 1)
      element(nu::ekWire, x1, y1, x2, y2);
    else
      element(nu::ekResistor, x1, y1, x2, y2, values[n % 6]);
  };
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 5; ++c) {
      const int x = 100 + 200 * c, y = 100 + 200 * r;
      if (c < 4) add(x, y, x + 200, y);
      if (r < 3) add(x, y + 200, x, y);  // drawn upwards
    }
  ASSERT_EQ(nu::elementCount, 30);
  nu::groundContact = at(100, 700);
  redrawNetwork();
  save(baseBitmap->image(), "drawing-30-elements.png");
}

// The palette's cells drawn by the same operations, stacked.
TEST_F(Pictures, PaletteCells) {
  QImage out(100, 250, QImage::Format_RGB32);
  targetBitmap = cellBitmap;
  for (std::uint8_t kind = nu::ekDelete; kind <= nu::ekVoltage; ++kind) {
    clearBitmap(cellBitmap);
    drawSymbol(kind, 15, 25, 85, 25);
    EXPECT_TRUE(lastValid);
    const QImage& cell = cellBitmap->image();
    for (int y = 0; y < 50; ++y)
      for (int x = 0; x < 100; ++x) out.setPixel(x, (kind - 1) * 50 + y, cell.pixel(x, y));
  }
  clearBitmap(cellBitmap);
  drawGround(50, 10);
  const QImage& cell = cellBitmap->image();
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 100; ++x) out.setPixel(x, 200 + y, cell.pixel(x, y));
  save(out, "drawing-palette.png");
}

}  // namespace
