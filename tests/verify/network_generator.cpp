/*
 * Builds repeatable test networks from a seed and draws them into the global tables of
 * network_unit, the way a user would, through registerElement. Each family function fills a
 * Builder with parts between abstract node numbers, and the resulting Network holds no contact
 * numbers yet. drawNetwork clears the tables, maps nodes to contacts as the parts are registered,
 * and checks the outcome against the plan and against tableInvariantFault. The tables hold one
 * network at a time, so describeTables reports the one drawn last. The text functions and shrink
 * turn a failing network into something small enough to write down and read back.
 */
#include "verify/network_generator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <utility>

#include "network_unit/network_unit.h"
#include "platform/value_text.h"

namespace nu = network_unit;

namespace verify {

// ---- Value texts --------------------------------------------------------

namespace {


// Both ends can come up, and lo must not exceed hi. The standard leaves the algorithm of its
// distributions open, so a seed repeats its network only with the same standard library.
int uniform(Rng& rng, int lo, int hi) {
  return std::uniform_int_distribution<int>(lo, hi)(rng);
}

double uniformReal(Rng& rng, double lo, double hi) {
  return std::uniform_real_distribution<double>(lo, hi)(rng);
}

bool chance(Rng& rng, double p) { return uniformReal(rng, 0.0, 1.0) < p; }

// v must not be empty, or the upper index would be -1. The result refers into v, so the vector has
// to outlive its use.
template <typename T>
const T& pick(Rng& rng, const std::vector<T>& v) {
  return v[static_cast<std::size_t>(uniform(rng, 0, static_cast<int>(v.size()) - 1))];
}

// Digits with at most one separator (`sep`, or none when 0) somewhere in
// them, 1..6 characters: what the key filter lets a user type.
std::string randomDigits(Rng& rng, char sep) {
  const int length = uniform(rng, 1, 6);
  std::string s;
  for (int i = 0; i < length; ++i) s += static_cast<char>('0' + uniform(rng, 0, 9));
  // The separator overwrites a digit instead of being inserted, so the length stays within six:
  // "4712" with K at index 1 becomes "4K12". A text of length 1 can turn into the bare separator.
  if (sep != 0 && chance(rng, 0.6)) s[static_cast<std::size_t>(uniform(rng, 0, length - 1))] = sep;
  return s;
}

}  // namespace

// The value boxes' own reading.
TypedValue resistorFromText(const std::string& text) {
  TypedValue v;
  v.ok = platform::resistorFromText(text, v.value);
  return v;
}

TypedValue voltageFromText(const std::string& text) {
  TypedValue v;
  v.ok = platform::voltageFromText(text, v.value);
  return v;
}

std::string randomResistorText(Rng& rng) {
  static const std::vector<std::string> everyday = {
      "1",   "1.2", "1.5",  "2.2",  "3.3",  "4.7",  "6.8", "10",  "22",
      "47",  "100", "220",  "470",  "680",  "1K",   "1K2", "1K5", "2K2",
      "3K3", "3K9", "4K7",  "6K8",  "8K2",  "10K",  "22K", "47K", "100K",
      "220K", "470K", "1000K", "33",  "56",   "820",  "15K", "68K", "330K"};
  static const std::vector<std::string> odd = {"0",      "K",     ".",     "00",
                                               "0.0001", ".0001", "99999K", "99999",
                                               "999999", "0K",    "K1",    "5K"};
  // One draw splits three ways: half everyday values, a tenth odd ones, the rest random digits.
  // Odd and random texts may read as 0 ohms, so any family that uses this function can contain
  // resistors that act like wires.
  const double r = uniformReal(rng, 0.0, 1.0);
  if (r < 0.5) return pick(rng, everyday);
  if (r < 0.6) return pick(rng, odd);
  return randomDigits(rng, chance(rng, 0.5) ? 'K' : '.');
}

std::string randomVoltageText(Rng& rng) {
  static const std::vector<std::string> everyday = {"1.5", "3",  "4.5", "5",  "6",
                                                    "9",   "12", "24",  "1.2", "3.7",
                                                    "48",  "230", "0.5", "10"};
  static const std::vector<std::string> odd = {"0", ".", "999999", ".00001", "00", "10."};
  const double r = uniformReal(rng, 0.0, 1.0);
  if (r < 0.5) return pick(rng, everyday);
  if (r < 0.58) return pick(rng, odd);
  return randomDigits(rng, '.');
}

// ---- Building networks --------------------------------------------------

namespace {

// Collects parts between nodes and refuses a second part on a node pair.
class Builder {
 public:
  Builder(std::string family, std::uint64_t seed) : rng_(seed) {
    net_.family = std::move(family);
    net_.seed = seed;
  }
  Rng& rng() { return rng_; }
  // Hands out numbers from 0 upwards. Because add lifts the counter past the nodes it is given, a
  // family may mix fixed numbers with this call: after a part between 0 and 5 the next new node is
  // 6.
  int node() { return nodes_++; }
  int nodes() const { return nodes_; }
  int parts() const { return static_cast<int>(net_.parts.size()); }
  bool joined(int a, int b) const { return pairs_.count(key(a, b)) != 0; }

