// Iterative refinement of the currents. The residual is taken against the
// system as assembled, in twice the working precision, so that the currents
// end up accurate to the last bits even for badly scaled networks.
#include <bit>
#include <cfloat>
#include <cmath>
#include <limits>

#include "network_unit/analysis.h"

namespace network_unit {

namespace {

constexpr int MAX_REFINEMENTS = 3;

// The equations before elimination, by rows with their non-zero entries
// only, each row in increasing column order: a row's residual needs no
// more, and most entries are zero.
struct TEntry {
  std::uint8_t column;
  double value;
};
TEntry entries[MAX_ELEMENTS * MAX_EQUATIONS];
int rowStart[MAX_EQUATIONS + 2];
double assembledRhs[MAX_EQUATIONS + 1];
double assembledRoundoff[MAX_EQUATIONS + 1];
int assembledColumns = 0;
int assembledRows = 0;

double correction[MAX_EQUATIONS + 1];

// The build targets plain x86-64, where fma is a library call; most such
// processors have the instruction, and a second copy of the function that
// uses it is picked at load time (an ELF indirect function).
#if defined(__x86_64__) && defined(__linux__)
#define WITH_FMA_INSTRUCTION __attribute__((target_clones("fma", "default")))
#else
#define WITH_FMA_INSTRUCTION
#endif

// Right-hand side minus each row times the currents, with every product
// split exactly by fma and the sums compensated. Each row adds its terms in
// increasing column order. fma is exact, so the processor's instruction,
// where there is one, gives the same bits as the library's call.
WITH_FMA_INSTRUCTION
void residuals(double out[]) {
  for (int r = 1; r <= assembledRows; ++r) {
    double sum = assembledRhs[r];
    double error = assembledRoundoff[r];
    for (int k = rowStart[r]; k < rowStart[r + 1]; ++k) {
      const double value = entries[k].value;
      const double current = equations[0][entries[k].column];
      const double product = value * current;
      const double productError = std::fma(value, current, -product);
      double sumError = 0.0;
      twoSum(sum, -product, sum, sumError);
      error += sumError - productError;
    }
    out[r] = sum + error;
  }
}

// Solves for the correction of the present currents with the factors of
// the elimination; its largest magnitude.
double solveCorrection() {
  residuals(correction);
  eliminateRightHandSide(correction);
  double largest = 0.0;
  for (int e = 1; e <= assembledColumns; ++e) {
    const double d = std::fabs(correction[e]);
    if (!(d <= largest)) largest = d;  // a NaN wins and stops the refinement
  }
  return largest;
}

}  // namespace

// The non-zero pattern is taken column by column, along the matrix's
// storage, and then read out row by row.
void keepAssembledSystem() {
  assembledColumns = elementCount;
  assembledRows = equationCount;
  std::uint32_t rowColumns[MAX_EQUATIONS + 1] = {};
  for (int c = 1; c <= assembledColumns; ++c)
    for (int r = 1; r <= assembledRows; ++r)
      rowColumns[r] |= static_cast<std::uint32_t>(equations[c][r] != 0.0) << c;
  int k = 0;
  for (int r = 1; r <= assembledRows; ++r) {
    rowStart[r] = k;
    for (std::uint32_t set = rowColumns[r]; set; set &= set - 1) {
      const int c = std::countr_zero(set);
      entries[k++] = TEntry{static_cast<std::uint8_t>(c), equations[c][r]};
    }
    assembledRhs[r] = equations[0][r];
    assembledRoundoff[r] = rhsRoundoff[r];
  }
  rowStart[assembledRows + 1] = k;
}

// Only for finite currents: a zero entry times a finite current adds
// nothing, so leaving zero entries out changes no bit.
void refineCurrents() {
  double previous = std::numeric_limits<double>::infinity();
  for (int step = 1; step <= MAX_REFINEMENTS; ++step) {
    const double size = solveCorrection();
    if (!(size < previous)) return;  // no longer shrinking
    for (int e = 1; e <= assembledColumns; ++e) equations[0][e] += correction[e];
    if (size == 0.0) return;
    previous = size;
  }
}

// Each row's residual must be rounding against the size of that row's terms,
// |r| <= tol * (sum |a| * max |I| + |b|): a normwise backward error taken row
// by row, since a row of 1e308-ohm resistors would hide a wrong current-law
// row of ones from a test over the whole matrix. A residual that overflows
// fails; a bound that overflows exceeds every double, so it may.
bool currentsSatisfyEquations() {
  constexpr double tolerance = MAX_ELEMENTS * DBL_EPSILON;
  double largest = 0.0;
  for (int e = 1; e <= assembledColumns; ++e)
    largest = std::fmax(largest, std::fabs(equations[0][e]));
  double rest[MAX_EQUATIONS + 1];
  residuals(rest);
  for (int r = 1; r <= assembledRows; ++r) {
    double rowSize = 0.0;
    for (int k = rowStart[r]; k < rowStart[r + 1]; ++k)
      rowSize += tolerance * std::fabs(entries[k].value);
    const double bound = rowSize * largest + tolerance * std::fabs(assembledRhs[r]);
    if (!(std::fabs(rest[r]) <= bound)) return false;  // NaN and infinity fail too
  }
  return true;
}

void clearCurrentsOnNoLoop() {
  const std::uint32_t onNoLoop = elementsOnNoLoop();
  for (int e = 1; e <= assembledColumns; ++e)
    if (onNoLoop & (std::uint32_t{1} << e)) equations[0][e] = 0.0;
}

}  // namespace network_unit
