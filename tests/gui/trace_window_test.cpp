// The step-trace window: its pictures, stop texts and keys, its size and
// place, and a calculation that waits in it while the main window refuses
// every command that would change what the calculation reads.
#include <QCheckBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <cstring>
#include <string>

#include "Unit1/layers.h"
#include "network/network_builder.h"
#include "pause_driver.h"
#include "platform/canvas.h"
#include "platform/paint_box.h"
#include "window_fixture.h"

using namespace guitest;
using debug_unit::debugform;

namespace {

const QString LOOP_STOP = "STOP: circuit added  :   <space> to continue, <ESC> to exit";

QString matrixStop(const char* caption) {
  return QString("STOP: %1 :   <space> to continue, <ESC> to exit").arg(caption);
}

constexpr std::uint32_t LIGHT_YELLOW = 0x80FFFF;

// Rightmost black pixel in columns [x0, x1) of rows [y0, y1), or -1.
int inkRight(const QImage& img, int x0, int x1, int y0, int y1) {
  for (int x = x1 - 1; x >= x0; --x)
    for (int y = y0; y < y1; ++y)
      if (bgr(img.pixel(x, y)) == 0) return x;
  return -1;
}

// A text right-aligned against x in band k ends just left of x.
void expectTextAgainst(const QImage& img, int k, int x, const char* what) {
  const int ink = inkRight(img, x - 20, x + 10, 25 * k, 25 * k + 25);
  EXPECT_GE(ink, x - 4) << what << " against " << x << " in band " << k;
  EXPECT_LT(ink, x) << what << " against " << x << " in band " << k;
}

// The worked example: a 10 V source (1 -> 2) and a 5 ohm resistor (2 -> 1).
void workedExample() {
  testnet::setNetwork({{testnet::V, 1, 2, 10.0}, {testnet::R, 2, 1, 5.0}});
}

struct Result {
  std::uint8_t valid;
  double currents[network_unit::MAX_ELEMENTS + 1];
  network_unit::TPotential potentials[network_unit::MAX_CONTACTS + 1];
};

Result lastResult() {
  Result r{};
  r.valid = network_unit::circuitValid;
  for (int e = 1; e <= network_unit::elementCount; ++e) r.currents[e] = network_unit::equations[0][e];
  for (int k = 1; k <= network_unit::MAX_CONTACTS; ++k) r.potentials[k] = network_unit::potentials[k];
  return r;
}

void expectSameResult(const Result& a, const Result& b) {
  EXPECT_EQ(a.valid, b.valid);
  for (int e = 1; e <= network_unit::elementCount; ++e)
    EXPECT_EQ(a.currents[e], b.currents[e]) << "element " << e;
  for (int k = 1; k <= network_unit::MAX_CONTACTS; ++k) {
    EXPECT_EQ(a.potentials[k].known, b.potentials[k].known) << "contact " << k;
    EXPECT_EQ(a.potentials[k].voltage, b.potentials[k].voltage) << "contact " << k;
  }
}

// Counts the trace window's appearances.
class ShowCounter : public QObject {
 public:
  int shows = 0, hides = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Show) ++shows;
    if (e->type() == QEvent::Hide) ++hides;
    return false;
  }
};

// Records the file dialogs asked for, so a command that gets through
// shows up instead of blocking the test in a modal dialog.
struct NoDialogs : io_unit::FileDialogs {
  int asked = 0;
  std::string chooseSavePath() override { return ++asked, std::string(); }
  std::string chooseOpenPath() override { return ++asked, std::string(); }
  void showStatus(const std::string&) override {}
};

struct TraceWindow : Windows {
  PauseDriver driver;
  NoDialogs dialogs;

  void SetUp() override {
    Windows::SetUp();
    io_unit::installFileDialogs(&dialogs);
  }

  void trace(bool circuits, bool equations) {
    form->cccheck->setChecked(circuits);
    form->eqcheck->setChecked(equations);
  }

  std::vector<QString> stopTexts() const {
    std::vector<QString> t;
    for (const TracePause& p : driver.pauses) t.push_back(p.text);
    return t;
  }
};

const std::vector<QString> ELIMINATION_STOPS = {
    matrixStop("equations"), matrixStop("Gauss-Jordan sweep down"),
    matrixStop("Gauss-Jordan sweep down"), matrixStop("Gauss-Jordan sweep up"),
    matrixStop("matrix normalized")};