  // A refusal changes nothing in the network. It happens for a part with both ends on one node,
  // for a pair already taken in either direction, and when the table's capacity is reached. Most
  // family functions ignore the result, so their sizes have to be chosen to avoid refusals that
  // matter.
  bool add(std::uint8_t kind, int a, int b, std::string text = {}) {
    if (a == b || joined(a, b) || parts() == nu::MAX_ELEMENTS) return false;
    if (kind == nu::ekWire) text.clear();
    pairs_.insert(key(a, b));
    nodes_ = std::max(nodes_, std::max(a, b) + 1);
    net_.parts.push_back(Part{kind, a, b, std::move(text)});
    return true;
  }
  // Either drawing direction, at random.
  bool addEither(std::uint8_t kind, int a, int b, std::string text = {}) {
    return chance(rng_, 0.5) ? add(kind, a, b, std::move(text)) : add(kind, b, a, std::move(text));
  }
  // The value text and the direction are drawn before add can refuse the pair, so even a refused
  // part moves the random sequence on.
  bool resistor(int a, int b) { return addEither(nu::ekResistor, a, b, randomResistorText(rng_)); }
  bool source(int a, int b) { return addEither(nu::ekVoltage, a, b, randomVoltageText(rng_)); }
  bool wire(int a, int b) { return addEither(nu::ekWire, a, b); }

  // A resistor, a source or a wire with the given odds.
  bool anyPart(int a, int b, double pWire, double pSource) {
    // The odds stack up on one draw, and a resistor takes what is left. With pWire 0.1 and pSource
    // 0.3, a draw of 0.25 gives a source and 0.6 a resistor.
    const double r = uniformReal(rng_, 0.0, 1.0);
    if (r < pWire) return wire(a, b);
    if (r < pWire + pSource) return source(a, b);
    return resistor(a, b);
  }

  Network finish(double pGround = 0.7) {
    // The ground is picked among nodes that carry a part, since an unused node would get no
    // contact when drawn. The set is sorted, so the choice depends on the seed and the parts
    // alone.
    std::set<int> used;
    for (const Part& p : net_.parts) {
      used.insert(p.from);
      used.insert(p.to);
    }
    if (!used.empty() && chance(rng_, pGround)) {
      std::vector<int> v(used.begin(), used.end());
      net_.ground = pick(rng_, v);
    }
    // Tells drawNetwork to mix in throw-away elements and redrawn parts; the final tables must
    // come out the same in content.
    net_.scramble = chance(rng_, 0.3);
    return net_;
  }

