// What the network looked like when it was last calculated, so that the
// window can tell whether the results still describe the drawing.
#include <cstring>

#include "network_unit/analysis.h"

namespace network_unit {

namespace {

struct TNetworkPicture {
  std::uint8_t elementCount = 0;
  TElement elements[MAX_ELEMENTS + 1];
  TContact contacts[MAX_CONTACTS + 1];
  std::uint8_t groundContact = 0;
  TPotential potentials[MAX_CONTACTS + 1];
};

TNetworkPicture calculated;
bool anyCalculation = false;

bool sameElement(const TElement& a, const TElement& b) {
  return a.kind == b.kind && a.ctIn == b.ctIn && a.ctOut == b.ctOut &&
         std::memcmp(&a.value, &b.value, sizeof a.value) == 0 && a.text.str() == b.text.str();
}

bool sameContact(const TContact& a, const TContact& b) {
  return a.used == b.used && (!a.used || (a.x == b.x && a.y == b.y));
}

}  // namespace

void recordCalculatedNetwork() {
  calculated.elementCount = elementCount;
  for (int e = 1; e <= MAX_ELEMENTS; ++e) calculated.elements[e] = elements[e];
  for (int c = 1; c <= MAX_CONTACTS; ++c) {
    calculated.contacts[c] = contacts[c];
    calculated.potentials[c] = potentials[c];
  }
  calculated.groundContact = groundContact;
  anyCalculation = true;
}

// The potentials do not take part: clearing empties them, and a network
// brought back by undo (or drawn again) exactly as calculated has its
// results again, potentials included, through calculatedPotential.
bool networkUnchangedSinceCalculation() {
  if (!anyCalculation || calculated.elementCount != elementCount ||
      calculated.groundContact != groundContact)
    return false;
  for (int e = 1; e <= elementCount; ++e)
    if (!sameElement(calculated.elements[e], elements[e])) return false;
  for (int c = 1; c <= MAX_CONTACTS; ++c)
    if (!sameContact(calculated.contacts[c], contacts[c])) return false;
  return true;
}

const TPotential& calculatedPotential(std::uint8_t contact) { return calculated.potentials[contact]; }

}  // namespace network_unit

namespace network_unit {

struct TCalculationKeeper::TKept {
  TMatrix equations;
  std::uint8_t equationCount;
  std::uint8_t circuitValid;
  TPotential potentials[MAX_CONTACTS + 1];
  TCircuitFault circuitFault;
  TLoop foundLoop;
  TNetworkPicture calculated;
  bool anyCalculation;
  std::uint8_t stepTrace;
};

TCalculationKeeper::TCalculationKeeper() : kept_(new TKept) {
  std::memcpy(kept_->equations, equations, sizeof equations);
  kept_->equationCount = equationCount;
  kept_->circuitValid = circuitValid;
  std::memcpy(kept_->potentials, potentials, sizeof potentials);
  kept_->circuitFault = circuitFault;
  kept_->foundLoop = foundLoop;
  kept_->calculated = calculated;
  kept_->anyCalculation = anyCalculation;
  kept_->stepTrace = stepTrace;
}

TCalculationKeeper::~TCalculationKeeper() {
  std::memcpy(equations, kept_->equations, sizeof equations);
  equationCount = kept_->equationCount;
  circuitValid = kept_->circuitValid;
  std::memcpy(potentials, kept_->potentials, sizeof potentials);
  circuitFault = kept_->circuitFault;
  foundLoop = kept_->foundLoop;
  calculated = kept_->calculated;
  anyCalculation = kept_->anyCalculation;
  stepTrace = kept_->stepTrace;
  delete kept_;
}

}  // namespace network_unit
