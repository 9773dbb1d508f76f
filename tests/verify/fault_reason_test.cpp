// Every generated network that the analysis rejects gets a reason that holds
// up on the tables; no valid network gets one.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "network_unit/network_unit.h"
#include "verify/network_generator.h"
#include "verify/test_scale.h"

using namespace verify;
namespace nu = network_unit;

namespace {

// Wires and voltage sources count whatever their value; a resistor counts only when its value is
// exactly 0.0. A source of 0 V is therefore a zero-impedance element too.
bool zeroImpedance(int e) {
  const nu::TElement& el = nu::elements[e];
  return !(el.kind == nu::ekResistor && el.value != 0.0);
}

// Whether the zero-impedance elements hold a cycle: a forest of them has
// exactly (contacts touched - components) elements.
bool anyZeroImpedanceLoop() {
  int component[nu::MAX_CONTACTS + 1];
  for (int c = 0; c <= nu::MAX_CONTACTS; ++c) component[c] = c;
  auto root = [&](int c) {
    while (component[c] != c) c = component[c];
    return c;
  };
  // Joins the two ends' groups one element at a time. For elements 1-2, 2-3 and 3-1 the first two
  // give component[1] = 2 and component[2] = 3; the third then finds root 3 at both ends, so it
  // closes a loop.
  for (int e = 1; e <= nu::elementCount; ++e) {
    if (!zeroImpedance(e)) continue;
    const int a = root(nu::elements[e].ctIn), b = root(nu::elements[e].ctOut);
    if (a == b) return true;
    component[a] = b;
  }
  return false;
}

// Empty when the named elements are one simple loop of zero-impedance
// elements with as many sources as the reason says.
std::string loopFault(const nu::TCircuitFault& f) {
  if (f.count < 2) return "a loop of fewer than two elements";
  int degree[nu::MAX_CONTACTS + 1] = {};
  int sources = 0;
  std::set<int> contactsOnLoop;
  for (int i = 0; i < f.count; ++i) {
    const int e = f.elements[i];
    // Strictly increasing order also rules out naming an element twice.
    if (i > 0 && e <= f.elements[i - 1]) return "elements not in increasing order";
    if (!zeroImpedance(e)) return "element " + std::to_string(e) + " has a resistance";
    if (f.kinds[i] != nu::elements[e].kind) return "kind of element " + std::to_string(e);
    ++degree[nu::elements[e].ctIn];
    ++degree[nu::elements[e].ctOut];
    contactsOnLoop.insert(nu::elements[e].ctIn);
    contactsOnLoop.insert(nu::elements[e].ctOut);
    sources += nu::elements[e].kind == nu::ekVoltage;
  }
  for (int c : contactsOnLoop)
    if (degree[c] != 2) return "contact " + std::to_string(c) + " is not passed exactly once";
  // A simple cycle: as many contacts as elements, and all of them joined.
  if (contactsOnLoop.size() != f.count) return "not one loop";
  const nu::TFaultKind expected = sources == 0   ? nu::TFaultKind::loopWithoutResistance
                                  : sources == 1 ? nu::TFaultKind::sourceShorted
                                  : sources == 2 ? nu::TFaultKind::sourcesInParallel
                                                 : nu::TFaultKind::sourcesInLoop;
  if (f.kind != expected) return "kind of fault does not match the loop's sources";
  return {};
}

// Distance from 1 on a logarithmic scale, so 1e-5 and 1e5 are equally extreme at about 11.5. A
// zero counts as not extreme at all, because its logarithm would otherwise make it outrank
// everything.
double extremeness(double v) {
  if (v == 0.0) return 0.0;
  if (!std::isfinite(v)) return INFINITY;
  return std::fabs(std::log(std::fabs(v)));
}

// Returns an empty string when verdict and reason fit together. The tables must be drawn first,
// then the equations built, then solved, since each step works on what the one before left in the
// globals.
std::string reasonFault(const Network& net) {
  std::string why;
  if (!drawNetwork(net, &why)) return "not drawn: " + why;
  nu::stepTrace = 0;
  nu::buildEquations();
  nu::solveEquations();
  const nu::TCircuitFault& f = nu::circuitFault;
  const std::string reason = nu::circuitFaultReason();
  if (nu::circuitValid) {
    if (f.kind != nu::TFaultKind::none || !reason.empty()) return "a valid network got: " + reason;
    return {};
  }
  if (reason.empty()) return "an invalid network got no reason";
  // This reason is accepted only when no zero-impedance loop exists, because such a loop is the
  // more exact explanation. It must name a single element, and no other may be more extreme; a tie
  // passes.
  if (f.kind == nu::TFaultKind::valuesTooFarApart) {
    if (anyZeroImpedanceLoop()) return "a loop of zero impedance was not named: " + reason;
    if (f.count != 1) return "one element expected";
    for (int e = 1; e <= nu::elementCount; ++e)
      if (extremeness(nu::elements[e].value) > extremeness(nu::elements[f.elements[0]].value))
        return "element " + std::to_string(e) + " is more extreme: " + reason;
    return {};
  }
  const std::string loop = loopFault(f);
  return loop.empty() ? loop : loop + ": " + reason;
}

void checkMany(const char* name, int count, Network (*make)(std::uint64_t)) {
  int invalid = 0, apart = 0, faults = 0;
  for (int i = 1; i <= count; ++i) {
    const Network net = make(static_cast<std::uint64_t>(i));
    const std::string fault = reasonFault(net);
    invalid += !nu::circuitValid;
    apart += nu::circuitFault.kind == nu::TFaultKind::valuesTooFarApart;
    // Every failing network is counted, but only the first three are printed with their text,
    // which keeps a broad failure readable.
    if (!fault.empty() && ++faults <= 3) ADD_FAILURE() << fault << "\n" << networkText(net);
  }
  EXPECT_EQ(faults, 0);
  std::printf("[ info     ] %s: %d networks, %d with a reason, %d of them values too far apart\n", name,
              count, invalid, apart);
}

}  // namespace

TEST(FaultReason, RandomNetworks) {
  // A function pointer carries no default arguments, so the lambda fixes maxParts at its default
  // to fit the one-argument type checkMany takes.
  checkMany("random", scaled(4000), [](std::uint64_t s) { return randomNetwork(s); });
}

TEST(FaultReason, EveryFamily) {
  for (const Family& family : families()) {
    SCOPED_TRACE(family.name);
    checkMany(family.name, scaled(250), family.make);
  }
}