TEST_F(TraceWindow, WorkedExampleStepsThroughLoopsAndEliminationOnSpace) {
  workedExample();
  testnet::calculate();
  const Result untraced = lastResult();
  trace(true, true);
  form->calcBtn->click();

  std::vector<QString> expected = {LOOP_STOP, LOOP_STOP};
  expected.insert(expected.end(), ELIMINATION_STOPS.begin(), ELIMINATION_STOPS.end());
  EXPECT_EQ(stopTexts(), expected);
  for (const TracePause& p : driver.pauses) EXPECT_TRUE(p.visible) << p.text.toStdString();
  EXPECT_EQ(driver.pauses[0].traceRow, 1);
  EXPECT_EQ(driver.pauses[1].traceRow, 2);

  // Loop rows: yellow, then white, under one heading.
  const QImage& first = driver.pauses[0].picture;
  ASSERT_EQ(first.width(), 300);  // 60 * 2 + 200 - 20
  EXPECT_EQ(bgr(first.pixel(298, 27)), LIGHT_YELLOW);
  EXPECT_EQ(bgr(first.pixel(298, 52)), 0xFFFFFFu);
  expectTextAgainst(first, 0, 40, "nr");
  expectTextAgainst(first, 1, 40, "row number");
  const QImage& second = driver.pauses[1].picture;
  EXPECT_EQ(bgr(second.pixel(298, 27)), LIGHT_YELLOW);
  EXPECT_EQ(bgr(second.pixel(298, 52)), 0xFFFFFFu);
  EXPECT_EQ(inkRight(second, 0, 300, 75, 100), -1);  // nothing below row 2

  // Matrix pictures: odd rows on yellow, four rows and nothing below.
  const QImage& matrix = driver.pauses[2].picture;
  for (int r = 1; r <= 4; ++r)
    EXPECT_EQ(bgr(matrix.pixel(298, 25 * r + 2)), r % 2 ? LIGHT_YELLOW : 0xFFFFFFu) << r;
  EXPECT_EQ(inkRight(matrix, 0, 300, 125, 881), -1);
  expectTextAgainst(matrix, 0, 60, "I1");
  expectTextAgainst(matrix, 0, 120, "I2");
  expectTextAgainst(matrix, 3, 280, "right-hand side 10");
  expectTextAgainst(matrix, 3, 120, "5");

  EXPECT_FALSE(debugform->isVisible());
  EXPECT_EQ(debug_unit::traceWaiting, 0);
  EXPECT_EQ(status(), "circuit OK, press VALUES button to show currents and voltages");
  expectSameResult(lastResult(), untraced);
  EXPECT_EQ(network_unit::equations[0][1], 2.0);
}

// A text alone on white, drawn as every canvas text of the program is: the
// font height counts the whole cell.
QImage textOnWhite(QSize size, int cellHeight, const char* text, int rightEdge) {
  platform::TBitmap b(size.width(), size.height());
  platform::TCanvas& c = b.canvas();
  c.brush.color = platform::WHITE;
  c.brush.style = platform::TBrushStyle::Solid;
  c.fillRect(platform::TRect(0, 0, size.width(), size.height()));
  c.font.name = "arial";
  c.font.height = cellHeight;
  c.brush.style = platform::TBrushStyle::Clear;
  c.textOut(rightEdge - c.textWidth(text), 0, text);
  c.release();
  return b.image().copy();
}

// Loop texts are 18 and matrix texts 16 pixels high, read as the height of
// the text's cell like the drawing's labels and the results table.
TEST_F(TraceWindow, TextsAreSizedByTheirCellHeight) {
  workedExample();
  trace(true, true);
  form->calcBtn->click();
  ASSERT_EQ(driver.pauses.size(), 7u);
  // The first heading of each picture, clear of its neighbours.
  const QSize corner(50, 25);
  EXPECT_EQ(driver.pauses[0].picture.copy(QRect(QPoint(0, 0), corner)),
            textOnWhite(corner, 18, "nr", 40));
  const QSize matrixCorner(64, 25);
  EXPECT_EQ(driver.pauses[2].picture.copy(QRect(QPoint(0, 0), matrixCorner)),
            textOnWhite(matrixCorner, 16, "I1", 60));
}

