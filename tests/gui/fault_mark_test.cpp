// A circuit error names its culprit in the status line and marks it red on
// the drawing until the network changes; a valid calculation's results show
// as tooltips where the elements are drawn.
#include <QCheckBox>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QTextDocument>
#include <QToolTip>

#include "platform/paint_box.h"
#include <functional>

#include "Unit1/fault_mark.h"
#include "Unit1/result_tips.h"
#include "gui/pause_driver.h"
#include "gui/pixels.h"
#include "gui/pointer_fixture.h"

namespace pointertest {
namespace {

constexpr std::uint32_t RED = 0x0000FF;
constexpr std::uint32_t BLACK = 0x000000;
const QString kEllipsis = QStringLiteral("\u2026");

struct FaultMark : Editor {
  void calculate() { form->calcBtn->click(); }
};

TEST_F(FaultMark, CulpritsAreRedInTheirOwnShapes) {
  drawShortedSource();
  calculate();
  EXPECT_EQ(status(), "circuit error: voltage source 1 is shorted by wires 2, 3, 5");
  const QImage marked = base().copy();
  EXPECT_EQ(pixels::diff(view(), marked).count, 0);
  EXPECT_EQ(pixels::diff(screen(), marked).count, 0);

  // Every pixel the mark changes turns red, and each culprit has some.
  Unit1::markedElements = 0;
  const QImage plain = redrawn();
  const std::vector<QPoint> changed = differencesOutside(marked, plain);
  ASSERT_FALSE(changed.empty());
  for (const QPoint& p : changed) {
    ASSERT_EQ(bgr(marked.pixel(p)), RED) << p.x() << "," << p.y();
    ASSERT_EQ(bgr(plain.pixel(p)), BLACK) << p.x() << "," << p.y();
  }
  for (QPoint onFigure : {QPoint(100, 250), QPoint(200, 100), QPoint(300, 200), QPoint(200, 300)})
    EXPECT_EQ(bgr(marked.pixel(onFigure)), RED) << onFigure.x() << "," << onFigure.y();
  // The resistor's lead and body, and the contact dots, stay black.
  for (QPoint black : {QPoint(350, 300), QPoint(380, 300), QPoint(103, 302), QPoint(302, 97)})
    EXPECT_EQ(bgr(marked.pixel(black)), BLACK) << black.x() << "," << black.y();
}

TEST_F(FaultMark, ValidNetworkIsNotMarked) {
  guitest::buildValidNetwork(2);
  Unit1::redrawNetwork();
  calculate();
  EXPECT_EQ(status(), "circuit OK, press VALUES button to show currents and voltages");
  EXPECT_FALSE(Unit1::faultMarkShown());
  const QImage after = base().copy();
  EXPECT_EQ(pixels::diff(after, redrawn()).count, 0);
}

// Each event ends the mark, leaving the drawing as a full redraw of the
// network as it then stands makes it.
TEST_F(FaultMark, EndsWithoutATrace) {
  struct Event {
    const char* name;
    std::function<void(FaultMark&)> run;
  };
  const Event events[] = {
      {"an element drawn",
       [](FaultMark& t) {
         t.editOn();
         t.chooseTool(2);
         t.drag(600, 500, 700, 500);
         ASSERT_EQ(nu::elementCount, 6);
       }},
      {"an element erased",
       [](FaultMark& t) {
         t.editOn();
         t.chooseTool(1);
         t.drag(500, 300, 300, 300);
         ASSERT_EQ(nu::elementCount, 4);
       }},
      {"an element replaced",
       [](FaultMark& t) {
         t.editOn();
         t.chooseTool(2);
         t.drag(500, 300, 300, 300);
         ASSERT_EQ(nu::elements[4].kind, nu::ekWire);
       }},
      {"the ground placed",
       [](FaultMark& t) {
         t.editOn();
         t.clickGroundCell();
         t.click(500, 300);
         ASSERT_NE(nu::groundContact, 0);
       }},
      {"calculated again",
       [](FaultMark& t) {
         nu::elements[2].kind = nu::ekResistor;  // the short becomes 10 ohm
         nu::elements[2].value = 10;
         t.calculate();
         ASSERT_EQ(nu::circuitValid, 1);
       }},
      {"cleared", [](FaultMark& t) { t.discarding([&] { t.form->clearBtn->click(); }); }},
      {"open cancelled",
       [](FaultMark& t) {
         QFileDialog* dialog = t.form->OpenDialog1();
         t.answering(QMessageBox::Discard, [&] { t.form->openBtn->click(); },
                     [dialog] { QTimer::singleShot(0, dialog, [dialog] { dialog->reject(); }); });
       }},
  };
  for (const Event& e : events) {
    SCOPED_TRACE(e.name);
    if (form->editBtn->isChecked()) form->editBtn->click();
    drawShortedSource();
    calculate();
    ASSERT_TRUE(Unit1::faultMarkShown());
    e.run(*this);
    EXPECT_FALSE(Unit1::faultMarkShown());
    const QImage shown = screen();
    const QImage shownView = view().copy();
    const QImage after = base().copy();
    Unit1::markedElements = 0;
    const QImage fresh = redrawn();
    EXPECT_EQ(pixels::diff(after, fresh).count, 0) << pixels::diff(after, fresh).describe();
    EXPECT_EQ(pixels::diff(shownView, fresh).count, 0) << pixels::diff(shownView, fresh).describe();
    EXPECT_EQ(pixels::diff(shown, fresh).count, 0) << pixels::diff(shown, fresh).describe();
  }
}

TEST_F(FaultMark, UndoAndRedoEndIt) {
  drawShortedSource();
  editOn();
  chooseTool(2);
  drag(600, 500, 700, 500);  // a step to undo; the short stays
  move(650, 650);
  for (const char* command : {"undo", "redo"}) {
    SCOPED_TRACE(command);
    calculate();
    ASSERT_TRUE(Unit1::faultMarkShown());
    if (command == std::string("undo"))
      form->undoCommand();
    else
      form->redoCommand();
    EXPECT_EQ(nu::elementCount, command == std::string("undo") ? 5 : 6);
    EXPECT_FALSE(Unit1::faultMarkShown());
    const QImage after = base().copy();
    EXPECT_EQ(pixels::diff(after, redrawn()).count, 0);
  }
}

// A refused edit changes nothing, so the mark stays.
TEST_F(FaultMark, StaysWhileNothingChanges) {
  drawShortedSource();
  calculate();
  editOn();
  chooseTool(1);
  drag(600, 600, 700, 600);  // nothing there to erase
  EXPECT_TRUE(Unit1::faultMarkShown());
  move(200, 100);  // over a marked wire's middle: the hover marker comes and goes
  move(650, 650);
  EXPECT_EQ(bgr(screen().pixel(250, 100)), RED);
}

TEST_F(FaultMark, LongReasonIsShortenedToFitTheStatusLine) {
  // A source closed by a chain of 29 wires and 0-ohm resistors.
  clearDrawing();
  const auto at = [](int k) {
    const int row = (k - 1) / 10, i = (k - 1) % 10;
    return QPoint(50 + 100 * (row % 2 == 0 ? i : 9 - i), 100 + 200 * row);
  };
  addElement(nu::ekVoltage, at(1).x(), at(1).y(), at(2).x(), at(2).y(), 5, "5");
  for (int k = 2; k <= 30; ++k) {
    const QPoint a = at(k), b = at(k == 30 ? 1 : k + 1);
    if (k % 2 == 0)
      addElement(nu::ekWire, a.x(), a.y(), b.x(), b.y());
    else
      addElement(nu::ekResistor, a.x(), a.y(), b.x(), b.y(), 0, "0");
  }
  calculate();
  const QString full = "circuit error: " + QString::fromStdString(nu::circuitFaultReason());
  const QFontMetrics metrics(form->msglabel->font());
  const int width = form->msglabel->contentsRect().width();
  ASSERT_GT(metrics.horizontalAdvance(full), width);
  const QString shown = status();
  EXPECT_LE(metrics.horizontalAdvance(shown), width);
  EXPECT_TRUE(shown.startsWith("circuit error: voltage source 1 is shorted by wires 2, 4, 6, ")) << shown.toStdString();
  EXPECT_TRUE(shown.endsWith(", " + kEllipsis)) << shown.toStdString();
  EXPECT_TRUE(full.startsWith(shown.chopped(kEllipsis.size()))) << shown.toStdString();
  // One more number would not have fitted.
  int listed = -1;  // the source's number is not part of the list
  for (auto it = QRegularExpression("\\d+").globalMatch(shown); it.hasNext(); it.next()) ++listed;
  const QString longer =
      "circuit error: " + QString::fromStdString(nu::circuitFaultText(nu::circuitFault, listed + 1));
  EXPECT_GT(metrics.horizontalAdvance(longer), width) << shown.toStdString() << "\n" << longer.toStdString();
}

// ---- Results as tooltips ----

struct ResultTips : Editor {
  // A 10 V source through 1K, a wire and 4K, 2 mA, with a 5 ohm resistor
  // hanging off contact 4 and a lone wire far away; ground on contact 2.
  void drawNetwork() {
    clearDrawing();
    addElement(nu::ekVoltage, 100, 300, 100, 100, 10, "10");   // 1: contacts 1 (+), 2
    addElement(nu::ekResistor, 100, 300, 400, 300, 1000, "1K");  // 2: 1 -> 3
    addElement(nu::ekWire, 400, 300, 400, 100);                 // 3: 3 -> 4
    addElement(nu::ekResistor, 400, 100, 100, 100, 4000, "4K");  // 4: 4 -> 2
    addElement(nu::ekResistor, 400, 100, 600, 100, 5, "5");     // 5: 4 -> 5
    addElement(nu::ekWire, 700, 500, 800, 500);                 // 6: 6 -> 7
    nu::groundContact = 2;
    Unit1::redrawNetwork();
  }
  void TearDown() override {
    QToolTip::hideText();
    Editor::TearDown();
  }
  // The pointer rests at (x, y) on the drawing area.
  QString rest(int x, int y) {
    QHelpEvent e(QEvent::ToolTip, QPoint(x, y), area()->mapToGlobal(QPoint(x, y)));
    QCoreApplication::sendEvent(area(), &e);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
  }
  static QString shown(const std::string& tip) {
    return platform::TPaintBox::tipText(QString::fromStdString(tip));
  }
};

TEST_F(ResultTips, Texts) {
  drawNetwork();
  form->calcBtn->click();
  ASSERT_EQ(nu::circuitValid, 1);
  struct {
    const char* what;
    std::function<std::string()> tip;
    std::string text;
  } cases[] = {
      {"source", [] { return Unit1::elementTip(1); },
       "element 1: voltage source 10\ncurrent 2mA from contact 2 to contact 1\nvoltage 10V"},
      {"resistor against its drawing", [] { return Unit1::elementTip(2); },
       "element 2: resistor 1K\ncurrent 2mA from contact 1 to contact 3\nvoltage 2V\npower 4mW"},
      {"wire", [] { return Unit1::elementTip(3); },
       "element 3: wire\ncurrent 2mA from contact 3 to contact 4\nvoltage 0V"},
      {"resistor along its drawing", [] { return Unit1::elementTip(4); },
       "element 4: resistor 4K\ncurrent 2mA from contact 4 to contact 2\nvoltage 8V\npower 16mW"},
      {"zero current", [] { return Unit1::elementTip(5); },
       "element 5: resistor 5\ncurrent 0A\nvoltage 0V\npower 0W"},
      {"ground contact", [] { return Unit1::contactTip(2); }, "contact 2\npotential 0V"},
      {"contact", [] { return Unit1::contactTip(1); }, "contact 1\npotential 10V"},
      {"unknown potential", [] { return Unit1::contactTip(6); }, "contact 6\nnot joined to the ground"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.tip(), c.text) << c.what;

  nu::elements[5].value = 6;  // the network changes
  EXPECT_EQ(Unit1::elementTip(2), "element 2: resistor 1K\nresults out of date: press calculate");
  EXPECT_EQ(Unit1::contactTip(3), "contact 3\nresults out of date: press calculate");
}

TEST_F(ResultTips, ShownWhereThePointerRestsWithoutATrace) {
  drawNetwork();
  EXPECT_EQ(rest(250, 300), "") << "no calculation yet";
  form->calcBtn->click();
  const QImage before = screen();

  EXPECT_EQ(rest(250, 300), shown(Unit1::elementTip(2)));  // element 2's middle
  EXPECT_EQ(rest(268, 288), shown(Unit1::elementTip(2)));  // edge of the pick spot
  EXPECT_EQ(rest(405, 305), shown(Unit1::contactTip(3)));
  platform::TRect spot;
  EXPECT_EQ(Unit1::tipAt(250, 600, spot), "") << "empty paper";
  EXPECT_EQ(Unit1::tipAt(270, 300, spot), "") << "beyond the pick spot";

  editOn();
  move(250, 300);
  EXPECT_EQ(rest(250, 300), shown(Unit1::elementTip(2)));
  move(250, 600);  // the hover marker goes with the next move
  move(250, 610);
  EXPECT_EQ(pixels::diff(screen(), before).count, 0);

  // Drawing a new element puts every tip out of date.
  chooseTool(2);
  drag(600, 600, 700, 600);
  EXPECT_EQ(rest(250, 300), shown("element 2: resistor 1K\nresults out of date: press calculate"));
}

// While a calculation runs (here paused in the step trace) the matrix is
// being rebuilt: no numbers until it ends, then those of the new one.
TEST_F(ResultTips, CalculatingWhileACalculationRuns) {
  drawNetwork();
  form->calcBtn->click();
  const std::string done = Unit1::elementTip(2);
  guitest::PauseDriver driver;
  int paused = 0;
  driver.action = [&](int) {
    EXPECT_EQ(rest(250, 300), shown("element 2: resistor 1K\ncalculating\u2026"));
    EXPECT_EQ(Unit1::contactTip(3), "contact 3\ncalculating\u2026");
    ++paused;
  };
  form->cccheck->setChecked(true);
  form->eqcheck->setChecked(true);
  form->calcBtn->click();
  EXPECT_GT(paused, 1);
  EXPECT_EQ(rest(250, 300), shown(done));
}

// After clear and undo back to the network calculated, its results hold
// again, potentials included (clear emptied the potentials).
TEST_F(ResultTips, BackAfterClearAndUndo) {
  drawNetwork();
  form->calcBtn->click();
  const std::string element = Unit1::elementTip(2), contact = Unit1::contactTip(1);
  ASSERT_EQ(contact, "contact 1\npotential 10V");
  discarding([&] { form->clearBtn->click(); });
  ASSERT_EQ(nu::elementCount, 0);
  form->undoCommand();
  ASSERT_EQ(nu::elementCount, 6);
  EXPECT_EQ(Unit1::elementTip(2), element);
  EXPECT_EQ(rest(100, 300), shown(contact));
}

// Numbers as the results window writes them: exponent form where "#0.###"
// runs long, and a power beyond the doubles as more than the largest.
TEST_F(ResultTips, NumbersAsTheResultsWindowWritesThem) {
  clearDrawing();
  addElement(nu::ekVoltage, 100, 300, 100, 100, 1e300, "1E300");  // 1: contacts 1 (+), 2
  addElement(nu::ekResistor, 100, 300, 400, 300, 1e-8, "10n");   // 2: 1 -> 3
  addElement(nu::ekWire, 400, 300, 100, 100);                    // 3: 3 -> 2
  nu::groundContact = 2;
  form->calcBtn->click();
  ASSERT_EQ(nu::circuitValid, 1);
  EXPECT_EQ(Unit1::elementTip(1),
            "element 1: voltage source 1E300\ncurrent 1E308A from contact 2 to contact 1\nvoltage 1E300V");
  EXPECT_EQ(Unit1::elementTip(2),
            "element 2: resistor 10n\ncurrent 1E308A from contact 1 to contact 3\nvoltage 1E300V\n"
            "power >1.79769313486232E308W");
  EXPECT_EQ(Unit1::contactTip(1), "contact 1\npotential 1E300V");
}

// A label reads as the drawing shows it: Latin-1, markup characters as
// typed, line breaks (which the drawing writes as nothing) left out; and
// every line of the tip stays whole, as tall as the same tip with a plain
// label and at least as wide.
TEST_F(ResultTips, LabelsAsDrawnEveryLineWhole) {
  struct {
    const char* label;
    const char* shownAs;
  } cases[] = {
      {"<b>&1", "<b>&1"},
      {"&amp;", "&amp;"},
      {"1\t2\n3\r", "1\t23"},
      {"\xe9\xb5\xd7", "\u00e9\u00b5\u00d7"},
  };
  const auto tipLabel = [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == "qtooltip_label" && w->isVisible()) return static_cast<QLabel*>(w);
    return static_cast<QLabel*>(nullptr);
  };
  for (const auto& c : cases) {
    drawNetwork();
    nu::elements[2].text.assign(c.label);
    form->calcBtn->click();
    const std::string rest_of_tip = "\ncurrent 2mA from contact 1 to contact 3\nvoltage 2V\npower 4mW";
    EXPECT_EQ(Unit1::elementTip(2), "element 2: resistor " + std::string(c.shownAs) + rest_of_tip) << c.label;
    rest(250, 300);
    QLabel* tip = tipLabel();
    ASSERT_NE(tip, nullptr) << c.label;
    const QSize size = tip->sizeHint();
    QToolTip::hideText();
    nu::elements[2].text.assign("x");
    form->calcBtn->click();
    rest(250, 300);
    QLabel* plain = tipLabel();
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(size.height(), plain->sizeHint().height()) << c.label;
    EXPECT_GE(size.width(), plain->sizeHint().width()) << c.label;
    QToolTip::hideText();
  }
}

TEST_F(ResultTips, NoneAfterAnInvalidCalculation) {
  drawNetwork();
  addElement(nu::ekWire, 100, 300, 50, 200);  // these two short the source
  addElement(nu::ekWire, 50, 200, 100, 100);
  form->calcBtn->click();
  ASSERT_EQ(nu::circuitValid, 0);
  platform::TRect spot;
  EXPECT_EQ(Unit1::tipAt(250, 300, spot), "");
}

}  // namespace
}  // namespace pointertest

// Tooltips are plain text: a label from a file that looks like markup is
// shown as typed, and ordinary text goes unwrapped, line by line.
TEST(TipText, MarkupInALabelIsShownAsTyped) {
  const QString plain = "element 1: resistor 1K\nvoltage 1V";
  EXPECT_EQ(platform::TPaintBox::tipText(plain), plain);
  const QString marked = platform::TPaintBox::tipText("element 1: resistor <b>1K\nvoltage 1V");
  EXPECT_TRUE(marked.contains("&lt;b&gt;1K")) << marked.toStdString();
}
