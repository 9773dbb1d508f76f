/*
 * Gives screen readers names, roles and states for the main window, whose palettes and drawing
 * area are painted and so have no child widgets to describe. describeControls is called after the
 * controls and the keyboard helper exist; it sets fixed names and attaches makers of accessible
 * objects. Those for the component palette and the drawing hold functions that build their item
 * lists from the network tables, the selected tool and the keyboard cursor. The announce functions
 * report changes by index into the same lists, so the order of items matters. Currents and
 * potentials join the texts while the results still match the network.
 */
#include "Unit1/accessibility.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <vector>

#include "Unit1/Unit1.h"
#include "Unit1/keyboard_editing.h"
#include "Unit1/palette.h"
#include "Unit1/pointer_editing.h"
#include "Unit1/result_tips.h"
#include "network_unit/network_unit.h"
#include "platform/accessible.h"
#include "platform/number_format.h"
#include "platform/paint_box.h"

namespace Unit1 {

namespace nu = network_unit;
using platform::TAccessibleItem;

namespace {

// Height in pixels of one palette cell; four of them fill the 200 pixels of PaintBox2.
constexpr int CELL = 50;
// In the order of the cells from top to bottom: entry i belongs to selectedTool i + 1, so
// reordering one without the other names the wrong tool.
const char* const CELL_NAMES[4] = {"eraser", "wire", "resistor", "voltage source"};

// A running calculation is rebuilding the matrix: no numbers until it ends.
bool resultsCurrent() {
  // circuitValid alone is not enough: after an edit it may still speak of the earlier network,
  // hence the comparison with the calculated one.
  return !calculationRunning && nu::circuitValid && nu::networkUnchangedSinceCalculation();
}

std::string contactName(int c) { return "contact " + std::to_string(c); }

QString q(const std::string& s) { return QString::fromStdString(s); }

// The status line reads as its text, as a status bar, so that screen
// readers speak each new message.
class TStatusLineAccessible : public QAccessibleWidget {
 public:
  explicit TStatusLineAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::StatusBar) {}
  QString text(QAccessible::Text t) const override {
    // Read from the label at each query, so no second copy of the message has to be kept in step.
    if (t == QAccessible::Name) return static_cast<QLabel*>(widget())->text();
    if (t == QAccessible::Description) return QStringLiteral("status line");
    return QAccessibleWidget::text(t);
  }
};

// The ground cell is one toggle button.
class TGroundCellAccessible : public QAccessibleWidget {
 public:
  explicit TGroundCellAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::CheckBox) {}
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) return QStringLiteral("ground");
    return QAccessibleWidget::text(t);
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.checkable = true;
    s.checked = groundToolSelected;
    return s;
  }
};

std::vector<TAccessibleItem> paletteCells(TForm1* form) {
  std::vector<TAccessibleItem> cells;
  for (int i = 0; i < 4; ++i) {
    TAccessibleItem cell;
    cell.name = QString::fromLatin1(CELL_NAMES[i]);
    cell.role = QAccessible::RadioButton;
    cell.rect = QRect(0, CELL * i, form->PaintBox2->width(), CELL);
    cell.state.focusable = true;
    cell.state.checkable = true;
    // Tools count from 1 and cells from 0: selectedTool 3 checks the cell with i = 2, the
    // resistor.
    cell.state.checked = selectedTool == i + 1;
    cell.state.focused = form->PaintBox2->hasFocus() && form->keyboard()->paletteCell() == i;
    cells.push_back(cell);
  }
  return cells;
}

// The two ends may come in either order. The margin keeps a level or upright element, or a single
// contact, from shrinking to a line or point: ends (100, 80) and (60, 80) with margin 5 give
// corners (55, 75) and (105, 85).
QRect around(int x1, int y1, int x2, int y2, int margin) {
  return QRect(QPoint(std::min(x1, x2) - margin, std::min(y1, y2) - margin),
               QPoint(std::max(x1, x2) + margin, std::max(y1, y2) + margin));
}

