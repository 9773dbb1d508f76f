// Seeded random networks as a user could draw them: distinct contacts per
// element, at most one element per pair of contacts, everyday values.
#pragma once

#include <cstdint>
#include <utility>

#include "network_builder.h"

namespace testnet {

// splitmix64: the same sequence with every standard library.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  std::uint64_t below(std::uint64_t n) { return next() % n; }

 private:
  std::uint64_t state_;
};

inline double resistorValue(Random& random) {
  static const double series[] = {1.0, 1.5, 2.2, 3.3, 4.7, 6.8};
  static const double decades[] = {1.0, 10.0, 100.0, 1e3, 1e4, 1e5};
  return series[random.below(6)] * decades[random.below(6)];
}

inline double sourceValue(Random& random) {
  static const double volts[] = {1.5, 3.0, 4.5, 5.0, 6.0, 9.0, 12.0};
  return volts[random.below(7)];
}

inline void addRandomElement(Random& random, std::uint8_t a, std::uint8_t b) {
  using namespace network_unit;
  TElement& e = elements[++elementCount];
  const std::uint64_t k = random.below(4);
  e.kind = k < 2 ? ekResistor : k == 2 ? ekWire : ekVoltage;
  e.value = e.kind == ekResistor ? resistorValue(random)
            : e.kind == ekVoltage ? sourceValue(random)
                                  : 0.0;
  if (random.below(2)) std::swap(a, b);
  e.ctIn = a;
  e.ctOut = b;
  contacts[a].used = contacts[b].used = 1;
}

using JoinedPairs = bool[network_unit::MAX_CONTACTS + 1][network_unit::MAX_CONTACTS + 1];

// Elements between random pairs not yet joined, until there are `count`.
inline void addRandomPairs(Random& random, JoinedPairs& joined, int count, int contactRange) {
  using network_unit::elementCount;
  const int pairs = contactRange * (contactRange - 1) / 2;
  while (elementCount < count && elementCount < pairs) {
    const auto a = static_cast<std::uint8_t>(1 + random.below(contactRange));
    const auto b = static_cast<std::uint8_t>(1 + random.below(contactRange));
    if (a == b || joined[a][b]) continue;
    joined[a][b] = joined[b][a] = true;
    addRandomElement(random, a, b);
  }
}

// Up to `count` elements on contacts 1..`contactRange`; fewer when the
// contacts run out of distinct pairs. Kinds: about half resistors, a quarter
// wires, a quarter sources.
inline void randomNetwork(Random& random, int count, int contactRange) {
  using namespace network_unit;
  clearNetwork();
  groundContact = 0;
  JoinedPairs joined = {};
  addRandomPairs(random, joined, count, contactRange);
}

// A connected network on contacts 1..contactRange: a random tree first, then
// further elements between random pairs, `count` elements in all.
inline void randomConnectedNetwork(Random& random, int count, int contactRange) {
  using namespace network_unit;
  clearNetwork();
  groundContact = 0;
  JoinedPairs joined = {};
  for (int c = 2; c <= contactRange; ++c) {
    const auto a = static_cast<std::uint8_t>(1 + random.below(c - 1));
    joined[a][c] = joined[c][a] = true;
    addRandomElement(random, a, static_cast<std::uint8_t>(c));
  }
  addRandomPairs(random, joined, count, contactRange);
}

}  // namespace testnet
