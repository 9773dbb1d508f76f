// Editing by keys: each key sequence must leave exactly the tables, the
// drawing and the status line that the matching pointer sequence leaves;
// and the keys around it (Tab order, palette keys, cursor jumps, Escape,
// the command shortcuts).
#include <QCheckBox>
#include <QPushButton>
#include <functional>

#include "Unit1/pointer_editing.h"
#include "gui/keyboard_fixture.h"

namespace keyboardtest {
namespace {

namespace nu = network_unit;

// What an edit leaves behind, to compare a pointer run with a key run.
struct Outcome {
  int elementCount = 0;
  std::vector<std::string> elements, contacts;
  int ground = 0;
  QString status, resistorText, voltageText;
  int tool = 0;
  bool groundTool = false;
  int editorState = 0;
  QImage base;
};

Outcome outcome(const Keys& t) {
  Outcome o;
  o.elementCount = nu::elementCount;
  for (int e = 1; e <= nu::elementCount; ++e) {
    const nu::TElement& el = nu::elements[e];
    o.elements.push_back(std::to_string(el.kind) + " " + std::to_string(el.ctIn) + ">" +
                         std::to_string(el.ctOut) + " " + std::to_string(el.value) + " " +
                         el.text.str());
  }
  for (int c = 1; c <= nu::MAX_CONTACTS; ++c)
    if (nu::contacts[c].used)
      o.contacts.push_back(std::to_string(c) + "@" + std::to_string(nu::contacts[c].x) + "," +
                           std::to_string(nu::contacts[c].y));
  o.ground = nu::groundContact;
  o.status = t.status();
  o.resistorText = t.form->Redit->text();
  o.voltageText = t.form->Eedit->text();
  o.tool = Unit1::selectedTool;
  o.groundTool = Unit1::groundToolSelected;
  o.editorState = Unit1::editorState;
  o.base = Editor::base().copy();
  return o;
}

// Everything an edit leaves but the editor's state: the tables, the status
// line, the value boxes, the tool and the base layer.
void expectSame(const Outcome& a, const Outcome& b) {
  EXPECT_EQ(a.elements, b.elements);
  EXPECT_EQ(a.contacts, b.contacts);
  EXPECT_EQ(a.ground, b.ground);
  EXPECT_EQ(a.status, b.status);
  EXPECT_EQ(a.resistorText, b.resistorText);
  EXPECT_EQ(a.voltageText, b.voltageText);
  EXPECT_EQ(a.tool, b.tool);
  EXPECT_EQ(a.groundTool, b.groundTool);
  EXPECT_TRUE(a.base == b.base) << "the drawings differ";
}

// Resistor 1K from contact 1 (100, 100) to contact 2 (200, 100), a wire
// on to contact 3 (200, 200).
void smallNetwork() {
  Editor::addElement(nu::ekResistor, 100, 100, 200, 100, 1000, "1K");
  Editor::addElement(nu::ekWire, 200, 100, 200, 200);
  Unit1::redrawNetwork();
}

struct Case {
  const char* name;
  std::function<void(Keys&)> pointer;
  std::function<void(Keys&)> keys;
};

// The pointer half chooses its tool in the palette and types into the value
// box; the key half uses the tool key, types, and returns with Enter.
const Case cases[] = {
    {"a new resistor",
     [](Keys& t) {
       t.chooseTool(3);
       t.type("4K7");
       t.drag(300, 300, 400, 300);
     },
     [](Keys& t) {
       t.tool('R');
       t.type("4K7");
       t.enter();
       t.cursorTo(300, 300);
       t.space();
       t.cursorTo(400, 300);
       t.space();
     }},
    {"a wire snapping to a contact 9 pixels away in both directions",
     [](Keys& t) {
       t.chooseTool(2);
       t.drag(109, 91, 100, 300);
     },
     [](Keys& t) {
       t.tool('W');
       t.cursorTo(109, 91);
       t.space();
       t.cursorTo(100, 300);
       t.space();
     }},
    {"a contact 10 pixels away is not taken",
     [](Keys& t) {
       t.chooseTool(2);
       t.drag(300, 400, 210, 200);
     },
     [](Keys& t) {
       t.tool('W');
       t.cursorTo(300, 400);
       t.space();
       t.cursorTo(210, 200);
       t.space();
     }},
    {"a resistor too short to register",
     [](Keys& t) {
       t.chooseTool(3);
       t.type("2K2");
       t.drag(300, 300, 310, 300);
     },
     [](Keys& t) {
       t.tool('R');
       t.type("2K2");
       t.enter();
       t.cursorTo(300, 300);
       t.space();
       t.cursorTo(310, 300);
       t.space();
     }},
    {"a voltage source replacing the resistor between contacts 2 and 1",
     [](Keys& t) {
       t.chooseTool(4);
       t.type("12");
       t.drag(200, 100, 100, 100);
     },
     [](Keys& t) {
       t.tool('V');
       t.type("12");
       t.enter();
       t.cursorTo(200, 100);
       t.space();
       t.cursorTo(100, 100);
       t.space();
     }},
    {"the eraser deleting the wire",
     [](Keys& t) {
       t.chooseTool(1);
       t.drag(200, 200, 200, 100);
     },
     [](Keys& t) {
       t.tool('E');
       t.cursorTo(200, 200);
       t.space();
       t.cursorTo(200, 100);
       t.space();
     }},
    {"the ground on contact 3, then moved to contact 1",
     [](Keys& t) {
       t.clickGroundCell();
       t.click(203, 196);
       t.click(96, 104);
     },
     [](Keys& t) {
       t.tool('G');
       t.cursorTo(203, 196);
       t.space();
       t.cursorTo(96, 104);
       t.space();
     }},
    {"a press on the resistor's middle picking it",
     [](Keys& t) {
       t.chooseTool(2);
       t.click(160, 110);
     },
     [](Keys& t) {
       t.tool('W');
       t.cursorTo(160, 110);
       t.space();
     }},
    {"an empty resistor box refusing the press",
     [](Keys& t) {
       t.chooseTool(3);
       t.drag(300, 300, 400, 300);
     },
     [](Keys& t) {
       t.tool('R');
       t.enter();
       t.cursorTo(300, 300);
       t.space();
       t.cursorTo(400, 300);
       t.space();
     }},
};

using KeySequences = Keys;

TEST_F(KeySequences, GiveExactlyWhatThePointerGives) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    smallNetwork();
    editOn();
    c.pointer(*this);
    move(700, 700);  // off everything, as the key run's cursor ends nowhere special
    const Outcome byPointer = outcome(*this);

