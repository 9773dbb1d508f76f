// One calculation (buildEquations + solveEquations, no step trace) against
// ngspice finding the operating point of the same network in-process
// (libngspice). Networks: generated ones of 5, 15 and 30 elements and the
// network with the costliest loop search found.
//
// ngspice is timed two ways: `ngspice_op` times the "op" command alone on a
// circuit loaded beforehand (ngspice's parse and set-up left out, the
// fairest comparison for ngspice); `ngspice_load_op` times loading the
// netlist lines and "op", as a program handing ngspice a new network would.
// Before timing, both answers are compared, so both sides solve the same
// network; a network they disagree on is reported as an error.
//
// `limit` is the least a solve of the same network can cost here: a plain
// dense LU of its nodal equations (below), the floor the calculation is
// compared with.
#include <benchmark/benchmark.h>
#include <ngspice/sharedspice.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "bench/costliest_network.h"
#include "network_unit/network_unit.h"
#include "verify/network_generator.h"
#include "verify/ngspice_runner.h"

namespace nu = network_unit;

namespace {

// ---- ngspice in-process --------------------------------------------------

std::string ngspiceErrors;  // what ngspice wrote to its stderr since the last clear

int onOutput(char* line, int, void*) {
  // Lines arrive prefixed "stdout " or "stderr "; only errors matter here.
  if (std::string(line).rfind("stderr", 0) == 0) ngspiceErrors += std::string(line) + '\n';
  return 0;
}
int onStatus(char*, int, void*) { return 0; }
int onExit(int, NG_BOOL, NG_BOOL, int, void*) { return 0; }

void command(const char* text) { ngSpice_Command(const_cast<char*>(text)); }

// ngSpice_Circ wants the lines as a null-terminated array of char*.
void loadNetlist(const std::string& netlist) {
  std::vector<std::string> lines;
  std::istringstream in(netlist);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::vector<char*> array;
  for (std::string& line : lines) array.push_back(line.data());
  array.push_back(nullptr);
  ngSpice_Circ(array.data());
}

// The circuit's plots and the circuit itself, so the next one starts clean.
void unloadAll() {
  command("destroy all");
  command("remcirc");
}

// ---- Networks ------------------------------------------------------------

struct Case {
  std::string name;
  std::string text;              // for the report
  std::function<void()> load;    // puts the network into the tables
};

// Tables written directly, as analysis_bench loads the costliest network,
// so the loop search sees the same contact numbers.
void loadCostliest() {
  const verify::Network net = verify::networkFromText(bench::kCostliestNetwork);
  nu::clearNetwork();
  for (const verify::Part& p : net.parts) {
    nu::TElement& e = nu::elements[++nu::elementCount];
    e.kind = p.kind;
    e.ctIn = static_cast<std::uint8_t>(p.from);
    e.ctOut = static_cast<std::uint8_t>(p.to);
    e.value = std::stod(p.text);
    nu::contacts[p.from].used = nu::contacts[p.to].used = 1;
  }
  nu::groundContact = static_cast<std::uint8_t>(net.parts.front().from);
}

void calculate() {
  nu::stepTrace = 0;
  nu::buildEquations();
  nu::solveEquations();
}

// Runs "op" on the loaded circuit and compares its currents with ours
// (calculated from the tables); empty when they agree.
std::string disagreement() {
  const verify::SpiceCircuit sc = verify::spiceCircuitFromTables();
  calculate();
  if (!nu::circuitValid) return "our calculation found the network invalid";
  unloadAll();
  ngspiceErrors.clear();
  loadNetlist(sc.netlist);
  command("op");
  double largest = 0.0;
  for (int e = 1; e <= sc.elements; ++e) largest = std::max(largest, std::fabs(nu::equations[0][e]));
  for (int e = 1; e <= sc.elements; ++e) {
    std::string vector = sc.currentVector[static_cast<std::size_t>(e)];
    const pvector_info info = ngGet_Vec_Info(vector.data());
    if (!info || info->v_length < 1 || !info->v_realdata)
      return "ngspice gave no " + vector + (ngspiceErrors.empty() ? "" : ": " + ngspiceErrors);
    const double theirs = sc.currentSign[static_cast<std::size_t>(e)] * info->v_realdata[0];
    const double ours = nu::equations[0][e];
    if (std::fabs(theirs - ours) > 1e-6 * largest + sc.currentFloor)
      return "element " + std::to_string(e) + ": ours " + std::to_string(ours) + ", ngspice " + std::to_string(theirs);
  }
  unloadAll();
  return {};
}

// Resistors at least half of the parts and at least one source: a network
// with something to solve.
bool typical(const verify::Network& net) {
  int resistors = 0, sources = 0;
  for (const verify::Part& p : net.parts) {
    resistors += p.kind == nu::ekResistor;
    sources += p.kind == nu::ekVoltage;
  }
  return 2 * resistors >= static_cast<int>(net.parts.size()) && sources > 0;
}

// The first generated network of exactly `size` elements, from `seed` on,
// that is typical, grounded, valid, well conditioned and solved alike by
// both.
Case generated(int size, std::uint64_t seed) {
  for (;; ++seed) {
    const verify::Network net =
        size == nu::MAX_ELEMENTS ? verify::thirtyElements(seed) : verify::randomNetwork(seed, size);
    if (static_cast<int>(net.parts.size()) != size || net.ground < 0 || !typical(net)) continue;
    if (!verify::drawNetwork(net)) continue;
    if (!verify::spiceCircuitFromTables().wellConditioned) continue;
    if (!disagreement().empty()) continue;
    return {"generated" + std::to_string(size), "seed " + std::to_string(seed) + ": " + verify::networkText(net),
            [net] { verify::drawNetwork(net); }};
  }
}

// ---- The limit: a plain dense solve of the nodal equations ---------------

// What solving the same network costs at the least: modified nodal analysis
// read straight from the tables (one unknown per contact in use except one
// reference contact per connected part, one per wire, source and 0-ohm
// resistor for its current), a dense LU with partial pivoting, and the
// element currents from the solution. No loops, no tracing, no refinement.
class NodalLimit {
 public:
  // Fills current[1..elementCount]; false when the matrix is singular.
  bool solve(double* current) {
    number();
    assemble();
    if (!factor()) return false;
    substitute();
    for (int e = 1; e <= nu::elementCount; ++e) current[e] = elementCurrent(e);
    return true;
  }