 private:
  // Puts the smaller node first, so 2-5 and 5-2 are the same pair.
  static std::pair<int, int> key(int a, int b) { return {std::min(a, b), std::max(a, b)}; }
  Rng rng_;
  Network net_;
  std::set<std::pair<int, int>> pairs_;
  int nodes_ = 0;
};

}  // namespace

Network randomNetwork(std::uint64_t seed, int maxParts) {
  Builder b("random", seed);
  Rng& rng = b.rng();
  maxParts = std::clamp(maxParts, 1, nu::MAX_ELEMENTS);
  const int n = chance(rng, 0.3) ? maxParts : uniform(rng, 1, maxParts);
  // Few nodes for the number of parts give dense meshes, many give trees and loose pieces.
  int nodes = static_cast<int>(n * uniformReal(rng, 0.3, 1.3)) + 1;
  // Each pair of nodes takes one part, so the count is raised until the pairs suffice. With n = 5
  // and a factor of 0.3 it starts at 2 nodes with 1 pair, and grows to 4 nodes with 6 pairs.
  nodes = std::clamp(nodes, 2, nu::MAX_CONTACTS);
  while (nodes * (nodes - 1) / 2 < n) ++nodes;
  const double pWire = uniformReal(rng, 0.0, 0.4);
  const double pSource = uniformReal(rng, 0.05, 0.35);
  const double pConnected = uniformReal(rng, 0.5, 1.0);
  std::vector<int> touched;
  // Many tries hit a taken pair or twice the same node, so the limit guarantees an end. The
  // network can therefore have fewer than n parts.
  for (int tries = 0; b.parts() < n && tries < 1000; ++tries) {
    // Starting from a node already in use makes the network grow in one piece; the remaining draws
    // allow separate pieces. touched holds each node once, so busy nodes are not favoured.
    int a = (!touched.empty() && chance(rng, pConnected)) ? pick(rng, touched) : uniform(rng, 0, nodes - 1);
    int c = uniform(rng, 0, nodes - 1);
    if (!b.anyPart(a, c, pWire, pSource)) continue;
    for (int x : {a, c})
      if (std::find(touched.begin(), touched.end(), x) == touched.end()) touched.push_back(x);
  }
  return b.finish();
}

Network seriesChain(std::uint64_t seed) {
  Builder b("series chain", seed);
  Rng& rng = b.rng();
  // The longest closed chain has 1 source, 28 parts in the loop and 1 closing resistor, which is
  // exactly 30. For k = 1 the closing resistor would share the source's pair and is refused,
  // leaving a lone source.
  const int k = uniform(rng, 1, 29);  // resistors
  const bool closed = chance(rng, 0.8);
  b.source(0, 1);
  for (int i = 1; i < k; ++i) {
    if (chance(rng, 0.15)) b.wire(i, i + 1);
    else b.resistor(i, i + 1);
  }
  if (closed) b.resistor(k, 0);
  return b.finish();
}

Network r2rLadder(std::uint64_t seed) {
  static const std::vector<std::pair<std::string, std::string>> values = {
      {"1K", "2K"}, {"10K", "20K"}, {"4K7", "9K4"}, {"5", "10"}, {"2.2", "4.4"}, {"50K", "100K"}, {"0.0001", "0.0002"}};
  Builder b("R-2R ladder", seed);
  Rng& rng = b.rng();
  const auto& rv = pick(rng, values);
  // Thirteen stages take 1 source, 26 resistors and the 2 terminating parts, 29 in all.
  const int stages = uniform(rng, 1, 13);
  // Node 0 is the bottom rail, nodes 1..stages+1 the top of the ladder.
  const int rail = b.node();
  std::vector<int> top(static_cast<std::size_t>(stages) + 2);
  for (int i = 1; i <= stages + 1; ++i) top[static_cast<std::size_t>(i)] = b.node();
  b.addEither(nu::ekVoltage, top[static_cast<std::size_t>(stages) + 1], rail, randomVoltageText(rng));
  for (int i = 1; i <= stages; ++i) {
    b.addEither(nu::ekResistor, top[static_cast<std::size_t>(i)], top[static_cast<std::size_t>(i) + 1], rv.first);
    b.addEither(nu::ekResistor, top[static_cast<std::size_t>(i)], rail, rv.second);
  }
  // The terminating 2R reaches the rail through a wire of its own.
  const int t = b.node();
  // The pair top[1] and rail already holds the first stage's resistor, and add would refuse a
  // second part there. The extra node and wire put the terminating resistor in parallel with it.
  b.addEither(nu::ekResistor, top[1], t, rv.second);
  b.wire(t, rail);
  return b.finish();
}

Network wheatstoneBridge(std::uint64_t seed) {
  Builder b("Wheatstone bridge", seed);
  Rng& rng = b.rng();
  const int top = b.node(), left = b.node(), right = b.node(), bottom = b.node();
  const std::string x = randomResistorText(rng), y = randomResistorText(rng);
  // With equal, nonzero arms on both sides, left and right sit at the same potential and the
  // bridge carries no current. That makes a true zero which rounding errors can easily disturb.
  const bool balanced = chance(rng, 0.5);
  b.addEither(nu::ekResistor, top, left, x);
  b.addEither(nu::ekResistor, left, bottom, y);
  b.addEither(nu::ekResistor, top, right, balanced ? x : randomResistorText(rng));
  b.addEither(nu::ekResistor, right, bottom, balanced ? y : randomResistorText(rng));
  b.resistor(left, right);  // the bridge
  if (chance(rng, 0.5)) {
    b.source(top, bottom);
  } else {  // source with an inner resistance through a node of its own
    const int s = b.node();
    b.source(top, s);
    b.resistor(s, bottom);
  }
  return b.finish();
}

Network grid(std::uint64_t seed) {
  static const std::vector<std::pair<int, int>> shapes = {{2, 2}, {2, 3}, {3, 3}, {3, 4}, {4, 4},
                                                          {3, 5}, {2, 8}, {3, 6}, {2, 10}};
  Builder b("grid", seed);
  Rng& rng = b.rng();
  const auto [rows, cols] = pick(rng, shapes);
  const double pWire = chance(rng, 0.5) ? 0.0 : 0.15;
  // A structured binding cannot be captured by its plain name before C++20, hence the init
  // capture. Nodes are numbered row by row: with 4 columns, row 1 and column 2 is node 1 * 4 + 2 =
  // 6.
  auto at = [cols = cols](int r, int c) { return r * cols + c; };
  b.source(at(0, 0), at(rows - 1, cols - 1));
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      if (c + 1 < cols) b.anyPart(at(r, c), at(r, c + 1), pWire, 0.0);
      if (r + 1 < rows) b.anyPart(at(r, c), at(r + 1, c), pWire, 0.0);
    }
  return b.finish();
}

