// The main window driven by keys as the platform delivers them: each key
// goes to the window, which hands it to the focused control.
#pragma once

#include <QKeyEvent>

#include "Unit1/keyboard_editing.h"
#include "gui/pointer_fixture.h"

namespace keyboardtest {

using pointertest::Editor;

struct Keys : Editor {
  void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {},
           bool autoRepeat = false) {
    QKeyEvent press(QEvent::KeyPress, k, mods, text, autoRepeat);
    QCoreApplication::sendEvent(window(), &press);
    QKeyEvent release(QEvent::KeyRelease, k, mods, text, autoRepeat);
    QCoreApplication::sendEvent(window(), &release);
  }
  void keys(int k, int times, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    for (int i = 0; i < times; ++i) key(k, mods);
  }
  void tab(int times = 1) { keys(Qt::Key_Tab, times); }
  void space() { key(Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ")); }
  void enter() { key(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")); }
  void escape() { key(Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b")); }
  void ctrl(int k) { key(k, Qt::ControlModifier); }
  // A tool key: E, W, R, V or G.
  void tool(char letter) {
    key(Qt::Key_A + (letter - 'A'), Qt::NoModifier, QString(QChar(letter).toLower()));
  }

  const Unit1::TKeyboardEditing& keyboard() const { return *form->keyboard(); }
  QPoint cursor() const { return QPoint(keyboard().cursorX(), keyboard().cursorY()); }

  // Moves the keyboard cursor with the arrows: grid steps, then single
  // pixels with Shift.
  void cursorTo(int x, int y) {
    const auto steps = [&](int distance, int less, int more) {
      const int k = distance < 0 ? less : more;
      const int n = std::abs(distance);
      keys(k, n / Unit1::CURSOR_STEP);
      keys(k, n % Unit1::CURSOR_STEP, Qt::ShiftModifier);
    };
    steps(x - cursor().x(), Qt::Key_Left, Qt::Key_Right);
    steps(y - cursor().y(), Qt::Key_Up, Qt::Key_Down);
  }
  // From the first value box to the drawing area, the last stop of Tab.
  void tabToDrawingArea() {
    form->Redit->setFocus(Qt::OtherFocusReason);
    tab(7);
  }
};

}  // namespace keyboardtest
