#include "platform/canvas.h"

#include <QFontMetrics>
#include <QTextLayout>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPen>
#include <QString>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <utility>

#include "platform/scale.h"

namespace platform {

namespace {

std::string lowered(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

QString family(const std::string& name) {
  if (lowered(name) == "arial") return QStringLiteral("Liberation Sans");
  return QString::fromStdString(name);
}

// Labels are single-byte text.
QString text(const std::string& s) {
  return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

// Clip r to the rectangle (0, 0, w, h); false when nothing is left.
bool clipTo(TRect& r, int w, int h) {
  r.left = std::max(r.left, 0);
  r.top = std::max(r.top, 0);
  r.right = std::min(r.right, w);
  r.bottom = std::min(r.bottom, h);
  return r.left < r.right && r.top < r.bottom;
}

// The device's size in logical pixels: images count their own pixels,
// widgets already count logical ones.
QSize logicalSize(const QPaintDevice& d) {
  if (d.devType() == QInternal::Image)
    return static_cast<const QImage&>(d).deviceIndependentSize().toSize();
  return QSize(d.width(), d.height());
}

}  // namespace

QFont toQFont(const TFont& f) {
  QFont q(family(f.name));
  q.setFamilies({family(f.name)});
  // Liberation Sans (as Arial) has a cell of 2288 units on an em of 2048.
  const int pixels = f.height > 0 ? qRound(f.height * 2048 / 2288.0) : -f.height;
  q.setPixelSize(std::max(pixels, 1));
  q.setBold((f.style & fsBold) != 0);
  q.setItalic((f.style & fsItalic) != 0);
  q.setUnderline((f.style & fsUnderline) != 0);
  q.setStrikeOut((f.style & fsStrikeOut) != 0);
  // Whole-pixel advances and no kerning, so text widths are sums of glyph
  // widths; no antialiasing, so text is as crisp as the figures.
  q.setHintingPreference(QFont::PreferFullHinting);
  q.setKerning(false);
  q.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoFontMerging));
  return q;
}

TCanvas::TCanvas(QPaintDevice* device) : device_(device) {}

TCanvas::TCanvas(QPainter& painter) : device_(painter.device()), borrowed_(&painter) {
  startPainting(painter);
}

TCanvas::~TCanvas() { release(); }

void TCanvas::release() {
  if (painter_.isActive()) painter_.end();
}

void TCanvas::startPainting(QPainter& p) {
  ratio_ = pixelRatioOf(*device_);
  const QPaintEngine::Type engine = p.paintEngine()->type();
  vector_ = engine == QPaintEngine::SVG || engine == QPaintEngine::Pdf;
  if (vector_) ratio_ = 1;
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setRenderHint(QPainter::TextAntialiasing, false);
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
}

bool TCanvas::keepsFigures() {
  painter();
  return vector_;
}

int TCanvas::pixelRatio() {
  painter();
  return ratio_;
}

QPainter& TCanvas::painter() {
  if (borrowed_) return *borrowed_;
  if (!painter_.isActive()) {
    if (owner_) owner_->make();
    painter_.begin(device_);
    startPainting(painter_);
  }
  return painter_;
}

void TCanvas::applyPen(QPainter& p) const {
  QPen q(toQColor(pen.color));
  const int w = std::max(pen.width, 1);
  q.setWidth(w);
  if (w == 1) {
    // Flat caps cover [start, end) of an axis-aligned line; lineTo turns
    // that into "start in, end out" whichever way the line runs.
    q.setCapStyle(Qt::FlatCap);
    q.setJoinStyle(Qt::MiterJoin);
  } else {
    // Wide pens are centred on the path with round ends, both ends drawn.
    q.setCapStyle(Qt::RoundCap);
    q.setJoinStyle(Qt::RoundJoin);
  }
  if (pen.style == TPenStyle::Dot) q.setDashPattern({3, 3});
  p.setPen(q);
}

void TCanvas::applyBrush(QPainter& p) {
  if (brush.style == TBrushStyle::Clear)
    p.setBrush(Qt::NoBrush);
  else
    p.setBrush(toQColor(brush.color));
}

void TCanvas::fillPen(QPainter& p, const QRect& r) { p.fillRect(r, toQColor(pen.color)); }

QPointF TCanvas::figureShift() const {
  // At ratio 1 a pen of odd width is centred on a pixel's top-left corner
  // and covers that pixel; at ratio n it must be centred on the middle of
  // the n x n pixels that stand for it. An even width covers pixels on
  // both sides of the corner either way.
  if (std::max(pen.width, 1) % 2 == 0) return {};
  const double d = 0.5 - 0.5 / ratio_;
  return QPointF(d, d);
}

template <typename Draw>
void TCanvas::drawEnlarged(const QRect& bounds, Draw draw) {
  QImage scratch(bounds.size(), QImage::Format_ARGB32_Premultiplied);
  scratch.fill(Qt::transparent);
  {
    QPainter q(&scratch);
    q.setRenderHint(QPainter::Antialiasing, false);
    q.translate(-bounds.topLeft());
    draw(q);
  }
  // Without smooth transformation the enlargement repeats whole pixels.
  painter().drawImage(bounds, scratch);
}

void TCanvas::moveTo(int x, int y) { penPos_ = QPoint(x, y); }

bool TCanvas::axisLine(QPainter& p, QPoint from, QPoint to) {
  const bool across = from.y() == to.y();
  const int a = across ? from.x() : from.y();
  const int b = across ? to.x() : to.y();
  const int at = across ? from.y() : from.x();
  // [first, last] along the line, other extent [lo, hi] across it.
  const auto fill = [&](int first, int last, int lo, int hi) {
    const int l = std::min(first, last), r = std::max(first, last);
    fillPen(p, across ? QRect(QPoint(l, lo), QPoint(r, hi)) : QRect(QPoint(lo, l), QPoint(hi, r)));
  };
  const int w = std::max(pen.width, 1);
  const int step = b > a ? 1 : -1;
  if (w == 1 && pen.style == TPenStyle::Solid) {
    fill(a, b - step, at, at);  // the end pixel is left out
    return true;
  }
  if (w == 1) {
    // Dots of 3 pixels and gaps of 3, counted from the start point.
    const int n = std::abs(b - a);
    for (int i = 0; i < n; i += 6) fill(a + step * i, a + step * (std::min(i + 3, n) - 1), at, at);
    return true;
  }
  if (w == 2 && pen.style == TPenStyle::Solid) {
    // Centred on the line's pixels: one before it, both ends included.
    fill(std::min(a, b) - 1, std::max(a, b), at - 1, at);
    return true;
  }
  return false;
}

void TCanvas::lineTo(int x, int y) {
  QPoint from = penPos_;
  QPoint to(x, y);
  penPos_ = to;
  if (from == to) return;
  QPainter& p = painter();
  if (vector_) {
    vectorLine(p, from, to);
    return;
  }
  const bool axisAligned = from.x() == to.x() || from.y() == to.y();
  if (axisAligned && axisLine(p, from, to)) return;
  const int w = std::max(pen.width, 1);
  if (axisAligned && ratio_ > 1) {
    const QRect bounds = QRect(from, to).normalized().adjusted(-w, -w, w, w);
    drawEnlarged(bounds, [&](QPainter& q) {
      applyPen(q);
      q.drawLine(from, to);
    });
    return;
  }
  if (w == 2 && pen.style == TPenStyle::Solid && ratio_ == 1 &&
      p.transform().type() == QTransform::TxNone) {
    slopedTwoPixelLine(p, from, to);
    return;
  }
  applyPen(p);
  if (w == 1) {
    // A line running towards smaller coordinates moves one pixel along its
    // major axis, so the start pixel is in and the end pixel out.
    const int dx = to.x() - from.x();
    const int dy = to.y() - from.y();
    QPoint shift(0, 0);
    if (std::abs(dx) >= std::abs(dy)) {
      if (dx < 0) shift.setX(1);
    } else if (dy < 0) {
      shift.setY(1);
    }
    from += shift;
    to += shift;
  }
  if (ratio_ == 1)
    p.drawLine(from, to);
  else
    p.drawLine(QLineF(from, to).translated(figureShift()));
}

// The pixels Qt's round-capped two-pixel pen covers, without its general
// stroker, which flattens the caps' curves and costs a dragged symbol most
// of its time: the body is the stroker's own outline, one pixel either
// side of the line, and a cap of radius 1 around a whole-pixel end covers
// exactly the four pixels that meet there.
void TCanvas::slopedTwoPixelLine(QPainter& p, QPoint from, QPoint to) {
  QLineF normal = QLineF(from, to).normalVector();
  normal.setLength(1.0);
  const QPointF n(normal.dx(), normal.dy());
  const QPointF body[4] = {QPointF(from) + n, QPointF(to) + n, QPointF(to) - n, QPointF(from) - n};
  const QColor ink = toQColor(pen.color);
  p.setPen(Qt::NoPen);
  p.setBrush(ink);
  p.drawPolygon(body, 4, Qt::WindingFill);
  p.fillRect(QRect(from.x() - 1, from.y() - 1, 2, 2), ink);
  p.fillRect(QRect(to.x() - 1, to.y() - 1, 2, 2), ink);
}

// The line through the middle of the pixels it covers on a bitmap: a thin
// line starts in and ends out along its run, a pen of odd width is centred
// on a pixel's middle, one of even width between pixels.
void TCanvas::vectorLine(QPainter& p, QPoint from, QPoint to) {
  applyPen(p);
  const int w = std::max(pen.width, 1);
  QPointF a(from), b(to);
  if (w == 1) {
    const int dx = to.x() - from.x();
    const int dy = to.y() - from.y();
    QPointF shift(0.5, 0.5);
    if (dy == 0) shift.setX(dx < 0 ? 1 : 0);
    if (dx == 0) shift.setY(dy < 0 ? 1 : 0);
    a += shift;
    b += shift;
  } else if (w % 2 == 1) {
    a += QPointF(0.5, 0.5);
    b += QPointF(0.5, 0.5);
  }
  p.drawLine(QLineF(a, b));
}

void TCanvas::ellipse(int left, int top, int right, int bottom) {
  QPainter& p = painter();
  applyPen(p);
  applyBrush(p);
  // Centred on the outermost pixels of the box, so the figure covers
  // left..right-1 and top..bottom-1 with a thin pen.
  const QRectF box(left + 0.5, top + 0.5, right - left - 1, bottom - top - 1);
  if (ratio_ == 1) {
    p.drawEllipse(box);
    return;
  }
  // A wide pen reaches half a pixel further than the pixels it covers at
  // ratio 1; the finer device would show that half, outside the bounds the
  // drawing code reports.
  const int reach = (std::max(pen.width, 1) - 1) / 2;
  p.save();
  p.setClipRect(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)).normalized().adjusted(
      -reach, -reach, reach, reach));
  p.drawEllipse(box);
  p.restore();
}

