// The network's loop currents: a spanning forest that takes every element
// of zero impedance first, and one fundamental loop for each resistor left
// over. The chord currents are the unknowns of a small system whose matrix
// holds sums of resistances only, so it can be solved exactly or certified
// without the rounding of conductances.
#include <bit>

#include "network_unit/analysis.h"

namespace network_unit {

TLoopBasis loopBasis;

namespace {

bool zeroImpedance(const TElement& el) { return !(el.kind == ekResistor && el.value != 0.0); }

std::uint8_t rootOf[MAX_CONTACTS + 1];
std::uint8_t parentContact[MAX_CONTACTS + 1];
std::uint8_t depth[MAX_CONTACTS + 1];
bool isTree[MAX_ELEMENTS + 1];
std::uint32_t treeElements;  // as bits 1..30

std::uint8_t findRoot(std::uint8_t c) {
  while (rootOf[c] != c) c = rootOf[c] = rootOf[rootOf[c]];
  return c;
}

// False when an element of zero impedance closes a loop of such elements.
bool chooseTree() {
  for (int c = 0; c <= MAX_CONTACTS; ++c) rootOf[c] = static_cast<std::uint8_t>(c);
  treeElements = 0;
  for (int pass = 0; pass < 2; ++pass) {
    for (int e = 1; e <= elementCount; ++e) {
      if (zeroImpedance(elements[e]) != (pass == 0)) continue;
      const std::uint8_t a = findRoot(elements[e].ctIn);
      const std::uint8_t b = findRoot(elements[e].ctOut);
      isTree[e] = a != b;
      if (a != b) {
        rootOf[a] = b;
        treeElements |= std::uint32_t{1} << e;
      }
      else if (pass == 0) return false;
    }
  }
  return true;
}

// Hangs every tree from a root, the ground's tree from the ground, breadth
// first; the ground's contacts are listed in that order.
void hangTrees(TLoopBasis& basis) {
  bool seen[MAX_CONTACTS + 1] = {};
  std::uint8_t queue[MAX_CONTACTS + 1];
  basis.groundedCount = 0;
  for (int k = -1; k <= MAX_CONTACTS; ++k) {
    const int root = k < 0 ? groundContact : k;
    if (root == 0 || seen[root] || contactElements[root] == 0) continue;
    seen[root] = true;
    parentContact[root] = 0;
    basis.parentElement[root] = 0;
    depth[root] = 0;
    int head = 0, tail = 0;
    queue[tail++] = static_cast<std::uint8_t>(root);
    while (head < tail) {
      const std::uint8_t c = queue[head++];
      if (k < 0 && c != root) basis.grounded[basis.groundedCount++] = c;
      for (std::uint32_t set = contactElements[c] & treeElements; set; set &= set - 1) {
        const int e = std::countr_zero(set);
        const TElement& el = elements[e];
        const std::uint8_t far = el.ctIn == c ? el.ctOut : el.ctIn;
        if (seen[far]) continue;
        seen[far] = true;
        parentContact[far] = c;
        basis.parentElement[far] = static_cast<std::uint8_t>(e);
        depth[far] = static_cast<std::uint8_t>(depth[c] + 1);
        queue[tail++] = far;
      }
    }
  }
}

// +1 when the walk from `from` runs through the element from ctOut to ctIn,
// the direction of a positive current.
std::int8_t signAlong(int element, std::uint8_t from) {
  return elements[element].ctOut == from ? +1 : -1;
}

void addToLoop(TLoopBasis& basis, int loop, int element, std::int8_t sign) {
  const int k = basis.length[loop]++;
  basis.element[loop][k] = static_cast<std::uint8_t>(element);
  basis.sign[loop][k] = sign;
  const int t = basis.loopsThrough[element]++;
  basis.throughLoop[element][t] = static_cast<std::uint8_t>(loop);
  basis.throughSign[element][t] = sign;
}

// The chord from ctOut to ctIn, then back through the tree to ctOut.
void buildLoop(TLoopBasis& basis, int loop, int chord) {
  basis.chord[loop] = static_cast<std::uint8_t>(chord);
  basis.length[loop] = 0;
  addToLoop(basis, loop, chord, +1);
  std::uint8_t up = elements[chord].ctIn;
  std::uint8_t down = elements[chord].ctOut;
  std::uint8_t tail[MAX_ELEMENTS];
  std::int8_t tailSign[MAX_ELEMENTS];
  int tailLength = 0;
  while (up != down) {
    if (depth[up] >= depth[down]) {
      const int e = basis.parentElement[up];
      addToLoop(basis, loop, e, signAlong(e, up));
      up = parentContact[up];
    } else {
      const int e = basis.parentElement[down];
      tail[tailLength] = static_cast<std::uint8_t>(e);
      tailSign[tailLength++] = static_cast<std::int8_t>(-signAlong(e, down));
      down = parentContact[down];
    }
  }
  while (tailLength > 0) {
    --tailLength;
    addToLoop(basis, loop, tail[tailLength], tailSign[tailLength]);
  }
}

}  // namespace

bool buildLoopBasis() {
  TLoopBasis& basis = loopBasis;
  basis.loopCount = 0;
  for (int e = 0; e <= MAX_ELEMENTS; ++e) basis.loopsThrough[e] = 0;
  if (!chooseTree()) return false;
  hangTrees(basis);
  for (int e = 1; e <= elementCount; ++e)
    if (!isTree[e]) buildLoop(basis, ++basis.loopCount, e);
  return true;
}

}  // namespace network_unit