TEST_F(TraceWindow, LoopRowsShowContactsAndElementsUnderOnePairPerElement) {
  // A ring of three (a loop of 3 steps) and two resistors with loose ends.
  testnet::setNetwork({{testnet::V, 1, 2, 9.0},
                       {testnet::R, 2, 3, 3.0},
                       {testnet::R, 3, 1, 6.0},
                       {testnet::R, 4, 5, 1.0},
                       {testnet::R, 6, 7, 1.0}});
  trace(true, false);
  driver.action = [](int) { pressSpace(); };
  form->calcBtn->click();

  ASSERT_EQ(driver.pauses.size(), 3u);
  const QImage& img = driver.pauses[0].picture;
  ASSERT_EQ(img.width(), 60 * 5 + 200 - 20);
  for (int i = 1; i <= 5; ++i) {
    expectTextAgainst(img, 0, 80 * i, "ct");
    expectTextAgainst(img, 0, 80 * i + 40, "el");
  }
  // Row 1: (1) 1 (2) 2 (3) 3 and nothing beyond the third step.
  for (int s = 1; s <= 3; ++s) {
    expectTextAgainst(img, 1, 80 * s, "(contact)");
    expectTextAgainst(img, 1, 80 * s + 40, "element");
  }
  EXPECT_EQ(inkRight(img, 80 * 3 + 41, img.width(), 25, 50), -1);
  // The third row lies on yellow again, under no new heading.
  const QImage& third = driver.pauses[2].picture;
  EXPECT_EQ(bgr(third.pixel(img.width() - 2, 77)), LIGHT_YELLOW);
  EXPECT_EQ(driver.pauses[2].traceRow, 3);
}

// Esc and the close box both end tracing for the loop phase only.
TEST_F(TraceWindow, StoppingDuringTheLoopsTracesTheEliminationFromItsStart) {
  for (const bool closeBox : {false, true}) {
    SCOPED_TRACE(closeBox ? "close box" : "Esc");
    driver.pauses.clear();
    workedExample();
    trace(true, true);
    bool hiddenAtOnce = false;
    driver.action = [&](int i) {
      if (i != 0) return;
      if (closeBox)
        debugform->close();
      else
        pressEsc();
      hiddenAtOnce = !debugform->isVisible() && network_unit::stepTrace == 0 &&
                     debug_unit::traceWaiting == 0;
    };
    form->calcBtn->click();
    EXPECT_TRUE(hiddenAtOnce);
    std::vector<QString> expected = {LOOP_STOP};
    expected.insert(expected.end(), ELIMINATION_STOPS.begin(), ELIMINATION_STOPS.end());
    EXPECT_EQ(stopTexts(), expected);
    EXPECT_TRUE(driver.pauses[1].visible);  // shown anew for the elimination
    EXPECT_EQ(status(), "circuit OK, press VALUES button to show currents and voltages");
  }
}

TEST_F(TraceWindow, PausedCalculationRefusesEveryCommandButRepaints) {
  workedExample();
  testnet::calculate();
  const Result untraced = lastResult();
  form->editBtn->click();
  press(form->PaintBox2, 50, 75);  // the wire cell
  ASSERT_EQ(Unit1::editMode, 3);
  ASSERT_EQ(Unit1::selectedTool, 2);
  form->Redit->setText("4K7");
  form->msglabel->setText("before");
  form->setWindowTitle("Voltaro:before");

  trace(true, true);
  const auto elementsBefore = std::vector<char>(
      reinterpret_cast<const char*>(network_unit::elements),
      reinterpret_cast<const char*>(network_unit::elements) + sizeof network_unit::elements);
  bool tried = false;
  driver.action = [&](int i) {
    if (i != 0) return;
    form->clearBtn->click();
    form->clearBtnClick();
    form->openBtn->click();
    form->editBtnClick(form->openBtn);
    form->editBtn->click();
    form->editBtnClick(form->editBtn);
    form->SpeedButton1->click();
    // A second calculation would pause as well: none may start.
    form->calcBtn->click();
    form->calcBtnClick();
    form->currentBtn->click();
    form->currentBtnClick();
    press(form->PaintBox2, 50, 125);  // the resistor cell
    press(form->PaintBox3, 50, 25);   // the ground
    typeText(form->Redit, "12");
    // A drag across the drawing area with the wire tool.
    const auto mouse = [&](QEvent::Type t, int x, int y, Qt::MouseButtons held) {
      const QPointF p(x, y);
      QMouseEvent e(t, p, form->PaintBox1->mapToGlobal(p),
                    t == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
      QCoreApplication::sendEvent(form->PaintBox1, &e);
    };
    mouse(QEvent::MouseButtonPress, 100, 100, Qt::LeftButton);
    mouse(QEvent::MouseMove, 200, 100, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, 300, 100, Qt::NoButton);

    EXPECT_EQ(network_unit::elementCount, 2);
    EXPECT_EQ(std::memcmp(elementsBefore.data(), network_unit::elements, elementsBefore.size()), 0);
    EXPECT_EQ(Unit1::editMode, 3);
    EXPECT_TRUE(form->editBtn->isChecked());
    EXPECT_FALSE(form->openBtn->isChecked());
    EXPECT_FALSE(form->SpeedButton1->isChecked());
    EXPECT_EQ(Unit1::selectedTool, 2);
    EXPECT_FALSE(Unit1::groundToolSelected);
    EXPECT_EQ(form->Redit->text(), "4K7");
    EXPECT_EQ(dialogs.asked, 0);
    EXPECT_FALSE(results->isVisible());
    EXPECT_EQ(status(), "before");
    EXPECT_EQ(form->windowTitle(), "Voltaro:before");
    EXPECT_EQ(driver.pauses.size(), 1u);
    // The drawing area still paints.
    const QImage shown = form->PaintBox1->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown, Unit1::viewBitmap->image());
    tried = true;
    EXPECT_FALSE(form->calcBtn->isEnabled());  // shown disabled meanwhile
  };
  form->calcBtn->click();
  EXPECT_TRUE(tried);
  EXPECT_EQ(driver.pauses.size(), 7u);
  EXPECT_EQ(status(), "circuit OK, press VALUES button to show currents and voltages");
  expectSameResult(lastResult(), untraced);
  EXPECT_TRUE(form->calcBtn->isEnabled());
  EXPECT_TRUE(form->Redit->isEnabled());
  discarding([&] { form->clearBtn->click(); });  // and the commands work again
  EXPECT_EQ(network_unit::elementCount, 0);
}