void TCanvas::rectangle(int left, int top, int right, int bottom) {
  QPainter& p = painter();  // also reads the device's ratio
  const auto draw = [&](QPainter& q) {
    applyPen(q);
    applyBrush(q);
    if (std::max(pen.width, 1) == 1)
      q.drawRect(QRect(left, top, right - left - 1, bottom - top - 1));
    else
      q.drawRect(QRectF(left + 0.5, top + 0.5, right - left - 1, bottom - top - 1));
  };
  if (vector_) {
    applyPen(p);
    applyBrush(p);
    p.drawRect(QRectF(left + 0.5, top + 0.5, right - left - 1, bottom - top - 1));
  } else if (ratio_ == 1) {
    draw(p);
  } else {
    const int w = std::max(pen.width, 1);
    drawEnlarged(QRect(QPoint(left, top), QPoint(right, bottom)).normalized().adjusted(-w, -w, w, w),
                 draw);
  }
}

void TCanvas::fillRect(const TRect& r) {
  if (brush.style == TBrushStyle::Clear) return;
  if (r.right <= r.left || r.bottom <= r.top) return;
  painter().fillRect(QRect(r.left, r.top, r.width(), r.height()), toQColor(brush.color));
}

const QFont& TCanvas::qtFont() {
  if (!metrics_ || font.name != fontKey_.name || font.height != fontKey_.height ||
      font.style != fontKey_.style) {
    fontKey_ = font;
    qtFont_ = toQFont(font);
    metrics_.emplace(qtFont_, device_);
  }
  return qtFont_;
}

