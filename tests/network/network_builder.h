// Builds networks for the analysis tests straight into the tables.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "network_unit/network_unit.h"

namespace testnet {

struct Spec {
  std::uint8_t kind;
  std::uint8_t ctIn;
  std::uint8_t ctOut;
  double value = 0.0;
};

constexpr std::uint8_t W = network_unit::ekWire;
constexpr std::uint8_t R = network_unit::ekResistor;
constexpr std::uint8_t V = network_unit::ekVoltage;

inline void setNetwork(const std::vector<Spec>& list, std::uint8_t ground = 0) {
  using namespace network_unit;
  clearNetwork();
  for (const Spec& s : list) {
    TElement& e = elements[++elementCount];
    e.kind = s.kind;
    e.ctIn = s.ctIn;
    e.ctOut = s.ctOut;
    e.value = s.value;
    contacts[s.ctIn].used = 1;
    contacts[s.ctOut].used = 1;
  }
  groundContact = ground;
}

// One more element as a file holds it, label included; the contacts are
// left as they are.
inline void appendElement(std::uint8_t kind, std::uint8_t in, std::uint8_t out, double value,
                          const std::string& label) {
  network_unit::TElement& e = network_unit::elements[++network_unit::elementCount];
  e.kind = kind;
  e.ctIn = in;
  e.ctOut = out;
  e.value = value;
  e.text.assign(label);
}

// What the calculate command does, without tracing.
inline void calculate() {
  network_unit::stepTrace = 0;
  network_unit::buildEquations();
  network_unit::solveEquations();
}

inline double current(int e) { return network_unit::equations[0][e]; }

// What the plain double elimination makes of the network in the tables, as
// the step trace's last picture shows it, before the certificate or the
// exact path has a say: the right-hand side of the normalized matrix, and
// its verdict (every diagonal entry non-zero and every current finite).
struct EliminationResult {
  bool valid = false;
  std::vector<double> current;  // 1-based
};

inline EliminationResult eliminationResult() {
  using namespace network_unit;
  struct Capture : TraceSink {
    EliminationResult result;
    void showTraceWindow() override {}
    void hideTraceWindow() override {}
    void clearTrace() override {}
    void traceLoop() override {}
    void traceMatrix(const std::string& caption) override {
      if (caption != "matrix normalized") return;
      result.valid = true;
      result.current.assign(elementCount + 1u, 0.0);
      for (int e = 1; e <= elementCount; ++e) {
        result.current[static_cast<std::size_t>(e)] = equations[0][e];
        result.valid = result.valid && equations[e][e] != 0.0 && std::isfinite(equations[0][e]);
      }
    }
  } capture;
  TraceSink* installed = traceSink();
  installTraceSink(&capture);
  stepTrace = 1;
  buildEquations();
  stepTrace = 1;
  solveEquations();
  stepTrace = 0;
  installTraceSink(installed);
  return capture.result;
}

}  // namespace testnet
