// What a screen reader is told, read through Qt's accessibility interfaces
// as the platform bridge reads them: names and roles of the controls, the
// palette cells, the drawing area's network before and after a calculation
// and after a change, the results table, the status line, the step trace's
// text, and the focus order. (The offscreen platform has no bridge, so
// change events are left to the end-to-end test, which checks the status
// line's over AT-SPI.)
#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QCheckBox>
#include <QPushButton>
#include <QScrollArea>
#include <utility>
#include <vector>

#include "Unit1/accessibility.h"
#include "gui/keyboard_fixture.h"
#include "gui/pause_driver.h"

namespace keyboardtest {
namespace {

namespace nu = network_unit;

struct Accessible : Keys {
  static QAccessibleInterface* of(QObject* o) { return QAccessible::queryAccessibleInterface(o); }
  static QString name(QAccessibleInterface* i) { return i->text(QAccessible::Name); }
  static std::vector<QString> childNames(QObject* o) {
    std::vector<QString> names;
    QAccessibleInterface* box = of(o);
    for (int i = 0; i < box->childCount(); ++i) names.push_back(name(box->child(i)));
    return names;
  }
};

// Names and roles of every control, and that each is a child of the window
// a screen reader walks into.
TEST_F(Accessible, EveryControlHasANameAndRole) {
  const struct {
    QWidget* widget;
    const char* name;
    QAccessible::Role role;
  } controls[] = {
      // The mode buttons stay down: toggle buttons.
      {form->openBtn, "open", QAccessible::CheckBox},
      {form->SaveBtn, "save", QAccessible::CheckBox},
      {form->editBtn, "edit", QAccessible::CheckBox},
      {form->SpeedButton1, "help", QAccessible::CheckBox},
      {form->clearBtn, "clear", QAccessible::Button},
      {form->calcBtn, "calculate", QAccessible::Button},
      {form->currentBtn, "values", QAccessible::Button},
      {form->Redit, "resistor value", QAccessible::EditableText},
      {form->Eedit, "voltage", QAccessible::EditableText},
      {form->cccheck, "circuits", QAccessible::CheckBox},
      {form->eqcheck, "equations", QAccessible::CheckBox},
      {form->livecheck, "live results", QAccessible::CheckBox},
      {form->PaintBox2, "components", QAccessible::List},
      {form->PaintBox3, "ground", QAccessible::CheckBox},
      {form->PaintBox1, "drawing area", QAccessible::Canvas},
      {form->msglabel, "welcome at the Voltaro", QAccessible::StatusBar},
      {form->Image1, "Voltaro logo", QAccessible::Graphic},
  };
  QAccessibleInterface* window = of(form.get());
  for (const auto& c : controls) {
    SCOPED_TRACE(c.name);
    QAccessibleInterface* i = of(c.widget);
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(name(i), QString::fromLatin1(c.name));
    EXPECT_EQ(i->role(), c.role);
    EXPECT_GE(window->indexOfChild(i), 0);
    EXPECT_EQ(i->parent(), window);
  }
  // The commands name their keys where the caption cannot.
  EXPECT_TRUE(of(form->calcBtn)->text(QAccessible::Description).contains("F5"));
  EXPECT_TRUE(of(form->editBtn)->text(QAccessible::Description).contains("Ctrl+D"));
}

TEST_F(Accessible, PaletteCellsAreNamedCheckedAndFocused) {
  EXPECT_EQ(childNames(form->PaintBox2),
            (std::vector<QString>{"eraser", "wire", "resistor", "voltage source"}));
  editOn();
  chooseTool(3);
  QAccessibleInterface* palette = of(form->PaintBox2);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(palette->child(i)->state().checked, i == 2) << i;
    EXPECT_EQ(palette->child(i)->role(), QAccessible::RadioButton);
  }
  EXPECT_FALSE(of(form->PaintBox3)->state().checked);
  clickGroundCell();
  EXPECT_TRUE(of(form->PaintBox3)->state().checked);
  EXPECT_FALSE(palette->child(2)->state().checked);
  // The keyboard focus on a cell, and where a pointer finds each cell.
  form->Redit->setFocus();
  tab(5);
  key(Qt::Key_Down);
  EXPECT_EQ(palette->focusChild(), palette->child(1));
  EXPECT_TRUE(palette->child(1)->state().focused);
  const QPoint third = form->PaintBox2->mapToGlobal(QPoint(50, 125));
  EXPECT_EQ(palette->childAt(third.x(), third.y()), palette->child(2));
}

// One child per element and per used contact; the results join them while
// they belong to the drawing, and leave with the next change.
TEST_F(Accessible, DrawingAreaTellsTheNetworkAndItsResults) {
  guitest::buildValidNetwork(2);
  Unit1::redrawNetwork();
  const std::vector<QString> plain = {
      "voltage source 1, 10, from contact 1 to contact 2",
      "resistor 2, 1K, from contact 1 to contact 3",
      "resistor 3, 4K, from contact 3 to contact 2",
      "contact 1",
      "contact 2, ground",
      "contact 3",
  };
  EXPECT_EQ(childNames(form->PaintBox1), plain);

  form->calcBtn->click();
  EXPECT_EQ(childNames(form->PaintBox1),
            (std::vector<QString>{
                "voltage source 1, 10, from contact 1 to contact 2, current 2mA from contact 2 "
                "to contact 1",
                "resistor 2, 1K, from contact 1 to contact 3, current 2mA from contact 1 to "
                "contact 3",
                "resistor 3, 4K, from contact 3 to contact 2, current 2mA from contact 3 to "
                "contact 2",
                "contact 1, potential 10V",
                "contact 2, ground, potential 0V",
                "contact 3, potential 8V",
            }));

  // A change: the ground taken off in edit mode; the results are gone.
  editOn();
  clickGroundCell();
  click(104, 96);  // contact 2 at (100, 100)
  ASSERT_EQ(nu::groundContact, 0);
  std::vector<QString> changed = plain;
  changed[4] = "contact 2";
  EXPECT_EQ(childNames(form->PaintBox1), changed);

  // Where a pointer finds them.
  QAccessibleInterface* area = of(form->PaintBox1);
  const QPoint c3 = form->PaintBox1->mapToGlobal(QPoint(400, 300));
  EXPECT_EQ(name(area->childAt(c3.x(), c3.y())), "contact 3");

  // A label reads as drawn (Latin-1 bytes); no numbers while a calculation
  // runs.
  nu::elements[2].text.assign("1k\xb5");
  EXPECT_EQ(Unit1::elementText(2), "resistor 2, 1k\u00b5, from contact 1 to contact 3");
  nu::groundContact = 2;
  form->calcBtn->click();
  Unit1::calculationRunning = true;
  EXPECT_EQ(Unit1::contactText(1), "contact 1");
  Unit1::calculationRunning = false;
  EXPECT_EQ(Unit1::contactText(1), "contact 1, potential 10V");

  // A wire apart from the rest: its contacts have no potential.
  Editor::addElement(nu::ekWire, 700, 500, 800, 500);  // wire 4, contacts 4 and 5
  Unit1::redrawNetwork();
  form->calcBtn->click();
  const std::vector<QString> apart = childNames(form->PaintBox1);
  ASSERT_EQ(apart.size(), 9u);
  EXPECT_EQ(apart[3], "wire 4, from contact 4 to contact 5, current 0A");
  EXPECT_EQ(apart[7], "contact 4, not joined to the ground");
  EXPECT_EQ(apart[8], "contact 5, not joined to the ground");
}

TEST_F(Accessible, DrawingAreaTellsTheKeyboardCursor) {
  guitest::buildValidNetwork(0);
  Unit1::redrawNetwork();
  editOn();
  tabToDrawingArea();
  QAccessibleInterface* area = of(form->PaintBox1);
  ASSERT_EQ(area->childCount(), 7);
  QAccessibleInterface* cursorItem = area->child(6);
  EXPECT_EQ(cursorItem->role(), QAccessible::Cursor);
  EXPECT_EQ(name(cursorItem), "cursor at 500, 380");
  EXPECT_EQ(area->focusChild(), cursorItem);
  key(Qt::Key_PageUp);
  EXPECT_EQ(name(cursorItem), "cursor at 100, 300, on contact 1");
  tool('W');
  space();
  cursorTo(240, 300);
  EXPECT_EQ(name(cursorItem), "cursor at 240, 300, on the middle of resistor 2, element started");
  form->Redit->setFocus();
  EXPECT_EQ(area->childCount(), 6);
}

// The status line reads as its latest message.
TEST_F(Accessible, StatusLineReadsAsItsMessage) {
  form->calcBtn->click();
  EXPECT_EQ(name(of(form->msglabel)), "no elements");
  EXPECT_EQ(of(form->msglabel)->text(QAccessible::Description), "status line");
}

// The results window's table: eight columns with their headings, one row per
// element beside the contacts' rows, each cell's text as painted.
TEST_F(Accessible, ResultsTableCells) {
  guitest::buildValidNetwork(2);
  form->calcBtn->click();
  form->currentBtn->click();
  QAccessibleInterface* table = of(results->PaintBox1);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->role(), QAccessible::Table);
  QAccessibleTableInterface* t = table->tableInterface();
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->columnCount(), 8);
  ASSERT_EQ(t->rowCount(), 3);
  const char* const expected[3][8] = {
      {"1", "voltage", "10", "2", "2mA", "1", "1", "10"},
      {"2", "resistor", "1K", "1", "2mA", "3", "2", "0"},
      {"3", "resistor", "4K", "3", "2mA", "2", "3", "8"},
  };
  const char* const headings[8] = {"el", "type", "value", "ctIn", "current", "ctOut",
                                   "contact", "voltage"};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 8; ++c) {
      SCOPED_TRACE(testing::Message() << "row " << r << " column " << c);
      QAccessibleInterface* cell = t->cellAt(r, c);
      ASSERT_NE(cell, nullptr);
      EXPECT_EQ(name(cell), QString::fromLatin1(expected[r][c]));
      QAccessibleTableCellInterface* ci = cell->tableCellInterface();
      ASSERT_NE(ci, nullptr);
      EXPECT_EQ(ci->rowIndex(), r);
      EXPECT_EQ(ci->columnIndex(), c);
      ASSERT_EQ(ci->columnHeaderCells().size(), 1);
      EXPECT_EQ(name(ci->columnHeaderCells().first()), QString::fromLatin1(headings[c]));
      EXPECT_EQ(t->columnDescription(c), QString::fromLatin1(headings[c]));
    }
  EXPECT_EQ(t->rowDescription(1), "element 2");
  // Cells are where they are painted.
  const QPoint current = results->PaintBox1->mapToGlobal(QPoint(400, 50));
  EXPECT_EQ(table->childAt(current.x(), current.y()), t->cellAt(1, 4));
  // An emptied network leaves no rows.
  nu::clearNetwork();
  form->currentBtn->click();
  EXPECT_EQ(t->rowCount(), 0);
}

