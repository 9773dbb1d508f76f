// A small canvas in the manner the drawing code expects: pen, brush and font
// set as plain fields, then line, figure and text operations that read them.
// It paints on a 32-bit off-screen bitmap or on a widget inside its paint
// event. Antialiasing is off everywhere: symbols are pixel art and are
// checked pixel by pixel.
//
// Conventions kept by every operation:
// - lineTo leaves its end point out, as a chain of line-tos expects;
// - ellipse and rectangle take a box whose right and bottom are exclusive;
// - textOut puts the text's top-left corner at the point;
// - copies are one-to-one and clipped to both surfaces.
//
// On a vector device (SVG, PDF) lines, circles and text stay lines, circles
// and text, placed so that a rendering at scale 1 covers the same pixels.
//
// Coordinates are logical pixels. On a device of pixel ratio n (a layer
// made at scale n, or a window on a screen scaled by n) each logical pixel
// is n x n device pixels: axis-aligned lines and rectangles cover exactly
// the logical pixels they cover at ratio 1, while slopes, curves and text are
// drawn at the device's resolution, so they stay sharp.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <string>
#include <vector>

#include "platform/color.h"
#include "platform/rect.h"

class QPaintDevice;

namespace platform {

enum class TPenStyle { Solid, Dot };
enum class TBrushStyle { Solid, Clear };

// Font style bits.
constexpr unsigned fsBold = 1;
constexpr unsigned fsItalic = 2;
constexpr unsigned fsUnderline = 4;
constexpr unsigned fsStrikeOut = 8;

struct TPen {
  TColor color = BLACK;
  int width = 1;
  TPenStyle style = TPenStyle::Solid;
};

struct TBrush {
  TColor color = WHITE;
  TBrushStyle style = TBrushStyle::Solid;
};

// height > 0: cell height (ascent + descent, the text's box);
// height < 0: character height (the cell without internal leading).
struct TFont {
  std::string name = "arial";
  int height = 15;
  unsigned style = 0;
  TColor color = BLACK;
};

// The one place where a font name and height become a Qt font. "arial" is
// Liberation Sans (metric-compatible); every name is set explicitly so no
// platform fallback picks the face.
QFont toQFont(const TFont& font);

class TBitmap;

class TCanvas {
 public:
  // The device must outlive the canvas. Painting starts on first use; for a
  // widget, create the canvas inside its paint event.
  explicit TCanvas(QPaintDevice* device);
  // Draws with a painter that is already painting (a page of a document,
  // with its own transformation); the canvas leaves it open.
  explicit TCanvas(QPainter& painter);
  ~TCanvas();
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  TPen pen;
  TBrush brush;
  TFont font;

  void moveTo(int x, int y);
  void lineTo(int x, int y);
  QPoint penPos() const { return penPos_; }

  // Outline with the pen, inside filled with the brush.
  void ellipse(int left, int top, int right, int bottom);
  void rectangle(int left, int top, int right, int bottom);
  // Fills with the brush colour; nothing when the brush is clear.
  void fillRect(const TRect& r);

  // With a solid brush the text's box is filled first.
  void textOut(int x, int y, const std::string& text);
  int textWidth(const std::string& text);
  int textHeight(const std::string& text);

  // Copies rectangle r of the source to the same rectangle here.
  void copyRect(const TRect& r, const TBitmap& source);
  // Draws the whole source with its top-left corner at (x, y).
  void draw(int x, int y, const TBitmap& source);

  // Ends painting; the next operation starts it again.
  void release();

  // Whether the device keeps figures (SVG, PDF) rather than pixels, and how
  // many of its pixels make one pixel of the drawing.
  bool keepsFigures();
  int pixelRatio();

 private:
  friend class TBitmap;
  QPainter& painter();
  void applyPen(QPainter& p) const;
  // Fills logical pixels with the pen colour.
  void fillPen(QPainter& p, const QRect& r);
  // An axis-aligned line with the pen; false when the pen has no rule of
  // its own for it.
  bool axisLine(QPainter& p, QPoint from, QPoint to);
  // A sloped line with a solid two-pixel pen on a bitmap of ratio 1.
  void slopedTwoPixelLine(QPainter& p, QPoint from, QPoint to);
  // A line on a vector device.
  void vectorLine(QPainter& p, QPoint from, QPoint to);
  void startPainting(QPainter& p);
  // Draws a figure as its pixels at ratio 1, each n x n: `draw` paints with
  // the pen and brush into a scratch surface at ratio 1; `bounds` must hold
  // every pixel it paints.
  template <typename Draw>
  void drawEnlarged(const QRect& bounds, Draw draw);
  // Shift of a sloped line drawn at the device's resolution with the pen,
  // so it stays centred on the pixels it covers at ratio 1.
  QPointF figureShift() const;
  void applyBrush(QPainter& p);
  // The Qt font of `font`, rebuilt only when its face, height or style change.
  const QFont& qtFont();
  const QFontMetrics& metrics();
  // A text in the current font, measured once and, for pixel devices,
  // shaped once: a full redraw writes the same few dozen texts again, and
  // measuring or shaping a text costs more than drawing its glyphs.
  struct TText {
    int width;
    QList<QGlyphRun> runs;
    bool shaped;
  };
  TText& measured(const std::string& s);
  const QList<QGlyphRun>& glyphs(TText& t, const std::string& s);

  QPaintDevice* device_;
  TBitmap* owner_ = nullptr;  // the bitmap whose pixels this canvas paints, if any
  QPainter painter_;
  QPainter* borrowed_ = nullptr;
  int ratio_ = 1;  // of the device, read when painting starts
  bool vector_ = false;  // the device keeps figures, not pixels
  QPoint penPos_;
  TFont fontKey_;
  QFont qtFont_;
  std::optional<QFontMetrics> metrics_;
  std::unordered_map<std::string, TText> texts_;
};

// A 32-bit off-screen bitmap with its own canvas.
// At scale n its image has n times the logical size in each direction and
// device pixel ratio n; width and height are logical.
class TBitmap {
 public:
  // Draws a bitmap's first content on a canvas of its own.
  using FirstDraw = std::function<void(TCanvas&)>;

  // Filled with white.
  TBitmap(int width, int height, int scale = 1);
  // Its pixels are drawn by firstDraw only when first needed: when it is
  // painted into, read, or copied from. Until then the image takes address
  // space but no memory.
  TBitmap(int width, int height, int scale, FirstDraw firstDraw);
  // A copy of the source's pixels (and scale) that takes no memory of its
  // own until one of the two is painted into.
  explicit TBitmap(TBitmap& source);
  ~TBitmap();
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  int scale() const { return scale_; }
  TCanvas& canvas() { return canvas_; }
  // Ends painting first, so the pixels are final and a copy of the image
  // does not share memory with an open painter.
  const QImage& image();
  // False while the first content has not been drawn yet.
  bool made() const { return !firstDraw_; }

 private:
  friend class TCanvas;
  // Draws the first content if that is still to be done.
  void make();
  int width_;
  int height_;
  int scale_;
  QImage image_;
  TCanvas canvas_;
  FirstDraw firstDraw_;
  TBitmap* source_ = nullptr;      // while this copy waits for its source's first drawing
  std::vector<TBitmap*> copies_;  // copies waiting for this one's first drawing
};

}  // namespace platform