Network starOrWheel(std::uint64_t seed) {
  Builder b("star or wheel", seed);
  Rng& rng = b.rng();
  const bool wheel = chance(rng, 0.6);
  // A wheel uses two parts per rim node, so 14 gives 28, while a star uses one. At least 3 are
  // needed because with 2 the rim would name the same pair twice.
  const int k = uniform(rng, 3, wheel ? 14 : 29);
  const int hub = b.node();
  std::vector<int> rim;
  for (int i = 0; i < k; ++i) rim.push_back(b.node());
  for (int i = 0; i < k; ++i) b.anyPart(hub, rim[static_cast<std::size_t>(i)], 0.05, 0.2);
  if (wheel)
    for (int i = 0; i < k; ++i) b.anyPart(rim[static_cast<std::size_t>(i)], rim[static_cast<std::size_t>((i + 1) % k)], 0.05, 0.15);
  return b.finish();
}

Network parallelBank(std::uint64_t seed) {
  Builder b("parallel bank", seed);
  Rng& rng = b.rng();
  const int k = uniform(rng, 2, 9);
  std::vector<int> a, c;
  for (int i = 0; i < k; ++i) {
    a.push_back(b.node());
    c.push_back(b.node());
  }
  // Parallel resistors cannot share a node pair, so each gets two nodes of its own, and wires join
  // these into two rails. With k = 9 that is 9 resistors and 16 wires, plus up to 2 parts for the
  // source.
  for (int i = 0; i < k; ++i) b.resistor(a[static_cast<std::size_t>(i)], c[static_cast<std::size_t>(i)]);
  for (int i = 0; i + 1 < k; ++i) {
    b.wire(a[static_cast<std::size_t>(i)], a[static_cast<std::size_t>(i) + 1]);
    b.wire(c[static_cast<std::size_t>(i)], c[static_cast<std::size_t>(i) + 1]);
  }
  if (chance(rng, 0.5)) {
    b.source(a[0], c[static_cast<std::size_t>(k) - 1]);
  } else {
    const int s = b.node();
    b.source(a[0], s);
    b.resistor(s, c[static_cast<std::size_t>(k) - 1]);
  }
  return b.finish();
}

Network sourcesInParallel(std::uint64_t seed) {
  Builder b("sources in parallel", seed);
  Rng& rng = b.rng();
  const int k = uniform(rng, 2, 6);
  // Without series resistors the sources are joined through wires alone, which makes loops of zero
  // impedance even when the voltages are equal.
  const bool inner = chance(rng, 0.5);  // each source with a series resistor
  const bool same = chance(rng, 0.5);
  const std::string v = randomVoltageText(rng);
  const int plus = b.node(), minus = b.node();
  for (int i = 0; i < k; ++i) {
    const int p = b.node();
    const int m = chance(rng, 0.5) ? minus : b.node();
    // Uses add and not addEither, so that all sources point the same way; a random direction would
    // set equal sources against each other.
    b.add(nu::ekVoltage, p, m, same ? v : randomVoltageText(rng));  // p is the + terminal
    if (m != minus) b.wire(m, minus);
    if (inner) b.resistor(p, plus);
    else b.wire(p, plus);
  }
  b.resistor(plus, minus);  // the load
  return b.finish();
}

Network shortedSource(std::uint64_t seed) {
  Builder b("shorted source", seed);
  Rng& rng = b.rng();
  const int a = b.node(), c = b.node();
  b.source(a, c);
  // The short: wires or 0-ohm resistors through one or two inner nodes.
  static const std::vector<std::string> zero = {"0", "K", ".", "00", "0.0", "0K"};
  int prev = a;
  // At least one inner node is needed, because the source already occupies the pair a-c and a
  // direct short would be refused.
  const int hops = uniform(rng, 1, 2);
  for (int i = 0; i < hops; ++i) {
    const int m = b.node();
    if (chance(rng, 0.5)) b.wire(prev, m);
    else b.addEither(nu::ekResistor, prev, m, pick(rng, zero));
    prev = m;
  }
  if (chance(rng, 0.5)) b.wire(prev, c);
  else b.addEither(nu::ekResistor, prev, c, pick(rng, zero));
  // Some ordinary load around it.
  const int extra = uniform(rng, 0, 6);
  int last = c;
  for (int i = 0; i < extra; ++i) {
    const int m = b.node();
    b.resistor(last, m);
    last = m;
  }
  if (extra > 0) b.resistor(last, a);
  return b.finish();
}

Network floatingParts(std::uint64_t seed) {
  Builder b("floating parts", seed);
  Rng& rng = b.rng();
  const int groups = uniform(rng, 2, 4);
  for (int g = 0; g < groups && b.parts() < 26; ++g) {
    // A group has at most 5 chain parts, 1 closing part and 1 dangling part, so four groups stay
    // at 28. Groups get fresh nodes and nothing joins them, so at most one of them contains the
    // ground.
    const int size = uniform(rng, 1, 6);
    const int first = b.node();
    int prev = first;
    for (int i = 1; i < size; ++i) {
      const int m = b.node();
      b.anyPart(prev, m, 0.1, chance(rng, 0.5) ? 0.3 : 0.0);
      prev = m;
    }
    // A group of two nodes cannot be closed into a ring, as its only pair is already taken.
    if (size > 2 && chance(rng, 0.7)) b.anyPart(prev, first, 0.1, 0.3);
    if (size == 1) b.anyPart(first, b.node(), 0.2, 0.3);  // a lone element
    if (chance(rng, 0.4)) b.anyPart(prev, b.node(), 0.2, 0.3);  // a dangling end
  }
  return b.finish(0.85);
}

