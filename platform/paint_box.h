// A paint box: a plain rectangle of the window whose owner paints it and
// hears its pointer events (press, move, release), as the windows' event
// handlers expect.
#pragma once

#include <QWidget>
#include <functional>

namespace platform {

class TPaintBox : public QWidget {
 public:
  explicit TPaintBox(QWidget* parent);

  // Runs inside the paint event: open a canvas on the box to draw; Qt
  // clips the drawing to the area being painted.
  std::function<void(const QRect&)> onPaint;
  std::function<void(Qt::MouseButton, int, int)> onMouseDown;
  std::function<void(Qt::MouseButtons, int, int)> onMouseMove;
  std::function<void(Qt::MouseButton, int, int)> onMouseUp;
  // The pointer rests at a point: the tooltip's text (empty for none) and
  // the area in which it holds; the tooltip hides once the pointer leaves.
  std::function<QString(const QPoint&, QRect&)> onToolTip;
  // A tooltip text as the box hands it to Qt: shown as plain text, line by line.
  static QString tipText(const QString& text);

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace platform
