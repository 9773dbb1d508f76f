#include "platform/canvas.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPen>
#include <QString>
#include <algorithm>
#include <cctype>
#include <cstdlib>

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

TCanvas::~TCanvas() { release(); }

void TCanvas::release() {
  if (painter_.isActive()) painter_.end();
}

QPainter& TCanvas::painter() {
  if (!painter_.isActive()) {
    painter_.begin(device_);
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setRenderHint(QPainter::TextAntialiasing, false);
    painter_.setRenderHint(QPainter::SmoothPixmapTransform, false);
  }
  return painter_;
}

void TCanvas::applyPen(QPainter& p) {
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

void TCanvas::moveTo(int x, int y) { penPos_ = QPoint(x, y); }

void TCanvas::lineTo(int x, int y) {
  QPoint from = penPos_;
  QPoint to(x, y);
  penPos_ = to;
  if (from == to) return;
  QPainter& p = painter();
  applyPen(p);
  if (std::max(pen.width, 1) == 1) {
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
  p.drawLine(from, to);
}

void TCanvas::ellipse(int left, int top, int right, int bottom) {
  QPainter& p = painter();
  applyPen(p);
  applyBrush(p);
  // Centred on the outermost pixels of the box, so the figure covers
  // left..right-1 and top..bottom-1 with a thin pen.
  p.drawEllipse(QRectF(left + 0.5, top + 0.5, right - left - 1, bottom - top - 1));
}

void TCanvas::rectangle(int left, int top, int right, int bottom) {
  QPainter& p = painter();
  applyPen(p);
  applyBrush(p);
  if (std::max(pen.width, 1) == 1)
    p.drawRect(QRect(left, top, right - left - 1, bottom - top - 1));
  else
    p.drawRect(QRectF(left + 0.5, top + 0.5, right - left - 1, bottom - top - 1));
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

void TCanvas::textOut(int x, int y, const std::string& s) {
  QPainter& p = painter();
  const QFontMetrics& m = metrics();
  const QString t = text(s);
  const int w = m.horizontalAdvance(t);
  if (brush.style == TBrushStyle::Solid)
    p.fillRect(QRect(x, y, w, m.height()), toQColor(brush.color));
  p.setFont(qtFont());
  p.setPen(toQColor(font.color));
  p.drawText(x, y + m.ascent(), t);
  penPos_ = QPoint(x + w, y);
}

int TCanvas::textWidth(const std::string& s) { return metrics().horizontalAdvance(text(s)); }

int TCanvas::textHeight(const std::string&) { return metrics().height(); }

void TCanvas::copyRect(const TRect& r, const TBitmap& source) {
  TRect c = r;
  if (!clipTo(c, source.width(), source.height())) return;
  if (!clipTo(c, device_->width(), device_->height())) return;
  QPainter& p = painter();
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.drawImage(QPoint(c.left, c.top), source.image_, QRect(c.left, c.top, c.width(), c.height()));
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void TCanvas::draw(int x, int y, const TBitmap& source) {
  QPainter& p = painter();
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.drawImage(QPoint(x, y), source.image_);
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

TBitmap::TBitmap(int width, int height)
    : image_(width, height, QImage::Format_RGB32), canvas_(&image_) {
  image_.fill(Qt::white);
}

// QImage shares the pixels until a painter begins on either image, which
// detaches it. A painter still open on the source would make the copy a
// deep one at once, so image() ends it first.
TBitmap::TBitmap(TBitmap& source) : image_(source.image()), canvas_(&image_) {}

const QImage& TBitmap::image() {
  canvas_.release();
  return image_;
}

}  // namespace platform