Network completeGraph(std::uint64_t seed) {
  Builder b("complete graph", seed);
  Rng& rng = b.rng();
  // Eight nodes have 8 * 7 / 2 = 28 pairs, which still leaves room for two dangling branches.
  const int n = uniform(rng, 3, 8);
  const double pWire = chance(rng, 0.5) ? 0.0 : 0.08;
  const double pSource = uniformReal(rng, 0.03, 0.2);
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j) b.anyPart(i, j, pWire, pSource);
  while (b.parts() < nu::MAX_ELEMENTS && chance(rng, 0.5)) b.anyPart(uniform(rng, 0, n - 1), b.node(), 0.1, 0.2);
  return b.finish();
}

Network thirtyElements(std::uint64_t seed) {
  // Repeats with further seeds until a network really reaches the full size, since randomNetwork
  // may stop short of it. The unsigned sum simply wraps round.
  for (std::uint64_t s = seed;; s += 0x9e3779b97f4a7c15ULL) {
    Network net = randomNetwork(s, nu::MAX_ELEMENTS);
    if (static_cast<int>(net.parts.size()) == nu::MAX_ELEMENTS) {
      net.family = "30 elements";
      // The seed asked for is put back, so a report names the number that reproduces this network
      // through this function.
      net.seed = seed;
      return net;
    }
  }
}

Network extremeValues(std::uint64_t seed) {
  Builder b("extreme values", seed);
  Rng& rng = b.rng();
  // Entries listed twice are picked twice as often: "99999K" has a chance of 2 in 8.
  static const std::vector<std::string> rs = {"0.0001", ".0001", "99999K", "99999K", "1", "10K", "0.001", "99999"};
  static const std::vector<std::string> vs = {"999999", ".00001", "1", "999999"};
  const int n = uniform(rng, 3, 30);
  // At least three nodes, because the loop of extremes below occupies nodes 0, 1 and 2.
  const int nodes = std::max(3, static_cast<int>(n * uniformReal(rng, 0.4, 0.9)));
  // The three extremes first, on a loop, then random parts with extreme values.
  b.add(nu::ekVoltage, 0, 1, "999999");
  b.addEither(nu::ekResistor, 1, 2, "0.0001");
  b.addEither(nu::ekResistor, 2, 0, "99999K");
  for (int tries = 0; b.parts() < n && tries < 500; ++tries) {
    const int a = uniform(rng, 0, nodes - 1), c = uniform(rng, 0, nodes - 1);
    const double r = uniformReal(rng, 0.0, 1.0);
    if (r < 0.1) b.wire(a, c);
    else if (r < 0.25) b.addEither(nu::ekVoltage, a, c, pick(rng, vs));
    else b.addEither(nu::ekResistor, a, c, pick(rng, rs));
  }
  return b.finish();
}

namespace {

Network fileValues(std::uint64_t seed, double decades, const char* family) {
  Network net = randomNetwork(seed);
  net.family = family;
  // A generator separate from the one inside randomNetwork, so the values are not tied to the
  // draws that chose the parts.
  Rng rng(seed * 0x9e3779b97f4a7c15ULL + 7);
  for (Part& p : net.parts) {
    if (p.kind == nu::ekWire) continue;
    // The flag makes drawNetwork write the value straight into the table after registration; the
    // text is then only a label.
    p.fromFile = true;
    p.text = "file";
    // The exponent is uniform, not the value, so tiny and huge numbers are equally likely. Drawn
    // directly, nearly all values would lie in the top decade.
    p.value = chance(rng, 0.1) ? 0.0 : std::pow(10.0, uniformReal(rng, -decades, decades));
    // Only sources get a negative sign; resistances stay at zero or above.
    if (p.kind == nu::ekVoltage && chance(rng, 0.5)) p.value = -p.value;
  }
  return net;
}

}  // namespace

// Powers up to 300 still fit a double, whose range ends near 1.8e308, but a product of two such
// values can overflow or vanish.
Network extremeFile300(std::uint64_t seed) { return fileValues(seed, 300, "file values 1e-300..1e300"); }
Network extremeFile30(std::uint64_t seed) { return fileValues(seed, 30, "file values 1e-30..1e30"); }

// Kept apart from families(), so tests that walk that list meet only values which can be typed.
const std::vector<Family>& fileValueFamilies() {
  static const std::vector<Family> all = {{"file values 1e-300..1e300", extremeFile300},
                                          {"file values 1e-30..1e30", extremeFile30}};
  return all;
}

