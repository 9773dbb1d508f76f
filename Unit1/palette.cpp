// The component palette, the ground cell and the value boxes.
#include "Unit1/palette.h"

#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <cmath>

#include "Unit1/Unit1.h"
#include "Unit1/keyboard_editing.h"
#include "Unit1/layers.h"
#include "Unit1/symbols.h"
#include "platform/canvas.h"
#include "platform/paint_box.h"

namespace Unit1 {

std::uint8_t selectedTool = 0;
bool groundToolSelected = false;
double resistorValue = 0.0;
bool resistorValueOk = false;
double voltageValue = 0.0;
bool voltageValueOk = false;

namespace {

constexpr int CELL = 50;  // height of one palette cell

// Qt paints a widget only in its paint event, so a selection change asks
// the palette to paint itself again; its paint handler draws the frames.
void repaintPalette(platform::TPaintBox* box) { box->update(); }

// A value box the program hands the focus to has its whole text selected,
// so the value the user types next replaces the old one.
void focusValueBox(QLineEdit* box) {
  box->setFocus();
  box->selectAll();
}

// The keyboard focus on a cell: a dotted outline inside its frame, painted
// with the cell, so it goes when the palette paints without the focus.
void drawFocusCell(platform::TPaintBox* box, int cell) {
  platform::TCanvas c(box);
  c.pen.color = platform::BLACK;
  c.pen.width = 1;
  c.pen.style = platform::TPenStyle::Dot;
  const int top = CELL * cell;
  c.moveTo(5, top + 5);
  c.lineTo(5, top + 44);
  c.lineTo(94, top + 44);
  c.lineTo(94, top + 5);
  c.lineTo(5, top + 5);
}

}  // namespace

void drawCellFrame(platform::TPaintBox* box, int cell, std::uint32_t color) {
  platform::TCanvas c(box);
  c.pen.color = color;
  c.pen.width = 1;
  c.pen.style = platform::TPenStyle::Solid;
  const int top = CELL * cell;
  for (int i = 0; i <= 2; ++i) {
    c.moveTo(i, top + i);
    c.lineTo(i, top + 49 - i);
    c.lineTo(99 - i, top + 49 - i);
    c.lineTo(99 - i, top + i);
    c.lineTo(i, top + i);
  }
}

void selectTool(std::uint8_t tool) {
  if (groundToolSelected) deselectGround();
  if (selectedTool != 0) deselectTool();
  selectedTool = tool;
  repaintPalette(Form1->PaintBox2);
}

void deselectTool() {
  selectedTool = 0;
  repaintPalette(Form1->PaintBox2);
}

void selectGround() {
  if (selectedTool != 0) deselectTool();
  groundToolSelected = true;
  repaintPalette(Form1->PaintBox3);
}

void deselectGround() {
  groundToolSelected = false;
  repaintPalette(Form1->PaintBox3);
}

void clearPaletteSelection() {
  if (groundToolSelected)
    deselectGround();
  else if (selectedTool != 0)
    deselectTool();
}

void TForm1::PaintBox2Paint(const QRect&) {
  {
    platform::TCanvas box(PaintBox2);
    targetBitmap = cellBitmap;
    const auto cellAt = [&](int cell, auto drawSymbol) {
      clearBitmap(cellBitmap);
      drawSymbol();
      box.draw(0, CELL * cell, *cellBitmap);
    };
    cellAt(0, [] { drawEraser(15, 25, 85, 25); });
    cellAt(1, [] { drawWire(15, 25, 85, 25); });
    cellAt(2, [] { drawResistor(15, 25, 85, 25); });
    cellAt(3, [] {
      drawVoltageSource(15, 25, 85, 25);
      // "+" at the first end (the long plate), "-" at the second.
      platform::TCanvas& c = cellBitmap->canvas();
      c.font.name = "arial";
      c.font.height = 18;
      c.font.style = 0;
      c.font.color = platform::BLACK;
      c.brush.style = platform::TBrushStyle::Clear;
      c.textOut(30, 8, "+");
      c.textOut(60, 5, "-");
    });
  }
  for (int cell = 0; cell < 4; ++cell)
    drawCellFrame(PaintBox2, cell, selectedTool == cell + 1 ? CELL_SELECTED : CELL_UNSELECTED);
  if (PaintBox2->hasFocus()) drawFocusCell(PaintBox2, keyboard()->paletteCell());
}

void TForm1::PaintBox3Paint(const QRect&) {
  {
    platform::TCanvas box(PaintBox3);
    clearBitmap(cellBitmap);
    targetBitmap = cellBitmap;
    drawGround(50, 10);
    box.draw(0, 0, *cellBitmap);
  }
  drawCellFrame(PaintBox3, 0, groundToolSelected ? CELL_SELECTED : CELL_UNSELECTED);
  if (PaintBox3->hasFocus()) drawFocusCell(PaintBox3, 0);
}

void TForm1::PaintBox2MouseDown(Qt::MouseButton, int, int y) {
  if (editMode != 3) {
    msglabel->setText(QStringLiteral("EDIT selection required"));
    return;
  }
  const int tool = std::clamp(y, 0, 4 * CELL - 1) / CELL + 1;
  selectTool(static_cast<std::uint8_t>(tool));
  if (tool == 3) focusValueBox(Redit);
  if (tool == 4) focusValueBox(Eedit);
}

void TForm1::PaintBox3MouseDown(Qt::MouseButton, int, int) {
  if (editMode != 3) {
    msglabel->setText(QStringLiteral("EDIT selection required"));
    return;
  }
  if (selectedTool != 0) deselectTool();
  if (groundToolSelected)
    deselectGround();
  else
    selectGround();
}

namespace {

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The text that stays once a typed key replaces the selection: a mark in
// the selected part does not count against a new one.
QString textBesideSelection(const QLineEdit* box) {
  QString t = box->text();
  if (box->hasSelectedText()) t.remove(box->selectionStart(), box->selectedText().size());
  return t;
}

}  // namespace

void TForm1::FormKeyPress(char16_t& key) {
  const QWidget* focused = focusWidget();
  if (focused == Redit) {
    if (key == u'k') key = u'K';
    if (key != 8 && key != u'.' && key != u'K' && !isDigit(key)) {
      key = 0;
      return;
    }
    // Digits and at most one "." or one "K", never both.
    const QString t = textBesideSelection(Redit);
    if ((key == u'K' || key == u'.') && (t.contains(u'.') || t.contains(u'K'))) key = 0;
  } else if (focused == Eedit) {
    // No sign: a source's polarity comes from the direction it is drawn in.
    if (key != 8 && key != u'.' && !isDigit(key)) {
      key = 0;
      return;
    }
    if (key == u'.' && textBesideSelection(Eedit).contains(u'.')) key = 0;
  }
}

void parseResistorValue() {
  resistorValueOk = resistorFromText(Form1->Redit->text().toStdString(), resistorValue);
}

void parseVoltageValue() {
  voltageValueOk = voltageFromText(Form1->Eedit->text().toStdString(), voltageValue);
}

}  // namespace Unit1
