// One pointer move on the drawing area in each editor state, over a network
// of 30 elements, beside a full redraw of that network. Argument 0 times
// the handler alone; 1 also lets the window paint what the handler showed.
// With --scale=N the window is on a screen scaled by N (the desktop at
// N x 100 %), so the layers hold N x N pixels per logical pixel.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Unit1/Unit1.h"
#include "bench/window_bench.h"
#include "Unit1/layers.h"
#include "Unit1/palette.h"
#include "Unit1/pointer_editing.h"
#include "network_unit/network_unit.h"

namespace {

namespace nu = network_unit;
using Unit1::Form1;

// 30 wires in five rows of six; all 60 contacts in use.
void buildNetwork() {
  bench::drawWireRows(nu::MAX_ELEMENTS);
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

// Takes --scale=N out of the arguments; 1 without it.
int takeScale(int& argc, char** argv) {
  int scale = 1;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--scale=", 8) == 0)
      scale = std::atoi(argv[i] + 8);
    else
      argv[kept++] = argv[i];
  }
  argc = kept;
  return scale;
}

// An offscreen screen of 1920 x 1080 logical pixels at the given scale.
void useScaledScreen(int scale) {
  const QString config = QDir::temp().filePath(QStringLiteral("voltaro-bench-screen.json"));
  QFile f(config);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
  const std::string json = "{\"screens\":[{\"name\":\"bench\",\"x\":0,\"y\":0,\"width\":" +
                           std::to_string(1920 * scale) + ",\"height\":" + std::to_string(1080 * scale) +
                           ",\"logicalDpi\":96,\"logicalBaseDpi\":96,\"dpr\":" +
                           std::to_string(scale) + "}]}";
  f.write(json.c_str());
  f.close();
  setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config.toStdString()).c_str(), 1);
}

}  // namespace

int main(int argc, char** argv) {
  const int scale = takeScale(argc, argv);
  if (scale > 1)
    useScaledScreen(scale);
  else if (!std::getenv("QT_QPA_PLATFORM"))
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
  QApplication app(argc, argv);
  Unit1::TForm1 form;
  if (Unit1::baseBitmap->scale() != scale) {
    std::fprintf(stderr, "the layers have scale %d, not %d\n", Unit1::baseBitmap->scale(), scale);
    return 1;
  }
  bench::runInEditMode(form, buildNetwork, argc, argv);
  return 0;
}
