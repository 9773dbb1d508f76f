// Equation assembly: current-law rows for the contacts in use, voltage-law
// rows for the loops found.
#include "network_unit/analysis.h"

namespace network_unit {

double equations[MAX_ELEMENTS + 1][MAX_EQUATIONS + 1];
std::uint8_t equationCount = 0;

namespace {

void buildContactElements() {
  for (int c = 0; c <= MAX_CONTACTS; ++c) contactElements[c] = 0;
  for (int e = 1; e <= elementCount; ++e) {
    const std::uint32_t bit = std::uint32_t{1} << e;
    contactElements[elements[e].ctIn] |= bit;
    contactElements[elements[e].ctOut] |= bit;
  }
}

void clearEquations() {
  for (auto& column : equations)
    for (double& entry : column) entry = 0.0;
}

void addCurrentLawRows() {
  equationCount = 0;
  for (int c = 1; c <= MAX_CONTACTS; ++c) {
    const int r = equationCount + 1;
    bool touched = false;
    for (int e = 1; e <= elementCount; ++e) {
      // Assignments, not additions: one entry per element and row.
      if (elements[e].ctIn == c) {
        equations[e][r] = +1.0;
        touched = true;
      }
      if (elements[e].ctOut == c) {
        equations[e][r] = -1.0;
        touched = true;
      }
    }
    if (touched) equationCount = static_cast<std::uint8_t>(r);
  }
}

void addLoopRows() {
  resetLoopSpan();
  for (int b = 1; b <= elementCount; ++b) {
    foundLoop.length = 0;
    if (!findLoop(static_cast<std::uint8_t>(b))) continue;
    traceFoundLoop();
    addFoundLoopRow();
    extendLoopSpanByFoundLoop();
  }
}

}  // namespace

// Sources sit on the right-hand side; their currents are fixed by the
// current-law rows alone.
void addFoundLoopRow() {
  const int r = ++equationCount;
  for (int s = 1; s <= foundLoop.length; ++s) {
    const TLoopStep& step = foundLoop.steps[s];
    const TElement& el = elements[step.element];
    if (el.kind == ekResistor)
      equations[step.element][r] = step.direction * el.value;
    else if (el.kind == ekVoltage)
      equations[0][r] += step.direction * el.value;
  }
}

void buildEquations() {
  buildContactElements();
  clearEquations();
  addCurrentLawRows();
  traceShowWindow();
  traceClear();
  addLoopRows();
  appendSpanningLoops();
  traceHideWindow();
}

}  // namespace network_unit
