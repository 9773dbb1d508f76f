// The main window made afresh for each pointer-editing test, with the
// pointer driven through the window as the platform delivers it: events go
// to the top-level window, which hands them to the widget under the
// pointer, or to the one that got the press while a button is held.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "Unit1/Unit1.h"
#include "Unit1/layers.h"
#include "Unit1/palette.h"
#include "Unit1/pointer_editing.h"
#include "gui/window_fixture.h"
#include "network_unit/network_unit.h"
#include "platform/paint_box.h"

namespace pointertest {

namespace nu = network_unit;
using platform::TRect;

using guitest::bgr;

inline bool inside(const TRect& r, int x, int y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// The rectangle the snap square of contact c covers.
inline TRect snapSquare(std::uint8_t c) {
  const int x = nu::contacts[c].x, y = nu::contacts[c].y;
  return TRect(x - 11, y - 11, x + 11, y + 11);
}

// The editor's own state, back at its start values.
inline void resetPointerState() {
  Unit1::pointerX = Unit1::pointerY = 0;
  Unit1::mouseEvent = 0;
  Unit1::editorState = 0;
  Unit1::startX = Unit1::startY = Unit1::endX = Unit1::endY = 0;
  Unit1::hoverElement = 0;
  Unit1::pendingElement = nu::TElement{};
  Unit1::restorePending = false;
  Unit1::showPending = false;
}

struct Editor : guitest::Windows {
  Qt::MouseButtons held;

  void SetUp() override {
    resetPointerState();
    guitest::Windows::SetUp();
  }
  void TearDown() override {
    releaseAll();
    guitest::Windows::TearDown();
    resetPointerState();
  }

  QWindow* window() const { return form->windowHandle(); }

  // ---- The pointer, in drawing-area coordinates ----
  QPoint toWindow(QWidget* w, int x, int y) const { return w->mapTo(form.get(), QPoint(x, y)); }

  void send(QEvent::Type type, QPoint at, Qt::MouseButton button) {
    const QPointF p(at);
    QMouseEvent e(type, p, p, QPointF(window()->mapToGlobal(at)), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(window(), &e);
  }
  void moveIn(QWidget* w, int x, int y) { send(QEvent::MouseMove, toWindow(w, x, y), Qt::NoButton); }
  void downIn(QWidget* w, int x, int y, Qt::MouseButton b = Qt::LeftButton) {
    held |= b;
    send(QEvent::MouseButtonPress, toWindow(w, x, y), b);
  }
  void upIn(QWidget* w, int x, int y, Qt::MouseButton b = Qt::LeftButton) {
    held &= ~Qt::MouseButtons(b);
    send(QEvent::MouseButtonRelease, toWindow(w, x, y), b);
  }
  void clickIn(QWidget* w, int x, int y) {
    moveIn(w, x, y);
    downIn(w, x, y);
    upIn(w, x, y);
  }

  QWidget* area() const { return form->PaintBox1; }
  void move(int x, int y) { moveIn(area(), x, y); }
  void down(int x, int y, Qt::MouseButton b = Qt::LeftButton) { downIn(area(), x, y, b); }
  void up(int x, int y, Qt::MouseButton b = Qt::LeftButton) { upIn(area(), x, y, b); }
  void click(int x, int y) { clickIn(area(), x, y); }
  // Press at the first point, move there in steps of about 10 pixels, and
  // release at the last position.
  void drag(int x1, int y1, int x2, int y2, Qt::MouseButton b = Qt::LeftButton) {
    move(x1, y1);
    down(x1, y1, b);
    const int steps = std::max(1, std::max(std::abs(x2 - x1), std::abs(y2 - y1)) / 10);
    for (int i = 1; i <= steps; ++i)
      move(x1 + (x2 - x1) * i / steps, y1 + (y2 - y1) * i / steps);
    up(x2, y2, b);
  }
  // A quick flick: the platform merges the queued moves, so the drag
  // delivers exactly one move between the press and the release.
  void flick(int x1, int y1, int x2, int y2) {
    move(x1, y1);
    down(x1, y1);
    move(x2, y2);
    up(x2, y2);
  }
  void releaseAll() {
    for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
      if (held & b) up(0, 0, b);
  }

  // ---- Controls ----
  void editOn() {
    if (!form->editBtn->isChecked()) form->editBtn->click();
  }
  // tool 1 eraser, 2 wire, 3 resistor, 4 voltage source
  void chooseTool(int tool) { clickIn(form->PaintBox2, 50, 50 * (tool - 1) + 25); }
  void clickGroundCell() { clickIn(form->PaintBox3, 50, 25); }
  void type(const QString& text) {
    for (QChar c : text) {
      const int key = c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - u'A') : c.unicode();
      QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
      QCoreApplication::sendEvent(window(), &press);
      QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
      QCoreApplication::sendEvent(window(), &release);
    }
  }

  // ---- The network, set up straight in the tables ----
  static void clearDrawing() {
    nu::clearNetwork();
    nu::groundContact = 0;
    Unit1::redrawNetwork();
  }
  static std::uint8_t contactAt(int x, int y) {
    for (int k = 1; k <= nu::MAX_CONTACTS; ++k)
      if (nu::contacts[k].used && nu::contacts[k].x == x && nu::contacts[k].y == y)
        return static_cast<std::uint8_t>(k);
    return 0;
  }
  // Ends on the same position share a contact.
  static void addElement(std::uint8_t kind, int x1, int y1, int x2, int y2, double value = 0.0,
                         const std::string& text = "") {
    nu::TElement p;
    p.kind = kind;
    p.value = value;
    p.text.assign(text);
    p.ctIn = contactAt(x1, y1);
    p.ctOut = contactAt(x2, y2);
    ASSERT_EQ(nu::registerElement(p, static_cast<std::int16_t>(x1), static_cast<std::int16_t>(y1),
                                  static_cast<std::int16_t>(x2), static_cast<std::int16_t>(y2)),
              nu::rsAdded);
  }

  // A source (1) shorted by the wires 2, 3 and 5, with a resistor (4)
  // hanging off the loop; no ground.
  static void drawShortedSource() {
    clearDrawing();
    addElement(nu::ekVoltage, 100, 300, 100, 100, 5, "5");
    addElement(nu::ekWire, 100, 100, 300, 100);
    addElement(nu::ekWire, 300, 100, 300, 300);
    addElement(nu::ekResistor, 300, 300, 500, 300, 1000, "1K");
    addElement(nu::ekWire, 300, 300, 100, 300);
    Unit1::redrawNetwork();
  }

  // ---- The layers and the screen ----
  static QImage base() { return Unit1::baseBitmap->image(); }
  static QImage view() { return Unit1::viewBitmap->image(); }
  // What the window really shows of the drawing area, after the pending
  // paints have run.
  QImage screen() {
    QApplication::processEvents();
    const QPoint at = toWindow(area(), 0, 0);
    return form->screen()
        ->grabWindow(form->winId(), at.x(), at.y(), area()->width(), area()->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
  }
  // The base layer as a full redraw makes it from the tables.
  static QImage redrawn() {
    Unit1::redrawNetwork();
    return base().copy();
  }

  // A pixel planted in a corner of the base layer that only a full redraw
  // removes.
  static constexpr int MARK_X = 997, MARK_Y = 3;
  static void plantMark() {
    QImage& img = const_cast<QImage&>(Unit1::baseBitmap->image());
    img.setPixel(MARK_X, MARK_Y, qRgb(1, 2, 3));
  }
  static TRect markRect() { return TRect(MARK_X, MARK_Y, MARK_X + 1, MARK_Y + 1); }
  static bool markKept() { return base().pixel(MARK_X, MARK_Y) == qRgb(1, 2, 3); }

  // Pixels where a and b differ and that lie in none of the rectangles.
  static std::vector<QPoint> differencesOutside(const QImage& a, const QImage& b,
                                                const std::vector<TRect>& allowed = {}) {
    std::vector<QPoint> out;
    for (int y = 0; y < a.height(); ++y) {
      const auto* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
      const auto* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
      for (int x = 0; x < a.width(); ++x) {
        if ((pa[x] & 0xFFFFFF) == (pb[x] & 0xFFFFFF)) continue;
        bool ok = false;
        for (const TRect& r : allowed) ok = ok || inside(r, x, y);
        if (!ok) out.emplace_back(x, y);
      }
    }
    return out;
  }
  static int countColor(const QImage& img, const TRect& r, std::uint32_t color) {
    int n = 0;
    for (int y = std::max(r.top, 0); y < std::min(r.bottom, img.height()); ++y)
      for (int x = std::max(r.left, 0); x < std::min(r.right, img.width()); ++x)
        n += bgr(img.pixel(x, y)) == color;
    return n;
  }
};

inline std::ostream& operator<<(std::ostream& os, const std::vector<QPoint>& pts) {
  os << pts.size() << " pixel(s)";
  for (std::size_t i = 0; i < pts.size() && i < 5; ++i)
    os << " (" << pts[i].x() << "," << pts[i].y() << ")";
  return os;
}

}  // namespace pointertest
