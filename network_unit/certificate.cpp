// The certificate of the fast result. The elimination's currents of the
// loop chords are corrected against the loop equations M y = w
// (M holds sums of resistances, w of source voltages), with residuals in
// twice the working precision. A lower bound on the smallest eigenvalue of
// M, proved by a Cholesky factorisation of M minus a shift, turns the
// residual that is left into a bound on the error of every loop current;
// each current and potential is then an interval around a double-double
// value. Where both ends of an interval round to the same double, that
// double is the exact value correctly rounded; where not, the exact path
// decides.
#include <cfloat>
#include <cmath>

#include "network_unit/analysis.h"

namespace network_unit {

std::uint64_t certifiedCount = 0;
bool certifyFastResult = true;
double resultPotential[MAX_CONTACTS + 1];

namespace {

constexpr double kUnit = DBL_EPSILON / 2;              // unit roundoff
constexpr double kMargin = 1.0 + 0x1p-40;              // covers the roundings of a bound
constexpr double kTiny = DBL_TRUE_MIN;                 // a product's error below the normal range
constexpr double kProductsExact = 0x1p-968;           // fma splits larger products exactly

// hi + lo, exactly, lies within err of the value.
struct TBounded {
  double hi = 0.0;
  double lo = 0.0;
  double err = 0.0;

