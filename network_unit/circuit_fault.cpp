// The reason behind a "circuit error": the loop of zero-impedance elements
// that decides the verdict, or the element whose value is most extreme when
// the answer is not finite or not consistent without such a loop.
#include <cmath>
#include <limits>
#include <string>

#include "network_unit/analysis.h"

namespace network_unit {

TCircuitFault circuitFault;

namespace {

const char* const kEllipsis = "\u2026";

bool zeroImpedance(const TElement& el) { return !(el.kind == ekResistor && el.value != 0.0); }

// Searches the forest of zero-impedance elements accepted so far for the
// path from contact `from` to contact `to`; marks its elements in `onPath`.
// The forest has no cycles, so the path, when there is one, is unique.
bool forestPath(const bool accepted[], int from, int to, int cameBy, bool onPath[]) {
  if (from == to) return true;
  for (int e = 1; e <= elementCount; ++e) {
    if (!accepted[e] || e == cameBy) continue;
    const TElement& el = elements[e];
    int next = 0;
    if (el.ctIn == from) next = el.ctOut;
    else if (el.ctOut == from) next = el.ctIn;
    else continue;
    if (forestPath(accepted, next, to, e, onPath)) {
      onPath[e] = true;
      return true;
    }
  }
  return false;
}

// The loop the validity test stumbles on first: elements are taken in
// increasing number, and the first zero-impedance element whose ends are
// already joined by earlier ones closes it. False when there is none.
bool firstZeroImpedanceLoop(bool inLoop[]) {
  bool accepted[MAX_ELEMENTS + 1] = {};
  for (int e = 1; e <= elementCount; ++e) {
    if (!zeroImpedance(elements[e])) continue;
    for (int k = 0; k <= MAX_ELEMENTS; ++k) inLoop[k] = false;
    if (forestPath(accepted, elements[e].ctIn, elements[e].ctOut, 0, inLoop)) {
      inLoop[e] = true;
      return true;
    }
    accepted[e] = true;
  }
  return false;
}

// How far a value lies from 1 on a logarithmic scale; a zero counts as
// ordinary, anything not finite as the most extreme of all.
double extremeness(double v) {
  if (v == 0.0) return 0.0;
  if (!std::isfinite(v)) return std::numeric_limits<double>::infinity();
  return std::fabs(std::log(std::fabs(v)));
}

void add(TCircuitFault& f, int e) {
  f.elements[f.count] = static_cast<std::uint8_t>(e);
  f.kinds[f.count] = elements[e].kind;
  ++f.count;
}

TCircuitFault faultOfTables() {
  TCircuitFault f;
  if (circuitValid || elementCount == 0) return f;
  bool inLoop[MAX_ELEMENTS + 1] = {};
  if (firstZeroImpedanceLoop(inLoop)) {
    int sources = 0;
    for (int e = 1; e <= elementCount; ++e) {
      if (!inLoop[e]) continue;
      add(f, e);
      if (elements[e].kind == ekVoltage) ++sources;
    }
    f.kind = sources == 0   ? TFaultKind::loopWithoutResistance
             : sources == 1 ? TFaultKind::sourceShorted
             : sources == 2 ? TFaultKind::sourcesInParallel
                            : TFaultKind::sourcesInLoop;
    return f;
  }
  int worst = 1;
  for (int e = 2; e <= elementCount; ++e)
    if (extremeness(elements[e].value) > extremeness(elements[worst].value)) worst = e;
  f.kind = TFaultKind::valuesTooFarApart;
  add(f, worst);
  return f;
}

// Element numbers of one kind, cut after `budget` numbers in all.
struct ListWriter {
  int budget;
  bool cut = false;
  std::string text;

  void group(const TCircuitFault& f, std::uint8_t kind, const char* one, const char* many,
             int skip) {
    int size = 0;
    for (int i = 0; i < f.count; ++i)
      if (f.kinds[i] == kind && i != skip) ++size;
    if (size == 0 || cut) return;
    if (budget == 0) {  // a later group: the list so far ends in the ellipsis
      text += ", ";
      text += kEllipsis;
      cut = true;
      return;
    }
    if (!text.empty()) text += " and ";
    text += size == 1 ? one : many;
    bool first = true;
    for (int i = 0; i < f.count; ++i) {
      if (f.kinds[i] != kind || i == skip) continue;
      if (budget == 0) {
        text += first ? " " : ", ";
        text += kEllipsis;
        cut = true;
        return;
      }
      text += first ? " " : ", ";
      text += std::to_string(f.elements[i]);
      first = false;
      --budget;
    }
  }
};

int firstOfKind(const TCircuitFault& f, std::uint8_t kind) {
  for (int i = 0; i < f.count; ++i)
    if (f.kinds[i] == kind) return i;
  return -1;
}

}  // namespace

void recordCircuitFault() { circuitFault = faultOfTables(); }

std::string circuitFaultText(const TCircuitFault& f, int listed) {
  if (listed < 1) listed = 1;
  ListWriter list{listed, false, {}};
  switch (f.kind) {
    case TFaultKind::none:
      return {};
    case TFaultKind::sourceShorted: {
      const int source = firstOfKind(f, ekVoltage);
      list.group(f, ekWire, "wire", "wires", source);
      list.group(f, ekResistor, "resistor", "resistors", source);
      // Only a damaged file brings a source whose two ends are one contact.
      if (list.text.empty()) return "voltage source " + std::to_string(f.elements[source]) + " is shorted";
      return "voltage source " + std::to_string(f.elements[source]) + " is shorted by " + list.text;
    }
    case TFaultKind::sourcesInParallel: {
      std::string names;
      for (int i = 0; i < f.count; ++i) {
        if (f.kinds[i] != ekVoltage) continue;
        names += names.empty() ? "" : " and ";
        names += std::to_string(f.elements[i]);
      }
      return "voltage sources " + names + " are in parallel";
    }
    case TFaultKind::sourcesInLoop:
      list.group(f, ekVoltage, "voltage source", "voltage sources", -1);
      return list.text + " form a loop";
    case TFaultKind::loopWithoutResistance:
      list.group(f, ekWire, "wire", "wires", -1);
      list.group(f, ekResistor, "resistor", "resistors", -1);
      return list.text + (f.count == 1 ? " forms" : " form") + " a loop with no resistance";
    case TFaultKind::valuesTooFarApart:
      return "the values are too far apart to compute (element " +
             std::to_string(f.elements[0]) + ")";
  }
  return {};
}

std::string circuitFaultReason() { return circuitFaultText(circuitFault); }

}  // namespace network_unit
