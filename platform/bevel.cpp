/*
 * Frames a control with one-pixel strips filled on its parent, just outside the control's
 * rectangle. One overload opens the painter and passes it on; the other walks two nested rings,
 * each strip starting where the last one left the pen.
 */
#include "platform/bevel.h"

#include <QPainter>
#include <QWidget>
#include <algorithm>

namespace platform {

namespace {

// An axis-aligned line that covers its start point and leaves out its end
// point, as the frame's corners need.
void lineTo(QPainter& p, QPoint& pen, QPoint to, QColor color) {
  QPoint a = pen, b = to;
  if (a.y() == b.y() && a.x() != b.x()) {
    const int step = b.x() > a.x() ? -1 : 1;
    // From x = 5 to 2, b becomes 3 and pixels 3 to 5 are filled.
    b.rx() += step;  // leave the end out
    p.fillRect(QRect(QPoint(std::min(a.x(), b.x()), a.y()),
                     QPoint(std::max(a.x(), b.x()), a.y())), color);
  } else if (a.x() == b.x() && a.y() != b.y()) {
    const int step = b.y() > a.y() ? -1 : 1;
    b.ry() += step;
    p.fillRect(QRect(QPoint(a.x(), std::min(a.y(), b.y())),
                     QPoint(a.x(), std::max(a.y(), b.y()))), color);
  }
  pen = to;
}

}  // namespace

void drawBevel(QPainter& p, const QWidget* control) {
  const QRect g = control->geometry();
  const int x0 = g.left() - 2, y0 = g.top() - 2;
  // With left 10 and width 5 the control covers columns 10 to 14, and the rings take 8, 9 and 15,
  // 16.
  const int x1 = g.left() + g.width() + 1, y1 = g.top() + g.height() + 1;
  const QColor black(0, 0, 0), grey(0x80, 0x80, 0x80);
  for (int i = 0; i <= 1; ++i) {
    // Each strip owns its start pixel, so the top right corner is black and the bottom left one
    // grey.
    QPoint pen(x1 - i, y0 + i);
    lineTo(p, pen, QPoint(x0 + i, y0 + i), black);
    lineTo(p, pen, QPoint(x0 + i, y1 - i), black);
    lineTo(p, pen, QPoint(x1 - i, y1 - i), grey);
    lineTo(p, pen, QPoint(x1 - i, y0 + i), grey);
  }
}

void drawBevel(QWidget* control) {
  QPainter p(control->parentWidget());
  drawBevel(p, control);
}

}  // namespace platform
