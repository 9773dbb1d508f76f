// The live results: the release of a drag that adds the 30th element with
// "live results" ticked (registration, calculation, annotation layout and
// the full redraw), and one pointer move while dragging, each beside a full
// redraw of the same 30-element network with the box unticked. The move is
// timed for the pointer benchmark's drag (a resistor 150 by 50 pixels) with
// the box ticked, and for the release's own drag (the grid's longest
// diagonal) ticked and unticked. Argument 0 times the handlers alone; 1
// also lets the window paint.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <cstdio>
#include <cstdlib>

#include "Unit1/Unit1.h"
#include "Unit1/layers.h"
#include "Unit1/live_results.h"
#include "Unit1/palette.h"
#include "Unit1/pointer_editing.h"
#include "network_unit/network_unit.h"

namespace {

namespace nu = network_unit;
using Unit1::Form1;

constexpr int COLUMNS = 6;
int columnX(int c) { return 100 + 150 * c; }
int rowY(int r) { return 100 + 250 * r; }

void add(std::uint8_t kind, double value, const char* text, int x1, int y1, int x2, int y2) {
  nu::TElement p;
  p.kind = kind;
  p.value = value;
  p.text.assign(text);
  for (int c = 1; c <= nu::MAX_CONTACTS; ++c) {
    if (!nu::contacts[c].used) continue;
    if (nu::contacts[c].x == x1 && nu::contacts[c].y == y1) p.ctIn = static_cast<std::uint8_t>(c);
    if (nu::contacts[c].x == x2 && nu::contacts[c].y == y2) p.ctOut = static_cast<std::uint8_t>(c);
  }
  nu::registerElement(p, static_cast<std::int16_t>(x1), static_cast<std::int16_t>(y1),
                      static_cast<std::int16_t>(x2), static_cast<std::int16_t>(y2));
}

// 29 elements on a grid of three rows of six contacts: a 10 V source, 1K
// resistors along the rows and down the columns, two diagonals; the ground
// at the source's foot. The release adds a third diagonal.
void buildNetwork() {
  nu::clearNetwork();
  add(nu::ekVoltage, 10, "10", columnX(0), rowY(0), columnX(0), rowY(1));
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c + 1 < COLUMNS; ++c)
      add(nu::ekResistor, 1000, "1K", columnX(c), rowY(r), columnX(c + 1), rowY(r));
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < COLUMNS; ++c)
      if (r != 0 || c != 0) add(nu::ekResistor, 1000, "1K", columnX(c), rowY(r), columnX(c), rowY(r + 1));
  add(nu::ekResistor, 2200, "2K2", columnX(1), rowY(0), columnX(2), rowY(1));
  add(nu::ekResistor, 2200, "2K2", columnX(3), rowY(1), columnX(4), rowY(2));
  nu::groundContact = 2;  // the source's second end
}

void paintIfAsked(const benchmark::State& state) {
  if (state.range(0) != 0) QApplication::processEvents();
}

void showLive(bool on) {
  Unit1::showLiveResults(on);
  QApplication::processEvents();
}

// A drag and the 10-pixel step its timed moves go across and back.
struct Drag {
  int fromX, fromY, toX, toY, stepX, stepY;
};
// The release's drag: the third diagonal, from contact to contact, moved
// across its own slope.
constexpr Drag DIAGONAL{550, 100, 700, 350, -10, 10};
// The drag gui_pointer_bench times, a resistor of 150 by 50 pixels moved
// as there, here from a contact across the annotated middle row.
constexpr Drag POINTER_BENCH_DRAG{250, 350, 400, 400, 10, -10};

// The press and the moves of a drag, up to its release.
void pressAndDrag(const Drag& d) {
  Form1->PaintBox1MouseMove(Qt::NoButton, d.fromX, d.fromY);
  Form1->PaintBox1MouseDown(Qt::LeftButton, d.fromX, d.fromY);
  Form1->PaintBox1MouseMove(Qt::LeftButton, (d.fromX + d.toX) / 2, (d.fromY + d.toY) / 2);
  Form1->PaintBox1MouseMove(Qt::LeftButton, d.toX, d.toY);
}

void BM_RedrawUnticked(benchmark::State& state) {
  showLive(false);
  for (auto _ : state) {
    Unit1::redrawNetwork();
    paintIfAsked(state);
  }
}

void BM_ReleaseTicked(benchmark::State& state) {
  showLive(true);
  for (auto _ : state) {
    state.PauseTiming();
    pressAndDrag(DIAGONAL);
    QApplication::processEvents();
    state.ResumeTiming();
    Form1->PaintBox1MouseUp(Qt::LeftButton, DIAGONAL.toX, DIAGONAL.toY);
    paintIfAsked(state);
    state.PauseTiming();
    if (nu::elementCount != nu::MAX_ELEMENTS) state.SkipWithError("the release added no element");
    Form1->undoCommand();
    QApplication::processEvents();
    state.ResumeTiming();
  }
  showLive(false);
}

// One move of a drag, with the box ticked or not: the annotations are in
// the base layer, so the box should add nothing to a move.
void moveDragging(benchmark::State& state, const Drag& d, bool ticked) {
  showLive(ticked);
  pressAndDrag(d);
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    Form1->PaintBox1MouseMove(Qt::LeftButton, flip ? d.toX : d.toX + d.stepX, flip ? d.toY : d.toY + d.stepY);
    paintIfAsked(state);
  }
  Form1->PaintBox1MouseUp(Qt::LeftButton, d.toX, d.toY);
  if (nu::elementCount != nu::MAX_ELEMENTS) state.SkipWithError("the release added no element");
  Form1->undoCommand();
  showLive(false);
}

void BM_MoveDraggingTicked(benchmark::State& state) { moveDragging(state, POINTER_BENCH_DRAG, true); }
void BM_MoveDiagonalTicked(benchmark::State& state) { moveDragging(state, DIAGONAL, true); }
void BM_MoveDiagonalUnticked(benchmark::State& state) { moveDragging(state, DIAGONAL, false); }

BENCHMARK(BM_RedrawUnticked)->Arg(0)->Arg(1);
BENCHMARK(BM_ReleaseTicked)->Arg(0)->Arg(1);
BENCHMARK(BM_MoveDraggingTicked)->Arg(0)->Arg(1);
BENCHMARK(BM_MoveDiagonalTicked)->Arg(0)->Arg(1);
BENCHMARK(BM_MoveDiagonalUnticked)->Arg(0)->Arg(1);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  Unit1::TForm1 form;
  form.show();
  QApplication::processEvents();
  form.editBtn->click();  // edit mode: the drawing area takes the pointer
  form.PaintBox2MouseDown(Qt::LeftButton, 50, 2 * 50 + 25);  // the resistor tool
  form.Redit->setText(QStringLiteral("1K"));
  Unit1::resistorValue = 1000;
  Unit1::resistorValueOk = true;
  buildNetwork();
  Unit1::redrawNetwork();
  showLive(true);
  if (!Unit1::liveLayoutValid() || nu::elementCount != nu::MAX_ELEMENTS - 1) {
    std::fprintf(stderr, "the benchmark network is not a valid one of 29 elements\n");
    return 1;
  }
  QApplication::processEvents();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