// Elements come first, then the used contacts, then the cursor if it is visible. The cursor must
// stay last, since announceDrawing and announceCursor take the last index for it.
std::vector<TAccessibleItem> drawingItems(TForm1* form) {
  std::vector<TAccessibleItem> items;
  for (int e = 1; e <= nu::elementCount; ++e) {
    std::int16_t x1, y1, x2, y2;
    nu::elementEnds(e, x1, y1, x2, y2);
    TAccessibleItem it;
    it.name = q(elementText(static_cast<std::uint8_t>(e)));
    it.role = QAccessible::Graphic;
    it.rect = around(x1, y1, x2, y2, 5);
    items.push_back(it);
  }
  for (int c = 1; c <= nu::MAX_CONTACTS; ++c) {
    // Unused slots are skipped, so an item's place in the list does not tell its contact number;
    // the name does.
    if (!nu::contacts[c].used) continue;
    TAccessibleItem it;
    it.name = q(contactText(static_cast<std::uint8_t>(c)));
    it.role = QAccessible::Graphic;
    it.rect = around(nu::contacts[c].x, nu::contacts[c].y, nu::contacts[c].x, nu::contacts[c].y, 5);
    items.push_back(it);
  }
  const TKeyboardEditing* keys = form->keyboard();
  if (keys->cursorVisible()) {
    TAccessibleItem it;
    it.name = q(cursorText(keys->cursorX(), keys->cursorY(), keys->elementStarted()));
    it.role = QAccessible::Cursor;
    it.rect = around(keys->cursorX(), keys->cursorY(), keys->cursorX(), keys->cursorY(), 6);
    // The widget's focus is reported on the cursor item, so that a reader follows the arrow keys.
    it.state.focused = true;
    items.push_back(it);
  }
  return items;
}

void name(QWidget* w, const char* text, const char* description = nullptr) {
  w->setAccessibleName(QString::fromLatin1(text));
  if (description) w->setAccessibleDescription(QString::fromLatin1(description));
}

}  // namespace

// Builds the text in the order kind and number, label, contacts, result; the label is left out
// when empty and the current when the results are out of date.
std::string elementText(std::uint8_t e) {
  const nu::TElement& el = nu::elements[e];
  std::string s = kindText(el.kind) + " " + std::to_string(e);
  if (el.text.length > 0) s += ", " + labelAsDrawn(el);
  s += ", from " + contactName(el.ctIn) + " to " + contactName(el.ctOut);
  if (resultsCurrent()) {
    // A current of 0 or more flows from ctOut to ctIn.
    const double current = nu::equations[0][e];
    s += ", current " + platform::currentText(current);
    // A current of exactly 0 has no direction, so no contacts are named for it.
    if (current != 0.0) {
      // The sign picks the order of the contacts: with ctIn 2 and ctOut 5, a current of 0.5 reads
      // from contact 5 to contact 2, and -0.5 from contact 2 to contact 5.
      const bool forward = current > 0.0;
      s += " from " + contactName(forward ? el.ctOut : el.ctIn) + " to " +
           contactName(forward ? el.ctIn : el.ctOut);
    }
  }
  return s;
}

std::string contactText(std::uint8_t c) {
  std::string s = contactName(c);
  if (nu::groundContact == c) s += ", ground";
  if (resultsCurrent()) {
    const nu::TPotential& p = nu::calculatedPotential(c);
    // A potential is measured against the ground, so a contact without a connection to it gets
    // words in place of a number.
    s += p.known ? ", potential " + platform::formatFixed3(p.voltage) + "V"
                 : ", not joined to the ground";
  }
  return s;
}

std::string cursorText(int x, int y, bool elementStarted) {
  std::string s = "cursor at " + std::to_string(x) + ", " + std::to_string(y);
  std::uint8_t c = 0;
  // The search works on 16-bit copies, which leaves x and y as passed for the element search
  // below.
  std::int16_t cx = static_cast<std::int16_t>(x), cy = static_cast<std::int16_t>(y);
  if (findContactNear(c, cx, cy)) s += ", on " + contactName(c);
  // Elements are numbered from 1, so 0 means that none is near.
  if (const std::uint8_t e = elementNear(x, y))
    s += ", on the middle of " + kindText(nu::elements[e].kind) + " " + std::to_string(e);
  if (elementStarted) s += ", element started";
  return s;
}