// Each row is headed by its numbers: the element's cells by the element's
// number, the contact's by the contact's; a header cell heads no row itself.
// With fewer contacts than elements the last row's contact cells are empty
// and have no header.
TEST_F(Accessible, ResultsTableRowHeaders) {
  guitest::buildValidNetwork(2);
  // Contact 4 between contacts 3 and 2: five elements, four contacts.
  guitest::enterElement(nu::ekResistor, 2000, "2K", 3, 0, 400, 300, 400, 100);
  guitest::enterElement(nu::ekResistor, 3000, "3K", 4, 2, 400, 100, 100, 100);
  form->calcBtn->click();
  form->currentBtn->click();
  QAccessibleTableInterface* t = of(results->PaintBox1)->tableInterface();
  ASSERT_EQ(t->rowCount(), 5);
  EXPECT_EQ(name(t->cellAt(4, 2)), "3K");
  EXPECT_EQ(name(t->cellAt(4, 6)), "");
  EXPECT_EQ(name(t->cellAt(4, 7)), "");
  // Where a cell's one row header stands, as (row, column), or (-1, how
  // many) when it has not exactly one.
  const auto headerOf = [&](int r, int c) {
    const auto headers = t->cellAt(r, c)->tableCellInterface()->rowHeaderCells();
    if (headers.size() != 1) return std::pair(-1, static_cast<int>(headers.size()));
    const QAccessibleTableCellInterface* h = headers.first()->tableCellInterface();
    EXPECT_EQ(headers.first()->role(), QAccessible::RowHeader);
    return std::pair(h->rowIndex(), h->columnIndex());
  };
  const std::pair none(-1, 0);
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 8; ++c) {
      SCOPED_TRACE(testing::Message() << "row " << r << " column " << c);
      const bool heading = c == 0 || (c == 6 && r < 4);
      EXPECT_EQ(t->cellAt(r, c)->role(), heading ? QAccessible::RowHeader : QAccessible::Cell);
      if (heading || (c >= 6 && r == 4))
        EXPECT_EQ(headerOf(r, c), none);
      else
        EXPECT_EQ(headerOf(r, c), std::pair(r, c < 6 ? 0 : 6));
    }
}

