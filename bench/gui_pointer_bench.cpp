// One pointer move on the drawing area in each editor state, over a network
// of 30 elements, beside a full redraw of that network. Argument 0 times
// the handler alone; 1 also lets the window paint what the handler showed.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPushButton>
#include <cstdlib>

#include "Unit1/Unit1.h"
#include "Unit1/layers.h"
#include "Unit1/palette.h"
#include "Unit1/pointer_editing.h"
#include "network_unit/network_unit.h"

namespace {

namespace nu = network_unit;
using Unit1::Form1;

// 30 wires in five rows of six; all 60 contacts in use.
void buildNetwork() {
  nu::clearNetwork();
  for (int i = 0; i < nu::MAX_ELEMENTS; ++i) {
    nu::TElement p;
    p.kind = nu::ekWire;
    const int x = 50 + (i % 6) * 150;
    const int y = 50 + (i / 6) * 120;
    nu::registerElement(p, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                        static_cast<std::int16_t>(x + 100), static_cast<std::int16_t>(y));
  }
  nu::groundContact = 1;
  Unit1::redrawNetwork();
}

void paintIfAsked(const benchmark::State& state) {
  if (state.range(0) != 0) QApplication::processEvents();
}

void move(int x, int y) { Form1->PaintBox1MouseMove(Qt::NoButton, x, y); }

// Idle, between a point by the last contact (snap square) and empty space
// (every contact and element looked at).
void BM_MoveIdle(benchmark::State& state) {
  Unit1::selectedTool = nu::ekWire;
  bool flip = false;
  for (auto _ : state) {
    Unit1::editorState = Unit1::esIdle;
    flip = !flip;
    if (flip)
      move(904, 528);  // contact 60 at (900, 530)
    else
      move(500, 700);
    paintIfAsked(state);
  }
}

// The first move after a press: the element appears.
void BM_MovePressed(benchmark::State& state) {
  Unit1::selectedTool = nu::ekResistor;
  for (auto _ : state) {
    Unit1::editorState = Unit1::esPressed;
    Unit1::startX = 300;
    Unit1::startY = 650;
    move(450, 700);
    paintIfAsked(state);
  }
}

// Dragging a resistor: the old one is erased, the new one drawn.
void BM_MoveDragging(benchmark::State& state) {
  Unit1::selectedTool = nu::ekResistor;
  Unit1::editorState = Unit1::esDragging;
  Unit1::startX = 300;
  Unit1::startY = 650;
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    move(flip ? 450 : 460, flip ? 700 : 690);
    paintIfAsked(state);
  }
  Unit1::editorState = Unit1::esIdle;
}

// Over an element's middle: only the element search.
void BM_MoveOverElement(benchmark::State& state) {
  Unit1::selectedTool = nu::ekWire;
  Unit1::editorState = Unit1::esIdle;
  move(850, 530);  // middle of element 30
  for (auto _ : state) {
    move(851, 531);
    paintIfAsked(state);
  }
  Unit1::editorState = Unit1::esIdle;
}

void BM_MovePicked(benchmark::State& state) {
  for (auto _ : state) {
    Unit1::editorState = Unit1::esPicked;
    move(500, 700);
    paintIfAsked(state);
  }
  Unit1::editorState = Unit1::esIdle;
}

void BM_MoveGroundTool(benchmark::State& state) {
  Unit1::selectedTool = 0;
  Unit1::groundToolSelected = true;
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    if (flip)
      move(904, 528);
    else
      move(500, 700);
    paintIfAsked(state);
  }
  Unit1::groundToolSelected = false;
}

void BM_RedrawNetwork(benchmark::State& state) {
  for (auto _ : state) {
    Unit1::redrawNetwork();
    paintIfAsked(state);
  }
}

BENCHMARK(BM_MoveIdle)->Arg(0)->Arg(1);
BENCHMARK(BM_MovePressed)->Arg(0)->Arg(1);
BENCHMARK(BM_MoveDragging)->Arg(0)->Arg(1);
BENCHMARK(BM_MoveOverElement)->Arg(0)->Arg(1);
BENCHMARK(BM_MovePicked)->Arg(0)->Arg(1);
BENCHMARK(BM_MoveGroundTool)->Arg(0)->Arg(1);
BENCHMARK(BM_RedrawNetwork)->Arg(0)->Arg(1);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  Unit1::TForm1 form;
  form.show();
  QApplication::processEvents();
  form.editBtn->click();  // edit mode: the drawing area takes the pointer
  buildNetwork();
  QApplication::processEvents();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
