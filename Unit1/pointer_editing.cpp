// Pointer editing of the drawing area. The main window wires PaintBox1's
// press, move and release here; they act only in edit mode (editMode 3).
//
// Qt keeps sending moves and the release to the paint box that got the
// press, also when the pointer has left it (the implicit grab), so a drag
// ends where the button goes up; clampPointer brings such positions back
// inside the area.
#include "Unit1/pointer_editing.h"

#include <QLabel>
#include <QLineEdit>
#include <cstdlib>

#include "Unit1/Unit1.h"
#include "Unit1/fault_mark.h"
#include "Unit1/layers.h"
#include "Unit1/live_results.h"
#include "Unit1/palette.h"
#include "Unit1/symbols.h"
#include "platform/canvas.h"
#include "platform/paint_box.h"

namespace Unit1 {

namespace nu = network_unit;

std::int16_t pointerX = 0;
std::int16_t pointerY = 0;
std::uint8_t mouseEvent = 0;
std::uint8_t editorState = 0;
std::int16_t startX = 0;
std::int16_t startY = 0;
std::int16_t endX = 0;
std::int16_t endY = 0;
std::uint8_t hoverElement = 0;
nu::TElement pendingElement;

namespace {

constexpr int MARGIN = 10;     // pointer positions stay this far inside
constexpr int SNAP_RANGE = 10;  // an end snaps when less than this off
constexpr platform::TColor SNAP_COLOR = platform::FUCHSIA;

int clamped(int v, int size) {
  if (v < MARGIN) v = MARGIN;
  if (v > size - MARGIN) v = size - MARGIN;
  return v;
}

// Shows the dragged element, the hover marker or any other overlay just
// drawn into the view layer, and has the next event erase it.
void damageLastRect() {
  addRestoreRect(lastRect);
  addShowRect(lastRect);
  showView();
}

// Copies the picked element's kind and value into the palette and the
// matching value box; the element itself stays as it is.
void pick() {
  const nu::TElement& e = nu::elements[hoverElement];
  const QString text = QString::fromLatin1(e.text.chars, e.text.length);
  if (e.kind == nu::ekResistor) {
    Form1->Redit->setText(text);
    resistorValue = e.value;
  } else if (e.kind == nu::ekVoltage) {
    Form1->Eedit->setText(text);
    voltageValue = e.value;
  }
  selectTool(e.kind);
}

// An addition draws only what is new into the base layer: the symbol, the
// label and the numbers of the contacts registration created. The restore
// copy brings them into the view and erases the last overlays with them.
void drawAddition() {
  targetBitmap = baseBitmap;
  drawSymbol(selectedTool, startX, startY, endX, endY);
  addRestoreRect(lastRect);
  drawLabel(nu::elementCount);
  addRestoreRect(lastRect);
  for (std::uint8_t c : {pendingElement.ctIn, pendingElement.ctOut}) {
    if (c == 0) continue;
    drawContactNumber(c);
    addRestoreRect(lastRect);
  }
  restoreView();
  showView();
}

const char* changeName(std::uint8_t status) {
  switch (status) {
    case nu::rsDeleted: return "element deleted";
    case nu::rsReplaced: return "element replaced";
    case nu::rsAdded: return "element added";
    default: return nullptr;
  }
}

void commit() {
  const history_unit::TNetworkSnapshot before = history_unit::takeSnapshot();
  const std::uint8_t status = nu::registerElement(pendingElement, startX, startY, endX, endY);
  // A change ends the mark of a circuit error; its redraw shows the change.
  switch (status) {
    case nu::rsDeleted:
      nu::checkGround();
      if (!endFaultMark()) redrawNetwork();
      break;
    case nu::rsReplaced:
      if (!endFaultMark()) redrawNetwork();
      break;
    case nu::rsAdded:
      // With live results every value changes: the annotations are drawn
      // anew over the network with its new element.
      if (endFaultMark()) break;
      if (liveResultsShown())
        redrawAfterAddition();
      else
        drawAddition();
      break;
    default:
      // Refused (a full table, nothing to delete, both ends on one contact):
      // the tables are unchanged and nothing is drawn. The dragged symbol
      // stays in the view until the next move restores it, as after a drag
      // too short to register.
      break;
  }
  showRegistrationStatus(status);
  if (const char* name = changeName(status)) recordChange(name, before);
}

void idleMove() {
  startX = pointerX;
  startY = pointerY;
  restoreView();
  snapEnd(1);
  showView();
  if (elementAt(pointerX, pointerY)) {
    editorState = esOverElement;
    drawHoverMarker(hoverElement);
    damageLastRect();
  }
}

// The first move after a press draws from the press point as it was; the
// start snaps only afterwards, so from the next move on it runs from the
// contact. The end snaps here as on every later move: a quick flick brings
// only this one move, and its release must not find the end contact of
// whatever was drawn before.
void firstDragMove() {
  targetBitmap = viewBitmap;
  endX = pointerX;
  endY = pointerY;
  snapEnd(2);
  drawSymbol(selectedTool, startX, startY, endX, endY);
  snapEnd(1);
  editorState = esDragging;
  damageLastRect();
}

void dragMove() {
  endX = pointerX;
  endY = pointerY;
  restoreView();
  snapEnd(2);
  // The palette draws its cells through the same target, so name the
  // view layer again rather than trust what the last event left.
  targetBitmap = viewBitmap;
  drawSymbol(selectedTool, startX, startY, endX, endY);
  damageLastRect();
}

void editorMove() {
  switch (editorState) {
    case esIdle: idleMove(); break;
    case esPressed: firstDragMove(); break;
    case esDragging: dragMove(); break;
    case esOverElement:
      // Leaving the middle redraws nothing: the next move erases the marks.
      if (!elementAt(pointerX, pointerY)) editorState = esIdle;
      break;
    default: break;
  }
}

void editorPress() {
  switch (editorState) {
    case esIdle:
      startX = pointerX;
      startY = pointerY;
      pendingElement.kind = selectedTool;
      editorState = esPressed;
      break;
    case esOverElement:
      pick();
      editorState = esPicked;
      break;
    default: break;
  }
}

void editorRelease() {
  switch (editorState) {
    case esPressed:
    case esPicked:
      editorState = esIdle;
      break;
    case esDragging:
      // lastValid: the element last drawn was long enough for its kind.
      if (lastValid) commit();
      editorState = esIdle;
      break;
    default: break;
  }
}

void groundPress() {
  // The ground tool's moves do not follow elements, so "over an element"
  // may be left from before the tool was chosen. The editor step after this
  // picks only an element whose middle is under the pointer now.
  if (editorState == esOverElement && !elementAt(pointerX, pointerY)) editorState = esIdle;
  targetBitmap = baseBitmap;
  const std::uint8_t g = nu::groundContact;
  const std::uint8_t c = pendingElement.ctIn;  // snapped at the last move
  if (c == 0) return;
  const history_unit::TNetworkSnapshot before = history_unit::takeSnapshot();
  endFaultMark();
  if (g != 0) {
    nu::groundContact = 0;
    redrawNetwork();
    addRestoreRect(lastRect);
  }
  if (g != c) {
    drawGround(startX, startY);
    addRestoreRect(lastRect);
    nu::groundContact = c;
  }
  restoreView();
  showView();
  recordChange(g == 0 ? "ground placed" : g == c ? "ground removed" : "ground moved", before);
}

// Takes the value and label of the element about to be drawn from the
// value boxes; false (with the status text) when the box does not convert.
bool takeValue() {
  switch (selectedTool) {
    case nu::ekWire:
      pendingElement.value = 0.0;
      pendingElement.text.assign("");
      return true;
    case nu::ekResistor:
      parseResistorValue();
      if (!resistorValueOk) {
        Form1->msglabel->setText(QStringLiteral("wrong resitor value"));
        return false;
      }
      pendingElement.value = resistorValue;
      pendingElement.text.assign(Form1->Redit->text().left(nu::MAX_TEXT).toLatin1().toStdString());
      return true;
    case nu::ekVoltage:
      parseVoltageValue();
      if (!voltageValueOk) {
        Form1->msglabel->setText(QStringLiteral("wrong voltage value"));
        return false;
      }
      pendingElement.value = voltageValue;
      pendingElement.text.assign(Form1->Eedit->text().left(nu::MAX_TEXT).toLatin1().toStdString());
      return true;
    default:  // no tool or the eraser: the value stays as it was
      return true;
  }
}

}  // namespace

void clampPointer(int x, int y) {
  pointerX = static_cast<std::int16_t>(clamped(x, Form1->PaintBox1->width()));
  pointerY = static_cast<std::int16_t>(clamped(y, Form1->PaintBox1->height()));
}

bool findContactNear(std::uint8_t& c, std::int16_t& x, std::int16_t& y) {
  for (int k = 1; k <= nu::MAX_CONTACTS; ++k) {
    const nu::TContact& ct = nu::contacts[k];
    if (ct.used && std::abs(ct.x - x) < SNAP_RANGE && std::abs(ct.y - y) < SNAP_RANGE) {
      c = static_cast<std::uint8_t>(k);
      x = ct.x;
      y = ct.y;
      return true;
    }
  }
  return false;
}

void drawSnapMarker(std::uint8_t c) {
  const int x = nu::contacts[c].x;
  const int y = nu::contacts[c].y;
  platform::TCanvas& cv = viewBitmap->canvas();
  cv.pen.color = SNAP_COLOR;
  cv.pen.width = 2;
  cv.pen.style = platform::TPenStyle::Solid;
  cv.moveTo(x - 10, y - 10);
  cv.lineTo(x - 10, y + 10);
  cv.lineTo(x + 10, y + 10);
  cv.lineTo(x + 10, y - 10);
  cv.lineTo(x - 10, y - 10);
  const TRect r(x - 11, y - 11, x + 11, y + 11);
  addRestoreRect(r);
  addShowRect(r);
}

void snapEnd(int which) {
  std::int16_t& x = which == 1 ? startX : endX;
  std::int16_t& y = which == 1 ? startY : endY;
  std::uint8_t& contact = which == 1 ? pendingElement.ctIn : pendingElement.ctOut;
  std::uint8_t c = 0;
  if (findContactNear(c, x, y)) {
    contact = c;
    drawSnapMarker(c);
  } else {
    contact = 0;
  }
}

std::uint8_t elementNear(int x, int y) {
  for (int e = 1; e <= nu::elementCount; ++e) {
    std::int16_t x1, y1, x2, y2;
    nu::elementEnds(e, x1, y1, x2, y2);
    const int mx = (x1 + x2) / 2;
    const int my = (y1 + y2) / 2;
    if (std::abs(mx - x) < PICK_RANGE && std::abs(my - y) < PICK_RANGE)
      return static_cast<std::uint8_t>(e);
  }
  return 0;
}

bool elementAt(std::int16_t x, std::int16_t y) {
  hoverElement = elementNear(x, y);
  return hoverElement != 0;
}

void editorStep() {
  switch (mouseEvent) {
    case meMove: editorMove(); break;
    case meDown: editorPress(); break;
    case meUp: editorRelease(); break;
    default: break;
  }
}

void groundStep() {
  switch (mouseEvent) {
    case meMove:
      startX = pointerX;
      startY = pointerY;
      restoreView();
      snapEnd(1);
      showView();
      break;
    case meDown: groundPress(); break;
    case meUp: editorState = esIdle; break;
    default: break;
  }
}

void clearPointerFeedback() {
  restoreView();
  showView();
}

void cancelDrag() {
  clearPointerFeedback();
  editorState = esIdle;
}

void forgetPointerTargets() {
  if (editorState == esOverElement) editorState = esIdle;
  hoverElement = 0;
  pendingElement.ctIn = 0;
  pendingElement.ctOut = 0;
}

void TForm1::PaintBox1MouseMove(Qt::MouseButtons, int x, int y) {
  if (editMode != 3) return;
  clampPointer(x, y);
  mouseEvent = meMove;
  if (groundToolSelected)
    groundStep();
  else
    editorStep();
}

// Any button presses.
void TForm1::PaintBox1MouseDown(Qt::MouseButton, int x, int y) {
  if (editMode != 3) return;
  clampPointer(x, y);
  mouseEvent = meDown;
  // The ground tool runs first; the editor then sees no tool selected, so
  // a press still moves it on (or picks in the middle of an element).
  if (groundToolSelected) groundStep();
  if (takeValue()) editorStep();
}

// Any button releases.
void TForm1::PaintBox1MouseUp(Qt::MouseButton, int x, int y) {
  if (editMode != 3) return;
  clampPointer(x, y);
  mouseEvent = meUp;
  if (groundToolSelected)
    groundStep();
  else
    editorStep();
}

}  // namespace Unit1