const QFontMetrics& TCanvas::metrics() {
  qtFont();
  return *metrics_;
}

TCanvas::TText& TCanvas::measured(const std::string& s) {
  qtFont();
  std::string key = fontKey_.name;
  for (const int n : {fontKey_.height, static_cast<int>(fontKey_.style)}) {
    key += '\0';
    key += std::to_string(n);
  }
  key += '\0';
  key += s;
  const auto known = texts_.find(key);
  if (known != texts_.end()) return known->second;
  if (texts_.size() > 4096) texts_.clear();  // values come and go; keep it small
  return texts_.emplace(std::move(key), TText{metrics_->horizontalAdvance(text(s)), {}, false})
      .first->second;
}

// Laid out once, its glyphs moved onto a baseline at 0.
const QList<QGlyphRun>& TCanvas::glyphs(TText& t, const std::string& s) {
  if (t.shaped) return t.runs;
  QTextLayout layout(text(s), qtFont_, device_);
  layout.beginLayout();
  const QTextLine line = layout.createLine();
  layout.endLayout();
  t.runs = layout.glyphRuns();
  const qreal ascent = line.isValid() ? line.ascent() : 0;
  for (QGlyphRun& run : t.runs) {
    QList<QPointF> at = run.positions();
    for (QPointF& p : at) p.ry() -= ascent;
    run.setPositions(at);
  }
  t.shaped = true;
  return t.runs;
}

