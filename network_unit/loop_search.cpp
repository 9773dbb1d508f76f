// Loop search: the shortest loop through one resistor or voltage source.
#include <bit>

#include "network_unit/analysis.h"

namespace network_unit {

std::uint32_t contactElements[MAX_CONTACTS + 1];
std::uint64_t contactNeighbours[MAX_CONTACTS + 1];
std::uint8_t contactAvailable[MAX_CONTACTS + 1];
std::uint8_t elementAvailable[MAX_ELEMENTS + 1];
TLoop foundLoop;
bool pruneLoopSearch = true;
std::uint64_t nextElementCalls = 0;
std::uint64_t shortestLoopSteps = 0;

namespace {

std::uint8_t farEnd(const TElement& e, std::uint8_t contact) {
  return e.ctIn == contact ? e.ctOut : e.ctIn;
}

// Gives an element and its far end back to the paths still to be explored.
void release(const TLoopStep& level) {
  contactAvailable[level.toContact] = 1;
  elementAvailable[level.element] = 1;
}

}  // namespace

bool nextElement(std::uint8_t& position, std::uint8_t contact) {
  ++nextElementCalls;
  for (int e = position + 1; e <= elementCount; ++e) {
    if (!elementAvailable[e]) continue;
    if (!(contactElements[contact] & (std::uint32_t{1} << e))) continue;
    const TElement& el = elements[e];
    if (!contactAvailable[farEnd(el, contact)]) continue;
    elementAvailable[e] = 0;
    contactAvailable[el.ctIn] = 0;
    contactAvailable[el.ctOut] = 0;
    position = static_cast<std::uint8_t>(e);
    return true;
  }
  return false;
}

namespace {

// The pruned search's answer, found directly. Breadth first from the start
// contact over every element but the start element gives each contact its
// distance home; the shortest loops are exactly the walks from the far end
// that go one step nearer home each time, and taking the smallest element
// number at each step gives the loop the exhaustive search retains: the
// shortest, and among those the first in element order. A hanging element
// is answered at once, since its far end is never reached.
//
// The search runs on sets of contacts, one distance at a time, and keeps
// the elements on each distance's contacts: one step nearer home from
// contact c is the lowest element of c that is also on a contact one step
// nearer (such an element joins the two, c being at no other distance).
bool findShortestLoop(std::uint8_t element) {
  const TElement& start = elements[element];
  const std::uint8_t home = start.ctIn;
  const std::uint8_t away = start.ctOut;
  const std::uint32_t others = ~(std::uint32_t{1} << element);
  const std::uint64_t awayBit = std::uint64_t{1} << away;
  std::uint32_t layerElements[MAX_CONTACTS + 1];
  // Home's neighbours without the start element: away stays one only when
  // another element joins the two contacts.
  const bool twin = (contactElements[home] & contactElements[away] & others) != 0;
  std::uint64_t next = (contactNeighbours[home] & ~awayBit) | (twin ? awayBit : 0);
  std::uint64_t reached = std::uint64_t{1} << home;
  layerElements[0] = contactElements[home];
  int distance = 0;
  for (;;) {
    next &= ~reached;
    if (next == 0) return false;  // away is out of reach
    ++distance;
    reached |= next;
    if (next & awayBit) break;
    shortestLoopSteps += static_cast<std::uint64_t>(std::popcount(next));
    std::uint64_t grown = 0;
    std::uint32_t onLayer = 0;
    for (std::uint64_t set = next; set; set &= set - 1) {
      const int c = std::countr_zero(set);
      grown |= contactNeighbours[c];
      onLayer |= contactElements[c];
    }
    layerElements[distance] = onLayer;
    next = grown;
  }
  const int length = distance + 1;
  // Only a strictly shorter loop replaces one retained before.
  if (foundLoop.length != 0 && length >= foundLoop.length) return false;

  shortestLoopSteps += static_cast<std::uint64_t>(length);
  foundLoop.steps[1] = TLoopStep{home, away, element, +1};
  std::uint8_t c = away;
  for (int k = 2; k <= length; ++k) {
    const std::uint32_t nearer = contactElements[c] & others & layerElements[length - k];
    const auto e = static_cast<std::uint8_t>(std::countr_zero(nearer));
    const std::uint8_t far = farEnd(elements[e], c);
    foundLoop.steps[k] = TLoopStep{c, far, e, static_cast<std::int8_t>(elements[e].ctIn == c ? +1 : -1)};
    c = far;
  }
  foundLoop.length = static_cast<std::uint8_t>(length);
  return true;
}

}  // namespace

bool findLoop(std::uint8_t element) {
  const TElement& start = elements[element];
  if (start.kind != ekResistor && start.kind != ekVoltage) return false;
  if (pruneLoopSearch && start.ctIn != start.ctOut) return findShortestLoop(element);

  // Every simple path from the start contact, depth first, candidates in
  // element order.
  for (int c = 0; c <= MAX_CONTACTS; ++c) contactAvailable[c] = 0;
  for (int e = 1; e <= elementCount; ++e) {
    contactAvailable[elements[e].ctIn] = 1;
    contactAvailable[elements[e].ctOut] = 1;
  }
  for (int e = 1; e <= MAX_ELEMENTS; ++e) elementAvailable[e] = e <= elementCount;

  // Level k+1 is set up before its candidate is looked for, so a path of
  // MAX_ELEMENTS elements reaches level MAX_ELEMENTS + 1.
  TLoopStep path[MAX_ELEMENTS + 2];
  path[1] = TLoopStep{start.ctIn, start.ctOut, element, +1};
  contactAvailable[start.ctOut] = 0;
  elementAvailable[element] = 0;
  const std::uint8_t startContact = start.ctIn;
  bool result = false;
  int k = 1;

  bool descend = true;
  for (;;) {
    if (descend) {
      ++k;
      path[k] = TLoopStep{path[k - 1].toContact, 0, 0, 0};
    }
    TLoopStep& level = path[k];
    std::uint8_t position = level.element;
    if (nextElement(position, level.fromContact)) {
      if (level.element) release(level);
      const TElement& el = elements[position];
      level.element = position;
      if (el.ctIn == level.fromContact) {
        level.toContact = el.ctOut;
        level.direction = +1;
      } else {
        level.toContact = el.ctIn;
        level.direction = -1;
      }
      if (level.toContact != startContact) {
        descend = true;
        continue;
      }
      if (foundLoop.length == 0 || k < foundLoop.length) {
        for (int s = 1; s <= k; ++s) foundLoop.steps[s] = path[s];
        foundLoop.length = static_cast<std::uint8_t>(k);
        result = true;
      }
      // The other candidates of this level close no shorter loop.
    }
    // Back up: after a closed loop, or when this level has no candidate left.
    if (k < 3) return result;
    if (level.element) release(level);
    --k;
    descend = false;
  }
}

}  // namespace network_unit
