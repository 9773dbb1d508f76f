// Seeded generator of networks a user could draw: random ones and structured
// families, with values typed as texts and read as the value boxes read them.
// A generated network is a list of parts between numbered nodes; putting it
// into the tables goes through registerElement like the editor does.
#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace verify {

// What the value boxes make of a typed text; ok is false when the text does
// not convert (an empty text).
struct TypedValue {
  bool ok = false;
  double value = 0.0;
};
TypedValue resistorFromText(const std::string& text);
TypedValue voltageFromText(const std::string& text);

struct Part {
  std::uint8_t kind = 0;  // network_unit::ekWire / ekResistor / ekVoltage
  int from = 0;           // node where the drawing starts (becomes ctIn)
  int to = 0;             // node where it ends (becomes ctOut)
  std::string text;       // typed value text, empty for a wire
  // A value no value box can make but a file can hold (any finite double):
  // put into the tables after drawing, in place of the text's.
  bool fromFile = false;
  double value = 0.0;
};

struct Network {
  std::string family;
  std::uint64_t seed = 0;
  std::vector<Part> parts;
  int ground = -1;  // node carrying the ground, -1 for none
  // Draw some throw-away elements in between and erase them again, so the
  // contact numbers get holes and elements get renumbered on the way.
  bool scramble = false;
};

using Rng = std::mt19937_64;

// Random texts a user might type into the two value boxes.
std::string randomResistorText(Rng& rng);
std::string randomVoltageText(Rng& rng);

// A random network of up to maxParts elements (at least one).
Network randomNetwork(std::uint64_t seed, int maxParts = 30);

// Structured families; the seed varies sizes and values.
Network seriesChain(std::uint64_t seed);
Network r2rLadder(std::uint64_t seed);
Network wheatstoneBridge(std::uint64_t seed);
Network grid(std::uint64_t seed);
Network starOrWheel(std::uint64_t seed);
Network parallelBank(std::uint64_t seed);
Network sourcesInParallel(std::uint64_t seed);
Network shortedSource(std::uint64_t seed);
Network floatingParts(std::uint64_t seed);
Network completeGraph(std::uint64_t seed);
Network thirtyElements(std::uint64_t seed);
Network extremeValues(std::uint64_t seed);

// Values a file may hold: random networks whose resistances and source
// voltages are log-uniform between 10^-decades and 10^decades, some of them
// zero, sources of either sign.
Network extremeFile300(std::uint64_t seed);
Network extremeFile30(std::uint64_t seed);

// Every family above, for table-driven tests.
struct Family {
  const char* name;
  Network (*make)(std::uint64_t seed);
};
const std::vector<Family>& families();
// The two families of values a file may hold (not in families(): ngspice
// does not solve them).
const std::vector<Family>& fileValueFamilies();

// Clears the tables and draws the network element by element through
// registerElement, then places the ground. Returns false (with a reason)
// when registration did not answer as a drawing user would expect.
bool drawNetwork(const Network& net, std::string* why = nullptr);

// A network written by hand, parts separated by ";": "V 1 2 10; R 2 1 5;
// W 2 3; G 1" (kind, start node, end node, typed text; G places the ground).
// Nodes that first appear in increasing order become contacts of the same
// numbers.
Network networkFromText(const std::string& text);
std::string networkText(const Network& net);

// The network now in the tables, one element a line: "R 1->2 4K7 (4700)".
std::string describeTables();

// The tables' invariants (contiguous elements, used flags, one element per
// contact pair, ground on a used contact); empty when they hold.
std::string tableInvariantFault();

// Removes parts one at a time while `fails` still holds: a small network
// that shows the same fault.
Network shrink(const Network& net,
               const std::function<bool(const Network&)>& fails);

}  // namespace verify
