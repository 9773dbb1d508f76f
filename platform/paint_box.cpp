#include "platform/paint_box.h"

#include <QMouseEvent>
#include <QHelpEvent>
#include <QPaintEvent>
#include <QTextDocument>
#include <QToolTip>
#include <cmath>

namespace platform {

namespace {

QPoint pixelOf(const QMouseEvent* e) {
  const QPointF p = e->position();
  return QPoint(static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y())));
}

}  // namespace

TPaintBox::TPaintBox(QWidget* parent) : QWidget(parent) {
  // The owner paints every pixel; nothing to erase first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

// Plain text always: a label from a file may hold a "<". Text Qt would not
// take for rich text goes as it is; the rest is escaped into preformatted
// rich text, since a tooltip Qt takes for rich text is word-wrapped at a
// width of its choosing (the no-wrap conversion is wrapped too) and breaks
// its lines mid-sentence.
QString TPaintBox::tipText(const QString& text) {
  return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpacePre) : text;
}

bool TPaintBox::event(QEvent* event) {
  if (event->type() != QEvent::ToolTip || !onToolTip) return QWidget::event(event);
  auto* help = static_cast<QHelpEvent*>(event);
  QRect area;
  const QString text = onToolTip(help->pos(), area);
  if (text.isEmpty()) {
    QToolTip::hideText();
    event->ignore();
  } else {
    QToolTip::showText(help->globalPos(), tipText(text), this, area);
  }
  return true;
}

void TPaintBox::paintEvent(QPaintEvent* event) {
  if (onPaint) onPaint(event->rect());
}

void TPaintBox::mousePressEvent(QMouseEvent* event) {
  const QPoint p = pixelOf(event);
  if (onMouseDown) onMouseDown(event->button(), p.x(), p.y());
}

// A quick second click is a press like any other.
void TPaintBox::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void TPaintBox::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = pixelOf(event);
  if (onMouseMove) onMouseMove(event->buttons(), p.x(), p.y());
}

void TPaintBox::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint p = pixelOf(event);
  if (onMouseUp) onMouseUp(event->button(), p.x(), p.y());
}

}  // namespace platform