// The trace area reads as the picture's caption with its lines as text: the
// loops found so far under their heading ("circuits"), or the matrix
// ("equations").
TEST_F(Accessible, StepTraceReadsAsText) {
  const struct {
    const char* what;
    bool circuits;
    bool withContact4;  // joined by two resistors between contacts 3 and 2
    const char* firstCaption;
    const char* lastCaption;
    std::vector<QString> firstPicture;  // its first lines
    std::vector<QString> lastPicture;   // its lines from the second on
  } kinds[] = {
      {"loops",
       true,
       true,
       "circuit added",
       "circuit added",
       {"nr ct el ct el ct el ct el ct el", "1 (1) 1 (2) 3 (3) 2"},
       {"1 (1) 1 (2) 3 (3) 2", "2 (1) 2 (3) 3 (2) 1", "3 (3) 3 (2) 1 (1) 2",
        "4 (3) 4 (4) 5 (2) 3", "5 (4) 5 (2) 3 (3) 4"}},
      {"matrix",
       false,
       false,
       "equations",
       "matrix normalized",
       {"I1 I2 I3 ="},
       {"1 0 0 = 0.002", "0 1 0 = -0.002", "0 0 1 = -0.002"}},
  };
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.what);
    guitest::buildValidNetwork(2);
    if (k.withContact4) {
      guitest::enterElement(nu::ekResistor, 2000, "2K", 3, 0, 400, 300, 400, 100);
      guitest::enterElement(nu::ekResistor, 3000, "3K", 4, 2, 400, 100, 100, 100);
    }
    form->cccheck->setChecked(k.circuits);
    form->eqcheck->setChecked(!k.circuits);
    QAccessibleInterface* area = of(debug->debugbox);
    std::vector<std::vector<QString>> pictures;
    std::vector<QString> captions;
    guitest::PauseDriver driver;
    driver.action = [&](int) {
      captions.push_back(name(area));
      pictures.push_back(childNames(debug->debugbox));
    };
    form->calcBtn->click();
    ASSERT_FALSE(pictures.empty());
    EXPECT_EQ(captions.front(), k.firstCaption);
    EXPECT_EQ(captions.back(), k.lastCaption);
    const auto lines = [](const std::vector<QString>& picture, std::size_t from, std::size_t n) {
      return std::vector<QString>(picture.begin() + static_cast<std::ptrdiff_t>(from),
                                  picture.begin() + static_cast<std::ptrdiff_t>(from + n));
    };
    ASSERT_GE(pictures.front().size(), k.firstPicture.size());
    EXPECT_EQ(lines(pictures.front(), 0, k.firstPicture.size()), k.firstPicture);
    ASSERT_GT(pictures.back().size(), k.lastPicture.size());
    EXPECT_EQ(lines(pictures.back(), 1, k.lastPicture.size()), k.lastPicture);
  }
}

// Tab visits the value boxes, the three check boxes, the palette, the ground cell
// and the drawing area, in this order and round; Shift+Tab goes back.
TEST_F(Accessible, FocusOrder) {
  const std::vector<QWidget*> order = {form->Redit,     form->Eedit,     form->cccheck,
                                       form->eqcheck,   form->livecheck, form->PaintBox2,
                                       form->PaintBox3, form->PaintBox1, form->Redit};
  form->Redit->setFocus();
  for (std::size_t i = 1; i < order.size(); ++i) {
    tab();
    EXPECT_EQ(form->focusWidget(), order[i]) << i;
    EXPECT_TRUE(of(order[i])->state().focused) << i;
  }
  for (std::size_t i = order.size() - 1; i-- > 0;) {
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(form->focusWidget(), order[i]) << i;
  }
}

}  // namespace
}  // namespace keyboardtest
