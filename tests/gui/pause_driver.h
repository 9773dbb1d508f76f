// Answers the step trace's pauses from inside their event loop, the way a
// user at the keyboard would: a zero-interval timer fires while a pause
// waits, records what the trace window shows and then runs the test's
// action for that pause (by default the space key).
#pragma once

#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <functional>
#include <vector>

#include "debug_unit/debug_unit.h"

namespace guitest {

struct TracePause {
  QString text;    // the trace window's status line
  QImage picture;  // the kept picture of the trace area
  bool visible = false;
  int traceRow = 0;
};

inline void traceKey(char16_t c) {
  const int key = c == 27 ? Qt::Key_Escape : Qt::Key_Space;
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(QChar(c)));
  QCoreApplication::sendEvent(debug_unit::debugform, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(QChar(c)));
  QCoreApplication::sendEvent(debug_unit::debugform, &release);
}

inline void pressSpace() { traceKey(32); }
inline void pressEsc() { traceKey(27); }

class PauseDriver {
 public:
  std::vector<TracePause> pauses;
  // Runs at pause number i (from 0); a pause it leaves waiting gets a space.
  std::function<void(int i)> action;

  PauseDriver() {
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
    timer_.start();
  }

 private:
  static constexpr int MAX_PAUSES = 200;  // a runaway trace ends the test, not hangs it

  void tick() {
    if (!debug_unit::traceWaiting || !debug_unit::debugform) return;
    TracePause p;
    p.text = debug_unit::debugform->Label1->text();
    p.picture = debug_unit::debugform->traceImage().copy();
    p.visible = debug_unit::debugform->isVisible();
    p.traceRow = debug_unit::traceRow;
    pauses.push_back(p);
    if (pauses.size() >= MAX_PAUSES) {
      pressEsc();
      return;
    }
    if (action) action(static_cast<int>(pauses.size()) - 1);
    if (debug_unit::traceWaiting) pressSpace();
  }

  QTimer timer_;
};

}  // namespace guitest