TEST_F(TraceWindow, ClosingTheMainWindowEndsThePauseAndTheCalculation) {
  workedExample();
  testnet::calculate();
  const Result untraced = lastResult();
  form->msglabel->setText("before");
  trace(true, true);
  driver.action = [&](int i) {
    if (i == 0) discarding([&] { form->close(); });
  };
  form->calcBtn->click();
  EXPECT_EQ(driver.pauses.size(), 1u);
  EXPECT_FALSE(debugform->isVisible());
  EXPECT_EQ(network_unit::stepTrace, 0);
  EXPECT_EQ(debug_unit::traceWaiting, 0);
  EXPECT_FALSE(Unit1::calculationRunning);
  EXPECT_EQ(status(), "before");  // nothing more is written to the window
  expectSameResult(lastResult(), untraced);
}

// As in the program: the calculation starts from the application's event
// loop, and closing the main window during a pause ends that loop.
TEST_F(TraceWindow, ClosingTheMainWindowDuringAPauseEndsTheProgramLoop) {
  workedExample();
  form->msglabel->setText("before");
  trace(true, true);
  driver.action = [&](int i) {
    if (i == 0) discarding([&] { form->close(); });
  };
  QTimer::singleShot(0, form.get(), [&] { form->calcBtn->click(); });
  // Should the loop not end, fail instead of hanging.
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(1); });
  watchdog.start(60000);
  EXPECT_EQ(QApplication::exec(), 0);
  watchdog.stop();
  EXPECT_EQ(driver.pauses.size(), 1u);
  EXPECT_FALSE(Unit1::calculationRunning);
  EXPECT_EQ(status(), "before");
}

TEST_F(TraceWindow, OneElementWithoutLoopsShowsANarrowWhiteWindowWithoutPausing) {
  testnet::setNetwork({{testnet::R, 1, 2, 100.0}});
  trace(true, false);
  ShowCounter counter;
  debugform->installEventFilter(&counter);
  form->calcBtn->click();
  debugform->removeEventFilter(&counter);

  EXPECT_TRUE(driver.pauses.empty());
  EXPECT_EQ(counter.shows, 1);
  EXPECT_EQ(counter.hides, 1);
  EXPECT_FALSE(debugform->isVisible());
  const QRect outer = debugform->frameGeometry();
  EXPECT_EQ(outer.width(), 260);
  EXPECT_EQ(outer.x(), 1920 - 260 - 10);
  EXPECT_EQ(outer.y(), 10);
  EXPECT_EQ(debugform->height(), 957);
  EXPECT_EQ(debugform->debugscroll->geometry(), QRect(8, 16, 240, 881));
  EXPECT_EQ(QRect(debugform->debugbox->mapTo(debugform, QPoint(0, 0)), debugform->debugbox->size()),
            QRect(8, 16, 240, 881));
  EXPECT_EQ(debugform->Label1->geometry(), QRect(8, 920, 240, 25));
  const QImage& img = debugform->traceImage();
  ASSERT_EQ(img.size(), QSize(240, 881));
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      ASSERT_EQ(bgr(img.pixel(x, y)), 0xFFFFFFu) << x << "," << y;
}

