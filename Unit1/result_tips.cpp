#include "Unit1/result_tips.h"

#include <cfloat>
#include <cmath>

#include "Unit1/Unit1.h"
#include "Unit1/live_results.h"
#include "Unit1/pointer_editing.h"
#include "network_unit/label_text.h"
#include "network_unit/network_unit.h"
#include "platform/number_format.h"

namespace Unit1 {

namespace nu = network_unit;

namespace {

const char* const kOutOfDate = "results out of date: press calculate";
const char* const kCalculating = "calculating\u2026";

// "#0.###" as the results window writes it, or, where that runs long (a
// huge value has hundreds of digits), the exponent form the results window
// falls back on. A power of a finite current through a finite resistance
// can lie beyond the doubles: it reads as more than the largest one.
std::string number(double value) {
  if (!std::isfinite(value)) return (value < 0 ? "<-" : ">") + platform::formatExponent(DBL_MAX);
  const std::string fixed = platform::formatFixed3(value);
  return fixed.size() <= 12 ? fixed : platform::formatExponent(value);
}

// A current or a power scaled as the results window scales currents.
std::string scaled(double value, const char* const (&units)[3]) {
  const platform::ScaledCurrent s = platform::scaledCurrent(value, units);
  return number(s.magnitude) + s.unit;
}

std::string voltText(double v) { return number(v) + "V"; }

// What a tip can tell beyond the name: a calculation that is running has
// no results yet (a paused one is rebuilding the matrix), and results of
// another network are out of date.
const char* noResults() {
  if (calculationRunning) return kCalculating;
  if (!nu::networkUnchangedSinceCalculation()) return kOutOfDate;
  return nullptr;
}

}  // namespace

std::string kindText(std::uint8_t kind) {
  switch (kind) {
    case nu::ekWire: return "wire";
    case nu::ekResistor: return "resistor";
    case nu::ekVoltage: return "voltage source";
    default: return "element";  // only a damaged file brings such a kind
  }
}

std::string labelAsDrawn(const nu::TElement& el) {
  // The drawing writes a label on one line: line breaks in it show as
  // nothing there, so they are nothing here.
  std::string label;
  for (const char c : el.text.str())
    if (c != '\n' && c != '\r') label += c;
  return nu::latin1ToUtf8(label);
}

std::string elementTip(std::uint8_t e) {
  const nu::TElement& el = nu::elements[e];
  std::string tip = "element ";
  tip += std::to_string(e);
  tip += ": ";
  tip += kindText(el.kind);
  if (el.text.length > 0) {
    tip += ' ';
    tip += labelAsDrawn(el);
  }
  if (const char* none = noResults()) return tip + "\n" + none;

  // A current of 0 or more flows from ctOut to ctIn.
  const double current = nu::equations[0][e];
  tip += "\ncurrent " + scaled(current, platform::CURRENT_UNITS);
  if (current != 0.0) {
    const bool forward = current > 0.0;
    tip += " from contact " + std::to_string(forward ? el.ctOut : el.ctIn) + " to contact " +
           std::to_string(forward ? el.ctIn : el.ctOut);
  }
  switch (el.kind) {
    case nu::ekResistor:
      tip += "\nvoltage " + voltText(std::fabs(current * el.value));
      tip += "\npower " + scaled(current * current * el.value, platform::POWER_UNITS);
      break;
    case nu::ekVoltage:
      tip += "\nvoltage " + voltText(el.value);
      break;
    default:
      tip += "\nvoltage " + voltText(0.0);
      break;
  }
  return tip;
}

std::string contactTip(std::uint8_t c) {
  std::string tip = "contact " + std::to_string(c);
  if (const char* none = noResults()) return tip + "\n" + none;
  const nu::TPotential& p = nu::calculatedPotential(c);
  return tip + (p.known ? "\npotential " + voltText(p.voltage) : "\nnot joined to the ground");
}

std::string tipAt(int x, int y, platform::TRect& spot) {
  // Only a valid calculation has results to show or to call out of date;
  // the live results name the culprits of an invalid one. A calculation
  // running is told wherever there is something to tell.
  if (!nu::circuitValid && !calculationRunning) return liveFaultTip(x, y, spot);
  std::uint8_t c = 0;
  std::int16_t cx = static_cast<std::int16_t>(x), cy = static_cast<std::int16_t>(y);
  if (findContactNear(c, cx, cy)) {
    spot = platform::TRect(cx - 9, cy - 9, cx + 10, cy + 10);
    return contactTip(c);
  }
  if (const std::uint8_t e = elementNear(x, y)) {
    std::int16_t x1, y1, x2, y2;
    nu::elementEnds(e, x1, y1, x2, y2);
    const int mx = (x1 + x2) / 2;
    const int my = (y1 + y2) / 2;
    spot = platform::TRect(mx - PICK_RANGE + 1, my - PICK_RANGE + 1, mx + PICK_RANGE,
                           my + PICK_RANGE);
    return elementTip(e);
  }
  return {};
}

}  // namespace Unit1
