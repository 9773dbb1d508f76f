#include "Unit1/layers.h"

#include <algorithm>
#include <utility>

#include "Unit1/symbols.h"
#include "network_unit/network_unit.h"

namespace Unit1 {

namespace nu = network_unit;
using platform::TBrushStyle;
using platform::TPenStyle;

TBitmap* baseBitmap = nullptr;
TBitmap* viewBitmap = nullptr;
TBitmap* cellBitmap = nullptr;
TBitmap* targetBitmap = nullptr;

TRect restoreRect;
bool restorePending = false;
TRect showRect;
bool showPending = false;
TRect lastRect;
bool lastValid = false;
std::uint32_t markedElements = 0;
platform::TCanvas* networkCanvas = nullptr;

namespace {

constexpr platform::TColor GRID_COLOR = 0xFFE0E0;
constexpr int GRID_STEP = 20;

ShowHandler showHandler;
TRedrawDecoration decoration;

}  // namespace

void createBitmaps(int width, int height, int cellWidth, int scale) {
  freeBitmaps();
  // Until something is drawn the area is blank, and paintArea draws that
  // straight to the screen: the layers take memory from the first edit on.
  baseBitmap = new TBitmap(width, height, scale,
                           [=](platform::TCanvas& c) { drawBlankArea(c, width, height); });
  viewBitmap = new TBitmap(*baseBitmap);
  cellBitmap = new TBitmap(cellWidth, CELL_HEIGHT, scale);
}

void freeBitmaps() {
  targetBitmap = nullptr;
  delete viewBitmap;  // first: a base deleted with a copy waiting would draw itself for it
  delete baseBitmap;
  delete cellBitmap;
  baseBitmap = viewBitmap = cellBitmap = nullptr;
}

void setShowHandler(ShowHandler handler) { showHandler = std::move(handler); }
void setRedrawDecoration(TRedrawDecoration d) { decoration = std::move(d); }

void clearBitmap(TBitmap* b) {
  platform::TCanvas& c = b->canvas();
  c.brush.color = platform::WHITE;
  c.brush.style = TBrushStyle::Solid;
  c.fillRect(TRect(0, 0, b->width(), b->height()));
}

void drawBlankArea(platform::TCanvas& c, int width, int height) {
  c.brush.color = platform::WHITE;
  c.brush.style = TBrushStyle::Solid;
  c.fillRect(TRect(0, 0, width, height));
  c.pen.width = 1;
  c.pen.style = TPenStyle::Solid;
  c.pen.color = GRID_COLOR;
  for (int x = GRID_STEP; x < width; x += GRID_STEP) {
    c.moveTo(x, 0);
    c.lineTo(x, height);
  }
  for (int y = GRID_STEP; y < height; y += GRID_STEP) {
    c.moveTo(0, y);
    c.lineTo(width, y);
  }
}

void paintArea(platform::TCanvas& c) {
  if (viewBitmap->made())
    c.draw(0, 0, *viewBitmap);
  else if (baseBitmap->made())  // the view is still the base's copy
    c.draw(0, 0, *baseBitmap);
  else
    drawBlankArea(c, baseBitmap->width(), baseBitmap->height());
}

TRect pointsRect(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  return TRect(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2) + 1, std::max(y1, y2) + 1);
}

void unionRect(TRect& a, const TRect& b) {
  a.left = std::min(a.left, b.left);
  a.top = std::min(a.top, b.top);
  a.right = std::max(a.right, b.right);
  a.bottom = std::max(a.bottom, b.bottom);
}

void addRestoreRect(const TRect& r) {
  if (restorePending) {
    unionRect(restoreRect, r);
  } else {
    restoreRect = r;
    restorePending = true;
  }
}

void addShowRect(const TRect& r) {
  if (showPending) {
    unionRect(showRect, r);
  } else {
    showRect = r;
    showPending = true;
  }
}

void restoreView() {
  if (!restorePending) return;
  viewBitmap->canvas().copyRect(restoreRect, *baseBitmap);
  addShowRect(restoreRect);
  restorePending = false;
}

void showView() {
  if (!showPending) return;
  showPending = false;
  TRect r = showRect;
  r.left = std::max(r.left, 0);
  r.top = std::max(r.top, 0);
  r.right = std::min(r.right, viewBitmap->width());
  r.bottom = std::min(r.bottom, viewBitmap->height());
  if (r.left < r.right && r.top < r.bottom && showHandler) showHandler(r);
}

void drawNetwork(platform::TCanvas& canvas) {
  platform::TCanvas* const before = networkCanvas;
  networkCanvas = &canvas;
  for (int e = 1; e <= nu::elementCount; ++e) {
    std::int16_t x1, y1, x2, y2;
    nu::elementEnds(e, x1, y1, x2, y2);
    symbolInk = (markedElements >> e) & 1u ? platform::RED : platform::BLACK;
    drawSymbol(nu::elements[e].kind, x1, y1, x2, y2);
    symbolInk = platform::BLACK;
    drawLabel(static_cast<std::uint8_t>(e));
  }
  if (nu::groundContact != 0) {
    const nu::TContact& g = nu::contacts[nu::groundContact];
    drawGround(g.x, g.y);
  }
  for (int c = 1; c <= nu::MAX_CONTACTS; ++c)
    if (nu::contacts[c].used) drawContactNumber(static_cast<std::uint8_t>(c));
  if (decoration.draw) decoration.draw(canvas);
  networkCanvas = before;
}

void redrawNetwork() {
  if (decoration.prepare) decoration.prepare();
  // A base layer not made yet is blank already once it is made.
  if (baseBitmap->made())
    drawBlankArea(baseBitmap->canvas(), baseBitmap->width(), baseBitmap->height());
  targetBitmap = baseBitmap;
  drawNetwork(baseBitmap->canvas());
  lastRect = TRect(0, 0, baseBitmap->width(), baseBitmap->height());
  restoreRect = lastRect;
  restorePending = true;
  restoreView();
  showView();
}

}  // namespace Unit1
