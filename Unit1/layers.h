// The drawing layers of the drawing area and their damage rectangles.
//
// baseBitmap holds what is committed (grid, elements, labels, ground,
// contact numbers); viewBitmap is a copy of it with the pointer feedback
// drawn over it. Overlays are erased by copying restoreRect from base to
// view, and the screen is brought up to date by copying showRect from view.
// While a redraw decoration is set (the live results), a third layer keeps
// the network without it, so that an addition need not redraw it all.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/canvas.h"
#include "platform/rect.h"

namespace Unit1 {

using platform::TBitmap;
using platform::TRect;

constexpr int CELL_HEIGHT = 50;  // one palette cell on cellBitmap

extern TBitmap* baseBitmap;
extern TBitmap* viewBitmap;
extern TBitmap* cellBitmap;
extern TBitmap* targetBitmap;  // where the symbol operations draw; not owned

extern TRect restoreRect;
extern bool restorePending;
extern TRect showRect;
extern bool showPending;
extern TRect lastRect;  // bounds of the last thing a drawing operation drew

// Set by every element symbol operation: the ends lie far enough apart.
extern bool lastValid;
// Extra distance of a label from the element's midpoint, by kind 0..4.
constexpr std::int8_t LABEL_OFFSET[5] = {0, 0, 0, 25, 10};

// Creates base (blank: white with the grid) and view (a copy of base) at the
// drawing area's size, and the palette cell at cellWidth x CELL_HEIGHT, all
// in logical pixels; at scale n each holds n x n pixels per logical pixel,
// so the screen of that density shows them one to one.
// The main window calls it at creation and freeBitmaps at destruction.
void createBitmaps(int width, int height, int cellWidth, int scale = 1);
void freeBitmaps();

// How showView reaches the screen: the drawing area repaints the given
// rectangle (already clipped to the area) from viewBitmap. Without one,
// showView only drops the pending rectangle.
using ShowHandler = std::function<void(const TRect&)>;
void setShowHandler(ShowHandler handler);

void clearBitmap(TBitmap* b);
// White with the grid: the drawing area with nothing drawn on it.
void drawBlankArea(platform::TCanvas& c, int width, int height);
// Paints the drawing area as the view layer holds it, onto the screen.
void paintArea(platform::TCanvas& c);
TRect pointsRect(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
void unionRect(TRect& a, const TRect& b);
void addRestoreRect(const TRect& r);
void addShowRect(const TRect& r);
void restoreView();
void showView();
// Rebuilds the base layer from the tables, the elements in markedElements
// in red, and shows the whole area.
void redrawNetwork();
// After an element was added as the last in the tables: the same picture
// as redrawNetwork. While a decoration is set, only the new element is
// drawn into the network under it, unless elements are marked.
void redrawAfterAddition();
// Draws the network in the tables (symbols, labels, ground, contact
// numbers, marks) onto c, over what is there: the base layer and every
// exported picture are drawn by this.
void drawNetwork(platform::TCanvas& c);
// While drawNetwork runs: the canvas every drawing operation draws on,
// whatever layer it would draw on otherwise.
extern platform::TCanvas* networkCanvas;
// Bit e set: redrawNetwork draws element e's figure in red.
extern std::uint32_t markedElements;

// What every full redraw adds to the network (the live results): `prepare`
// runs first and may change markedElements, `draw` paints over the finished
// base layer. Empty functions: nothing is added.
struct TRedrawDecoration {
  std::function<void()> prepare;
  std::function<void(platform::TCanvas&)> draw;
};
void setRedrawDecoration(TRedrawDecoration decoration);

}  // namespace Unit1
