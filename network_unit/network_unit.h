// Network model and analysis: the element and contact tables, registration,
// loop search, equation assembly, Gauss-Jordan elimination and potentials.
// Plain C++ with module-level tables; nothing here knows about windows.
#pragma once

#include <cstdint>
#include <string>

namespace network_unit {

constexpr int MAX_ELEMENTS = 30;
constexpr int MAX_CONTACTS = 60;
constexpr int MAX_EQUATIONS = 90;
constexpr int MAX_TEXT = 6;

// Element kind codes.
constexpr std::uint8_t ekDelete = 1;  // eraser request, never stored
constexpr std::uint8_t ekWire = 2;
constexpr std::uint8_t ekResistor = 3;
constexpr std::uint8_t ekVoltage = 4;

// Registration status.
constexpr std::uint8_t rsDeleted = 0;
constexpr std::uint8_t rsReplaced = 1;
constexpr std::uint8_t rsAdded = 2;
constexpr std::uint8_t rsTableFull = 3;
constexpr std::uint8_t rsNothingToDelete = 4;
constexpr std::uint8_t rsSameContact = 5;  // both ends on one contact: nothing stored

// Label text: a length byte and six single-byte characters.
struct TText {
  std::uint8_t length = 0;
  char chars[MAX_TEXT] = {};

