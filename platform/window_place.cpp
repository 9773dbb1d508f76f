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
    if (frame != guessed_) place_(window_, frame, screenRect());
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
    const QMargins frame = window->windowHandle()->frameMargins();
    lastFrame = frame;
    place(window, frame, screenRect());
    return;
  }
  place(window, lastFrame, screenRect());
  new FrameWatch(window, place, lastFrame);
}

}  // namespace platform
