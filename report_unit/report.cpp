/*
 * Runs the solver on the global network tables, then copies tables and results into a TReport that
 * stays valid when they change. calculate() goes first and its result is handed to
 * collectReport(), which takes currents and potentials only from a valid circuit.
 */
#include "report_unit/report.h"

#include <charconv>

#include "network_unit/network_unit.h"

namespace report_unit {

namespace nu = network_unit;

bool calculate() {
  if (nu::elementCount == 0) return false;
  nu::stepTrace = 0;
  nu::buildEquations();
  nu::stepTrace = 0;
  nu::solveEquations();
  return true;
}

TReport collectReport(bool calculated) {
  TReport r;
  // A refused calculation leaves circuitValid untouched, so it is not consulted then.
  r.valid = calculated && nu::circuitValid != 0;
  if (!calculated)
    r.reason = NO_ELEMENTS;
  else if (!r.valid)
    r.reason = nu::circuitFaultReason();
  for (int e = 1; e <= nu::elementCount; ++e) {
    const nu::TElement& el = nu::elements[e];
    TElementReport er;
    er.element = e;
    er.kind = el.kind;
    er.ctIn = el.ctIn;
    er.ctOut = el.ctOut;
    er.value = el.value;
    er.label = el.text.str();
    if (r.valid) {
      er.current = nu::equations[0][e];
      // As the results window names them: a current of 0 counts as forward.
      const bool forward = er.current >= 0.0;
      // With ctIn 1 and ctOut 2, a current of -0.5 gives from 1 and to 2. In an invalid report
      // both stay 0.
      er.from = forward ? el.ctOut : el.ctIn;
      er.to = forward ? el.ctIn : el.ctOut;
    }
    r.elements.push_back(er);
  }
  for (int c = 1; c <= nu::MAX_CONTACTS; ++c) {
    if (!nu::contacts[c].used) continue;
    TContactReport cr;
    cr.contact = c;
    cr.x = nu::contacts[c].x;
    cr.y = nu::contacts[c].y;
    cr.known = r.valid && nu::potentials[c].known != 0;
    if (cr.known) cr.potential = nu::potentials[c].voltage;
    r.contacts.push_back(cr);
  }
  return r;
}

std::string kindName(std::uint8_t kind) {
  switch (kind) {
    case nu::ekWire: return "wire";
    case nu::ekResistor: return "resistor";
    case nu::ekVoltage: return "voltage source";
    default: return "kind " + std::to_string(kind);
  }
}

std::string exactNumber(double value) {
  char buf[40];
  // The shortest form of a double takes at most 24 characters, so buf cannot overflow. No
  // terminating null is written; r.ptr marks the end.
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, r.ptr);
}

}  // namespace report_unit
