// Cost of one calculation (buildEquations + solveEquations) on a few
// networks, with the loop search pruned and exhaustive; the counter
// nextElement gives the loop search's calls per calculation.
//
// `analysis_bench --search-costliest[=seconds]` looks for the 30-element
// network whose exhaustive loop search makes the most nextElement calls
// (hill climbing over dense graphs) and prints it in the form used below.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bench/costliest_network.h"
#include "network_unit/network_unit.h"

namespace nu = network_unit;

namespace {

struct Part {
  std::uint8_t kind;
  int in, out;
  double value;
};
using Net = std::vector<Part>;

// Writes the tables directly: the worked example has two elements on one
// contact pair, which drawing would not allow.
void load(const Net& net) {
  nu::clearNetwork();
  nu::groundContact = 0;
  for (const Part& p : net) {
    const int e = ++nu::elementCount;
    nu::elements[e].kind = p.kind;
    nu::elements[e].ctIn = static_cast<std::uint8_t>(p.in);
    nu::elements[e].ctOut = static_cast<std::uint8_t>(p.out);
    nu::elements[e].value = p.value;
    nu::contacts[p.in].used = nu::contacts[p.out].used = 1;
  }
  nu::groundContact = static_cast<std::uint8_t>(net.front().in);
}

// "V 1 2 10; R 2 1 5; W 2 3" -> parts.
Net parse(const std::string& text) {
  Net net;
  std::string s = text;
  std::replace(s.begin(), s.end(), ';', '\n');
  std::istringstream lines(s);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream w(line);
    char k = 0;
    Part p{};
    if (!(w >> k >> p.in >> p.out)) continue;
    p.kind = k == 'W' ? nu::ekWire : k == 'R' ? nu::ekResistor : nu::ekVoltage;
    w >> p.value;
    net.push_back(p);
  }
  return net;
}

std::string text(const Net& net) {
  std::ostringstream out;
  for (const Part& p : net) {
    out << (p.kind == nu::ekWire ? 'W' : p.kind == nu::ekResistor ? 'R' : 'V') << ' ' << p.in << ' ' << p.out;
    if (p.kind != nu::ekWire) out << ' ' << p.value;
    out << "; ";
  }
  return out.str();
}

Net workedExample() { return parse("V 1 2 10; R 2 1 5"); }

// A source with its inner resistance feeding 14 stages of series and shunt
// resistors; contact 30 is the common rail.
Net ladder() {
  Net net = parse("V 1 30 9; R 1 2 100");
  for (int i = 1; i <= 14; ++i) {
    net.push_back({nu::ekResistor, i + 1, i + 2, 1000.0 * i});
    net.push_back({nu::ekResistor, i + 2, 30, 2200.0});
  }
  return net;
}

// 4 x 5 contacts with a source on one edge and one edge left out.
Net grid() {
  Net net;
  auto at = [](int r, int c) { return r * 5 + c + 1; };
  net.push_back({nu::ekVoltage, at(0, 0), at(0, 1), 12.0});
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 5; ++c) {
      if (c + 1 < 5 && !(r == 0 && c == 0) && !(r == 3 && c == 3))
        net.push_back({nu::ekResistor, at(r, c), at(r, c + 1), 100.0 + 10 * r + c});
      if (r + 1 < 4) net.push_back({nu::ekResistor, at(r, c), at(r + 1, c), 470.0 + 10 * r + c});
    }
  return net;
}

std::uint64_t unprunedCalls(const Net& net) {
  load(net);
  const bool saved = nu::pruneLoopSearch;
  nu::pruneLoopSearch = false;
  const std::uint64_t before = nu::nextElementCalls;
  nu::buildEquations();
  nu::pruneLoopSearch = saved;
  return nu::nextElementCalls - before;
}

void calculate(benchmark::State& state, Net net) {
  load(net);
  const bool saved = nu::pruneLoopSearch;
  nu::pruneLoopSearch = state.range(0) != 0;
  std::uint64_t calls = 0;
  for (auto _ : state) {
    const std::uint64_t before = nu::nextElementCalls;
    nu::buildEquations();
    nu::solveEquations();
    calls += nu::nextElementCalls - before;
    benchmark::DoNotOptimize(nu::equations[0][1]);
  }
  nu::pruneLoopSearch = saved;
  state.counters["nextElement"] = benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kAvgIterations);
  state.counters["valid"] = nu::circuitValid;
}

// Hill climbing over 29 resistors and one source on 14..17 contacts: move
// or turn one element, keep the change when the exhaustive search costs
// at least as much.
void searchCostliest(double seconds) {
  const std::uint64_t seed = std::random_device{}();
  std::printf("search seed %llu\n", static_cast<unsigned long long>(seed));
  std::mt19937_64 rng(seed);
  Net best;
  std::uint64_t bestCost = 0;
  const auto start = std::chrono::steady_clock::now();
  auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
  for (int restart = 0; elapsed() < seconds; ++restart) {
    const int contacts = 14 + restart % 4;  // where the costliest were found
    auto node = [&] { return std::uniform_int_distribution<int>(1, contacts)(rng); };
    std::set<std::pair<int, int>> pairs;
    Net net;
    while (net.size() < static_cast<std::size_t>(nu::MAX_ELEMENTS)) {
      const int a = node(), b = node();
      if (a == b || !pairs.insert({std::min(a, b), std::max(a, b)}).second) continue;
      net.push_back({net.empty() ? nu::ekVoltage : nu::ekResistor, a, b, net.empty() ? 10.0 : 1000.0});
    }
    std::uint64_t cost = unprunedCalls(net);
    for (int step = 0, stale = 0; stale < 300 && elapsed() < seconds; ++step) {
      Net next = net;
      Part& p = next[std::uniform_int_distribution<std::size_t>(0, next.size() - 1)(rng)];
      if (std::uniform_int_distribution<int>(0, 3)(rng) == 0) {
        std::swap(p.in, p.out);
      } else {
        const int a = node(), b = node();
        if (a == b || pairs.count({std::min(a, b), std::max(a, b)})) continue;
        pairs.erase({std::min(p.in, p.out), std::max(p.in, p.out)});
        pairs.insert({std::min(a, b), std::max(a, b)});
        p.in = a;
        p.out = b;
      }
      const std::uint64_t c = unprunedCalls(next);
      if (c >= cost) {
        stale = c > cost ? 0 : stale + 1;
        net = next;
        cost = c;
      } else {
        ++stale;
        // Keep the pair set in step with `net`.
        pairs.clear();
        for (const Part& q : net) pairs.insert({std::min(q.in, q.out), std::max(q.in, q.out)});
      }
    }
    if (cost > bestCost) {
      bestCost = cost;
      best = net;
      std::printf("restart %d, %d contacts: %llu calls\n  %s\n", restart, contacts,
                  static_cast<unsigned long long>(cost), text(best).c_str());
      std::fflush(stdout);
    }
  }
  std::printf("costliest: %llu unpruned nextElement calls\n%s\n", static_cast<unsigned long long>(bestCost),
              text(best).c_str());
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--search-costliest", 18) == 0) {
      searchCostliest(argv[i][18] == '=' ? std::atof(argv[i] + 19) : 60.0);
      return 0;
    }
  struct Case {
    const char* name;
    Net net;
  };
  std::vector<Case> cases = {{"worked_example", workedExample()}, {"ladder30", ladder()}, {"grid30", grid()}};
  cases.push_back({"costliest30", parse(bench::kCostliestNetwork)});
  for (const Case& c : cases)
    benchmark::RegisterBenchmark(c.name, calculate, c.net)->ArgName("pruned")->Arg(1)->Arg(0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