// Thirty elements in a ring: the window would be 2000 pixels wide and the
// matrix has 60 rows. The window keeps to the screen with its stop line,
// and the trace area scrolls to every row and column of the matrix.
TEST_F(TraceWindow, LargeMatrixScrollsInAWindowThatKeepsToTheScreen) {
  std::vector<testnet::Spec> ring{{testnet::V, 1, 2, 10.0}};
  for (std::uint8_t c = 2; c <= 30; ++c)
    ring.push_back({testnet::R, c, static_cast<std::uint8_t>(c % 30 + 1), 100.0});
  testnet::setNetwork(ring, 1);
  trace(false, true);
  bool checked = false;
  driver.action = [&](int i) {
    if (i != 0) return;
    checked = true;
    const QRect screen(0, 0, 1920, 1080);
    const QRect outer = debugform->frameGeometry();
    EXPECT_TRUE(screen.contains(outer)) << outer.x() << "," << outer.y() << " "
                                        << outer.width() << "x" << outer.height();
    EXPECT_EQ(outer.width(), 1920);
    EXPECT_EQ(outer.top(), 10);
    // The stop line lies in the window, below the trace area.
    const QRect stop = debugform->Label1->geometry();
    EXPECT_TRUE(debugform->rect().contains(stop));
    EXPECT_GE(stop.top(), debugform->debugscroll->geometry().bottom());
    EXPECT_EQ(debugform->Label1->text(), matrixStop("equations"));

    // Scrolled to its far corner, the area shows the picture's last row
    // and the right-hand sides.
    const int rows = network_unit::equationCount;
    ASSERT_EQ(rows, 60);
    const QImage& picture = debugform->traceImage();
    ASSERT_GE(picture.width(), 60 * 30 + 180);
    ASSERT_GE(picture.height(), 25 * (rows + 1));
    expectTextAgainst(picture, rows, 60 * 30 + 160, "last right-hand side");
    expectTextAgainst(picture, rows, 60 * 30, "last row, last column");
    QScrollArea* area = debugform->debugscroll;
    area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum());
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    const QSize seen = area->viewport()->size();
    const QImage shown =
        area->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown, picture.copy(QRect(QPoint(picture.width() - seen.width(),
                                               picture.height() - seen.height()),
                                        seen)));
    pressEsc();  // the rest of the elimination runs untraced
  };
  form->calcBtn->click();
  EXPECT_TRUE(checked);
}

TEST_F(TraceWindow, NothingIsDrawnOrAwaitedWhileTracingIsOff) {
  workedExample();
  testnet::calculate();
  const QImage before = debugform->traceImage().copy();
  debug_unit::traceRow = 5;
  network_unit::stepTrace = 0;
  network_unit::foundLoop.length = 2;
  debug_unit::clearTrace();
  debug_unit::traceLoop();
  debug_unit::traceMatrix("equations");
  debug_unit::tracePause("circuit added ");
  EXPECT_EQ(debug_unit::traceRow, 5);
  EXPECT_TRUE(driver.pauses.empty());
  EXPECT_EQ(debugform->traceImage(), before);
  EXPECT_FALSE(debugform->isVisible());
}

// The window keeps its last picture: a repaint shows it again. The
// screenshot of a matrix goes to the test output for a look.
TEST_F(TraceWindow, RepaintShowsTheKeptMatrixPicture) {
  testnet::setNetwork({{testnet::V, 1, 2, 1.0}, {testnet::R, 2, 3, 3.0}, {testnet::R, 3, 1, 6.0}});
  trace(false, true);
  QImage repainted, kept;
  driver.action = [&](int i) {
    if (i == 1) {  // the first sweep
      // The pictures fit: the trace area has its full size, no scroll bars.
      EXPECT_EQ(debugform->debugscroll->viewport()->size(), QSize(60 * 3 + 180, 881));
      debugform->repaint();
      repainted = debugform->debugbox->grab().toImage().convertToFormat(QImage::Format_RGB32);
      kept = debugform->traceImage().copy();
    }
    if (debugform->Label1->text() == matrixStop("matrix normalized")) {
      EXPECT_TRUE(debugform->grab().save(outputPath("trace_matrix.png")));
    }
  };
  form->calcBtn->click();
  ASSERT_FALSE(kept.isNull());
  EXPECT_EQ(repainted, kept);
  EXPECT_EQ(driver.pauses[1].text, matrixStop("Gauss-Jordan sweep down"));
}

}  // namespace
