// Wires in rows of six, 150 pixels apart, each with two contacts of its
// own: the drawing the window benchmarks edit and repaint.
#pragma once

#include <cstdint>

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

}  // namespace bench
