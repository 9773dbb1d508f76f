// Registration: the one way the editor changes the network.
#include "network_unit/network_unit.h"

namespace network_unit {

namespace {

bool joinsSameContacts(const TElement& stored, const TElement& pending) {
  return (stored.ctIn == pending.ctIn && stored.ctOut == pending.ctOut) ||
         (stored.ctOut == pending.ctIn && stored.ctIn == pending.ctOut);
}

void recomputeUsedFlags() {
  std::uint8_t used[MAX_CONTACTS + 1] = {};
  for (int e = 1; e <= elementCount; ++e) {
    if (elements[e].ctIn) used[elements[e].ctIn] = 1;
    if (elements[e].ctOut) used[elements[e].ctOut] = 1;
  }
  for (int k = 1; k <= MAX_CONTACTS; ++k) contacts[k].used = used[k];
}

void deleteElement(int i) {
  for (int j = i; j < elementCount; ++j) elements[j] = elements[j + 1];
  clearElement(elementCount);
  --elementCount;
  recomputeUsedFlags();
}

// One end of a new element: an end on no contact gets a new contact there.
// Afterwards the pending end names the contact made, or 0 for an existing one.
void placeEnd(std::uint8_t& stored, std::uint8_t& pendingEnd, std::int16_t x, std::int16_t y) {
  if (pendingEnd == 0) {
    const std::uint8_t k = firstFreeContact();
    stored = k;
    contacts[k] = TContact{1, x, y};
    pendingEnd = k;
  } else {
    pendingEnd = 0;
  }
}

}  // namespace

std::uint8_t matchElement(const TElement& pending) {
  for (int i = 1; i <= elementCount; ++i) {
    if (!joinsSameContacts(elements[i], pending)) continue;
    if (pending.kind == ekDelete) {
      deleteElement(i);
      return 0;
    }
    elements[i].kind = pending.kind;
    elements[i].value = pending.value;
    elements[i].text.assign(pending.text.str());
    return 1;
  }
  return 2;
}

std::uint8_t registerElement(TElement& pending, std::int16_t x1, std::int16_t y1,
                             std::int16_t x2, std::int16_t y2) {
  // An element from a contact to itself joins nothing, and a file holding
  // one could not be loaded again: it is never stored.
  if (pending.kind != ekDelete && pending.ctIn != 0 && pending.ctIn == pending.ctOut)
    return rsSameContact;
  const std::uint8_t r = matchElement(pending);
  if (r == 0 || r == 1) return r;
  if (pending.kind == ekDelete) return rsNothingToDelete;
  if (elementCount == MAX_ELEMENTS) return rsTableFull;

  // Only a damaged file can leave too few free contacts; refuse as for a
  // full table rather than look past contact 60.
  int needed = (pending.ctIn == 0) + (pending.ctOut == 0);
  int free = 0;
  for (int k = 1; k <= MAX_CONTACTS; ++k) free += !contacts[k].used;
  if (free < needed) return rsTableFull;

  const std::uint8_t n = ++elementCount;
  elements[n] = pending;
  elements[n].text.assign(pending.text.str());

  placeEnd(elements[n].ctIn, pending.ctIn, x1, y1);
  placeEnd(elements[n].ctOut, pending.ctOut, x2, y2);
  return rsAdded;
}

std::string registrationStatusText(std::uint8_t status) {
  switch (status) {
    case rsDeleted: return "element deleted";
    case rsReplaced: return "element replaced";
    case rsAdded: return "registered element " + std::to_string(elementCount);
    case rsTableFull: return "element maximum reached";
    default: return "";
  }
}

}  // namespace network_unit