void describeControls(TForm1* f) {
  name(f->openBtn, "open", "Opens a network file (Ctrl+O)");
  name(f->SaveBtn, "save", "Saves the network to a file (Ctrl+S)");
  name(f->editBtn, "edit", "Switches edit mode on or off (Ctrl+D)");
  name(f->SpeedButton1, "help", "Opens the help page");
  name(f->clearBtn, "clear", "Empties the drawing (Ctrl+L); Ctrl+Z brings it back");
  name(f->calcBtn, "calculate", "Calculates the network (Ctrl+Enter or F5)");
  name(f->currentBtn, "values", "Shows the currents and potentials (Ctrl+R)");
  name(f->Redit, "resistor value",
       "Value of the next resistor in ohm; K stands for the point and a factor of 1000, as in 4K7");
  name(f->Eedit, "voltage", "Value of the next voltage source in volt");
  name(f->cccheck, "circuits", "Shows each loop found while calculating");
  name(f->eqcheck, "equations", "Shows the equations at every elimination step while calculating");
  name(f->livecheck, "live results",
       "Calculates after every change and shows the results on the drawing");
  name(f->Image1, "Voltaro logo");
  name(f->versionlabel, "version V1.1");

  platform::setAccessibleMaker(f->msglabel, [](QWidget* w) { return new TStatusLineAccessible(w); });
  platform::setAccessibleMaker(f->PaintBox3, [](QWidget* w) { return new TGroundCellAccessible(w); });
  // The function is handed over, not a finished list, so the cells can be read afresh from the
  // form's current state.
  platform::setAccessibleMaker(f->PaintBox2, [f](QWidget* w) {
    return new platform::TItemsAccessible(
        w, QAccessible::List, [f] { return paletteCells(f); }, QStringLiteral("components"));
  });
  platform::setAccessibleMaker(f->PaintBox1, [f](QWidget* w) {
    return new platform::TItemsAccessible(
        w, QAccessible::Canvas, [f] { return drawingItems(f); }, QStringLiteral("drawing area"));
  });
  f->PaintBox1->setAccessibleDescription(QStringLiteral(
      "Ctrl+D switches edit mode; arrows move the cursor, Space presses and releases, "
      "E W R V G choose the tool"));
}

void announceDrawing(TForm1* form) {
  // The list is built just to count it, which is spared while no assistive technology is active.
  // With 3 elements, 4 used contacts and a visible cursor n is 8 and the cursor has index 7;
  // without a cursor, or when inactive, the index passed is -1.
  const int n = QAccessible::isActive() ? static_cast<int>(drawingItems(form).size()) : 0;
  platform::itemsChanged(form->PaintBox1, form->keyboard()->cursorVisible() ? n - 1 : -1);
}

void announceCursor(TForm1* form) {
  if (!QAccessible::isActive() || !form->keyboard()->cursorVisible()) return;
  // The visible cursor is itself an item, so n is at least 1 and n - 1 a valid index.
  const int n = static_cast<int>(drawingItems(form).size());
  platform::itemChanged(form->PaintBox1, n - 1, true);
}

void announcePalette(TForm1* form, int focusedCell) {
  platform::itemsChanged(form->PaintBox2, focusedCell);
  if (QAccessible::isActive()) {
    // The event tells which state changed, not its new value; a reader gets that from
    // TGroundCellAccessible::state, so checked is set here even when the ground tool was just
    // released.
    QAccessible::State checked;
    checked.checked = true;
    QAccessibleStateChangeEvent ground(form->PaintBox3, checked);
    QAccessible::updateAccessibility(&ground);
  }
}

}  // namespace Unit1