  void add(double a) {
    double s = 0.0, e = 0.0;
    twoSum(hi, a, s, e);
    hi = s;
    lo += e;
    err += kUnit * std::fabs(lo);
  }
  void addProduct(double a, double b) {
    const double p = a * b;
    add(p);
    add(std::fma(a, b, -p));
    if (a != 0.0 && b != 0.0 && std::fabs(p) < kProductsExact) err += kTiny;
  }
  // a times x.
  void addScaled(double a, const TBounded& x) {
    addProduct(a, x.hi);
    const double q = a * x.lo;
    add(q);
    err += kUnit * std::fabs(q) + std::fabs(a) * x.err;
    if (a != 0.0 && x.lo != 0.0 && std::fabs(q) < DBL_MIN) err += kTiny;
  }
  double size() const { return std::fabs(hi + lo) * (1 + 4 * kUnit) + err; }
};

// The double every value of the interval rounds to; false when they do not
// all round to one double, or it is not finite.
bool roundsToOne(const TBounded& v, double& out) {
  if (v.err == 0.0 && v.hi == -v.lo) {  // exactly zero
    out = 0.0;
    return true;
  }
  const double radius = v.err * kMargin;
  const double lower = std::nextafter(v.lo - radius, -HUGE_VAL);
  const double upper = std::nextafter(v.lo + radius, HUGE_VAL);
  const double a = v.hi + lower;
  const double b = v.hi + upper;
  if (!std::isfinite(a) || !std::isfinite(b) || a != b || std::signbit(a) != std::signbit(b)) return false;
  out = a;
  return true;
}

constexpr int N = MAX_ELEMENTS + 1;
double m[N][N];         // the loop matrix, rounded
double factor[N][N];    // its Cholesky factor, lower triangle
double shifted[N][N];   // the factor of m minus a shift
double loopHi[N], loopLo[N];
TBounded current[N];
TBounded residual[N];

bool cholesky(const double (&a)[N][N], double (&l)[N][N], int n, double shift) {
  for (int j = 1; j <= n; ++j) {
    double d = a[j][j] - shift;
    for (int k = 1; k < j; ++k) d -= l[j][k] * l[j][k];
    if (!(d > 0.0) || !std::isfinite(d)) return false;
    l[j][j] = std::sqrt(d);
    for (int i = j + 1; i <= n; ++i) {
      double s = a[i][j];
      for (int k = 1; k < j; ++k) s -= l[i][k] * l[j][k];
      l[i][j] = s / l[j][j];
    }
  }
  return true;
}

// x = (l l^T)^-1 b, in place.
void choleskySolve(const double (&l)[N][N], int n, double x[]) {
  for (int i = 1; i <= n; ++i) {
    double s = x[i];
    for (int k = 1; k < i; ++k) s -= l[i][k] * x[k];
    x[i] = s / l[i][i];
  }
  for (int i = n; i >= 1; --i) {
    double s = x[i];
    for (int k = i + 1; k <= n; ++k) s -= l[k][i] * x[k];
    x[i] = s / l[i][i];
  }
}

// Loops that share no resistance, directly or through other loops, fall
// into different blocks, and the loop matrix is block diagonal: each block
// has its own error bound, so a block without sources (a resistor shorted
// by a wire, a ring of resistors) keeps its exact zeros.
int blockOf[N];
int blockCount = 0;
double blockSpread[N];  // the block's resistances, each times its loops
double blockError[N];   // bounds the 2-norm of the block's loop-current error

int findBlock(int i) {
  while (blockOf[i] != i) i = blockOf[i] = blockOf[blockOf[i]];
  return i;
}

// Numbers the blocks 0..blockCount-1 in blockOf.
void findBlocks(int n) {
  for (int i = 1; i <= n; ++i) blockOf[i] = i;
  for (int e = 1; e <= elementCount; ++e)
    if (elements[e].kind == ekResistor && elements[e].value != 0.0)
      for (int t = 1; t < loopBasis.loopsThrough[e]; ++t)
      blockOf[findBlock(loopBasis.throughLoop[e][t])] = findBlock(loopBasis.throughLoop[e][0]);
  int root[N], number[N];
  blockCount = 0;
  for (int i = 1; i <= n; ++i) {
    root[i] = findBlock(i);
    if (root[i] == i) number[i] = blockCount++;
  }
  for (int i = 1; i <= n; ++i) blockOf[i] = number[root[i]];
  for (int b = 0; b < blockCount; ++b) blockSpread[b] = 0.0;
}

// The rounded loop matrix, and what bounds the 2-norm of its rounding: an
// entry sums at most 30 resistances, and the resistances of element e
// occupy a block of norm |R| times the number of loops through e.
bool buildLoopMatrix(int n) {
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) m[i][j] = 0.0;
  for (int e = 1; e <= elementCount; ++e) {
    const TElement& el = elements[e];
    const int k = loopBasis.loopsThrough[e];
    if (el.kind != ekResistor || el.value == 0.0 || k == 0) continue;
    const double r = el.value;
    if (!(std::fabs(r) >= 0x1p-500 && std::fabs(r) <= 0x1p500)) return false;
    blockSpread[blockOf[loopBasis.throughLoop[e][0]]] += std::fabs(r) * k;
    for (int a = 0; a < k; ++a)
      for (int b = 0; b < k; ++b) {
        const int s = loopBasis.throughSign[e][a] * loopBasis.throughSign[e][b];
        m[loopBasis.throughLoop[e][a]][loopBasis.throughLoop[e][b]] += s * r;
      }
  }
  return true;
}

// A lower bound on the smallest eigenvalue of the exact loop matrix, or a
// value <= 0 when none could be proved. Inverse iteration estimates the
// eigenvalue; the Cholesky factorisation of m minus a shift below it, which
// succeeds in floating point only when m minus the shift is positive
// definite up to its rounding (|dB| <= gamma(n+1) |F^T| |F| for the
// computed factor F), proves the bound.
double smallestEigenvalueBound(const double (&a)[N][N], const double (&l)[N][N], int n, double roundingBound) {
  double v[N], w[N];
  for (int i = 1; i <= n; ++i) v[i] = 1.0 / std::sqrt(static_cast<double>(n));
  double estimate = 0.0;
  for (int step = 0; step < 2; ++step) {
    for (int i = 1; i <= n; ++i) w[i] = v[i];
    choleskySolve(l, n, w);
    double size = 0.0;
    for (int i = 1; i <= n; ++i) size += w[i] * w[i];
    size = std::sqrt(size);
    if (!(size > 0.0) || !std::isfinite(size)) return 0.0;
    estimate = 1.0 / size;
    for (int i = 1; i <= n; ++i) v[i] = w[i] / size;
  }
  const double gamma = (n + 1) * kUnit / (1 - (n + 1) * kUnit);
  for (double shift = 0.5 * estimate; shift > 0.01 * estimate; shift *= 0.25) {
    if (!cholesky(a, shifted, n, shift)) continue;
    double frobenius = 0.0;
    double largestDiagonal = 0.0;
    for (int i = 1; i <= n; ++i) {
      for (int k = 1; k <= i; ++k) frobenius += shifted[i][k] * shifted[i][k];
      largestDiagonal = std::fmax(largestDiagonal, std::fabs(a[i][i] - shift));
    }
    const double loss = (gamma * frobenius + kUnit * largestDiagonal + roundingBound) * kMargin + n * n * kTiny;
    return shift / kMargin - loss;
  }
  return 0.0;
}

// Each block's smallest eigenvalue, bounded from below; false when one
// cannot be proved.
double blockLambda[N];
int blockSize[N];

bool boundBlockEigenvalues(int n) {
  static double sub[N][N], subFactor[N][N];
  for (int b = 0; b < blockCount; ++b) {
    int loops[N];
    int size = 0;
    for (int i = 1; i <= n; ++i)
      if (blockOf[i] == b) loops[++size] = i;
    blockSize[b] = size;
    const double roundingBound = 31 * kUnit / (1 - 31 * kUnit) * blockSpread[b] * kMargin;
    double lambda = 0.0;
    if (size == n) {  // one block: the loop matrix and its factor as they are
      lambda = smallestEigenvalueBound(m, factor, n, roundingBound);
    } else {
      for (int i = 1; i <= size; ++i)
        for (int j = 1; j <= size; ++j) sub[i][j] = m[loops[i]][loops[j]];
      if (cholesky(sub, subFactor, size, 0.0)) lambda = smallestEigenvalueBound(sub, subFactor, size, roundingBound);
    }
    if (!(lambda > 0.0)) return false;
    blockLambda[b] = lambda;
  }
  return true;
}

// Each block's error bound from its largest residual; false when a
// residual is not finite.
bool boundBlockErrors(int n) {
  double largest[N] = {};
  for (int i = 1; i <= n; ++i) {
    const double r = residual[i].size();
    if (!std::isfinite(r)) return false;
    largest[blockOf[i]] = std::fmax(largest[blockOf[i]], r);
  }
  for (int b = 0; b < blockCount; ++b) {
    blockError[b] = std::sqrt(static_cast<double>(blockSize[b])) * largest[b] / blockLambda[b] * kMargin;
    if (!std::isfinite(blockError[b])) return false;
  }
  return true;
}

// Every current as one double, with the error bounds of its loops added.
bool currentsRoundToOne(double rounded[]) {
  for (int e = 1; e <= elementCount; ++e) {
    for (int t = 0; t < loopBasis.loopsThrough[e]; ++t)
      current[e].err += blockError[blockOf[loopBasis.throughLoop[e][t]]] * kMargin;
    if (!roundsToOne(current[e], rounded[e])) return false;
  }
  return true;
}

// Element currents from the loop currents hi + lo, and each loop's
// residual: its source voltages minus its resistances times the currents.
void loopResiduals(int n) {
  for (int e = 1; e <= elementCount; ++e) {
    TBounded& c = current[e];
    c = TBounded{};
    for (int t = 0; t < loopBasis.loopsThrough[e]; ++t) {
      const int i = loopBasis.throughLoop[e][t];
      const double s = loopBasis.throughSign[e][t];
      c.add(s * loopHi[i]);
      c.add(s * loopLo[i]);
    }
  }
  for (int i = 1; i <= n; ++i) {
    TBounded& r = residual[i];
    r = TBounded{};
    for (int k = 0; k < loopBasis.length[i]; ++k) {
      const int e = loopBasis.element[i][k];
      const double s = loopBasis.sign[i][k];
      const TElement& el = elements[e];
      if (el.kind == ekVoltage) r.add(s * el.value);
      else if (el.kind == ekResistor && el.value != 0.0) r.addScaled(-s * el.value, current[e]);
    }
  }
}

bool potentialsRoundToOne() {
  TBounded potential[MAX_CONTACTS + 1];
  for (int k = 0; k < loopBasis.groundedCount; ++k) {
    const std::uint8_t c = loopBasis.grounded[k];
    const int e = loopBasis.parentElement[c];
    const TElement& el = elements[e];
    const bool towardsOut = c == el.ctOut;
    TBounded& p = potential[c];
    p = potential[towardsOut ? el.ctIn : el.ctOut];
    // potential(ctOut) - potential(ctIn) is R I for a resistor, -V for a source.
    if (el.kind == ekResistor) p.addScaled(towardsOut ? el.value : -el.value, current[e]);
    else if (el.kind == ekVoltage) p.add(towardsOut ? -el.value : el.value);
    if (!roundsToOne(p, resultPotential[c])) return false;
  }
  return true;
}

}  // namespace