const std::vector<Family>& families() {
  // Tests also pick from this list by index modulo its size, so adding or moving an entry changes
  // which network a given test index yields.
  static const std::vector<Family> all = {
      {"series chain", seriesChain},         {"R-2R ladder", r2rLadder},
      {"Wheatstone bridge", wheatstoneBridge}, {"grid", grid},
      {"star or wheel", starOrWheel},        {"parallel bank", parallelBank},
      {"sources in parallel", sourcesInParallel}, {"shorted source", shortedSource},
      {"floating parts", floatingParts},     {"complete graph", completeGraph},
      {"30 elements", thirtyElements},       {"extreme values", extremeValues}};
  return all;
}

// ---- Drawing through registration ---------------------------------------

namespace {

// Node positions: a 10 x 6 grid of well separated points, shuffled per
// network, so any two ends are far enough apart to be drawn.
// One spare slot: nodes may be numbered 0..60.
std::array<std::pair<std::int16_t, std::int16_t>, nu::MAX_CONTACTS + 1> nodePositions(Rng& rng) {
  std::array<std::pair<std::int16_t, std::int16_t>, nu::MAX_CONTACTS + 1> pos;
  for (int i = 0; i < nu::MAX_CONTACTS; ++i)
    pos[static_cast<std::size_t>(i)] = {static_cast<std::int16_t>(50 + 100 * (i % 10)),
                                        static_cast<std::int16_t>(40 + 130 * (i / 10))};
  // The spare point lies 40 across and 30 down from the nearest grid point (50, 40), a distance of
  // 50. That is the closest pair of all; grid neighbours are at least 100 apart.
  pos[nu::MAX_CONTACTS] = {10, 10};
  std::shuffle(pos.begin(), pos.end(), rng);
  return pos;
}

// A 0 for in or out marks an end that has no contact yet. registerElement fills it in, and
// drawNetwork reads the number back from the element.
nu::TElement pendingFor(std::uint8_t kind, std::uint8_t in, std::uint8_t out, const std::string& text) {
  nu::TElement e;
  e.kind = kind;
  e.ctIn = in;
  e.ctOut = out;
  if (kind == nu::ekResistor) e.value = resistorFromText(text).value;
  if (kind == nu::ekVoltage) e.value = voltageFromText(text).value;
  if (kind != nu::ekWire) e.text.assign(text);
  return e;
}

int usedContacts() {
  int n = 0;
  for (int k = 1; k <= nu::MAX_CONTACTS; ++k) n += nu::contacts[k].used;
  return n;
}

// The erasing registration is given the two contacts, so the element is remembered by these and
// not by its slot.
struct Junk {
  std::uint8_t in = 0, out = 0;
  int deleteAfter = 0;  // index of the part after which it is erased
};

}  // namespace

