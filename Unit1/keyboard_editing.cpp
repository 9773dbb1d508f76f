#include "Unit1/keyboard_editing.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegion>
#include <algorithm>
#include <cmath>

#include "Unit1/Unit1.h"
#include "Unit1/accessibility.h"
#include "Unit1/palette.h"
#include "Unit1/pointer_editing.h"
#include "network_unit/network_unit.h"
#include "platform/canvas.h"
#include "platform/paint_box.h"

namespace Unit1 {

namespace nu = network_unit;

namespace {

constexpr int MARGIN = 10;           // the pointer's own margin (clampPointer)
constexpr int CROSS_ARM = 6;         // the crosshair reaches this far from its point
constexpr platform::TColor CROSS_COLOR = 0x008000;  // dark green, 0xBBGGRR
constexpr int CELL = 50;             // a palette cell's height
// The focus ring stands clear of the drawing area's 2-pixel frame.
constexpr int RING_GAP = 3;
constexpr int RING_WIDTH = 2;

QRect crossRect(int x, int y) {
  return QRect(x - CROSS_ARM, y - CROSS_ARM, 2 * CROSS_ARM + 1, 2 * CROSS_ARM + 1);
}

QRect ringOuter(const QWidget* area) {
  const int d = 2 + RING_GAP + RING_WIDTH;
  return area->geometry().adjusted(-d, -d, d, d);
}

QRegion ringRegion(const QWidget* area) {
  const QRect outer = ringOuter(area);
  return QRegion(outer).subtracted(QRegion(outer.adjusted(RING_WIDTH, RING_WIDTH, -RING_WIDTH,
                                                          -RING_WIDTH)));
}

int nearestGridLine(int v, int size) {
  const int last = (size - 1 - MARGIN) / CURSOR_STEP * CURSOR_STEP;
  return std::clamp((v + CURSOR_STEP / 2) / CURSOR_STEP * CURSOR_STEP, CURSOR_STEP, last);
}

bool plainKey(const QKeyEvent* key) {
  return !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

bool isEnter(const QKeyEvent* key) {
  return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

}  // namespace

TKeyboardEditing::TKeyboardEditing(TForm1* form) : QObject(form), form_(form) {
  // The palettes take the focus by Tab only: a click on a cell moves it to
  // a value box or leaves it where it was. The drawing area takes it from
  // a click as well.
  form->PaintBox2->setFocusPolicy(Qt::TabFocus);
  form->PaintBox3->setFocusPolicy(Qt::TabFocus);
  form->PaintBox1->setFocusPolicy(Qt::StrongFocus);
  // Tab and Shift+Tab run through these in this order; the command buttons
  // keep out of the way.
  QWidget* const order[] = {form->Redit,     form->Eedit,     form->cccheck,
                            form->eqcheck,   form->livecheck, form->PaintBox2,
                            form->PaintBox3, form->PaintBox1};
  for (std::size_t i = 0; i + 1 < std::size(order); ++i)
    QWidget::setTabOrder(order[i], order[i + 1]);
  for (QWidget* w : {static_cast<QWidget*>(form->PaintBox1), static_cast<QWidget*>(form->PaintBox2),
                     static_cast<QWidget*>(form->PaintBox3)})
    w->installEventFilter(this);

  connect(form->editBtn, &QPushButton::toggled, this, [this](bool on) {
    if (!on && keyHeld_) cancelElement();
    if (!on) cursorShown_ = false;
    form_->PaintBox1->update(crossRect(cursorX_, cursorY_));
    announceDrawing(form_);
  });
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
    if (old == returnFrom_ && now) returnFrom_ = nullptr;
  });
}

bool TKeyboardEditing::cursorVisible() const {
  return cursorShown_ && editMode == 3 && form_->PaintBox1->hasFocus();
}

bool TKeyboardEditing::commandKey(const QKeyEvent* key, bool allowed) {
  const QKeyCombination k = key->keyCombination();
  // Undo and redo check for themselves when they may act.
  if (key->matches(QKeySequence::Undo)) {
    form_->undoCommand();
    return true;
  }
  if (key->matches(QKeySequence::Redo) || k == (Qt::CTRL | Qt::Key_Y) ||
      k == (Qt::CTRL | Qt::SHIFT | Qt::Key_Z)) {
    form_->redoCommand();
    return true;
  }
  const bool ctrl = key->modifiers() & Qt::ControlModifier;
  const bool ours = key->matches(QKeySequence::Save) || key->matches(QKeySequence::Open) ||
                    k == (Qt::CTRL | Qt::Key_E) ||  // export; a value box's "end of line" otherwise
                    k == (Qt::CTRL | Qt::Key_D) || (ctrl && isEnter(key)) ||
                    k == QKeyCombination(Qt::Key_F5) || k == (Qt::CTRL | Qt::Key_R) ||
                    k == (Qt::CTRL | Qt::Key_L) ||
                    (isEnter(key) && plainKey(key) && returnFrom_ &&
                     QApplication::focusWidget() == returnFrom_);
  if (!ours) return false;
  if (!allowed) return true;
  if (key->matches(QKeySequence::Save)) {
    form_->SaveBtn->click();
  } else if (key->matches(QKeySequence::Open)) {
    form_->openBtn->click();
  } else if (k == (Qt::CTRL | Qt::Key_E)) {
    form_->exportCommand();
  } else if (k == (Qt::CTRL | Qt::Key_D)) {
    form_->editBtn->click();
    if (editMode == 3 && form_->PaintBox1->hasFocus()) showCursor();
  } else if ((ctrl && isEnter(key)) || k == QKeyCombination(Qt::Key_F5)) {
    form_->calcBtn->click();
  } else if (k == (Qt::CTRL | Qt::Key_R)) {
    form_->currentBtn->click();
  } else if (k == (Qt::CTRL | Qt::Key_L)) {
    form_->clearBtn->click();
  } else {
    // Enter in the value box a tool key sent the focus to: back to the
    // drawing area, the cursor where it was.
    form_->PaintBox1->setFocus(Qt::OtherFocusReason);
  }
  return true;
}

bool TKeyboardEditing::eventFilter(QObject* watched, QEvent* event) {
  QWidget* area = form_->PaintBox1;
  switch (event->type()) {
    case QEvent::KeyPress: {
      const auto* key = static_cast<QKeyEvent*>(event);
      if (watched == area) return areaKey(key);
      if (watched == form_->PaintBox2) return paletteKey(key);
      if (watched == form_->PaintBox3) return groundCellKey(key);
      break;
    }
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
      const auto* focus = static_cast<QFocusEvent*>(event);
      if (watched == area) {
        if (event->type() == QEvent::FocusOut && keyHeld_) cancelElement();
        if (event->type() == QEvent::FocusIn &&
            (focus->reason() == Qt::TabFocusReason || focus->reason() == Qt::BacktabFocusReason) &&
            editMode == 3)
          showCursor();
        areaFocusChanged();
      } else if (watched == form_->PaintBox2) {
        if (event->type() == QEvent::FocusIn && selectedTool != 0) paletteCell_ = selectedTool - 1;
        form_->PaintBox2->update();
        if (event->type() == QEvent::FocusIn) announcePalette(form_, paletteCell_);
      } else if (watched == form_->PaintBox3) {
        form_->PaintBox3->update();
      }
      break;
    }
    case QEvent::MouseMove: {
      if (watched != area) break;
      const auto* m = static_cast<QMouseEvent*>(event);
      pointerSeen_ = true;
      lastPointerX_ = static_cast<int>(std::floor(m->position().x()));
      lastPointerY_ = static_cast<int>(std::floor(m->position().y()));
      editorAtCursor_ = false;
      break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      if (watched != area) break;
      // The pointer takes over: a keyboard element is dropped, and the
      // cursor waits for the keys to be used again.
      if (keyHeld_) cancelElement();
      if (cursorShown_) {
        cursorShown_ = false;
        area->update(crossRect(cursorX_, cursorY_));
      }
      editorAtCursor_ = false;
      break;
    default: break;
  }
  return QObject::eventFilter(watched, event);
}

bool TKeyboardEditing::areaKey(const QKeyEvent* key) {
  if (calculationRunning) return true;
  if (plainKey(key) && toolKey(key)) return true;
  if (editMode != 3 || !plainKey(key)) return false;
  // A drag of the real pointer is under way: it owns the editor.
  const bool pointerHeld =
      !keyHeld_ && (editorState == esPressed || editorState == esDragging || editorState == esPicked);
  const bool shift = key->modifiers() & Qt::ShiftModifier;
  const int step = shift ? 1 : CURSOR_STEP;
  switch (key->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_Space:
    case Qt::Key_Escape:
      break;
    default:
      return false;
  }
  if (pointerHeld) return true;
  if (!cursorShown_) showCursor();
  switch (key->key()) {
    case Qt::Key_Left: moveCursorTo(cursorX_ - step, cursorY_); break;
    case Qt::Key_Right: moveCursorTo(cursorX_ + step, cursorY_); break;
    case Qt::Key_Up: moveCursorTo(cursorX_, cursorY_ - step); break;
    case Qt::Key_Down: moveCursorTo(cursorX_, cursorY_ + step); break;
    case Qt::Key_PageUp: jumpToContact(+1); break;
    case Qt::Key_PageDown: jumpToContact(-1); break;
    case Qt::Key_Home: jumpToNearestContact(); break;
    case Qt::Key_Space:
      if (!key->isAutoRepeat()) space();
      break;
    case Qt::Key_Escape:
      if (!keyHeld_) return false;
      cancelElement();
      break;
    default: break;
  }
  return true;
}

// E, W, R, V and G do what a click on their palette cell does.
bool TKeyboardEditing::toolKey(const QKeyEvent* key) {
  int cell = -1;
  switch (key->key()) {
    case Qt::Key_E: cell = 0; break;
    case Qt::Key_W: cell = 1; break;
    case Qt::Key_R: cell = 2; break;
    case Qt::Key_V: cell = 3; break;
    case Qt::Key_G: cell = 4; break;
    default: return false;
  }
  // A tool chosen in the middle of an element would draw it as another kind.
  if (keyHeld_) cancelElement();
  QWidget* before = QApplication::focusWidget();
  if (cell == 4)
    form_->PaintBox3MouseDown(Qt::LeftButton, CELL, CELL / 2);
  else
    form_->PaintBox2MouseDown(Qt::LeftButton, CELL, CELL * cell + CELL / 2);
  QWidget* now = QApplication::focusWidget();
  if (now != before && (now == form_->Redit || now == form_->Eedit)) returnFrom_ = now;
  return true;
}

bool TKeyboardEditing::paletteKey(const QKeyEvent* key) {
  if (!plainKey(key) || calculationRunning) return false;
  switch (key->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down: {
      const int next = std::clamp(paletteCell_ + (key->key() == Qt::Key_Up ? -1 : 1), 0, 3);
      if (next != paletteCell_) {
        paletteCell_ = next;
        form_->PaintBox2->update();
        announcePalette(form_, paletteCell_);
      }
      return true;
    }
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      form_->PaintBox2MouseDown(Qt::LeftButton, CELL, CELL * paletteCell_ + CELL / 2);
      announcePalette(form_, paletteCell_);
      return true;
    default: return false;
  }
}

bool TKeyboardEditing::groundCellKey(const QKeyEvent* key) {
  if (!plainKey(key) || calculationRunning) return false;
  if (key->key() != Qt::Key_Space && !isEnter(key)) return false;
  form_->PaintBox3MouseDown(Qt::LeftButton, CELL, CELL / 2);
  announcePalette(form_, -1);
  return true;
}

// The cursor appears at the grid point nearest to where the pointer last was
// over the area, or in its middle.
void TKeyboardEditing::showCursor() {
  const QWidget* area = form_->PaintBox1;
  if (!cursorShown_) {
    const int x = pointerSeen_ ? lastPointerX_ : area->width() / 2;
    const int y = pointerSeen_ ? lastPointerY_ : area->height() / 2;
    cursorX_ = nearestGridLine(x, area->width());
    cursorY_ = nearestGridLine(y, area->height());
    cursorShown_ = true;
    announceDrawing(form_);  // the cursor joins the area's children
  }
  moveCursorTo(cursorX_, cursorY_);
}

void TKeyboardEditing::moveCursorTo(int x, int y) {
  const QRect before = crossRect(cursorX_, cursorY_);
  cursorX_ = std::clamp(x, MARGIN, form_->PaintBox1->width() - MARGIN);
  cursorY_ = std::clamp(y, MARGIN, form_->PaintBox1->height() - MARGIN);
  if (editMode == 3) {
    form_->PaintBox1MouseMove(keyHeld_ ? Qt::LeftButton : Qt::NoButton, cursorX_, cursorY_);
    editorAtCursor_ = true;
  }
  cursorMoved(before);
}

void TKeyboardEditing::cursorMoved(const QRect& before) {
  form_->PaintBox1->update(before.united(crossRect(cursorX_, cursorY_)));
  announceCursor(form_);
}

// Page Up: the next used contact in number order after the one under the
// cursor; Page Down: the one before it. Both wrap round.
void TKeyboardEditing::jumpToContact(int direction) {
  int current = 0;
  for (int c = 1; c <= nu::MAX_CONTACTS; ++c)
    if (nu::contacts[c].used && nu::contacts[c].x == cursorX_ && nu::contacts[c].y == cursorY_)
      current = c;
  // Positions 0..59 round the ring of contact numbers; with no contact under
  // the cursor the search starts just outside it.
  const int from = current != 0 ? current - 1 : direction > 0 ? -1 : nu::MAX_CONTACTS;
  for (int i = 1; i <= nu::MAX_CONTACTS; ++i) {
    const int c = ((from + direction * i) % nu::MAX_CONTACTS + nu::MAX_CONTACTS) %
                      nu::MAX_CONTACTS + 1;
    if (nu::contacts[c].used) {
      moveCursorTo(nu::contacts[c].x, nu::contacts[c].y);
      return;
    }
  }
}

void TKeyboardEditing::jumpToNearestContact() {
  int best = 0;
  long bestDistance = 0;
  for (int c = 1; c <= nu::MAX_CONTACTS; ++c) {
    if (!nu::contacts[c].used) continue;
    const long dx = nu::contacts[c].x - cursorX_, dy = nu::contacts[c].y - cursorY_;
    const long d = dx * dx + dy * dy;
    if (best == 0 || d < bestDistance) {
      best = c;
      bestDistance = d;
    }
  }
  if (best != 0) moveCursorTo(nu::contacts[best].x, nu::contacts[best].y);
}

// The first Space presses at the cursor, the second releases there. A press
// that starts no element (a pick, the ground tool, a refused value) is a
// click: its release follows at once.
void TKeyboardEditing::space() {
  if (!editorAtCursor_) moveCursorTo(cursorX_, cursorY_);
  if (keyHeld_) {
    keyHeld_ = false;
    form_->PaintBox1MouseUp(Qt::LeftButton, cursorX_, cursorY_);
  } else {
    const bool ground = groundToolSelected;
    form_->PaintBox1MouseDown(Qt::LeftButton, cursorX_, cursorY_);
    if (ground || editorState != esPressed)
      form_->PaintBox1MouseUp(Qt::LeftButton, cursorX_, cursorY_);
    else
      keyHeld_ = true;
  }
  announceCursor(form_);
}

void TKeyboardEditing::cancelElement() {
  keyHeld_ = false;
  cancelDrag();
  if (cursorShown_ && editMode == 3) moveCursorTo(cursorX_, cursorY_);
}

void TKeyboardEditing::areaFocusChanged() {
  QWidget* area = form_->PaintBox1;
  form_->update(ringRegion(area));
  area->update(crossRect(cursorX_, cursorY_));
  announceDrawing(form_);
}

void TKeyboardEditing::paintCursor(platform::TCanvas& c) const {
  if (!cursorVisible()) return;
  c.pen.color = CROSS_COLOR;
  c.pen.width = 1;
  c.pen.style = platform::TPenStyle::Solid;
  c.moveTo(cursorX_ - CROSS_ARM, cursorY_);
  c.lineTo(cursorX_ + CROSS_ARM + 1, cursorY_);
  c.moveTo(cursorX_, cursorY_ - CROSS_ARM);
  c.lineTo(cursorX_, cursorY_ + CROSS_ARM + 1);
}

void TKeyboardEditing::paintAreaFocusFrame(QWidget* window) const {
  const QWidget* area = form_->PaintBox1;
  if (!area->hasFocus()) return;
  QPainter p(window);
  p.setClipRegion(ringRegion(area));
  p.fillRect(ringOuter(area), window->palette().color(QPalette::Highlight));
}

}  // namespace Unit1