    TearDown();
    SetUp();
    smallNetwork();
    tabToDrawingArea();
    ASSERT_EQ(form->focusWidget(), form->PaintBox1);
    ctrl(Qt::Key_D);
    ASSERT_EQ(Unit1::editMode, 3);
    ASSERT_TRUE(keyboard().cursorVisible());
    c.keys(*this);
    const Outcome byKeys = outcome(*this);

    expectSame(byKeys, byPointer);
    EXPECT_EQ(byKeys.editorState, Unit1::esIdle);
    TearDown();
    SetUp();
  }
}

using Cursor = Keys;

// The cursor starts on the grid point nearest to the pointer's last place
// over the area, or in the middle without one; arrows step by the grid,
// Shift+arrows by a pixel, and it stays 10 pixels inside the area.
TEST_F(Cursor, StartsNearThePointerStepsAndStaysInside) {
  editOn();
  tabToDrawingArea();
  EXPECT_EQ(cursor(), QPoint(500, 380));
  TearDown();
  SetUp();
  editOn();
  move(129, 331);
  tabToDrawingArea();
  EXPECT_EQ(cursor(), QPoint(120, 340));
  key(Qt::Key_Right);
  key(Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(cursor(), QPoint(140, 341));
  EXPECT_EQ(Unit1::pointerX, 140);  // the editor heard of it as a move
  EXPECT_EQ(Unit1::pointerY, 341);
  keys(Qt::Key_Left, 10);
  keys(Qt::Key_Up, 30);
  EXPECT_EQ(cursor(), QPoint(10, 10));
  keys(Qt::Key_Right, 60);
  keys(Qt::Key_Down, 60);
  EXPECT_EQ(cursor(), QPoint(991, 751));
}

// Page Up goes to the next used contact by number, Page Down to the one
// before, both wrapping round; Home to the contact nearest the cursor.
TEST_F(Cursor, JumpsBetweenContacts) {
  smallNetwork();
  Editor::addElement(nu::ekWire, 600, 600, 700, 600);  // contacts 4, 5
  editOn();
  tabToDrawingArea();
  const QPoint c1(100, 100), c2(200, 100), c3(200, 200), c4(600, 600), c5(700, 600);
  const struct {
    int key;
    QPoint to;
  } steps[] = {{Qt::Key_PageUp, c1},   {Qt::Key_PageUp, c2},   {Qt::Key_PageUp, c3},
               {Qt::Key_PageUp, c4},   {Qt::Key_PageUp, c5},   {Qt::Key_PageUp, c1},
               {Qt::Key_PageDown, c5}, {Qt::Key_PageDown, c4}, {Qt::Key_PageDown, c3}};
  for (const auto& s : steps) {
    key(s.key);
    EXPECT_EQ(cursor(), s.to);
  }
  cursorTo(300, 250);
  key(Qt::Key_Home);
  EXPECT_EQ(cursor(), c3);
  cursorTo(640, 590);
  key(Qt::Key_Home);
  EXPECT_EQ(cursor(), c4);
  // Off every contact, Page Down starts from the highest number.
  cursorTo(300, 300);
  key(Qt::Key_PageDown);
  EXPECT_EQ(cursor(), c5);
}

// Outside edit mode a click on the drawing area takes the focus and does
// nothing else, on an element's middle, on a contact or on empty paper.
TEST_F(Cursor, AClickOutsideEditModeOnlyTakesTheFocus) {
  guitest::buildValidNetwork(2);
  Unit1::redrawNetwork();
  form->calcBtn->click();
  form->currentBtn->click();  // the view shows the currents
  const Outcome before = outcome(*this);
  const QImage shown = view().copy();
  for (const QPoint at : {QPoint(250, 300), QPoint(100, 100), QPoint(700, 600)}) {
    SCOPED_TRACE(testing::Message() << "click at " << at.x() << ", " << at.y());
    form->Redit->setFocus();
    click(at.x(), at.y());
    EXPECT_EQ(form->focusWidget(), form->PaintBox1);
    EXPECT_FALSE(keyboard().cursorVisible());
    const Outcome after = outcome(*this);
    expectSame(after, before);
    EXPECT_EQ(after.editorState, before.editorState);
    EXPECT_EQ(nu::circuitValid, 1);
    EXPECT_TRUE(results->isVisible());
    EXPECT_TRUE(view() == shown) << "the view changed";
  }
}

// The element follows the cursor as it would follow the pointer, and
// Escape drops it: nothing registered, nothing left in the view.
TEST_F(Cursor, EscapeCancelsAStartedElement) {
  // The view of a wire the pointer drags from (300, 300) to (400, 300).
  editOn();
  chooseTool(2);
  move(300, 300);
  down(300, 300);
  for (int x = 310; x <= 400; x += 10) move(x, 300);
  const QImage byPointer = view().copy();
  TearDown();
  SetUp();

  editOn();
  tabToDrawingArea();
  tool('W');
  cursorTo(300, 300);
  space();
  EXPECT_TRUE(keyboard().elementStarted());
  keys(Qt::Key_Right, 5);
  EXPECT_EQ(Unit1::editorState, Unit1::esDragging);
  EXPECT_FALSE(differencesOutside(view(), base()).empty());  // the wire follows
  EXPECT_TRUE(view() == byPointer) << "the keys show the wire otherwise than the pointer";
  escape();
  EXPECT_FALSE(keyboard().elementStarted());
  EXPECT_EQ(Unit1::editorState, Unit1::esIdle);
  EXPECT_EQ(nu::elementCount, 0);
  EXPECT_EQ(differencesOutside(view(), base()), std::vector<QPoint>{});
  // Shown on the screen over the view, and gone with the focus.
  EXPECT_NE(screen(), view());
  form->Redit->setFocus();
  EXPECT_EQ(screen(), view());
}

// The palette's focus frame, the crosshair and the drawing area's focus
// ring are painted over the picture, never into it, and leave nothing
// behind when the focus goes.
TEST_F(Cursor, FocusRingAndCrosshairLeaveNoTrace) {
  editOn();
  form->Redit->setFocus();
  QApplication::processEvents();
  const QImage before = form->grab().toImage();
  tab(5);
  ASSERT_EQ(form->focusWidget(), form->PaintBox2);
  QApplication::processEvents();
  const QRect firstCell(form->PaintBox2->pos(), QSize(100, 50));
  EXPECT_NE(form->grab().toImage().copy(firstCell), before.copy(firstCell));
  tab(2);
  QApplication::processEvents();
  const QImage focused = form->grab().toImage();
  EXPECT_NE(focused, before);
  // The ring stands outside the drawing area's frame.
  const QRect area = form->PaintBox1->geometry();
  const QRect above(area.left(), area.top() - 7, area.width(), 2);
  EXPECT_NE(focused.copy(above), before.copy(above));
  form->Redit->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(form->grab().toImage(), before);
}

using PaletteKeys = Keys;

// Up and Down move between the cells; Space and Enter choose as a click
// does, the focus going to the value box for the resistor and the source.
TEST_F(PaletteKeys, ChooseCellsAsAClickDoes) {
  form->Redit->setFocus();
  tab(5);
  ASSERT_EQ(form->focusWidget(), form->PaintBox2);
  space();
  EXPECT_EQ(status(), "EDIT selection required");
  EXPECT_EQ(Unit1::selectedTool, 0);
  editOn();
  key(Qt::Key_Down);
  space();
  EXPECT_EQ(Unit1::selectedTool, 2);
  EXPECT_EQ(form->focusWidget(), form->PaintBox2);  // the wire leaves the focus
  key(Qt::Key_Down);
  enter();
  EXPECT_EQ(Unit1::selectedTool, 3);
  EXPECT_EQ(form->focusWidget(), form->Redit);
  tab(5);
  keys(Qt::Key_Down, 5);  // stops at the last cell
  space();
  EXPECT_EQ(Unit1::selectedTool, 4);
  EXPECT_EQ(form->focusWidget(), form->Eedit);
  tab(4);
  keys(Qt::Key_Up, 5);
  space();
  EXPECT_EQ(Unit1::selectedTool, 1);
  tab();
  ASSERT_EQ(form->focusWidget(), form->PaintBox3);
  space();
  EXPECT_TRUE(Unit1::groundToolSelected);
  EXPECT_EQ(Unit1::selectedTool, 0);
  enter();
  EXPECT_FALSE(Unit1::groundToolSelected);
}

using ToolKeys = Keys;

// A tool key does what a click on its cell does; Enter in the value box it
// led to returns to the drawing area with the cursor where it was, while
// Enter in a box reached otherwise stays there.
TEST_F(ToolKeys, ValueBoxAndBack) {
  editOn();
  tabToDrawingArea();
  cursorTo(240, 260);
  tool('R');
  EXPECT_EQ(Unit1::selectedTool, 3);
  EXPECT_EQ(form->focusWidget(), form->Redit);
  type("4k7");
  EXPECT_EQ(form->Redit->text(), "4K7");  // the box's own key filter still works
  enter();
  EXPECT_EQ(form->focusWidget(), form->PaintBox1);
  EXPECT_EQ(cursor(), QPoint(240, 260));
  EXPECT_TRUE(keyboard().cursorVisible());
  tool('G');
  EXPECT_TRUE(Unit1::groundToolSelected);
  tool('G');
  EXPECT_FALSE(Unit1::groundToolSelected);
  // The box's text comes selected, so what is typed replaces it.
  tool('R');
  EXPECT_EQ(form->Redit->selectedText(), "4K7");
  type("2k2");
  EXPECT_EQ(form->Redit->text(), "2K2");
  enter();
  tool('V');
  type("12");
  enter();
  tool('V');
  EXPECT_EQ(form->Eedit->selectedText(), "12");
  type("9");
  EXPECT_EQ(form->Eedit->text(), "9");
  enter();
  EXPECT_EQ(form->focusWidget(), form->PaintBox1);
  form->Eedit->setFocus();
  enter();
  EXPECT_EQ(form->focusWidget(), form->Eedit);
}

using CommandKeys = Keys;

// Ctrl+D toggles edit mode from any control, Ctrl+Enter and F5 calculate,
// Ctrl+R shows the values, Ctrl+L clears as the button does (asking first
// about a network with unsaved changes).
TEST_F(CommandKeys, EditCalculateValuesClear) {
  guitest::buildValidNetwork(2);
  Unit1::redrawNetwork();
  form->cccheck->setFocus();
  ctrl(Qt::Key_D);
  EXPECT_EQ(Unit1::editMode, 3);
  EXPECT_TRUE(form->editBtn->isChecked());
  ctrl(Qt::Key_R);
  EXPECT_EQ(status(), "no valid circuit");
  form->cccheck->setFocus();
  key(Qt::Key_F5);
  EXPECT_EQ(status(), "circuit OK, press VALUES button to show currents and voltages");
  EXPECT_FALSE(form->cccheck->isChecked());  // the key did not reach the check box
  nu::circuitValid = 0;
  form->Redit->setFocus();
  key(Qt::Key_Return, Qt::ControlModifier, QStringLiteral("\r"));
  EXPECT_EQ(nu::circuitValid, 1);
  ctrl(Qt::Key_R);
  EXPECT_TRUE(results->isVisible());
  EXPECT_EQ(status(), "");
  EXPECT_TRUE(answering(QMessageBox::Discard, [&] { ctrl(Qt::Key_L); }));
  EXPECT_EQ(nu::elementCount, 0);
  ctrl(Qt::Key_D);
  EXPECT_EQ(Unit1::editMode, 0);
  EXPECT_FALSE(form->editBtn->isChecked());
}

}  // namespace
}  // namespace keyboardtest
