// Cost of one pointer-move-sized update of the drawing area against a full
// redraw of a full network (30 elements, 60 contacts, a ground).
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstdlib>

#include "Unit1/layers.h"
#include "Unit1/symbols.h"
#include "network_unit/network_unit.h"

namespace nu = network_unit;

namespace {

// 30 resistors and sources on a 6 x 5 grid of cells, each with contacts of
// its own: 60 used contacts.
void fullNetwork() {
  nu::clearNetwork();
  for (int e = 1; e <= nu::MAX_ELEMENTS; ++e) {
    const int col = (e - 1) % 6, row = (e - 1) / 6;
    const int x = 40 + col * 160, y = 60 + row * 140;
    const int in = 2 * e - 1, out = 2 * e;
    nu::contacts[in] = {1, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
    nu::contacts[out] = {1, static_cast<std::int16_t>(x + 120), static_cast<std::int16_t>(y + 40 * (e % 3))};
    nu::TElement& el = nu::elements[e];
    el.kind = e % 2 ? nu::ekResistor : nu::ekVoltage;
    el.ctIn = static_cast<std::uint8_t>(in);
    el.ctOut = static_cast<std::uint8_t>(out);
    el.text.assign(e % 2 ? "4K7" : "12");
  }
  nu::elementCount = nu::MAX_ELEMENTS;
  nu::groundContact = 1;
}

struct Setup {
  Setup() {
    Unit1::createBitmaps(1001, 761, 100);
    fullNetwork();
    Unit1::redrawNetwork();
  }
  ~Setup() { Unit1::freeBitmaps(); }
};

// restore the previous overlay, draw the dragged resistor into the view
// layer, show the union: what a pointer move costs.
void BM_PointerMoveUpdate(benchmark::State& state) {
  Setup s;
  Unit1::targetBitmap = Unit1::viewBitmap;
  std::int16_t x = 400;
  for (auto _ : state) {
    Unit1::restoreView();
    x = static_cast<std::int16_t>(x == 400 ? 403 : 400);
    Unit1::drawSymbol(nu::ekResistor, 300, 300, x, 340);
    Unit1::addRestoreRect(Unit1::lastRect);
    Unit1::addShowRect(Unit1::lastRect);
    Unit1::showView();
  }
}
BENCHMARK(BM_PointerMoveUpdate)->Unit(benchmark::kMicrosecond);

void BM_RedrawNetwork(benchmark::State& state) {
  Setup s;
  for (auto _ : state) Unit1::redrawNetwork();
}
BENCHMARK(BM_RedrawNetwork)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication app(argc, argv);  // fonts need an application
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
