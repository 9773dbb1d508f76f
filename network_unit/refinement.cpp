// Iterative refinement of the currents. The residual is taken against the
// system as assembled, in twice the working precision, so that the currents
// end up accurate to the last bits even for badly scaled networks.
#include <cfloat>
#include <cmath>
#include <limits>

#include "network_unit/analysis.h"

namespace network_unit {

namespace {

constexpr int MAX_REFINEMENTS = 3;

TMatrix assembled;  // the equations before elimination
int assembledColumns = 0;
int assembledRows = 0;
double assembledRoundoff[MAX_EQUATIONS + 1];
TMatrix correction;  // scratch system for one correction

// Right-hand side minus row r times the currents, with every product split
// exactly by fma and the sum compensated.
double residual(int r) {
  double sum = assembled[0][r];
  double error = assembledRoundoff[r];
  for (int c = 1; c <= assembledColumns; ++c) {
    const double product = assembled[c][r] * equations[0][c];
    const double productError = std::fma(assembled[c][r], equations[0][c], -product);
    double sumError = 0.0;
    twoSum(sum, -product, sum, sumError);
    error += sumError - productError;
  }
  return sum + error;
}

// Solves for the correction of the present currents; its largest magnitude,
// or infinity when it cannot be had.
double solveCorrection() {
  const int n = assembledColumns;
  const int m = assembledRows;
  for (int c = 0; c <= MAX_ELEMENTS; ++c)
    for (int r = 0; r <= MAX_EQUATIONS; ++r) correction[c][r] = assembled[c][r];
  for (int r = 1; r <= m; ++r) correction[0][r] = residual(r);
  eliminate(correction, n, m, false);
  if (!normalize(correction, n)) return std::numeric_limits<double>::infinity();
  double largest = 0.0;
  for (int e = 1; e <= n; ++e) {
    const double d = std::fabs(correction[0][e]);
    if (!(d <= largest)) largest = d;  // a NaN wins and stops the refinement
  }
  return largest;
}

}  // namespace

void keepAssembledSystem() {
  for (int c = 0; c <= MAX_ELEMENTS; ++c)
    for (int r = 0; r <= MAX_EQUATIONS; ++r) assembled[c][r] = equations[c][r];
  for (int r = 0; r <= MAX_EQUATIONS; ++r) assembledRoundoff[r] = rhsRoundoff[r];
  assembledColumns = elementCount;
  assembledRows = equationCount;
}

void refineCurrents() {
  double previous = std::numeric_limits<double>::infinity();
  for (int step = 1; step <= MAX_REFINEMENTS; ++step) {
    const double size = solveCorrection();
    if (!(size < previous)) return;  // no longer shrinking
    for (int e = 1; e <= assembledColumns; ++e) equations[0][e] += correction[0][e];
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
  for (int r = 1; r <= assembledRows; ++r) {
    const double rest = residual(r);
    double rowSize = 0.0;
    for (int c = 1; c <= assembledColumns; ++c) rowSize += tolerance * std::fabs(assembled[c][r]);
    const double bound = rowSize * largest + tolerance * std::fabs(assembled[0][r]);
    if (!(std::fabs(rest) <= bound)) return false;  // NaN and infinity fail too
  }
  return true;
}

void clearCurrentsOnNoLoop() {
  for (int e = 1; e <= assembledColumns; ++e)
    if (liesOnNoLoop(static_cast<std::uint8_t>(e))) equations[0][e] = 0.0;
}

}  // namespace network_unit
