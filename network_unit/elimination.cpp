// Gauss-Jordan elimination of the assembled equations, and the calculation's
// verdict on them.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <utility>

#include "network_unit/analysis.h"

namespace network_unit {

std::uint8_t circuitValid = 0;

namespace {

// Captions of the matrix pictures, made once.
const std::string kEquations = "equations";
const std::string kSweepDown = "Gauss-Jordan sweep down";
const std::string kSweepUp = "Gauss-Jordan sweep up";
const std::string kNormalized = "matrix normalized";

// a - f*b, with what is left of an exact cancellation stored as 0.0: a
// result within a few ulps of the larger operand is rounding residue, and
// real values, however small, are kept.
double subtractScaled(double a, double f, double b) {
  const double product = f * b;
  const double result = a - product;
  const double scale = std::max(std::fabs(a), std::fabs(product));
  if (std::isfinite(result) && std::fabs(result) <= 4 * DBL_EPSILON * scale)
    return 0.0;
  return result;
}

// A picture after a row operation. The trace points test stepTrace each
// time; testing it here first spares the calls on every untraced step.
void tracePicture(const std::string& caption) {
  if (!stepTrace) return;
  traceClear();
  traceEquations(caption);
}

// The coefficient columns first..last that a row operation with pivot row p
// has to touch: those where row p is not 0.0. Subtracting a finite multiple
// of 0.0 leaves an entry as it is (but for -0.0 becoming 0.0, which no
// picture or later step can tell apart).
struct TPivotColumns {
  int first;
  int last;
  int count;
  std::uint8_t columns[MAX_ELEMENTS];
};

void collectPivotColumns(const TMatrix& a, int p, int first, int last, TPivotColumns& out) {
  out.first = first;
  out.last = last;
  out.count = 0;
  for (int c = first; c <= last; ++c)
    if (a[c][p] != 0.0) out.columns[out.count++] = static_cast<std::uint8_t>(c);
}

// The rows from `first` on, `count` of them in steps of `step`, whose entry in
// column j is not 0.0: the rows a sweep subtracts the pivot row from. No row
// operation of one column changes another row's entry in that column, so
// they can be listed before the first one.
struct TRowList {
  int count;
  std::uint8_t rows[MAX_EQUATIONS];
};

void collectRows(const TMatrix& a, int j, int first, int count, int step, TRowList& out) {
  out.count = 0;
  for (int k = 0, r = first; k < count; ++k, r += step)
    if (a[j][r] != 0.0) out.rows[out.count++] = static_cast<std::uint8_t>(r);
}

// Row r minus f times row p, right-hand side included.
void subtractRow(TMatrix& a, int r, int p, double f, const TPivotColumns& pivot) {
  a[0][r] = subtractScaled(a[0][r], f, a[0][p]);
  if (std::isfinite(f)) {
    for (int k = 0; k < pivot.count; ++k) {
      const int c = pivot.columns[k];
      a[c][r] = subtractScaled(a[c][r], f, a[c][p]);
    }
  } else {  // an infinite factor times 0.0 is NaN, so every entry changes
    for (int c = pivot.first; c <= pivot.last; ++c) a[c][r] = subtractScaled(a[c][r], f, a[c][p]);
  }
}

// First row among j..m with the largest magnitude in column j, or 0.
// Four interleaved searches, each keeping the first row of its own largest
// magnitude, do not wait on one another; the answer is the first row among
// those that hold the largest of the four (NaN is never larger).
int pivotRow(const TMatrix& a, int j, int m) {
  constexpr int lanes = 4;
  int pivot[lanes] = {};
  double largest[lanes] = {};
  for (int i = j; i <= m; i += lanes) {
    for (int l = 0; l < lanes && i + l <= m; ++l) {
      const double size = std::fabs(a[j][i + l]);
      if (size > largest[l]) {
        largest[l] = size;
        pivot[l] = i + l;
      }
    }
  }
  int best = 0;
  double bestSize = 0.0;
  for (int l = 0; l < lanes; ++l) {
    if (largest[l] > bestSize || (largest[l] == bestSize && pivot[l] != 0 && pivot[l] < best)) {
      bestSize = largest[l];
      best = pivot[l];
    }
  }
  return best;
}

// Whether sweepDown found a pivot for each column, and whether it had found
// one for every column before.
bool pivoted[MAX_ELEMENTS + 1];
bool pivotedBefore[MAX_ELEMENTS + 1];

void sweepDown(TMatrix& a, int n, int m, bool traced) {
  // Left of column j both exchanged rows hold zeros, once every column
  // before had a pivot (a column left alone may keep a NaN below).
  bool everyColumnPivoted = true;
  for (int j = 1; j <= n; ++j) {
    pivotedBefore[j] = everyColumnPivoted;
    const int i = pivotRow(a, j, m);
    pivoted[j] = i != 0;
    if (i == 0) {
      everyColumnPivoted = false;
      continue;
    }
    if (i != j) {
      std::swap(a[0][i], a[0][j]);
      for (int c = everyColumnPivoted ? j : 1; c <= n; ++c) std::swap(a[c][i], a[c][j]);
      if (traced && stepTrace) traceExchange(i, j);
    }
    TPivotColumns pivot;
    collectPivotColumns(a, j, j + 1, n, pivot);
    TRowList below;
    collectRows(a, j, j + 1, m - j, +1, below);
    for (int k = 0; k < below.count; ++k) {
      const int r = below.rows[k];
      const double f = a[j][r] / a[j][j];
      if (traced && stepTrace) traceSubtraction(r, j, j, f);
      a[j][r] = 0.0;
      subtractRow(a, r, j, f, pivot);
      if (traced) tracePicture(kSweepDown);
    }
  }
}

// Pivot of column j in the upward sweep: the last row from the bottom up to
// row 2 that is not 0.0 in column j.
int upwardPivotRow(const TMatrix& a, int j, int m) {
  for (int p = m; p >= 2; --p)
    if (a[j][p] != 0.0) return p;
  return 0;
}

// A row operation with a finite factor changes an entry only where the
// pivot row is not 0.0, so the zeros the downward sweep left below each
// pivot stay: the upward pivot of a pivoted column j is row j, and row j is
// zero left of its diagonal when every column before j was pivoted. An
// infinite factor spreads NaN over whole rows; from then on the rows are
// searched.
void sweepUp(TMatrix& a, int n, int m, bool traced) {
  bool factorsFinite = true;
  for (int j = n; j >= 2; --j) {
    const bool zerosKept = factorsFinite && pivoted[j];
    const int p = zerosKept ? j : upwardPivotRow(a, j, m);
    if (p == 0) continue;
    TPivotColumns pivot;
    if (zerosKept && pivotedBefore[j])
      pivot = TPivotColumns{1, j - 1, 0, {}};
    else
      collectPivotColumns(a, p, 1, j - 1, pivot);
    TRowList above;
    collectRows(a, j, p - 1, p - 1, -1, above);
    for (int k = 0; k < above.count; ++k) {
      const int r = above.rows[k];
      const double f = a[j][r] / a[j][p];
      factorsFinite = factorsFinite && std::isfinite(f);
      if (traced && stepTrace) traceSubtraction(r, p, j, f);
      a[j][r] = 0.0;
      subtractRow(a, r, p, f, pivot);
      if (traced) tracePicture(kSweepUp);
    }
  }
}

}  // namespace

void eliminate(TMatrix& a, int n, int m, bool traced) {
  sweepDown(a, n, m, traced);
  sweepUp(a, n, m, traced);
}

bool normalize(TMatrix& a, int n) {
  bool allDiagonals = true;
  for (int j = 1; j <= n; ++j) {
    if (a[j][j] != 0.0) {
      a[0][j] = a[0][j] / a[j][j];
      a[j][j] = 1.0;
    } else {
      allDiagonals = false;
    }
  }
  return allDiagonals;
}

void solveEquations() {
  const int n = elementCount;
  const int m = equationCount;

  traceShowWindow();
  traceClear();
  traceEquations(kEquations);
  eliminate(equations, n, m, true);
  circuitValid = normalize(equations, n);
  traceClear();
  traceEquations(kNormalized);
  traceHideWindow();

  // The currents are unique and consistent exactly when no loop is made of
  // zero-impedance elements (and, with negative resistances, the loop
  // equations are regular); rounding decides nothing here. What is shown is
  // each exact value rounded once: the elimination's result corrected and
  // proved by the certificate, or the exact path's.
  circuitValid = buildLoopBasis() && ((certifyFastResult && certifyResults()) || solveExactly());
  computePotentials();
  if (circuitValid)
    for (int k = 0; k < loopBasis.groundedCount; ++k)
      potentials[loopBasis.grounded[k]].voltage = resultPotential[loopBasis.grounded[k]];
  recordCircuitFault();
  recordCalculatedNetwork();
}

}  // namespace network_unit