// On failure the reason goes to why, if given, and the tables keep whatever was drawn so far.
// Callers must not use them then.
bool drawNetwork(const Network& net, std::string* why) {
  auto fail = [&](const std::string& reason) {
    if (why) *why = reason;
    return false;
  };
  nu::clearNetwork();
  nu::groundContact = 0;
  // Layout and scrambling depend on the network's seed alone, so drawing the same network again
  // repeats the same steps.
  Rng rng(net.seed ^ 0x5bd1e995u);
  const auto pos = nodePositions(rng);
  // Contact of each node, or 0 while no part has touched it.
  std::vector<std::uint8_t> contactOf(nu::MAX_CONTACTS + 1, 0);
  const int count = static_cast<int>(net.parts.size());
  if (count > nu::MAX_ELEMENTS) return fail("more than 30 parts");
  for (const Part& p : net.parts)
    if (p.from < 0 || p.to < 0 || p.from > nu::MAX_CONTACTS || p.to > nu::MAX_CONTACTS || p.from == p.to)
      return fail("bad node numbers");
  Junk junk;
  bool junkAlive = false;

  for (int i = 0; i < count; ++i) {
    const Part& p = net.parts[static_cast<std::size_t>(i)];
    // A throw-away element on fresh points (so no later part can meet it).
    if (net.scramble && !junkAlive && chance(rng, 0.25)) {
      const int keep = uniform(rng, 1, 3);
      // Counts the new contacts the next keep parts will need, each node once. The throw-away
      // element is drawn only if these, its own two contacts and the extra table slot all fit.
      // With 27 elements in the table, keep = 3 would need 31 slots and is skipped, while keep = 2
      // just fits.
      int fresh = 0;
      std::set<int> seen;
      for (int j = i; j < std::min(count, i + keep); ++j)
        for (int x : {net.parts[static_cast<std::size_t>(j)].from, net.parts[static_cast<std::size_t>(j)].to})
          if (!contactOf[static_cast<std::size_t>(x)] && seen.insert(x).second) ++fresh;
      if (usedContacts() + 2 + fresh <= nu::MAX_CONTACTS && nu::elementCount + 1 + keep <= nu::MAX_ELEMENTS) {
        const std::uint8_t kinds[] = {nu::ekWire, nu::ekResistor, nu::ekVoltage};
        nu::TElement j = pendingFor(kinds[uniform(rng, 0, 2)], 0, 0, "1K");
        // Off the node grid, inside the drawing area.
        const int s1 = uniform(rng, 0, nu::MAX_CONTACTS);
        // An offset of 1 to 60, taken modulo 61, can never lead back to s1, so the two ends
        // differ: s1 = 50 with offset 20 gives 9.
        const int s2 = (s1 + uniform(rng, 1, nu::MAX_CONTACTS)) % (nu::MAX_CONTACTS + 1);
        const auto [x1, y1] = pos[static_cast<std::size_t>(s1)];
        const auto [x2, y2] = pos[static_cast<std::size_t>(s2)];
        // The shift is half a grid step each way, so the grid point (150, 170) becomes (200, 235),
        // midway between its neighbours.
        if (nu::registerElement(j, static_cast<std::int16_t>(x1 + 50), static_cast<std::int16_t>(y1 + 65),
                                static_cast<std::int16_t>(x2 + 50), static_cast<std::int16_t>(y2 + 65)) != nu::rsAdded)
          return fail("throw-away element not added");
        // The new element is in the last slot. With i = 4, keep = 3 and enough parts left it is
        // erased after part index 6; the minimum makes sure it goes after the last part at the
        // latest.
        junk = {nu::elements[nu::elementCount].ctIn, nu::elements[nu::elementCount].ctOut,
                std::min(count, i + keep) - 1};
        junkAlive = true;
      }
    }

    const auto from = static_cast<std::size_t>(p.from), to = static_cast<std::size_t>(p.to);
    // Now and then the user first draws the wrong thing and draws over it.
    const bool redraw = net.scramble && p.kind != nu::ekWire && chance(rng, 0.15);
    nu::TElement e = redraw ? pendingFor(nu::ekWire, contactOf[from], contactOf[to], "")
                            : pendingFor(p.kind, contactOf[from], contactOf[to], p.text);
    const std::uint8_t status = nu::registerElement(e, pos[from].first, pos[from].second, pos[to].first, pos[to].second);
    if (status != nu::rsAdded) return fail("part " + std::to_string(i + 1) + " not added");
    // Remembering the contacts makes later parts at the same node join here instead of opening a
    // new contact.
    if (e.ctIn) contactOf[from] = e.ctIn;
    if (e.ctOut) contactOf[to] = e.ctOut;
    if (redraw) {
      // The correction is drawn from the far end back, yet the check after the loop expects ctIn
      // at the part's first node. Replacing an element must therefore keep the direction of the
      // one it replaces.
      nu::TElement again = pendingFor(p.kind, contactOf[to], contactOf[from], p.text);
      if (nu::registerElement(again, pos[to].first, pos[to].second, pos[from].first, pos[from].second) !=
          nu::rsReplaced)
        return fail("part " + std::to_string(i + 1) + " not replaced");
    }

    if (junkAlive && i >= junk.deleteAfter) {
      nu::TElement erase = pendingFor(nu::ekDelete, junk.in, junk.out, "");
      if (nu::registerElement(erase, 0, 0, 0, 0) != nu::rsDeleted) return fail("throw-away element not erased");
      nu::checkGround();
      junkAlive = false;
    }
  }
  if (junkAlive) return fail("throw-away element left");

  if (nu::elementCount != count) return fail("element count differs");
  // Part i must sit in slot i + 1, as the table counts from 1. This holds only if erasing closed
  // the gap and kept the order. Values are compared exactly, since both sides come from the same
  // conversion.
  for (int i = 0; i < count; ++i) {
    const Part& p = net.parts[static_cast<std::size_t>(i)];
    if (p.fromFile) nu::elements[i + 1].value = p.value;
    const nu::TElement& e = nu::elements[i + 1];
    const double v = p.fromFile ? p.value : pendingFor(p.kind, 0, 0, p.text).value;
    if (e.kind != p.kind || e.ctIn != contactOf[static_cast<std::size_t>(p.from)] ||
        e.ctOut != contactOf[static_cast<std::size_t>(p.to)] || e.value != v)
      return fail("element " + std::to_string(i + 1) + " differs from its part");
  }
  // Set last, when all nodes have their contacts. A ground node without a part maps to 0, which
  // means no ground.
  if (net.ground >= 0 && net.ground <= nu::MAX_CONTACTS)
    nu::groundContact = contactOf[static_cast<std::size_t>(net.ground)];
  const std::string fault = tableInvariantFault();
  if (!fault.empty()) return fail(fault);
  return true;
}

