// The cost of keeping the recovery file: one pointer release that adds an
// element to a network of 29, without and with the recovery file kept,
// beside a full redraw of that network. CPU time of the whole process, so
// the writer's own thread counts too. ReleaseOnDisk also waits until the
// file is on disk: its CPU time is the whole price of one change, its wall
// time how long the disk takes (the window does not wait for it).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPushButton>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "Unit1/Unit1.h"
#include "bench/window_bench.h"
#include "Unit1/layers.h"
#include "Unit1/palette.h"
#include "Unit1/pointer_editing.h"
#include "history_unit/history_unit.h"
#include "network_unit/network_unit.h"
#include "recovery_unit/recovery_unit.h"

namespace {

namespace nu = network_unit;
using Unit1::Form1;

// 29 wires in rows of six; the 30th is what each release adds.
void buildNetwork() {
  bench::drawWireRows(nu::MAX_ELEMENTS - 1);
  history_unit::history.clear();
  Unit1::redrawNetwork();
}

std::string scratch;

void keepRecovery(bool on) {
  if (on)
    recovery_unit::keeper.start(scratch + "/bench.recovery", nullptr);
  else
    recovery_unit::keeper.stop();
}

// Press, drag and release a wire in free space: registered as element 30
// with two new contacts, drawn into the base layer, one history step.
void release(benchmark::State& state, bool recovery, bool onDisk) {
  keepRecovery(recovery);
  Unit1::selectedTool = nu::ekWire;
  for (auto _ : state) {
    state.PauseTiming();
    history_unit::history.undo();  // the last release's element goes again
    Form1->PaintBox1MouseDown(Qt::LeftButton, 300, 700);
    Form1->PaintBox1MouseMove(Qt::LeftButton, 450, 700);
    QApplication::processEvents();
    state.ResumeTiming();
    Form1->PaintBox1MouseUp(Qt::LeftButton, 450, 700);
    QApplication::processEvents();  // the window paints what the release showed
    if (onDisk) recovery_unit::keeper.flush();
    if (nu::elementCount != nu::MAX_ELEMENTS) {
      state.SkipWithError("the release registered nothing");
      break;
    }
  }
  recovery_unit::keeper.flush();
  keepRecovery(false);
  history_unit::history.undo();
  Unit1::redrawNetwork();
}

void BM_Release(benchmark::State& state) { release(state, state.range(0) != 0, false); }
void BM_ReleaseOnDisk(benchmark::State& state) { release(state, true, true); }

void BM_RedrawNetwork(benchmark::State& state) {
  for (auto _ : state) {
    Unit1::redrawNetwork();
    QApplication::processEvents();
  }
}

BENCHMARK(BM_Release)->ArgName("recovery")->Arg(0)->Arg(1)->MeasureProcessCPUTime();
BENCHMARK(BM_ReleaseOnDisk)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_RedrawNetwork)->MeasureProcessCPUTime();

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  scratch = (std::filesystem::temp_directory_path() / ("voltaro-bench-" + std::to_string(::getpid()))).string();
  std::filesystem::create_directories(scratch);
  QApplication app(argc, argv);
  Unit1::TForm1 form;
  bench::runInEditMode(form, buildNetwork, argc, argv);
  recovery_unit::keeper.stop();
  std::filesystem::remove_all(scratch);
  return 0;
}