 private:
  static constexpr int N = nu::MAX_CONTACTS + nu::MAX_ELEMENTS;
  double a_[N][N];
  double b_[N];
  int pivot_[N];
  int n_ = 0;
  int node_[nu::MAX_CONTACTS + 1];    // unknown of a contact's potential, or -1
  int branch_[nu::MAX_ELEMENTS + 1];  // unknown of an element's current, or -1

  static bool hasBranch(const nu::TElement& el) { return el.kind != nu::ekResistor || el.value == 0.0; }

  void number() {
    int root[nu::MAX_CONTACTS + 1];
    for (int c = 0; c <= nu::MAX_CONTACTS; ++c) root[c] = c;
    auto find = [&root](int c) {
      while (root[c] != c) c = root[c] = root[root[c]];
      return c;
    };
    bool inUse[nu::MAX_CONTACTS + 1] = {};
    for (int e = 1; e <= nu::elementCount; ++e) {
      const nu::TElement& el = nu::elements[e];
      inUse[el.ctIn] = inUse[el.ctOut] = true;
      root[find(el.ctIn)] = find(el.ctOut);
    }
    bool referenced[nu::MAX_CONTACTS + 1] = {};
    n_ = 0;
    for (int c = 1; c <= nu::MAX_CONTACTS; ++c) {
      node_[c] = -1;
      if (!inUse[c]) continue;
      if (!referenced[find(c)]) {
        referenced[find(c)] = true;  // the part's first contact is at 0 V
        continue;
      }
      node_[c] = n_++;
    }
    for (int e = 1; e <= nu::elementCount; ++e) branch_[e] = hasBranch(nu::elements[e]) ? n_++ : -1;
  }

