// Loop rows beyond the shortest loop per resistor and source. Those loops
// need not cover every loop of the network (two resistors may share one
// shortest loop while wires short one of them), so fundamental loops of a
// spanning forest are appended until the loop rows span all loops. Loops
// are compared as element sets over GF(2).
#include "network_unit/analysis.h"

namespace network_unit {

namespace {

// span[b] is a reduced loop whose highest element bit is b, or 0.
std::uint32_t span[32];
int spanRank = 0;

// Spanning forest: every contact's way towards the root of its tree.
std::uint8_t parentContact[MAX_CONTACTS + 1];
std::uint8_t parentElement[MAX_CONTACTS + 1];
std::uint8_t depth[MAX_CONTACTS + 1];
std::uint8_t rootOf[MAX_CONTACTS + 1];  // union-find
std::uint8_t isTreeElement[MAX_ELEMENTS + 1];

int highestBit(std::uint32_t v) {
  int b = 31;
  while (!(v & (std::uint32_t{1} << b))) --b;
  return b;
}

std::uint8_t findRoot(std::uint8_t c) {
  while (rootOf[c] != c) c = rootOf[c] = rootOf[rootOf[c]];
  return c;
}

// Picks the tree elements in element order; returns how many elements close
// a loop, the dimension of the loop space.
int chooseTreeElements() {
  for (int c = 0; c <= MAX_CONTACTS; ++c) rootOf[c] = static_cast<std::uint8_t>(c);
  int closing = 0;
  for (int e = 1; e <= elementCount; ++e) {
    const std::uint8_t a = findRoot(elements[e].ctIn);
    const std::uint8_t b = findRoot(elements[e].ctOut);
    isTreeElement[e] = a != b;
    if (a != b)
      rootOf[a] = b;
    else
      ++closing;
  }
  return closing;
}

// Hangs every tree from its lowest contact, breadth first.
void hangTrees() {
  std::uint8_t seen[MAX_CONTACTS + 1] = {};
  std::uint8_t queue[MAX_CONTACTS + 1];
  for (int root = 0; root <= MAX_CONTACTS; ++root) {
    if (seen[root] || contactElements[root] == 0) continue;
    seen[root] = 1;
    parentContact[root] = 0;
    parentElement[root] = 0;
    depth[root] = 0;
    int head = 0, tail = 0;
    queue[tail++] = static_cast<std::uint8_t>(root);
    while (head < tail) {
      const std::uint8_t c = queue[head++];
      for (int e = 1; e <= elementCount; ++e) {
        if (!isTreeElement[e] || !(contactElements[c] & (std::uint32_t{1} << e)))
          continue;
        const TElement& el = elements[e];
        const std::uint8_t far = el.ctIn == c ? el.ctOut : el.ctIn;
        if (seen[far]) continue;
        seen[far] = 1;
        parentContact[far] = c;
        parentElement[far] = static_cast<std::uint8_t>(e);
        depth[far] = static_cast<std::uint8_t>(depth[c] + 1);
        queue[tail++] = far;
      }
    }
  }
}

TLoopStep stepAlong(std::uint8_t from, std::uint8_t to, std::uint8_t element) {
  const std::int8_t direction = elements[element].ctIn == from ? +1 : -1;
  return TLoopStep{from, to, element, direction};
}

// The fundamental loop of a closing element: the element itself from ctIn
// to ctOut, then back through the tree.
void buildFundamentalLoop(std::uint8_t element, TLoop& loop) {
  std::uint8_t up = elements[element].ctOut;   // climbs towards the meeting
  std::uint8_t down = elements[element].ctIn;  // contact; its part is reversed
  TLoopStep tail[MAX_ELEMENTS + 1];
  int tailLength = 0;
  int n = 0;
  loop.steps[++n] = stepAlong(down, up, element);
  while (up != down) {
    if (depth[up] >= depth[down]) {
      loop.steps[++n] = stepAlong(up, parentContact[up], parentElement[up]);
      up = parentContact[up];
    } else {
      tail[++tailLength] = stepAlong(parentContact[down], down, parentElement[down]);
      down = parentContact[down];
    }
  }
  while (tailLength > 0) loop.steps[++n] = tail[tailLength--];
  loop.length = static_cast<std::uint8_t>(n);
}

std::uint32_t loopElements(const TLoop& loop) {
  std::uint32_t set = 0;
  for (int s = 1; s <= loop.length; ++s)
    set |= std::uint32_t{1} << loop.steps[s].element;
  return set;
}

bool extendLoopSpan(std::uint32_t set) {
  std::uint32_t v = set;
  while (v) {
    const int b = highestBit(v);
    if (!span[b]) {
      span[b] = v;
      ++spanRank;
      return true;
    }
    v ^= span[b];
  }
  return false;
}

}  // namespace

void resetLoopSpan() {
  for (std::uint32_t& v : span) v = 0;
  spanRank = 0;
}

bool extendLoopSpanByFoundLoop() { return extendLoopSpan(loopElements(foundLoop)); }

void appendSpanningLoops() {
  const int dimension = chooseTreeElements();
  if (spanRank >= dimension) return;
  hangTrees();
  for (int e = 1; e <= elementCount && spanRank < dimension; ++e) {
    if (isTreeElement[e]) continue;
    TLoop loop;
    buildFundamentalLoop(static_cast<std::uint8_t>(e), loop);
    if (!extendLoopSpan(loopElements(loop))) continue;
    // A row of zeros says nothing; such a loop of wires, 0-ohm resistors
    // and cancelling sources makes the circuit invalid all the same.
    if (loopRowIsZero(loop)) continue;
    if (equationCount >= MAX_EQUATIONS) break;
    foundLoop = loop;
    traceFoundLoop();
    addFoundLoopRow();
  }
}

}  // namespace network_unit
