#include "Unit1/layers.h"

#include <algorithm>
#include <utility>
#include <vector>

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
// While a decoration is set: the network without it, exactly as the base
// layer would hold it without one. An addition is drawn into it, and the
// base layer becomes a copy of it with the decoration drawn anew, so that
// a release need not draw every element again.
TBitmap* plainBitmap = nullptr;

TBitmap* newBlankLayer(int width, int height, int scale) {
  return new TBitmap(width, height, scale,
                     [=](platform::TCanvas& c) { drawBlankArea(c, width, height); });
}

bool meets(const TRect& a, const TRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool meetsAny(const TRect& r, const std::vector<TRect>& list) {
  return std::any_of(list.begin(), list.end(), [&r](const TRect& d) { return meets(r, d); });
}

// Some pen widths and glyphs reach a pixel past the bounds their operation
// reports.
TRect withReach(TRect r) { return TRect(r.left - 2, r.top - 2, r.right + 2, r.bottom + 2); }

// The network without the decoration, onto networkCanvas.
void drawPlainNetwork() {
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
}

// Draws the last element of the tables onto a full redraw of the network
// without it. A full redraw draws the ground and the contact numbers after
// every element, so those the new figure may meet are drawn again over it,
// with whatever they in turn meet, in the full redraw's order; elsewhere
// the two pictures agree already.
void drawLastElement() {
  const int e = nu::elementCount;
  std::int16_t x1, y1, x2, y2;
  nu::elementEnds(e, x1, y1, x2, y2);
  drawSymbol(nu::elements[e].kind, x1, y1, x2, y2);
  std::vector<TRect> drawn{withReach(lastRect)};
  drawLabel(static_cast<std::uint8_t>(e));
  drawn.push_back(withReach(lastRect));
  bool ground = false;
  std::vector<bool> numbers(nu::MAX_CONTACTS + 1, false);
  for (std::uint8_t c : {nu::elements[e].ctIn, nu::elements[e].ctOut}) {
    if (c == 0) continue;
    numbers[c] = true;
    drawn.push_back(withReach(contactNumberRect(c)));
  }
  for (bool grew = true; grew;) {
    grew = false;
    if (!ground && nu::groundContact != 0) {
      const nu::TContact& g = nu::contacts[nu::groundContact];
      const TRect r = withReach(groundRect(g.x, g.y));
      if (meetsAny(r, drawn)) {
        ground = grew = true;
        drawn.push_back(r);
      }
    }
    for (int c = 1; c <= nu::MAX_CONTACTS; ++c) {
      if (numbers[c] || !nu::contacts[c].used) continue;
      const TRect r = withReach(contactNumberRect(static_cast<std::uint8_t>(c)));
      if (meetsAny(r, drawn)) {
        numbers[c] = grew = true;
        drawn.push_back(r);
      }
    }
  }
  if (ground) drawGround(nu::contacts[nu::groundContact].x, nu::contacts[nu::groundContact].y);
  for (int c = 1; c <= nu::MAX_CONTACTS; ++c)
    if (numbers[c]) drawContactNumber(static_cast<std::uint8_t>(c));
}

// Runs `draw` with every drawing operation drawing on `canvas`.
template <typename Draw>
void drawingOn(platform::TCanvas& canvas, Draw draw) {
  platform::TCanvas* const before = networkCanvas;
  networkCanvas = &canvas;
  draw();
  networkCanvas = before;
}

// The base layer as a copy of the plain one with the decoration over it.
void decorateBase() {
  const TRect all(0, 0, baseBitmap->width(), baseBitmap->height());
  baseBitmap->canvas().copyRect(all, *plainBitmap);
  drawingOn(baseBitmap->canvas(), [] { decoration.draw(baseBitmap->canvas()); });
}

void showWholeArea() {
  lastRect = TRect(0, 0, baseBitmap->width(), baseBitmap->height());
  restoreRect = lastRect;
  restorePending = true;
  restoreView();
  showView();
}

}  // namespace

void createBitmaps(int width, int height, int cellWidth, int scale) {
  freeBitmaps();
  // Until something is drawn the area is blank, and paintArea draws that
  // straight to the screen: the layers take memory from the first edit on.
  baseBitmap = newBlankLayer(width, height, scale);
  viewBitmap = new TBitmap(*baseBitmap);
  cellBitmap = new TBitmap(cellWidth, CELL_HEIGHT, scale);
  plainBitmap = newBlankLayer(width, height, scale);
}

void freeBitmaps() {
  targetBitmap = nullptr;
  delete viewBitmap;  // first: a base deleted with a copy waiting would draw itself for it
  delete baseBitmap;
  delete cellBitmap;
  delete plainBitmap;
  baseBitmap = viewBitmap = cellBitmap = plainBitmap = nullptr;
}

void setShowHandler(ShowHandler handler) { showHandler = std::move(handler); }
void setRedrawDecoration(TRedrawDecoration d) {
  decoration = std::move(d);
  if (!decoration.draw && plainBitmap && plainBitmap->made()) {
    // Without a decoration the plain layer is not kept: give its memory back.
    const int w = plainBitmap->width(), h = plainBitmap->height(), s = plainBitmap->scale();
    delete plainBitmap;
    plainBitmap = newBlankLayer(w, h, s);
  }
}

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
  drawingOn(canvas, [&canvas] {
    drawPlainNetwork();
    if (decoration.draw) decoration.draw(canvas);
  });
}

namespace {

// redrawNetwork once the decoration is prepared.
void redrawPrepared() {
  TBitmap* const network = decoration.draw ? plainBitmap : baseBitmap;
  // A layer not made yet is blank already once it is made.
  if (network->made()) drawBlankArea(network->canvas(), network->width(), network->height());
  targetBitmap = baseBitmap;
  drawingOn(network->canvas(), drawPlainNetwork);
  if (decoration.draw) decorateBase();
  showWholeArea();
}

}  // namespace

void redrawNetwork() {
  if (decoration.prepare) decoration.prepare();
  redrawPrepared();
}

void redrawAfterAddition() {
  const bool wasMarked = markedElements != 0;
  if (decoration.prepare) decoration.prepare();
  // Elements in red, before or after, may change colour with any change:
  // those redraw it all.
  if (!decoration.draw || !plainBitmap->made() || wasMarked || markedElements != 0) {
    redrawPrepared();
    return;
  }
  targetBitmap = baseBitmap;
  drawingOn(plainBitmap->canvas(), drawLastElement);
  decorateBase();
  showWholeArea();
}

}  // namespace Unit1
