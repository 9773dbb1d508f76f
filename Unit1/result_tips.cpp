#include "Unit1/result_tips.h"

#include <cmath>

#include "Unit1/live_results.h"
#include "Unit1/pointer_editing.h"
#include "network_unit/network_unit.h"
#include "platform/number_format.h"

namespace Unit1 {

namespace nu = network_unit;

namespace {

const char* const kOutOfDate = "results out of date: press calculate";

std::string kindText(std::uint8_t kind) {
  switch (kind) {
    case nu::ekWire: return "wire";
    case nu::ekResistor: return "resistor";
    case nu::ekVoltage: return "voltage source";
    default: return "element";  // only a damaged file brings such a kind
  }
}

// Like the results window's currents: W, mW or uW, scaled at most twice.
std::string powerText(double power) {
  const platform::ScaledCurrent s = platform::scaledCurrent(power, platform::POWER_UNITS);
  return platform::formatFixed3(s.magnitude) + s.unit;
}

std::string voltText(double v) { return platform::formatFixed3(v) + "V"; }

bool resultsCurrent() { return nu::networkUnchangedSinceCalculation(); }

}  // namespace

std::string elementTip(std::uint8_t e) {
  const nu::TElement& el = nu::elements[e];
  std::string tip = "element ";
  tip += std::to_string(e);
  tip += ": ";
  tip += kindText(el.kind);
  if (el.text.length > 0) {
    tip += ' ';
    tip += el.text.str();
  }
  if (!resultsCurrent()) return tip + "\n" + kOutOfDate;

  // A current of 0 or more flows from ctOut to ctIn.
  const double current = nu::equations[0][e];
  tip += "\ncurrent " + platform::currentText(current);
  if (current != 0.0) {
    const bool forward = current > 0.0;
    tip += " from contact " + std::to_string(forward ? el.ctOut : el.ctIn) + " to contact " +
           std::to_string(forward ? el.ctIn : el.ctOut);
  }
  switch (el.kind) {
    case nu::ekResistor:
      tip += "\nvoltage " + voltText(std::fabs(current * el.value));
      tip += "\npower " + powerText(current * current * el.value);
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
  if (!resultsCurrent()) return tip + "\n" + kOutOfDate;
  const nu::TPotential& p = nu::potentials[c];
  return tip + (p.known ? "\npotential " + voltText(p.voltage) : "\nnot joined to the ground");
}

std::string tipAt(int x, int y, platform::TRect& spot) {
  // Only a valid calculation has results to show or to call out of date;
  // the live results name the culprits of an invalid one.
  if (!nu::circuitValid) return liveFaultTip(x, y, spot);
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