Network networkFromText(const std::string& text) {
  Network net;
  net.family = "written";
  std::string spec = text;
  // Semicolons and commas both end a part, so a value cannot contain a comma.
  for (char& c : spec)
    if (c == ';' || c == ',') c = '\n';
  std::istringstream lines(spec);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string kind;
    if (!(words >> kind)) continue;
    if (kind == "G") {
      words >> net.ground;
      continue;
    }
    Part p;
    // Any letter other than G, W or R is read as a voltage source. A wire has no fourth word, so
    // its text stays empty.
    p.kind = kind == "W" ? nu::ekWire : kind == "R" ? nu::ekResistor : nu::ekVoltage;
    words >> p.from >> p.to >> p.text;
    net.parts.push_back(p);
  }
  return net;
}

std::string networkText(const Network& net) {
  std::ostringstream out;
  for (const Part& p : net.parts) {
    out << (p.kind == nu::ekWire ? "W " : p.kind == nu::ekResistor ? "R " : "V ") << p.from << ' ' << p.to;
    if (p.fromFile) {
      char value[40];
      // Seventeen significant digits identify a double uniquely, so extreme values can be copied
      // from a report without loss.
      std::snprintf(value, sizeof value, "%.17g", p.value);
      out << ' ' << value;
    } else if (p.kind != nu::ekWire) {
      out << ' ' << p.text;
    }
    out << "; ";
  }
  if (net.ground >= 0) out << "G " << net.ground;
  return out.str();
}

std::string describeTables() {
  std::ostringstream out;
  for (int e = 1; e <= nu::elementCount; ++e) {
    const nu::TElement& el = nu::elements[e];
    const char* k = el.kind == nu::ekWire ? "W" : el.kind == nu::ekResistor ? "R" : el.kind == nu::ekVoltage ? "V" : "?";
    char value[40];
    std::snprintf(value, sizeof value, "%.17g", el.value);
    // Contact numbers are cast to int because a stream would print byte-sized fields as
    // characters.
    out << e << ": " << k << ' ' << int(el.ctIn) << "->" << int(el.ctOut);
    if (el.kind != nu::ekWire) out << ' ' << (el.text.length ? el.text.str() : "\"\"") << " (" << value << ')';
    out << '\n';
  }
  out << "ground: " << int(nu::groundContact) << '\n';
  return out.str();
}

// Returns the first broken rule, or an empty string. The used flags are rebuilt from the elements
// and compared, so a contact left marked after its last element was erased is found. Gaps in the
// contact numbers are allowed.
std::string tableInvariantFault() {
  std::set<std::pair<int, int>> pairs;
  std::uint8_t used[nu::MAX_CONTACTS + 1] = {};
  for (int e = 1; e <= nu::elementCount; ++e) {
    const nu::TElement& el = nu::elements[e];
    if (el.kind < nu::ekWire || el.kind > nu::ekVoltage) return "bad kind at element " + std::to_string(e);
    if (el.ctIn == 0 || el.ctOut == 0 || el.ctIn > nu::MAX_CONTACTS || el.ctOut > nu::MAX_CONTACTS ||
        el.ctIn == el.ctOut)
      return "bad contacts at element " + std::to_string(e);
    if (!pairs.insert({std::min(el.ctIn, el.ctOut), std::max(el.ctIn, el.ctOut)}).second)
      return "two elements on one contact pair";
    used[el.ctIn] = used[el.ctOut] = 1;
  }
  // Slots past the last element must be blank, which catches remains of an erased element.
  for (int e = nu::elementCount + 1; e <= nu::MAX_ELEMENTS; ++e)
    if (nu::elements[e].kind || nu::elements[e].ctIn || nu::elements[e].ctOut || nu::elements[e].value != 0.0)
      return "slot " + std::to_string(e) + " not empty";
  for (int k = 1; k <= nu::MAX_CONTACTS; ++k)
    if (nu::contacts[k].used != used[k]) return "used flag of contact " + std::to_string(k) + " wrong";
  if (nu::groundContact != 0 && !nu::contacts[nu::groundContact].used) return "ground on a free contact";
  return {};
}

// Removes parts one by one as long as fails still says true; net itself should fail to begin with.
// If fails draws its candidates, the tables end up holding the last one tried, which need not be
// the result.
Network shrink(const Network& net, const std::function<bool(const Network&)>& fails) {
  Network best = net;
  best.scramble = false;
  if (!fails(best)) best = net;
  // Passes repeat because one removal can make another possible. Each further pass has lost a part
  // or the ground, so the loop ends, and at least one part is kept.
  for (bool smaller = true; smaller;) {
    smaller = false;
    for (std::size_t i = 0; i < best.parts.size(); ++i) {
      Network candidate = best;
      candidate.parts.erase(candidate.parts.begin() + static_cast<std::ptrdiff_t>(i));
      if (!candidate.parts.empty() && fails(candidate)) {
        best = candidate;
        smaller = true;
        // The next part has moved into slot i, so the index steps back before the loop raises it.
        // At i = 0 the unsigned value wraps round and the increment returns it to 0.
        --i;
      }
    }
    if (best.ground >= 0) {
      Network candidate = best;
      candidate.ground = -1;
      if (fails(candidate)) {
        best = candidate;
        smaller = true;
      }
    }
  }
  return best;
}

}  // namespace verify
