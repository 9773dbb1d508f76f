// Pointer editing driven through the real window: drawing, snapping,
// clamping, picking, replacing, erasing, the ground tool, and that no
// pointer feedback outlives the next move.
#include <QFontMetrics>
#include <random>

#include "gui/pointer_fixture.h"

namespace pointertest {
namespace {

using Unit1::editorState;
using Unit1::pendingElement;

constexpr std::uint32_t FUCHSIA = 0xFF00FF;
constexpr std::uint32_t BLUE = 0xFF0000;
constexpr std::uint32_t RED = 0x0000FF;
constexpr std::uint32_t BLACK = 0x000000;

int textWidth(const std::string& s) {
  platform::TFont f;
  f.name = "arial";
  f.height = 15;
  return QFontMetrics(platform::toQFont(f)).horizontalAdvance(QString::fromStdString(s));
}

using TypicalUse = Editor;

// Edit on, a 4K7 resistor dragged 100 pixels, then a source and two wires
// closing the loop, the ground on a contact, and a calculation.
TEST_F(TypicalUse, DrawResistorLoopGroundAndCalculate) {
  editOn();
  chooseTool(3);
  EXPECT_EQ(QApplication::focusWidget(), form->Redit);
  type("4K7");
  EXPECT_EQ(form->Redit->text(), "4K7");

  drag(100, 100, 200, 100);
  ASSERT_EQ(nu::elementCount, 1);
  const nu::TElement& r = nu::elements[1];
  EXPECT_EQ(r.kind, nu::ekResistor);
  EXPECT_EQ(r.value, 4700.0);
  EXPECT_EQ(r.text.str(), "4K7");
  EXPECT_EQ(r.ctIn, 1);
  EXPECT_EQ(r.ctOut, 2);
  EXPECT_EQ(nu::contacts[1].x, 100);
  EXPECT_EQ(nu::contacts[1].y, 100);
  EXPECT_EQ(nu::contacts[2].x, 200);
  EXPECT_EQ(nu::contacts[2].y, 100);
  EXPECT_EQ(status(), "registered element 1");

  // Label "4K7" right of the midpoint above the line, "(1)" left below
  // it, the contact numbers up and left of their contacts.
  const QImage added = base().copy();
  EXPECT_GT(countColor(added, TRect(175, 85, 175 + textWidth("4K7"), 100), BLUE), 10);
  EXPECT_GT(countColor(added, TRect(125 - textWidth("(1)"), 100, 125, 115), RED), 10);
  EXPECT_GT(countColor(added, TRect(98 - textWidth("1"), 83, 99, 99), BLACK), 5);
  EXPECT_GT(countColor(added, TRect(198 - textWidth("2"), 83, 199, 99), BLACK), 5);
  EXPECT_EQ(screen(), view());
  // The partial drawing of the addition is what a full redraw gives.
  EXPECT_EQ(differencesOutside(added, redrawn()), std::vector<QPoint>{});

  chooseTool(4);
  EXPECT_EQ(QApplication::focusWidget(), form->Eedit);
  type("10");
  drag(100, 300, 104, 104);  // the end snaps onto contact 1
  ASSERT_EQ(nu::elementCount, 2);
  EXPECT_EQ(nu::elements[2].kind, nu::ekVoltage);
  EXPECT_EQ(nu::elements[2].value, 10.0);
  EXPECT_EQ(nu::elements[2].ctIn, 3);  // the positive end, where the drag began
  EXPECT_EQ(nu::elements[2].ctOut, 1);
  EXPECT_EQ(status(), "registered element 2");

  chooseTool(2);
  drag(202, 97, 200, 300);  // from contact 2 down
  drag(195, 305, 95, 295);  // back to contact 3
  ASSERT_EQ(nu::elementCount, 4);
  EXPECT_EQ(nu::elements[3].ctIn, 2);
  EXPECT_EQ(nu::elements[3].ctOut, 4);
  EXPECT_EQ(nu::elements[4].ctIn, 4);
  EXPECT_EQ(nu::elements[4].ctOut, 3);
  EXPECT_EQ(status(), "registered element 4");

  clickGroundCell();
  ASSERT_TRUE(Unit1::groundToolSelected);
  click(106, 95);
  EXPECT_EQ(nu::groundContact, 1);

  form->calcBtn->click();
  EXPECT_EQ(status(), "circuit OK, press VALUES button to show currents and voltages");
  // 10 V over 4.7 kOhm round the single loop; every element was drawn so
  // that the current runs from its second contact to its first.
  for (int e = 1; e <= 4; ++e) EXPECT_NEAR(nu::equations[0][e], 10.0 / 4700.0, 1e-12) << e;
  EXPECT_NEAR(nu::potentials[3].voltage, 10.0, 1e-9);
}

using Snapping = Editor;

// Contact 2 at (100, 100) and contact 5 at (104, 100); the others far off.
void twoCloseContacts() {
  Editor::addElement(nu::ekWire, 300, 300, 100, 100);  // contacts 1, 2
  Editor::addElement(nu::ekWire, 300, 400, 400, 400);  // 3, 4
  Editor::addElement(nu::ekWire, 104, 100, 500, 500);  // 5, 6
  Unit1::redrawNetwork();
}

// The first move after a press draws from the press point as it was; the
// start snaps right after, so the next move draws from the contact.
TEST_F(Snapping, StartSnapsAfterTheFirstMove) {
  twoCloseContacts();
  editOn();
  chooseTool(2);
  move(305, 408);
  EXPECT_EQ(pendingElement.ctIn, 3);  // contact 3 at (300, 400)
  down(305, 408);
  EXPECT_EQ(Unit1::startX, 305);
  move(425, 408);
  EXPECT_EQ(Unit1::startX, 300);
  EXPECT_EQ(Unit1::startY, 400);
  // Pixels the drag drew in the column x = 330 between y1 and y2.
  const auto drawnIn = [&](int y1, int y2) {
    return differencesOutside(view().copy(330, y1, 1, y2 - y1), base().copy(330, y1, 1, y2 - y1))
        .size();
  };
  EXPECT_GT(drawnIn(406, 410), 0u);  // level with the press point
  EXPECT_EQ(drawnIn(401, 405), 0u);
  move(425, 408);
  EXPECT_EQ(drawnIn(406, 410), 0u);  // from the contact now
  EXPECT_GT(drawnIn(401, 405), 0u);
  up(425, 408);
  EXPECT_EQ(nu::elements[4].ctIn, 3);
}

TEST_F(Snapping, LowestNumberWithinNinePixelsInBothDirections) {
  twoCloseContacts();
  editOn();
  struct Case {
    int x, y;
    std::uint8_t contact;
  };
  const Case cases[] = {
      {105, 100, 2},  // contact 5 is nearer, the lower number wins
      {109, 109, 2}, {91, 91, 2}, {110, 100, 5}, {113, 109, 5},
      {90, 100, 0},   {114, 100, 0}, {100, 110, 0}, {400, 200, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pointer " << c.x << "," << c.y);
    move(c.x, c.y);
    EXPECT_EQ(pendingElement.ctIn, c.contact);
    EXPECT_EQ(editorState, Unit1::esIdle);
    const QImage v = view();
    if (c.contact != 0) {
      EXPECT_EQ(Unit1::startX, nu::contacts[c.contact].x);
      EXPECT_EQ(Unit1::startY, nu::contacts[c.contact].y);
      EXPECT_GT(countColor(v, snapSquare(c.contact), FUCHSIA), 60);
      EXPECT_EQ(differencesOutside(v, base(), {snapSquare(c.contact)}), std::vector<QPoint>{});
    } else {
      EXPECT_EQ(Unit1::startX, c.x);
      EXPECT_EQ(Unit1::startY, c.y);
      EXPECT_EQ(differencesOutside(v, base()), std::vector<QPoint>{});
    }
    EXPECT_EQ(screen(), v);
  }
}

// A wire from near contact 4 to empty space: one new contact at the end of
// the last move, and only its number is drawn anew.
TEST_F(Snapping, WireFromNearAContactToEmptySpace) {
  twoCloseContacts();
  editOn();
  chooseTool(2);
  // Blank contact 4's number: a full redraw or a redraw of that number
  // would bring it back.
  const TRect number4(398 - textWidth("4"), 383, 395, 395);  // clear of the dot
  ASSERT_GT(countColor(base(), number4, BLACK), 5);
  Unit1::baseBitmap->canvas().brush = platform::TBrush{};
  Unit1::baseBitmap->canvas().fillRect(number4);
  plantMark();

  move(395, 405);
  down(395, 405);
  for (int x = 405; x <= 495; x += 10) move(x, 405);
  up(600, 600);  // the release does not move the end
  ASSERT_EQ(nu::elementCount, 4);
  EXPECT_EQ(nu::elements[4].ctIn, 4);
  EXPECT_EQ(nu::elements[4].ctOut, 7);
  EXPECT_EQ(nu::contacts[7].x, 495);
  EXPECT_EQ(nu::contacts[7].y, 405);
  EXPECT_EQ(pendingElement.ctIn, 0);  // existing contact: not drawn again
  EXPECT_EQ(pendingElement.ctOut, 7);
  EXPECT_EQ(status(), "registered element 4");
  EXPECT_TRUE(markKept());
  EXPECT_EQ(countColor(base(), number4, BLACK), 0);
  EXPECT_GT(countColor(base(), TRect(493 - textWidth("7"), 388, 494, 404), BLACK), 5);
  // The commit's restore copy also took the drag's overlays away.
  EXPECT_EQ(differencesOutside(view(), base(), {markRect(), number4}), std::vector<QPoint>{});
  EXPECT_EQ(screen(), view());
}

using Clamping = Editor;

// Moves and the release keep reaching the drawing area while a button is
// held, also outside it and outside the window, and are kept 10 pixels in.
TEST_F(Clamping, HeldButtonFollowsThePointerOutsideTheArea) {
  editOn();
  chooseTool(2);
  move(500, 400);
  down(500, 400);
  move(600, 400);
  move(3, 800);  // below the area, still inside the window
  EXPECT_EQ(Unit1::pointerX, 10);
  EXPECT_EQ(Unit1::pointerY, 751);
  EXPECT_EQ(Unit1::endX, 10);
  EXPECT_EQ(Unit1::endY, 751);
  move(2000, -300);  // outside the window
  EXPECT_EQ(Unit1::endX, 991);
  EXPECT_EQ(Unit1::endY, 10);
  up(-400, 900);
  ASSERT_EQ(nu::elementCount, 1);
  EXPECT_EQ(nu::contacts[2].x, 991);
  EXPECT_EQ(nu::contacts[2].y, 10);
  EXPECT_EQ(Unit1::pointerX, 10);
  EXPECT_EQ(Unit1::pointerY, 751);
  EXPECT_EQ(editorState, Unit1::esIdle);
}

TEST_F(Clamping, AnyButtonDrawsAndNothingHappensOutsideEditMode) {
  Unit1::selectedTool = nu::ekWire;  // a tool, but edit mode is off
  drag(100, 100, 300, 100);
  EXPECT_EQ(nu::elementCount, 0);
  EXPECT_EQ(editorState, Unit1::esIdle);
  EXPECT_EQ(Unit1::pointerX, 0);
  EXPECT_EQ(differencesOutside(view(), base()), std::vector<QPoint>{});

  editOn();
  chooseTool(2);
  int y = 100;
  for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
    drag(100, y, 300, y, b);
    y += 100;
  }
  EXPECT_EQ(nu::elementCount, 3);
  // A second button pressed and released during a drag ends it: the drag
  // commits at the first release, the second finds the editor idle.
  down(100, 500);
  move(200, 500);
  move(300, 500);
  down(300, 500, Qt::RightButton);
  up(300, 500, Qt::RightButton);
  EXPECT_EQ(nu::elementCount, 4);
  move(400, 500);
  up(400, 500);
  EXPECT_EQ(nu::elementCount, 4);
  EXPECT_EQ(editorState, Unit1::esIdle);
}

using Picking = Editor;

void pickingNetwork() {
  Editor::addElement(nu::ekResistor, 100, 100, 200, 100, 4700, "4K7");  // middle (150, 100)
  Editor::addElement(nu::ekVoltage, 400, 300, 400, 400, 12, "12");      // (400, 350)
  Editor::addElement(nu::ekWire, 600, 100, 700, 100);                   // (650, 100)
  Unit1::redrawNetwork();
}

TEST_F(Picking, PressNearAMiddlePicksKindAndValue) {
  pickingNetwork();
  editOn();
  // Within 19 pixels of the middle: the hover marker shows, and a press
  // picks instead of starting an element.
  move(169, 119);
  EXPECT_EQ(editorState, Unit1::esOverElement);
  EXPECT_EQ(Unit1::hoverElement, 1);
  EXPECT_GT(countColor(view(), TRect(144, 94, 156, 106), RED), 20);
  EXPECT_EQ(screen(), view());
  down(169, 119);
  EXPECT_EQ(editorState, Unit1::esPicked);
  EXPECT_EQ(Unit1::selectedTool, nu::ekResistor);
  EXPECT_EQ(form->Redit->text(), "4K7");
  EXPECT_EQ(Unit1::resistorValue, 4700.0);
  for (int x = 180; x <= 400; x += 20) move(x, 200);  // no element follows
  up(400, 200);
  EXPECT_EQ(editorState, Unit1::esIdle);
  EXPECT_EQ(nu::elementCount, 3);
  EXPECT_EQ(nu::elements[1].value, 4700.0);  // the element is not changed

  // The middle of element 2 is (400, 350): 19 pixels off in both
  // directions is on it, 20 in either is not.
  struct Offset {
    int dx, dy;
    bool over;
  };
  for (const Offset& o : {Offset{20, 0, false}, Offset{0, -20, false}, Offset{-20, 19, false},
                          Offset{19, -19, true}, Offset{-19, 19, true}}) {
    SCOPED_TRACE(testing::Message() << "offset " << o.dx << "," << o.dy);
    move(400, 500);
    move(400 + o.dx, 350 + o.dy);
    EXPECT_EQ(editorState, o.over ? Unit1::esOverElement : Unit1::esIdle);
    EXPECT_EQ(Unit1::hoverElement, o.over ? 2 : 0);
  }
  move(419, 369);
  EXPECT_EQ(editorState, Unit1::esOverElement);
  EXPECT_EQ(Unit1::hoverElement, 2);
  click(419, 369);  // the voltage tool is now chosen, its value read
  EXPECT_EQ(Unit1::selectedTool, nu::ekVoltage);
  EXPECT_EQ(form->Eedit->text(), "12");
  EXPECT_EQ(Unit1::voltageValue, 12.0);
  EXPECT_EQ(nu::elementCount, 3);
}

TEST_F(Picking, EmptyResistorBoxRefusesThePressAndThePick) {
  pickingNetwork();
  editOn();
  chooseTool(3);
  ASSERT_EQ(form->Redit->text(), "");
  move(650, 100);
  ASSERT_EQ(editorState, Unit1::esOverElement);
  down(650, 100);
  EXPECT_EQ(status(), "wrong resitor value");
  EXPECT_EQ(editorState, Unit1::esOverElement);
  EXPECT_EQ(Unit1::selectedTool, nu::ekResistor);
  up(650, 100);
  // Away from the middle the press starts nothing either.
  move(650, 300);
  form->msglabel->clear();
  drag(650, 300, 800, 300);
  EXPECT_EQ(status(), "wrong resitor value");
  EXPECT_EQ(nu::elementCount, 3);

  chooseTool(4);
  drag(650, 400, 800, 400);
  EXPECT_EQ(status(), "wrong voltage value");
  EXPECT_EQ(nu::elementCount, 3);
}

TEST_F(Picking, PickWithTheGroundToolSwitchesItOff) {
  pickingNetwork();
  editOn();
  clickGroundCell();
  ASSERT_TRUE(Unit1::groundToolSelected);
  move(650, 300);
  move(650, 100);  // the ground tool's moves do not look for elements
  EXPECT_EQ(editorState, Unit1::esIdle);
  // Over the middle before the ground tool is chosen: its press picks.
  clickGroundCell();
  move(650, 100);
  ASSERT_EQ(editorState, Unit1::esOverElement);
  clickGroundCell();
  ASSERT_TRUE(Unit1::groundToolSelected);
  move(651, 100);
  ASSERT_EQ(editorState, Unit1::esOverElement);
  click(651, 100);
  EXPECT_FALSE(Unit1::groundToolSelected);
  EXPECT_EQ(Unit1::selectedTool, nu::ekWire);
  EXPECT_EQ(nu::groundContact, 0);
  EXPECT_EQ(editorState, Unit1::esIdle);
}

using Replacing = Editor;

// Drawn in either direction between the two contacts of a wire, a resistor
// takes the wire's place: same number, same first and second contact.
TEST_F(Replacing, EitherDirectionKeepsNumberAndDirection) {
  for (bool backwards : {false, true}) {
    SCOPED_TRACE(backwards ? "backwards" : "forwards");
    clearDrawing();
    addElement(nu::ekWire, 300, 300, 400, 300);
    addElement(nu::ekWire, 100, 100, 200, 100);  // element 2: contacts 3 -> 4
    Unit1::redrawNetwork();
    editOn();
    chooseTool(3);
    form->Redit->setText("10K");
    plantMark();
    if (backwards)
      drag(205, 104, 96, 97);
    else
      drag(96, 97, 205, 104);
    EXPECT_EQ(status(), "element replaced");
    ASSERT_EQ(nu::elementCount, 2);
    EXPECT_EQ(nu::elements[2].kind, nu::ekResistor);
    EXPECT_EQ(nu::elements[2].value, 10000.0);
    EXPECT_EQ(nu::elements[2].text.str(), "10K");
    EXPECT_EQ(nu::elements[2].ctIn, 3);
    EXPECT_EQ(nu::elements[2].ctOut, 4);
    EXPECT_FALSE(markKept());  // a full redraw
    EXPECT_EQ(differencesOutside(view(), base()), std::vector<QPoint>{});
    EXPECT_EQ(screen(), view());
  }
}

using Erasing = Editor;

TEST_F(Erasing, DeletesTheJoiningElementAndAFreedGround) {
  addElement(nu::ekWire, 100, 100, 200, 100);          // 1: contacts 1 -> 2
  addElement(nu::ekResistor, 200, 100, 300, 100, 5);   // 2: 2 -> 3
  addElement(nu::ekWire, 300, 100, 300, 200);          // 3: 3 -> 4
  nu::groundContact = 1;
  Unit1::redrawNetwork();
  editOn();
  chooseTool(1);
  plantMark();
  drag(204, 96, 95, 104);
  EXPECT_EQ(status(), "element deleted");
  ASSERT_EQ(nu::elementCount, 2);
  EXPECT_EQ(nu::elements[1].kind, nu::ekResistor);  // the later ones moved down
  EXPECT_EQ(nu::elements[2].ctOut, 4);
  EXPECT_FALSE(nu::contacts[1].used);
  EXPECT_EQ(nu::groundContact, 0);  // its contact was freed
  EXPECT_FALSE(markKept());
  const QImage after = base().copy();
  EXPECT_EQ(differencesOutside(after, redrawn()), std::vector<QPoint>{});
  EXPECT_EQ(screen(), view());

  // Between two contacts no element joins: nothing changes, the status
  // line is emptied.
  plantMark();
  drag(200, 100, 300, 200);
  EXPECT_EQ(status(), "");
  EXPECT_EQ(nu::elementCount, 2);
  EXPECT_TRUE(markKept());

  // A ground on a contact that stays used stays.
  nu::groundContact = 3;
  drag(300, 200, 300, 100);
  EXPECT_EQ(status(), "element deleted");
  EXPECT_EQ(nu::elementCount, 1);
  EXPECT_EQ(nu::groundContact, 3);
}

using TableFull = Editor;

TEST_F(TableFull, NewElementIsRefusedButTheDragStaysUntilTheNextMove) {
  for (int i = 0; i < nu::MAX_ELEMENTS; ++i)
    addElement(nu::ekWire, 50 + (i % 6) * 150, 50 + (i / 6) * 120, 150 + (i % 6) * 150,
               50 + (i / 6) * 120);
  Unit1::redrawNetwork();
  editOn();
  chooseTool(2);
  const QImage before = base().copy();
  drag(100, 700, 300, 700);
  EXPECT_EQ(status(), "element maximum reached");
  EXPECT_EQ(nu::elementCount, nu::MAX_ELEMENTS);
  EXPECT_EQ(differencesOutside(base(), before), std::vector<QPoint>{});
  EXPECT_GT(differencesOutside(view(), base()).size(), 100u);  // the wire still shows
  move(600, 720);
  EXPECT_EQ(differencesOutside(view(), base()), std::vector<QPoint>{});
  EXPECT_EQ(screen(), view());
}

using Flick = Editor;

// A drag with a single move ends where that move put it, snapped or on a
// new contact, whatever the drag before it left behind. Each case follows a
// wire drawn from (100, 100) to (200, 100), contacts 1 and 2.
TEST_F(Flick, EndComesFromTheOneMove) {
  struct Case {
    const char* what;
    int tool, x1, y1, x2, y2;
    const char* status;
    std::uint8_t ctIn, ctOut;  // of element 2, when one is added
    int endX, endY;
  };
  const Case cases[] = {
      {"wire into empty space", 2, 400, 300, 500, 300, "registered element 2", 3, 4, 500, 300},
      {"wire from the last wire's second contact", 2, 203, 103, 300, 160,
       "registered element 2", 2, 3, 300, 160},
      {"wire onto a contact", 2, 400, 300, 105, 96, "registered element 2", 3, 1, 100, 100},
      {"resistor from a contact into empty space", 3, 97, 104, 97, 300,
       "registered element 2", 1, 3, 97, 300},
      {"eraser from a contact into empty space", 1, 103, 97, 300, 300, "", 0, 0, 0, 0},
  };
  // A fatal failure ends only its own case.
  const auto run = [&](const Case& c) {
    clearDrawing();
    editOn();
    chooseTool(2);
    drag(100, 100, 200, 100);
    ASSERT_EQ(nu::elementCount, 1);
    chooseTool(c.tool);
    form->Redit->setText("1K");
    form->msglabel->setText("before");

    flick(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(status(), c.status);
    EXPECT_EQ(nu::elements[1].kind, nu::ekWire);  // never replaced or deleted
    EXPECT_EQ(nu::elements[1].ctIn, 1);
    EXPECT_EQ(nu::elements[1].ctOut, 2);
    if (c.ctIn == 0) {
      EXPECT_EQ(nu::elementCount, 1);
      return;
    }
    ASSERT_EQ(nu::elementCount, 2);
    EXPECT_EQ(nu::elements[2].kind, c.tool);
    EXPECT_EQ(nu::elements[2].ctIn, c.ctIn);
    EXPECT_EQ(nu::elements[2].ctOut, c.ctOut);
    EXPECT_EQ(nu::contacts[c.ctOut].x, c.endX);
    EXPECT_EQ(nu::contacts[c.ctOut].y, c.endY);
    // What the drawing shows is what the tables hold.
    const QImage added = base().copy();
    EXPECT_EQ(differencesOutside(added, redrawn()), std::vector<QPoint>{});
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    run(c);
  }
}

using TooShort = Editor;

TEST_F(TooShort, RegistersNothingAndSaysNothing) {
  struct Case {
    int tool, x1, y1, x2, y2;
    bool registered;
  };
  const Case cases[] = {
      {2, 100, 100, 139, 130, false}, {2, 100, 100, 140, 100, true},
      {3, 100, 100, 159, 100, false}, {3, 100, 100, 100, 160, false},
      {3, 100, 100, 100, 161, true},  {4, 100, 100, 100, 140, false},
      {4, 100, 100, 140, 100, true},  {1, 100, 100, 139, 139, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "tool " << c.tool << " to " << c.x2 << "," << c.y2);
    clearDrawing();
    editOn();
    chooseTool(c.tool);
    form->Redit->setText("1K");
    form->Eedit->setText("3");
    form->msglabel->setText("before");
    drag(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(nu::elementCount, c.registered ? 1 : 0);
    EXPECT_EQ(status(), c.registered ? "registered element 1" : "before");
    if (!c.registered && c.tool != 1) {
      // The red dotted rectangle stays until the pointer moves.
      EXPECT_GT(countColor(view(), Unit1::pointsRect(100, 100, c.x2, c.y2), RED), 10);
      move(500, 500);
      EXPECT_EQ(differencesOutside(view(), base()), std::vector<QPoint>{});
    }
  }
}

TEST_F(TooShort, BothEndsOnOneContactOrNoMove) {
  addElement(nu::ekWire, 300, 300, 400, 300);
  Unit1::redrawNetwork();
  editOn();
  chooseTool(2);
  form->msglabel->setText("before");
  move(302, 305);
  down(302, 305);
  for (int x = 310; x <= 360; x += 10) move(x, 360);
  move(306, 296);  // back onto contact 1
  EXPECT_EQ(pendingElement.ctIn, 1);
  EXPECT_EQ(pendingElement.ctOut, 1);
  up(306, 296);
  move(200, 500);
  click(200, 500);  // press and release without a move
  EXPECT_EQ(nu::elementCount, 1);
  EXPECT_EQ(status(), "before");
  EXPECT_EQ(editorState, Unit1::esIdle);
}

using GroundTool = Editor;

TEST_F(GroundTool, PlaceRemoveMoveAndMissContacts) {
  addElement(nu::ekWire, 100, 100, 200, 100);  // contacts 1, 2
  addElement(nu::ekWire, 500, 300, 600, 300);  // 3, 4
  Unit1::redrawNetwork();
  editOn();
  clickGroundCell();

  plantMark();
  click(504, 296);
  EXPECT_EQ(nu::groundContact, 3);
  EXPECT_TRUE(markKept());  // placing draws only the symbol
  EXPECT_GT(countColor(base(), TRect(485, 319, 516, 322), BLACK), 25);  // the bar
  EXPECT_EQ(editorState, Unit1::esIdle);
  EXPECT_EQ(differencesOutside(view(), base(), {markRect()}), std::vector<QPoint>{});
  EXPECT_EQ(screen(), view());

  click(497, 303);  // the ground contact again: removed
  EXPECT_EQ(nu::groundContact, 0);
  EXPECT_FALSE(markKept());
  EXPECT_EQ(countColor(base(), TRect(485, 319, 516, 322), BLACK), 0);

  click(500, 300);
  ASSERT_EQ(nu::groundContact, 3);
  plantMark();
  click(191, 109);  // another contact: the ground moves
  EXPECT_EQ(nu::groundContact, 2);
  EXPECT_FALSE(markKept());
  EXPECT_EQ(countColor(base(), TRect(485, 319, 516, 322), BLACK), 0);
  const QImage after = base().copy();
  EXPECT_EQ(differencesOutside(after, redrawn()), std::vector<QPoint>{});

  plantMark();
  click(350, 200);  // near no contact: nothing happens
  EXPECT_EQ(nu::groundContact, 2);
  EXPECT_TRUE(markKept());
  EXPECT_EQ(editorState, Unit1::esIdle);
}

// The ground tool's moves show no hover marker, but a state "over an element"
// left from before the tool was chosen must not make a click elsewhere pick
// that element.
TEST_F(GroundTool, ClickPicksOnlyWhatIsUnderThePointer) {
  pickingNetwork();
  editOn();
  form->Redit->setText("1K");
  move(150, 100);  // the resistor's middle
  ASSERT_EQ(editorState, Unit1::esOverElement);
  clickGroundCell();
  ASSERT_TRUE(Unit1::groundToolSelected);
  move(600, 400);  // on the way to a contact far from every middle
  click(403, 297);
  EXPECT_EQ(nu::groundContact, contactAt(400, 300));
  EXPECT_TRUE(Unit1::groundToolSelected);
  EXPECT_EQ(Unit1::selectedTool, 0);
  EXPECT_EQ(form->Redit->text(), "1K");
  EXPECT_EQ(editorState, Unit1::esIdle);
}

using LeavingEditMode = Editor;

// Whatever the pointer left in the view layer is gone from the drawing as
// soon as editing ends.
TEST_F(LeavingEditMode, RemovesEveryOverlay) {
  const struct {
    const char* what;
    int tool;
    void (*pointer)(Editor&);
  } cases[] = {
      {"snap square", 2, [](Editor& ed) { ed.move(403, 296); }},
      {"hover marker", 2, [](Editor& ed) { ed.move(150, 100); }},
      {"ground snap square", 5, [](Editor& ed) { ed.move(603, 104); }},
      {"too short a wire", 2, [](Editor& ed) { ed.drag(500, 500, 530, 500); }},
      {"eraser that deleted nothing", 1, [](Editor& ed) { ed.drag(300, 600, 500, 600); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    clearDrawing();
    pickingNetwork();
    editOn();
    if (c.tool == 5)
      clickGroundCell();
    else
      chooseTool(c.tool);
    c.pointer(*this);
    EXPECT_NE(differencesOutside(view(), base()), std::vector<QPoint>{});
    form->editBtn->click();
    EXPECT_EQ(Unit1::editMode, 0);
    EXPECT_EQ(differencesOutside(view(), base()), std::vector<QPoint>{});
    EXPECT_EQ(screen(), view());
  }
}

using PointerTraces = Editor;

void editedNetwork() {
  Editor::addElement(nu::ekResistor, 200, 200, 400, 200, 100, "100");
  Editor::addElement(nu::ekWire, 400, 200, 400, 400);
  Editor::addElement(nu::ekVoltage, 200, 400, 200, 200, 5, "5");
  Editor::addElement(nu::ekResistor, 400, 400, 200, 400, 1000, "1K");
  Editor::addElement(nu::ekWire, 400, 200, 600, 300);
  Editor::addElement(nu::ekResistor, 600, 300, 600, 500, 47, "47");
  Editor::addElement(nu::ekWire, 600, 500, 400, 400);
  nu::groundContact = 1;
  Unit1::redrawNetwork();
}

bool nearAMiddle(int x, int y) {
  for (int e = 1; e <= nu::elementCount; ++e) {
    std::int16_t x1, y1, x2, y2;
    nu::elementEnds(e, x1, y1, x2, y2);
    if (std::abs((x1 + x2) / 2 - x) < 20 && std::abs((y1 + y2) / 2 - y) < 20) return true;
  }
  return false;
}

std::uint8_t contactNear(int x, int y) {
  for (int k = 1; k <= nu::MAX_CONTACTS; ++k)
    if (nu::contacts[k].used && std::abs(nu::contacts[k].x - x) < 10 &&
        std::abs(nu::contacts[k].y - y) < 10)
      return static_cast<std::uint8_t>(k);
  return 0;
}

// Where the symbol of an element being dragged may draw.
TRect symbolBounds(std::uint8_t kind, int x1, int y1, int x2, int y2) {
  const TRect r = Unit1::pointsRect(static_cast<std::int16_t>(x1), static_cast<std::int16_t>(y1),
                                    static_cast<std::int16_t>(x2), static_cast<std::int16_t>(y2));
  const int grow = kind >= nu::ekResistor ? 26 : 6;
  TRect g(r.left - grow, r.top - grow, r.right + grow, r.bottom + grow);
  if (kind == nu::ekDelete) {
    const int mx = (x1 + x2 + 1) / 2, my = (y1 + y2 + 1) / 2;
    Unit1::unionRect(g, TRect(mx - 20, my - 20, mx + 20, my + 20));
  }
  return kind == 0 ? TRect() : g;
}

TRect hoverMarker(std::uint8_t e) {
  std::int16_t x1, y1, x2, y2;
  nu::elementEnds(e, x1, y1, x2, y2);
  const int mx = (x1 + x2) / 2, my = (y1 + y2) / 2;
  return TRect(mx - 6, my - 6, mx + 6, my + 6);
}

// Counts the pointer moves that reach the widget it watches.
struct MoveCounter : QObject {
  int count = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    count += e->type() == QEvent::MouseMove;
    return false;
  }
};

// Random presses, moves and releases with every tool over a network. After
// every event everything the view shows beyond the base layer lies in the
// area the next restore copies, and the screen shows the view; a move never
// redraws the network; and once the pointer has moved twice more, only the
// snap square is left.
TEST_F(PointerTraces, RandomPointerSequences) {
  for (unsigned seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    clearDrawing();
    editedNetwork();
    editOn();
    std::mt19937 rng(seed);
    const auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const auto randomPoint = [&]() -> QPoint {
      const int k = uniform(0, 9);
      if (k < 4) {
        for (int tries = 0; tries < 20; ++tries) {
          const nu::TContact& c = nu::contacts[uniform(1, nu::MAX_CONTACTS)];
          if (c.used) return QPoint(c.x + uniform(-12, 12), c.y + uniform(-12, 12));
        }
      }
      if (k < 6 && nu::elementCount > 0) {
        std::int16_t x1, y1, x2, y2;
        nu::elementEnds(uniform(1, nu::elementCount), x1, y1, x2, y2);
        return QPoint((x1 + x2) / 2 + uniform(-22, 22), (y1 + y2) / 2 + uniform(-22, 22));
      }
      if (k < 9) return QPoint(uniform(0, 1000), uniform(0, 760));
      return QPoint(uniform(-60, 1060), uniform(-60, 820));
    };
    const TRect mark = markRect();
    const auto layersAgree = [&](const char* what) {
      std::vector<TRect> allowed{mark};
      if (Unit1::restorePending) allowed.push_back(Unit1::restoreRect);
      const QImage v = view();
      const std::vector<QPoint> left = differencesOutside(v, base(), allowed);
      ASSERT_EQ(left, std::vector<QPoint>{}) << "after " << what;
      ASSERT_TRUE(screen() == v) << "screen differs from the view after " << what;
    };

    MoveCounter areaMoves;
    area()->installEventFilter(&areaMoves);
    for (int step = 0; step < 150; ++step) {
      if (!markKept()) plantMark();
      const QPoint p = randomPoint();
      const int k = uniform(0, 99);
      if (held == Qt::NoButton && k < 10) {
        const int tool = uniform(0, 5);
        if (tool == 0) {  // no tool: edit off and on again
          form->editBtn->click();
          form->editBtn->click();
        } else if (tool == 5) {
          clickGroundCell();
        } else {
          chooseTool(tool);
        }
        continue;
      }
      if (held == Qt::NoButton && k < 15) {
        form->Redit->setText(uniform(0, 3) == 0 ? "" : "4K7");
        form->Eedit->setText(uniform(0, 3) == 0 ? "" : "5");
        continue;
      }
      if (k < 70) {
        const std::uint8_t before = editorState;
        const bool ground = Unit1::groundToolSelected;
        const int movesBefore = areaMoves.count;
        move(p.x(), p.y());
        ASSERT_TRUE(markKept()) << "a move redrew the network";
        ASSERT_NO_FATAL_FAILURE(layersAgree("a move"));
        // Without a held button a move beside the drawing area goes to
        // another control and leaves the overlays as they are.
        if (areaMoves.count == movesBefore) continue;
        // A move that erases shows only what it drew itself.
        std::vector<TRect> shown{mark};
        if (ground || before == Unit1::esIdle) {
          if (pendingElement.ctIn != 0) shown.push_back(snapSquare(pendingElement.ctIn));
          if (editorState == Unit1::esOverElement) shown.push_back(hoverMarker(Unit1::hoverElement));
        } else if (before == Unit1::esDragging) {
          if (pendingElement.ctOut != 0) shown.push_back(snapSquare(pendingElement.ctOut));
          shown.push_back(symbolBounds(Unit1::selectedTool, Unit1::startX, Unit1::startY,
                                       Unit1::endX, Unit1::endY));
        } else {
          continue;
        }
        ASSERT_EQ(differencesOutside(view(), base(), shown), std::vector<QPoint>{})
            << "overlays of an earlier event left after a move in state " << int(before);
      } else if (held != Qt::NoButton && k < 90) {
        const Qt::MouseButton b = (held & Qt::LeftButton) ? Qt::LeftButton : Qt::RightButton;
        up(p.x(), p.y(), b);
        ASSERT_NO_FATAL_FAILURE(layersAgree("a release"));
      } else {
        const Qt::MouseButton b = (held & Qt::LeftButton) ? Qt::RightButton : Qt::LeftButton;
        down(p.x(), p.y(), b);
        ASSERT_NO_FATAL_FAILURE(layersAgree("a press"));
      }
      const std::uint8_t s = editorState;
      ASSERT_TRUE(s == 0 || s == 1 || s == 2 || s == 10 || s == 11) << int(s);
    }

    releaseAll();
    ASSERT_NO_FATAL_FAILURE(layersAgree("the last release"));
    QPoint p;
    for (int moves = 0; moves < 2; ++moves) {
      do {
        p = randomPoint();
        p.setX(std::clamp(p.x(), 10, 991));
        p.setY(std::clamp(p.y(), 10, 751));
      } while (nearAMiddle(p.x(), p.y()));
      move(p.x(), p.y());
    }
    if (!Unit1::groundToolSelected) {
      EXPECT_EQ(editorState, Unit1::esIdle);
    }
    const std::uint8_t c = contactNear(p.x(), p.y());
    EXPECT_EQ(pendingElement.ctIn, c);
    std::vector<TRect> visible{mark};
    if (c != 0) visible.push_back(snapSquare(c));
    const QImage v = view();
    EXPECT_EQ(differencesOutside(v, base(), visible), std::vector<QPoint>{});
    if (c != 0) {
      EXPECT_GT(countColor(v, snapSquare(c), FUCHSIA), 60);
    }
    EXPECT_TRUE(screen() == v);
    EXPECT_LE(nu::elementCount, nu::MAX_ELEMENTS);
  }
}

}  // namespace
}  // namespace pointertest