  void add(int row, int column, double v) {
    if (row >= 0 && column >= 0) a_[row][column] += v;
  }

  // The current I of an element flows through it from ctOut to ctIn: it
  // leaves contact ctOut and arrives at contact ctIn.
  void assemble() {
    for (int r = 0; r < n_; ++r) {
      b_[r] = 0.0;
      for (int c = 0; c < n_; ++c) a_[r][c] = 0.0;
    }
    for (int e = 1; e <= nu::elementCount; ++e) {
      const nu::TElement& el = nu::elements[e];
      const int in = node_[el.ctIn], out = node_[el.ctOut];
      if (branch_[e] < 0) {
        const double g = 1.0 / el.value;
        add(out, out, g);
        add(out, in, -g);
        add(in, out, -g);
        add(in, in, g);
        continue;
      }
      const int k = branch_[e];
      add(out, k, 1.0);
      add(in, k, -1.0);
      add(k, in, 1.0);  // potential of ctIn - potential of ctOut = V
      add(k, out, -1.0);
      b_[k] = el.kind == nu::ekVoltage ? el.value : 0.0;
    }
  }

  bool factor() {
    for (int j = 0; j < n_; ++j) {
      int p = j;
      for (int i = j + 1; i < n_; ++i)
        if (std::fabs(a_[i][j]) > std::fabs(a_[p][j])) p = i;
      if (a_[p][j] == 0.0) return false;
      pivot_[j] = p;
      if (p != j)
        for (int c = 0; c < n_; ++c) std::swap(a_[p][c], a_[j][c]);
      for (int i = j + 1; i < n_; ++i) {
        const double f = a_[i][j] / a_[j][j];
        a_[i][j] = f;
        if (f != 0.0)
          for (int c = j + 1; c < n_; ++c) a_[i][c] -= f * a_[j][c];
      }
    }
    return true;
  }

  // The multipliers moved with their rows, so every exchange comes first.
  void substitute() {
    for (int j = 0; j < n_; ++j) std::swap(b_[j], b_[pivot_[j]]);
    for (int j = 0; j < n_; ++j)
      for (int i = j + 1; i < n_; ++i) b_[i] -= a_[i][j] * b_[j];
    for (int j = n_ - 1; j >= 0; --j) {
      for (int c = j + 1; c < n_; ++c) b_[j] -= a_[j][c] * b_[c];
      b_[j] /= a_[j][j];
    }
  }

  double potential(int contact) const { return node_[contact] < 0 ? 0.0 : b_[node_[contact]]; }

  double elementCurrent(int e) const {
    const nu::TElement& el = nu::elements[e];
    if (branch_[e] >= 0) return b_[branch_[e]];
    return (potential(el.ctOut) - potential(el.ctIn)) / el.value;
  }
};

NodalLimit limit;
double limitCurrents[nu::MAX_ELEMENTS + 1];

// Empty when the limit's currents agree with ours on the loaded network.
std::string limitDisagreement() {
  calculate();
  if (!limit.solve(limitCurrents)) return "the nodal matrix is singular";

  double largest = 0.0;
  for (int e = 1; e <= nu::elementCount; ++e) largest = std::max(largest, std::fabs(nu::equations[0][e]));
  for (int e = 1; e <= nu::elementCount; ++e)
    if (std::fabs(limitCurrents[e] - nu::equations[0][e]) > 1e-9 * largest)
      return "element " + std::to_string(e) + ": ours " + std::to_string(nu::equations[0][e]) + ", limit " +
             std::to_string(limitCurrents[e]);
  return {};
}

// ---- Benchmarks ----------------------------------------------------------

void BM_calculate(benchmark::State& state, const Case& c) {
  c.load();
  std::uint64_t calls = 0;
  const std::uint64_t exactBefore = nu::exactCount;
  for (auto _ : state) {
    const std::uint64_t before = nu::nextElementCalls;
    calculate();
    calls += nu::nextElementCalls - before;
    benchmark::DoNotOptimize(nu::equations[0][1]);
  }
  // The loop search's steps per calculation: where the time of the large
  // networks goes.
  state.counters["nextElement"] = benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kAvgIterations);
  // The share of calculations whose certificate failed (0 on these networks).
  state.counters["exact"] =
      benchmark::Counter(static_cast<double>(nu::exactCount - exactBefore), benchmark::Counter::kAvgIterations);
  state.counters["elements"] = nu::elementCount;
  state.counters["valid"] = nu::circuitValid;
}

