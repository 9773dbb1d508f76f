#include "platform/window_place.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <utility>

namespace platform {

namespace {

// The frame last seen round one of our windows: the best guess for a window
// that is not framed yet, since a window manager frames them all alike.
QMargins lastFrame;

const char* const WATCH_NAME = "platform-frame-watch";

QRect screenRect() {
  const QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->geometry() : QRect();
}

// The window is moved by its client area, which window managers put where
// asked both when they frame a window and when they move a framed one; a
// move by the frame's corner is read differently by different managers.
void apply(QWidget* window, const Placement& place, const QMargins& frame) {
  const QPoint corner = place(window, frame, screenRect());
  window->setGeometry(QRect(corner + QPoint(frame.left(), frame.top()), window->size()));
}

// Waits for the window's first exposure, when the window manager has framed
// it, and places it again if its frame is not the one guessed.
class FrameWatch : public QObject {
 public:
  FrameWatch(QWidget* window, Placement place, const QMargins& guessed)
      : QObject(window), window_(window), place_(std::move(place)), guessed_(guessed) {
    setObjectName(QLatin1String(WATCH_NAME));
    window->windowHandle()->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    QWindow* handle = window_->windowHandle();
    if (watched != handle || event->type() != QEvent::Expose || !handle->isExposed()) return false;
    handle->removeEventFilter(this);
    const QMargins frame = handle->frameMargins();
    lastFrame = frame;
    if (frame != guessed_) apply(window_, place_, frame);
    deleteLater();
    return false;
  }

 private:
  QWidget* window_;
  Placement place_;
  QMargins guessed_;
};

}  // namespace

void placeByFrame(QWidget* window, const Placement& place) {
  window->winId();  // the native window, whose frame is watched
  // A placement that never got to be shown is superseded by this one.
  delete window->findChild<QObject*>(QLatin1String(WATCH_NAME), Qt::FindDirectChildrenOnly);
  if (window->isVisible()) {
    lastFrame = window->windowHandle()->frameMargins();
    apply(window, place, lastFrame);
    return;
  }
  apply(window, place, lastFrame);
  new FrameWatch(window, place, lastFrame);
}

}  // namespace platform
