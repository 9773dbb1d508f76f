// Loop search: the shortest loop through one resistor or voltage source.
#include "network_unit/analysis.h"

namespace network_unit {

std::uint32_t contactElements[MAX_CONTACTS + 1];
std::uint8_t contactAvailable[MAX_CONTACTS + 1];
std::uint8_t elementAvailable[MAX_ELEMENTS + 1];
TLoop foundLoop;
bool pruneLoopSearch = true;
std::uint64_t nextElementCalls = 0;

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

// True when the other elements do not join the element's two contacts, so
// no loop runs through it. Without this a hanging element would make the
// search walk every simple path of the network before giving up.
bool liesOnNoLoop(std::uint8_t element) {
  std::uint8_t parent[MAX_CONTACTS + 1];
  for (int c = 0; c <= MAX_CONTACTS; ++c) parent[c] = static_cast<std::uint8_t>(c);
  auto root = [&parent](std::uint8_t c) {
    while (parent[c] != c) c = parent[c] = parent[parent[c]];
    return c;
  };
  for (int e = 1; e <= elementCount; ++e)
    if (e != element) parent[root(elements[e].ctIn)] = root(elements[e].ctOut);
  return root(elements[element].ctIn) != root(elements[element].ctOut);
}

bool findLoop(std::uint8_t element) {
  const TElement& start = elements[element];
  if (start.kind != ekResistor && start.kind != ekVoltage) return false;
  if (pruneLoopSearch && liesOnNoLoop(element)) return false;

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
        // A path of k steps closes no loop shorter than k + 1; once that is
        // no shorter than the retained loop, only the other candidates of
        // this level can still help.
        descend = !(pruneLoopSearch && foundLoop.length != 0 &&
                    k + 1 >= foundLoop.length);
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