  std::string str() const { return std::string(chars, length); }
  void assign(const std::string& s);  // cut to at most six characters
};

struct TElement {
  std::uint8_t kind = 0;
  std::uint8_t ctIn = 0;
  std::uint8_t ctOut = 0;
  double value = 0.0;
  TText text;
};

struct TContact {
  std::uint8_t used = 0;
  std::int16_t x = 0;
  std::int16_t y = 0;
};

struct TPotential {
  std::uint8_t known = 0;
  double voltage = 0.0;
};

struct TLoopStep {
  std::uint8_t fromContact = 0;
  std::uint8_t toContact = 0;
  std::uint8_t element = 0;
  std::int8_t direction = 0;
};

struct TLoop {
  std::uint8_t length = 0;
  TLoopStep steps[MAX_ELEMENTS + 1] = {};  // 1-based
};

// ---- Tables (1-based; index 0 unused) ----
extern TElement elements[MAX_ELEMENTS + 1];
extern std::uint8_t elementCount;
extern TContact contacts[MAX_CONTACTS + 1];
extern std::uint8_t groundContact;
extern TPotential potentials[MAX_CONTACTS + 1];

void clearElement(int n);
void clearContact(int k);
void clearPotential(int k);
void clearNetwork();
// Lowest free contact number, or 0 when all 60 are used (only a damaged
// file can bring that about).
std::uint8_t firstFreeContact();
void elementEnds(int e, std::int16_t& x1, std::int16_t& y1, std::int16_t& x2,
                 std::int16_t& y2);
void checkGround();

// ---- Registration ----
std::uint8_t matchElement(const TElement& pending);
std::uint8_t registerElement(TElement& pending, std::int16_t x1, std::int16_t y1,
                             std::int16_t x2, std::int16_t y2);
// The status-line text for a registration status (read elementCount now).
std::string registrationStatusText(std::uint8_t status);

// ---- Loop search ----
extern std::uint32_t contactElements[MAX_CONTACTS + 1];
extern std::uint8_t contactAvailable[MAX_CONTACTS + 1];
extern std::uint8_t elementAvailable[MAX_ELEMENTS + 1];
extern TLoop foundLoop;
bool nextElement(std::uint8_t& position, std::uint8_t contact);
bool findLoop(std::uint8_t element);
// Instrumentation for the tests and benchmarks: with pruneLoopSearch the
// retained loop is found straight from the contacts' distances instead of by
// trying every path (same result, flags aside; no nextElement calls).
extern bool pruneLoopSearch;             // default true
extern std::uint64_t nextElementCalls;   // counts every nextElement call
extern std::uint64_t shortestLoopSteps;  // contacts the direct search visits, and its loops' steps
// How many calculations the certificate of the fast result answered, and
// how many went to the exact path instead; with certifyFastResult false
// every calculation takes the exact path (same values, more time).
extern std::uint64_t certifiedCount;
extern std::uint64_t exactCount;
extern bool certifyFastResult;  // default true

// ---- Equations and solution ----
// equations[c][r]: column c (0 = right-hand side), row r (1..90).
extern double equations[MAX_ELEMENTS + 1][MAX_EQUATIONS + 1];
extern std::uint8_t equationCount;
extern std::uint8_t circuitValid;
void buildEquations();
void solveEquations();
void computePotentials();

// Why the last calculation found no valid circuit, in words that name the
// elements by their numbers ("voltage source 2 is shorted by wires 3, 4");
// empty when it was valid. Model-side, so the window, the command line and
// the tests all show the same reason.
std::string circuitFaultReason();

// The culprit behind the last verdict, recorded by solveEquations.
enum class TFaultKind : std::uint8_t {
  none,                   // the circuit was valid
  sourceShorted,          // one source in a loop of zero-impedance elements
  sourcesInParallel,      // two sources in such a loop
  sourcesInLoop,          // three or more
  loopWithoutResistance,  // wires and 0-ohm resistors only
  valuesTooFarApart,      // no such loop, yet no finite, consistent answer
};
struct TCircuitFault {
  TFaultKind kind = TFaultKind::none;
  // The loop's elements in increasing number, or the one element with the
  // most extreme value; with their kinds as they were calculated.
  std::uint8_t count = 0;
  std::uint8_t elements[MAX_ELEMENTS] = {};
  std::uint8_t kinds[MAX_ELEMENTS] = {};
};
extern TCircuitFault circuitFault;
// The reason in words, naming at most `listed` element numbers of its list
// and an ellipsis for the rest (a status line may be too narrow). A mixed
// list names wires first, then resistors, each in increasing number:
// "voltage source 1 is shorted by wires 2, 5 and resistor 3"; sources in
// parallel or in a loop are named without the wires between them.
std::string circuitFaultText(const TCircuitFault& fault, int listed = MAX_ELEMENTS);

// True while the tables and the ground are as the last calculation found
// them, so its currents, and the potentials it computed, describe the
// drawing.
bool networkUnchangedSinceCalculation();
// The potential of a contact as the last calculation computed it; clearing
// the network empties `potentials` but not this.
const TPotential& calculatedPotential(std::uint8_t contact);

// ---- Step trace ----
// Tracing is on for the phase that is running; the calculate command sets it
// per phase, the trace window clears it when the user stops tracing.
extern std::uint8_t stepTrace;

// What the analysis needs of a step-trace display. The trace window installs
// one; with none installed nothing is traced.
class TraceSink {
 public:
  virtual ~TraceSink() = default;
  virtual void showTraceWindow() = 0;
  virtual void hideTraceWindow() = 0;
  virtual void clearTrace() = 0;
  virtual void traceLoop() = 0;                            // shows foundLoop
  virtual void traceMatrix(const std::string& caption) = 0;  // shows equations
  // The row operations behind the next matrix picture, as they happen; a
  // display that shows only the pictures ignores them. An exchange swaps
  // rows `row` and `pivotRow`; a subtraction takes `factor` times the pivot
  // row (pivot in `column`) from row `row`.
  virtual void traceExchange(int /*row*/, int /*pivotRow*/) {}
  virtual void traceSubtraction(int /*row*/, int /*pivotRow*/, int /*column*/, double /*factor*/) {}
};
void installTraceSink(TraceSink* sink);  // nullptr removes it
TraceSink* traceSink();

// Keeps what the last calculation left (matrix, verdict, culprit,
// potentials, the record of the calculated network) and puts it back when
// it goes: a calculation made for a document leaves the windows' results as
// they were.
class TCalculationKeeper {
 public:
  TCalculationKeeper();
  ~TCalculationKeeper();
  TCalculationKeeper(const TCalculationKeeper&) = delete;
  TCalculationKeeper& operator=(const TCalculationKeeper&) = delete;

 private:
  struct TKept;
  TKept* kept_;
};

}  // namespace network_unit