void TCanvas::textOut(int x, int y, const std::string& s) {
  QPainter& p = painter();
  const QFontMetrics& m = metrics();
  TText& t = measured(s);
  if (brush.style == TBrushStyle::Solid)
    p.fillRect(QRect(x, y, t.width, m.height()), toQColor(brush.color));
  p.setFont(qtFont());
  p.setPen(toQColor(font.color));
  // Devices that keep figures get the text as text.
  if (vector_) {
    p.drawText(x, y + m.ascent(), text(s));
  } else {
    for (const QGlyphRun& run : glyphs(t, s)) p.drawGlyphRun(QPointF(x, y + m.ascent()), run);
  }
  penPos_ = QPoint(x + t.width, y);
}

int TCanvas::textWidth(const std::string& s) { return measured(s).width; }

int TCanvas::textHeight(const std::string&) { return metrics().height(); }

void TCanvas::copyRect(const TRect& r, const TBitmap& source) {
  TRect c = r;
  if (!clipTo(c, source.width(), source.height())) return;
  const QSize area = logicalSize(*device_);
  if (!clipTo(c, area.width(), area.height())) return;
  const QImage& pixels = const_cast<TBitmap&>(source).image();
  QPainter& p = painter();
  p.setCompositionMode(QPainter::CompositionMode_Source);
  // The source rectangle counts the image's own pixels: all of them that
  // make up the logical rectangle.
  const int s = source.scale();
  p.drawImage(QRect(c.left, c.top, c.width(), c.height()), pixels,
              QRect(c.left * s, c.top * s, c.width() * s, c.height() * s));
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void TCanvas::draw(int x, int y, const TBitmap& source) {
  const QImage& pixels = const_cast<TBitmap&>(source).image();
  QPainter& p = painter();
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.drawImage(QRect(x, y, source.width(), source.height()), pixels);
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

TBitmap::TBitmap(int width, int height, int scale) : TBitmap(width, height, scale, nullptr) {
  image_.fill(Qt::white);
}

// A fresh image of this size is mapped from the system on its own, so its
// pages take memory only once they are written.
TBitmap::TBitmap(int width, int height, int scale, FirstDraw firstDraw)
    : width_(width),
      height_(height),
      scale_(std::max(scale, 1)),
      image_(width * scale_, height * scale_, QImage::Format_RGB32),
      canvas_(&image_),
      firstDraw_(std::move(firstDraw)) {
  image_.setDevicePixelRatio(scale_);
  canvas_.owner_ = this;
}

// QImage shares the pixels until a painter begins on either image, which
// detaches it. A painter still open on the source would make the copy a
// deep one at once, so image() ends it first. A source still to be drawn
// hands its pixels to its copies the moment it is drawn, before anything
// else is painted into it.
TBitmap::TBitmap(TBitmap& source) : TBitmap(source.width_, source.height_, source.scale_, nullptr) {
  if (source.made()) {
    image_ = source.image();
    return;
  }
  source_ = &source;
  source.copies_.push_back(this);
  firstDraw_ = [this](TCanvas&) { source_->make(); };
}

TBitmap::~TBitmap() {
  if (source_) std::erase(source_->copies_, this);
  if (!copies_.empty()) make();  // they still need the pixels
}

void TBitmap::make() {
  if (!firstDraw_) return;
  const FirstDraw draw = std::move(firstDraw_);
  firstDraw_ = nullptr;
  {
    TCanvas canvas(&image_);
    draw(canvas);
  }
  for (TBitmap* copy : copies_) {
    copy->image_ = image_;
    copy->firstDraw_ = nullptr;
    copy->source_ = nullptr;
  }
  copies_.clear();
}

const QImage& TBitmap::image() {
  make();
  canvas_.release();
  return image_;
}

}  // namespace platform
