// The element and contact tables and their small operations.
#include "network_unit/network_unit.h"

namespace network_unit {

// Numbering starts at 1 in these tables, which leaves 0 free to mean none, as in groundContact.
TElement elements[MAX_ELEMENTS + 1];
std::uint8_t elementCount = 0;
TContact contacts[MAX_CONTACTS + 1];
std::uint8_t groundContact = 0;
TPotential potentials[MAX_CONTACTS + 1];

void TText::assign(const std::string& s) {
  // Text beyond MAX_TEXT is cut off and unused places are zeroed. A text filling all MAX_TEXT
  // places leaves no zero after it, so length marks its end.
  length = static_cast<std::uint8_t>(s.size() < MAX_TEXT ? s.size() : MAX_TEXT);
  for (int i = 0; i < MAX_TEXT; ++i) chars[i] = i < length ? s[i] : '\0';
}

void clearElement(int n) { elements[n] = TElement{}; }

void clearContact(int k) { contacts[k] = TContact{}; }

void clearPotential(int k) { potentials[k] = TPotential{}; }

void clearNetwork() {
  elementCount = 0;
  for (int n = 1; n <= MAX_ELEMENTS; ++n) clearElement(n);
  for (int k = 1; k <= MAX_CONTACTS; ++k) {
    clearContact(k);
    clearPotential(k);
  }
}

// 0 means every contact is taken; registerElement counts the free ones before it relies on this.
std::uint8_t firstFreeContact() {
  for (int k = 1; k <= MAX_CONTACTS; ++k)
    if (!contacts[k].used) return static_cast<std::uint8_t>(k);
  return 0;
}

void elementEnds(int e, std::int16_t& x1, std::int16_t& y1, std::int16_t& x2,
                 std::int16_t& y2) {
  const TContact& in = contacts[elements[e].ctIn];
  const TContact& out = contacts[elements[e].ctOut];
  x1 = in.x;
  y1 = in.y;
  x2 = out.x;
  y2 = out.y;
}

// Deleting an element can free the ground contact; with the ground at 0, computePotentials leaves
// every potential unknown.
void checkGround() {
  if (groundContact != 0 && !contacts[groundContact].used) groundContact = 0;
}

}  // namespace network_unit
