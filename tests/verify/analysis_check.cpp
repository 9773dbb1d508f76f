/*
 * Judges one run of the circuit analysis in network_unit against an answer worked out in rational
 * arithmetic. The network sits in global tables: checkNetwork draws it there, and analysisFault
 * snapshots them, runs buildEquations and then solveEquations, and makes sure the snapshot still
 * matches before solveExactly reads the same tables. The verdict is compared first, then the
 * currents, and last the known flags and potentials. Faults come back as text, so an empty string
 * means agreement.
 */
#include "verify/analysis_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "network_unit/network_unit.h"

namespace nu = network_unit;

namespace verify {

namespace {

// Seventeen significant digits tell any two doubles apart, so a fault in the last bit is still
// visible in the report. The longest such text, like -2.2250738585072014e-308, has 24 characters
// and fits the buffer.
std::string num(double v) {
  char s[40];
  std::snprintf(s, sizeof s, "%.17g", v);
  return s;
}

// Everything the calculation must leave as it found it.
std::string tableSnapshot() {
  // Taking the raw bytes of contacts also catches changes there that the text of describeTables
  // might not show.
  std::string s(reinterpret_cast<const char*>(nu::contacts), sizeof nu::contacts);
  s += describeTables();
  return s;
}

// got is want rounded to the nearest double: want lies between the
// midpoints to got's two neighbours (on a midpoint either side will do), and
// an exact zero is +0.0. `worst` keeps the largest |got - want| / scale.
bool within(double got, const mpq_class& want, const mpq_class& scale, double& worst) {
  // Infinities and NaN have no rational value, so they must be turned away before got is converted
  // to mpq_class.
  if (!std::isfinite(got)) {
    worst = INFINITY;
    return false;
  }
  const mpq_class diff = abs(mpq_class(got) - want);
  // A zero scale means the largest exact value is zero, so a deviation counts as infinitely large.
  // The ratio is for reporting and does not decide the return value.
  if (sgn(diff) != 0) worst = std::max(worst, sgn(scale) ? mpq_class(diff / scale).get_d() : INFINITY);
  if (sgn(want) == 0) return got == 0.0 && !std::signbit(got);
  const double below = std::nextafter(got, -INFINITY), above = std::nextafter(got, INFINITY);
  const mpq_class g(got);
  // For got = 1 the neighbours are 1 - 2^-53 and 1 + 2^-52, so want may lie from 1 - 2^-54 to 1 +
  // 2^-53. At the largest finite double of either sign one neighbour is infinite, and the half gap
  // of the other side is mirrored instead.
  const mpq_class down = std::isfinite(below) ? mpq_class((mpq_class(below) + g) / 2) : mpq_class(g - (mpq_class(above) - g) / 2);
  const mpq_class up = std::isfinite(above) ? mpq_class((mpq_class(above) + g) / 2) : mpq_class(g + (g - mpq_class(below)) / 2);
  return down <= want && want <= up;
}

// The value rounds to an infinity: it lies at or beyond the midpoint
// between the largest double and 2^1024.
bool beyondDoubles(const mpq_class& v) {
  // The largest double is 2^1024 - 2^971, which puts the midpoint at 2^1024 - 2^970. The midpoint
  // itself counts as beyond, because a tie there rounds to infinity.
  static const mpq_class limit{mpz_class(mpz_class(1) << 1024) - mpz_class(mpz_class(1) << 970)};
  return abs(v) >= limit;
}

// No other chain of elements joins the element's two contacts: whatever
// the values, no current can flow through it.
bool liesOnNoLoop(int element) {
  // Spreads from ctIn through the other elements until a whole pass adds no contact. Several
  // passes may be needed because elements come in table order: with 1-2, 2-3, 3-1 and element 1
  // left out, the first pass reaches contact 3 and the second contact 2, so element 1 is on a
  // loop.
  std::vector<bool> reached(nu::MAX_CONTACTS + 1, false);
  reached[nu::elements[element].ctIn] = true;
  for (bool grew = true; grew;) {
    grew = false;
    for (int e = 1; e <= nu::elementCount; ++e) {
      const nu::TElement& el = nu::elements[e];
      if (e == element || reached[el.ctIn] == reached[el.ctOut]) continue;
      reached[el.ctIn] = reached[el.ctOut] = true;
      grew = true;
    }
  }
  return !reached[nu::elements[element].ctOut];
}

}  // namespace

std::string analysisFault(CheckResult* result) {
  CheckResult scratch;
  CheckResult& r = result ? *result : scratch;
  // Cleared first, so an early return does not leave values from a previous check. The valid field
  // later takes the exact verdict, not that of the analysis.
  r = CheckResult{};
  const std::string before = tableSnapshot();
  try {
    nu::buildEquations();
    nu::solveEquations();
  } catch (const std::exception& e) {
    return std::string("exception: ") + e.what();
  } catch (...) {
    return "exception";
  }
  if (tableSnapshot() != before) return "the calculation changed the tables";
  const ExactSolution exact = solveExactly();
  // Valid exactly when the equations are regular and every current and
  // every potential the ground reaches fits in a double.
  bool expectValid = exact.valid;
  for (int e = 1; expectValid && e <= nu::elementCount; ++e)
    expectValid = !beyondDoubles(exact.current[static_cast<std::size_t>(e)]);
  // Contacts outside the ground's part are passed over, since solveExactly measures them from a
  // reference contact of its own choosing.
  for (int c = 1; expectValid && c <= nu::MAX_CONTACTS; ++c)
    expectValid = !(exact.joinedToGround[static_cast<std::size_t>(c)] && beyondDoubles(exact.potential[static_cast<std::size_t>(c)]));
  r.valid = expectValid;
  std::ostringstream fault;
  if (bool(nu::circuitValid) != expectValid) {
    fault << "circuitValid " << int(nu::circuitValid) << ", exact answer "
          << (expectValid ? "valid" : exact.valid ? "beyond the doubles" : "invalid");
    return fault.str();
  }
  // Both sides agree that there is no answer, so what remains to check is that no contact still
  // claims a known potential.
  if (!expectValid) {
    for (int c = 1; c <= nu::MAX_CONTACTS; ++c)
      if (nu::potentials[c].known) fault << "contact " << c << " known in an invalid circuit; ";
    return fault.str();
  }
  // These maxima serve as the scales for the reported errors; acceptance in within does not depend
  // on them.
  mpq_class maxI = 0, maxU = 0;
  for (int e = 1; e <= nu::elementCount; ++e)
    if (abs(exact.current[static_cast<std::size_t>(e)]) > maxI) maxI = abs(exact.current[static_cast<std::size_t>(e)]);
  for (int c = 1; c <= nu::MAX_CONTACTS; ++c)
    if (exact.joinedToGround[static_cast<std::size_t>(c)] && abs(exact.potential[static_cast<std::size_t>(c)]) > maxU)
      maxU = abs(exact.potential[static_cast<std::size_t>(c)]);
  for (int e = 1; e <= nu::elementCount; ++e) {
    const double got = nu::equations[0][e];
    const mpq_class& want = exact.current[static_cast<std::size_t>(e)];
    // Tests the zero from the shape of the network alone, without relying on the exact solver. A
    // wrong value here is normally reported a second time by the comparison below.
    if (liesOnNoLoop(e) && (got != 0.0 || std::signbit(got)))
      fault << "current " << e << " on no loop: " << num(got) << " A, not +0; ";
    if (!within(got, want, maxI, r.currentError))
      fault << "current " << e << ": " << num(got) << " A, exact " << num(want.get_d()) << " (largest "
            << num(maxI.get_d()) << "); ";
  }
  for (int c = 1; c <= nu::MAX_CONTACTS; ++c) {
    const bool joined = exact.joinedToGround[static_cast<std::size_t>(c)];
    if (bool(nu::potentials[c].known) != joined) {
      fault << "contact " << c << (joined ? " joined to the ground but not known; " : " known but not joined to the ground; ");
      continue;
    }
    if (!joined) continue;
    const double got = nu::potentials[c].voltage;
    const mpq_class& want = exact.potential[static_cast<std::size_t>(c)];
    if (!within(got, want, maxU, r.potentialError))
      fault << "potential " << c << ": " << num(got) << " V, exact " << num(want.get_d()) << " (largest "
            << num(maxU.get_d()) << "); ";
  }
  return fault.str();
}

std::string checkNetwork(const Network& net, CheckResult* result, bool shrinkFault) {
  std::string why;
  if (!drawNetwork(net, &why)) return net.family + " seed " + std::to_string(net.seed) + ": not drawn: " + why;
  const std::string fault = analysisFault(result);
  if (fault.empty()) return {};
  if (!shrinkFault) return net.family + " seed " + std::to_string(net.seed) + ": " + fault;

  // Any fault keeps a candidate, even one different from the first. analysisFault is called
  // without a result here, so the caller's figures stay those of the full network.
  const Network small = shrink(net, [](const Network& n) { return drawNetwork(n) && !analysisFault().empty(); });
  // The last candidate tried need not be the one returned, so the tables are drawn again before
  // they are analysed and described.
  drawNetwork(small);
  const std::string smallFault = analysisFault();
  std::ostringstream report;
  report << net.family << " seed " << net.seed << ": " << fault << "\n  smallest network with a fault: "
         << networkText(small) << "\n  " << smallFault << "\n" << describeTables();
  const char* dir = std::getenv("VOLTARO_TEST_OUT");
  std::ofstream(std::string(dir && *dir ? dir : "/tmp") + "/verify-failures.txt", std::ios::app) << report.str() << "\n";
  return report.str();
}

}  // namespace verify
