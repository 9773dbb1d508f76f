// Equation assembly: current-law rows for the contacts in use, voltage-law
// rows for the loops found.
#include <bit>

#include "network_unit/analysis.h"

namespace network_unit {

double equations[MAX_ELEMENTS + 1][MAX_EQUATIONS + 1];
std::uint8_t equationCount = 0;

namespace {

void buildContactElements() {
  for (int c = 0; c <= MAX_CONTACTS; ++c) {
    contactElements[c] = 0;
    contactNeighbours[c] = 0;
  }
  for (int e = 1; e <= elementCount; ++e) {
    const std::uint32_t bit = std::uint32_t{1} << e;
    const std::uint8_t in = elements[e].ctIn;
    const std::uint8_t out = elements[e].ctOut;
    contactElements[in] |= bit;
    contactElements[out] |= bit;
    contactNeighbours[in] |= std::uint64_t{1} << out;
    contactNeighbours[out] |= std::uint64_t{1} << in;
  }
}

void clearEquations() {
  for (auto& column : equations)
    for (double& entry : column) entry = 0.0;
}

// The elements on each contact come from its element set, in element order.
void addCurrentLawRows() {
  equationCount = 0;
  for (int c = 1; c <= MAX_CONTACTS; ++c) {
    if (contactElements[c] == 0) continue;
    const int r = ++equationCount;
    for (std::uint32_t set = contactElements[c]; set; set &= set - 1) {
      const int e = std::countr_zero(set);
      // Assignments, not additions: one entry per element and row.
      if (elements[e].ctIn == c) equations[e][r] = +1.0;
      if (elements[e].ctOut == c) equations[e][r] = -1.0;
    }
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

// A loop with no resistance on it and sources that cancel exactly would
// give the row 0 = 0.
bool loopRowIsZero(const TLoop& loop) {
  double sum = 0.0;
  double lost = 0.0;
  for (int s = 1; s <= loop.length; ++s) {
    const TLoopStep& step = loop.steps[s];
    const TElement& el = elements[step.element];
    if (el.kind == ekResistor && el.value != 0.0) return false;
    if (el.kind == ekVoltage) {
      double stepLost = 0.0;
      twoSum(sum, step.direction * el.value, sum, stepLost);
      lost += stepLost;
    }
  }
  return sum == 0.0 && lost == 0.0;
}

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
