// What the window benchmarks share: wires in rows of six, 150 pixels apart,
// each with two contacts of its own, the drawing they edit and repaint; and
// the window shown in edit mode around the benchmarks.
#pragma once

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QPushButton>
#include <cstdint>

#include "Unit1/Unit1.h"
#include "network_unit/network_unit.h"

namespace bench {

inline void drawWireRows(int count) {
  namespace nu = network_unit;
  nu::clearNetwork();
  for (int i = 0; i < count; ++i) {
    nu::TElement p;
    p.kind = nu::ekWire;
    const int x = 50 + (i % 6) * 150;
    const int y = 50 + (i / 6) * 120;
    nu::registerElement(p, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                        static_cast<std::int16_t>(x + 100), static_cast<std::int16_t>(y));
  }
  nu::groundContact = 1;
}

// Shows the window in edit mode (the drawing area takes the pointer) with
// the drawing `build` makes, and runs the benchmarks.
inline void runInEditMode(Unit1::TForm1& form, void (*build)(), int& argc, char** argv) {
  form.show();
  QApplication::processEvents();
  form.editBtn->click();
  build();
  QApplication::processEvents();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}

}  // namespace bench
