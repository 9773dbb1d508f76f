// The three windows of the program, made afresh for each test, with the
// module state they share back at its start values.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>

#include "Unit1/Unit1.h"
#include "Unit1/layers.h"
#include "Unit1/palette.h"
#include "debug_unit/debug_unit.h"
#include "io_unit/io_unit.h"
#include "network_unit/network_unit.h"
#include "result_unit/result_unit.h"

// Readable failure messages for Qt strings.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace guitest {

inline void resetModuleState() {
  using namespace network_unit;
  clearNetwork();
  groundContact = 0;
  circuitValid = 0;
  stepTrace = 0;
  Unit1::editMode = 0;
  Unit1::markedElements = 0;
  Unit1::selectedTool = 0;
  Unit1::groundToolSelected = false;
  Unit1::resistorValue = 0.0;
  Unit1::resistorValueOk = false;
  Unit1::voltageValue = 0.0;
  Unit1::voltageValueOk = false;
  io_unit::fileName.clear();
  io_unit::filePath.clear();
  io_unit::loadSucceeded = false;
}

struct Windows : ::testing::Test {
  std::unique_ptr<Unit1::TForm1> form;
  std::unique_ptr<debug_unit::Tdebugform> debug;
  std::unique_ptr<result_unit::Tresultform> results;

  void SetUp() override {
    resetModuleState();
    form = std::make_unique<Unit1::TForm1>();
    debug = std::make_unique<debug_unit::Tdebugform>();
    results = std::make_unique<result_unit::Tresultform>();
    form->show();
    form->activateWindow();
    QApplication::processEvents();
  }
  void TearDown() override {
    results.reset();
    debug.reset();
    form.reset();
    resetModuleState();
  }

  QString status() const { return form->msglabel->text(); }

  // Runs a command, answering the question about unsaved changes with a
  // button after `before` ran while it was open. Returns whether a question
  // came.
  bool answering(QMessageBox::StandardButton answer, const std::function<void()>& command,
                 const std::function<void()>& before = {}) {
    bool asked = false;
    QTimer::singleShot(0, form.get(), [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      asked = true;
      EXPECT_NE(box->button(QMessageBox::Save), nullptr);
      EXPECT_NE(box->button(QMessageBox::Discard), nullptr);
      EXPECT_NE(box->button(QMessageBox::Cancel), nullptr);
      if (before) before();
      box->button(answer)->click();
    });
    command();
    QApplication::processEvents();  // a question that never came: the timer goes
    return asked;
  }
  // A command on a network that tests made without the history: its
  // changes are dropped.
  void discarding(const std::function<void()>& command) {
    answering(QMessageBox::Discard, command);
  }
};

// A 10 V source (contact 1 its + terminal) driving 1000 + 4000 ohm, 2 mA,
// through contacts 1 -> 3 -> 2, entered as the editor would.
// An element entered as the editor would: contacts in and out (0 for a new
// one at the end's point), ends (x1, y1) and (x2, y2).
inline std::uint8_t enterElement(std::uint8_t kind, double value, const char* text, std::uint8_t in,
                                 std::uint8_t out, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                                 std::int16_t y2) {
  network_unit::TElement e;
  e.kind = kind;
  e.value = value;
  e.text.assign(text);
  e.ctIn = in;
  e.ctOut = out;
  return network_unit::registerElement(e, x1, y1, x2, y2);
}

inline void buildValidNetwork(std::uint8_t ground) {
  using namespace network_unit;
  clearNetwork();
  const auto add = enterElement;
  add(ekVoltage, 10, "10", 0, 0, 100, 300, 100, 100);   // contacts 1, 2
  add(ekResistor, 1000, "1K", 1, 0, 100, 300, 400, 300);  // 1 -> 3
  add(ekResistor, 4000, "4K", 3, 2, 400, 300, 100, 100);  // 3 -> 2
  groundContact = ground;
}

// A character typed on the keyboard, as the platform delivers it.
inline void typeChar(QWidget* target, QChar c) {
  int key = 0;
  if (c == u'\b') key = Qt::Key_Backspace;
  else if (c.isLetter()) key = Qt::Key_A + (c.toUpper().unicode() - u'A');
  else key = c.unicode();  // digits and punctuation share their codes
  const Qt::KeyboardModifiers mods = c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
  QKeyEvent press(QEvent::KeyPress, key, mods, QString(c));
  QCoreApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, mods, QString(c));
  QCoreApplication::sendEvent(target, &release);
}

inline void typeText(QWidget* target, const QString& text) {
  for (QChar c : text) typeChar(target, c);
}

inline void press(QWidget* target, int x, int y, Qt::MouseButton b = Qt::LeftButton) {
  const QPointF p(x, y);
  QMouseEvent down(QEvent::MouseButtonPress, p, target->mapToGlobal(p), b, b, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &down);
  QMouseEvent up(QEvent::MouseButtonRelease, p, target->mapToGlobal(p), b, Qt::NoButton,
                 Qt::NoModifier);
  QCoreApplication::sendEvent(target, &up);
}

// Where the test writes its pictures (the build's test-output folder).
inline QString outputPath(const QString& name) {
  const char* dir = std::getenv("VOLTARO_TEST_OUT");
  return QDir(dir ? QString::fromLocal8Bit(dir) : QDir::tempPath()).filePath(name);
}

// A file with the given bytes, replacing any that was there.
inline void writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  f.write(bytes);
}

inline std::uint32_t bgr(QRgb rgb) {
  return (qBlue(rgb) << 16) | (qGreen(rgb) << 8) | qRed(rgb);
}

}  // namespace guitest
