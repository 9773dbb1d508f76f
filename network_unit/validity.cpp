// Whether a calculation has exactly one consistent set of currents.
#include <cmath>

#include "network_unit/analysis.h"

namespace network_unit {

namespace {

bool hasImpedance(const TElement& el) {
  return el.kind == ekResistor && el.value != 0.0;
}

}  // namespace

// A loop of wires, sources and 0-ohm resistors either contradicts itself
// (its source voltages do not cancel) or lets an undetermined current
// circulate; without one the currents are unique and consistent.
bool zeroImpedanceLoopFree() {
  std::uint8_t root[MAX_CONTACTS + 1];
  for (int c = 0; c <= MAX_CONTACTS; ++c) root[c] = static_cast<std::uint8_t>(c);
  auto find = [&root](std::uint8_t c) {
    while (root[c] != c) c = root[c] = root[root[c]];
    return c;
  };
  for (int e = 1; e <= elementCount; ++e) {
    if (hasImpedance(elements[e])) continue;
    const std::uint8_t a = find(elements[e].ctIn);
    const std::uint8_t b = find(elements[e].ctOut);
    if (a == b) return false;
    root[a] = b;
  }
  return true;
}

bool currentsFinite() {
  for (int e = 1; e <= elementCount; ++e)
    if (!std::isfinite(equations[0][e])) return false;
  return true;
}

bool potentialsFinite() {
  for (int c = 1; c <= MAX_CONTACTS; ++c)
    if (potentials[c].known && !std::isfinite(potentials[c].voltage)) return false;
  return true;
}

}  // namespace network_unit