// The exact path alone, as a network the certificate cannot vouch for takes it.
void BM_calculate_exact(benchmark::State& state, const Case& c) {
  c.load();
  nu::certifyFastResult = false;
  for (auto _ : state) {
    calculate();
    benchmark::DoNotOptimize(nu::equations[0][1]);
  }
  nu::certifyFastResult = true;
  state.counters["valid"] = nu::circuitValid;
}

void BM_limit(benchmark::State& state, const Case& c) {
  c.load();
  for (auto _ : state) {
    limit.solve(limitCurrents);
    benchmark::DoNotOptimize(limitCurrents[1]);
  }
  state.counters["elements"] = nu::elementCount;
}

// ngspice keeps every "op" result as a new plot; they are dropped now and
// then outside the timing.
constexpr int kPlotsKept = 64;

void BM_ngspice_op(benchmark::State& state, const Case& c) {
  c.load();
  unloadAll();
  loadNetlist(verify::spiceCircuitFromTables().netlist);
  int plots = 0;
  for (auto _ : state) {
    command("op");
    if (++plots == kPlotsKept) {
      state.PauseTiming();
      command("destroy all");
      plots = 0;
      state.ResumeTiming();
    }
  }
  unloadAll();
  state.counters["elements"] = nu::elementCount;
}

void BM_ngspice_load_op(benchmark::State& state, const Case& c) {
  c.load();
  const std::string netlist = verify::spiceCircuitFromTables().netlist;
  unloadAll();
  for (auto _ : state) {
    loadNetlist(netlist);
    command("op");
    state.PauseTiming();
    unloadAll();
    state.ResumeTiming();
  }
  state.counters["elements"] = nu::elementCount;
}

}  // namespace

int main(int argc, char** argv) {
  ngSpice_Init(onOutput, onStatus, onExit, nullptr, nullptr, nullptr, nullptr);

  static std::vector<Case> cases;
  cases.push_back(generated(5, 1));
  cases.push_back(generated(15, 1));
  cases.push_back(generated(nu::MAX_ELEMENTS, 1));
  cases.push_back({"costliest30", bench::kCostliestNetwork, loadCostliest});
  loadCostliest();
  const std::string fault = disagreement();
  if (!fault.empty()) {
    std::fprintf(stderr, "costliest30: ngspice and our calculation disagree: %s\n", fault.c_str());
    return 1;
  }

  for (const Case& c : cases) {
    std::fprintf(stderr, "%s: %s\n", c.name.c_str(), c.text.c_str());
    c.load();
    const std::string limitFault = limitDisagreement();
    if (!limitFault.empty()) {
      std::fprintf(stderr, "%s: the limit and our calculation disagree: %s\n", c.name.c_str(), limitFault.c_str());
      return 1;
    }
    benchmark::RegisterBenchmark(("limit/" + c.name).c_str(), BM_limit, c);
    benchmark::RegisterBenchmark(("calculate/" + c.name).c_str(), BM_calculate, c);
    benchmark::RegisterBenchmark(("calculate_exact/" + c.name).c_str(), BM_calculate_exact, c);
    benchmark::RegisterBenchmark(("ngspice_op/" + c.name).c_str(), BM_ngspice_op, c);
    benchmark::RegisterBenchmark(("ngspice_load_op/" + c.name).c_str(), BM_ngspice_load_op, c);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
