// Contact potentials, spread outwards from the ground along the elements.
#include "network_unit/network_unit.h"

namespace network_unit {

namespace {

// Makes one end known from the other; false when nothing was learnt.
bool spreadAcross(int e) {
  const TElement& el = elements[e];
  TPotential& in = potentials[el.ctIn];
  TPotential& out = potentials[el.ctOut];
  const double current = equations[0][e];
  bool changed = false;
  if (in.known && !out.known) {
    if (el.kind == ekResistor)
      out.voltage = current * el.value + in.voltage;
    else if (el.kind == ekVoltage)
      out.voltage = in.voltage - el.value;
    else
      out.voltage = in.voltage;
    out.known = 1;
    changed = true;
  }
  if (out.known && !in.known) {
    if (el.kind == ekResistor)
      in.voltage = out.voltage - current * el.value;
    else if (el.kind == ekVoltage)
      in.voltage = out.voltage + el.value;
    else
      in.voltage = out.voltage;
    in.known = 1;
    changed = true;
  }
  return changed;
}

}  // namespace

void computePotentials() {
  // clearPotential for every contact, without a call each.
  for (int k = 1; k <= MAX_CONTACTS; ++k) potentials[k] = TPotential{};
  if (!circuitValid || groundContact == 0) return;
  potentials[groundContact].known = 1;
  potentials[groundContact].voltage = 0.0;
  bool changed = true;
  while (changed) {
    changed = false;
    for (int e = 1; e <= elementCount; ++e) changed = spreadAcross(e) || changed;
  }
}

}  // namespace network_unit