bool certifyResults() {
  const int n = loopBasis.loopCount;
  for (int e = 1; e <= elementCount; ++e) {
    const double v = elements[e].value;
    if (elements[e].kind != ekWire && v != 0.0 && !(std::fabs(v) >= 0x1p-500 && std::fabs(v) <= 0x1p500))
      return false;
  }
  findBlocks(n);
  if (!buildLoopMatrix(n) || !cholesky(m, factor, n, 0.0)) return false;
  // A block without sources carries no current at all, exactly.
  bool driven[N] = {};
  for (int i = 1; i <= n; ++i)
    for (int k = 0; k < loopBasis.length[i]; ++k)
      if (elements[loopBasis.element[i][k]].kind == ekVoltage && elements[loopBasis.element[i][k]].value != 0.0)
        driven[blockOf[i]] = true;
  for (int i = 1; i <= n; ++i) {
    // An elimination that lost a pivot to rounding leaves no usable start.
    const double start = equations[0][loopBasis.chord[i]];
    loopHi[i] = driven[blockOf[i]] && std::isfinite(start) ? start : 0.0;
    loopLo[i] = 0.0;
  }
  if (!boundBlockEigenvalues(n)) return false;
  // Corrections into the low parts until every interval rounds to one
  // double; each gains what the loop matrix's condition leaves of the
  // working precision.
  double rounded[N];
  for (int step = 0;; ++step) {
    loopResiduals(n);
    if (boundBlockErrors(n) && currentsRoundToOne(rounded) && potentialsRoundToOne()) break;
    if (step == 4) return false;
    double correction[N];
    for (int i = 1; i <= n; ++i) correction[i] = residual[i].hi + residual[i].lo;
    choleskySolve(factor, n, correction);
    for (int i = 1; i <= n; ++i) {
      if (!std::isfinite(correction[i])) return false;
      twoSum(loopHi[i], loopLo[i] + correction[i], loopHi[i], loopLo[i]);
    }
  }
  for (int e = 1; e <= elementCount; ++e) equations[0][e] = rounded[e];
  ++certifiedCount;
  return true;
}

}  // namespace network_unit
