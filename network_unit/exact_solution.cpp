// The exact path: the loop equations in integers, solved by fraction-free
// elimination, and every current and potential rounded once to the nearest
// double. GMP does the arithmetic: it is plain C, has no windows, and its
// integers grow as far as the values need (a file may hold any double).
#include <gmpxx.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "network_unit/analysis.h"

namespace network_unit {

std::uint64_t exactCount = 0;

namespace {

// A double as m * 2^k with an integer m.
struct TDyadic {
  double mantissa;  // integral, |m| < 2^53
  int exponent;
};

TDyadic dyadic(double v) {
  int e = 0;
  const double f = std::frexp(v, &e);
  return TDyadic{std::ldexp(f, 53), e - 53};
}

// v * 2^scale, exactly; scale is at least -(the value's exponent).
mpz_class scaledInteger(double v, int scale) {
  const TDyadic d = dyadic(v);
  mpz_class z(d.mantissa);
  return z << static_cast<mp_bitcnt_t>(d.exponent + scale);
}

int bitLength(const mpz_class& z) { return static_cast<int>(mpz_sizeinbase(z.get_mpz_t(), 2)); }

}  // namespace

// num / den rounded to the nearest double, ties to even; beyond the largest
// double it is infinite, below the smallest it is a signed zero (an exact
// zero is +0.0).
double roundRational(const mpz_class& numerator, const mpz_class& denominator) {
  if (sgn(numerator) == 0) return 0.0;
  const bool negative = (sgn(numerator) < 0) != (sgn(denominator) < 0);
  const mpz_class a = abs(numerator);
  const mpz_class b = abs(denominator);
  // 2^top <= a / b < 2^(top + 1)
  int top = bitLength(a) - bitLength(b);
  if (mpz_class(a << static_cast<mp_bitcnt_t>(std::max(0, -top))) <
      mpz_class(b << static_cast<mp_bitcnt_t>(std::max(0, top)))) --top;
  if (top > 1023) return negative ? -HUGE_VAL : HUGE_VAL;
  const int ulpExponent = std::max(top - 52, -1074);
  // q = floor(a / (b * 2^ulpExponent)), with its remainder.
  mpz_class n = a, d = b;
  if (ulpExponent < 0) n <<= static_cast<mp_bitcnt_t>(-ulpExponent);
  else d <<= static_cast<mp_bitcnt_t>(ulpExponent);
  mpz_class q, r;
  mpz_fdiv_qr(q.get_mpz_t(), r.get_mpz_t(), n.get_mpz_t(), d.get_mpz_t());
  const int half = cmp(mpz_class(r << 1), d);
  if (half > 0 || (half == 0 && mpz_odd_p(q.get_mpz_t()))) ++q;
  const double magnitude = std::ldexp(q.get_d(), ulpExponent);  // q < 2^54: exact
  return negative ? -magnitude : magnitude;
}

namespace {

// Every resistance and source voltage times 2^scale is an integer.
int commonScale() {
  int lowest = 0;
  for (int e = 1; e <= elementCount; ++e) {
    const double v = elements[e].value;
    if (elements[e].kind == ekWire || v == 0.0) continue;
    lowest = std::min(lowest, dyadic(v).exponent);
  }
  return -lowest;
}

// Bareiss elimination of the n x (n+1) system a, then back substitution:
// x[i] = numerators[i] / denominator. False when the matrix is singular.
bool solveIntegerSystem(std::vector<std::vector<mpz_class>>& a, int n, std::vector<mpz_class>& numerators,
                        mpz_class& denominator) {
  mpz_class previous = 1;
  for (int k = 0; k < n; ++k) {
    int p = k;
    while (p < n && sgn(a[p][k]) == 0) ++p;
    if (p == n) return false;
    std::swap(a[p], a[k]);
    for (int i = k + 1; i < n; ++i) {
      for (int j = k + 1; j <= n; ++j) {
        a[i][j] = a[k][k] * a[i][j] - a[i][k] * a[k][j];
        mpz_divexact(a[i][j].get_mpz_t(), a[i][j].get_mpz_t(), previous.get_mpz_t());
      }
      a[i][k] = 0;
    }
    previous = a[k][k];
  }
  // det * x is integral (Cramer), and the last pivot is the determinant
  // up to its sign, so every numerator below divides exactly.
  denominator = n > 0 ? a[n - 1][n - 1] : mpz_class(1);
  numerators.assign(static_cast<std::size_t>(n), mpz_class(0));
  for (int i = n - 1; i >= 0; --i) {
    mpz_class s = denominator * a[i][n];
    for (int j = i + 1; j < n; ++j) s -= a[i][j] * numerators[static_cast<std::size_t>(j)];
    mpz_divexact(numerators[static_cast<std::size_t>(i)].get_mpz_t(), s.get_mpz_t(), a[i][i].get_mpz_t());
  }
  return true;
}

}  // namespace

bool solveExactly() {
  ++exactCount;
  const TLoopBasis& basis = loopBasis;
  const int n = basis.loopCount;
  const int scale = commonScale();
  std::vector<mpz_class> value(static_cast<std::size_t>(elementCount) + 1);
  for (int e = 1; e <= elementCount; ++e)
    if (elements[e].kind != ekWire && elements[e].value != 0.0)
      value[static_cast<std::size_t>(e)] = scaledInteger(elements[e].value, scale);

  // Row i: the sum of every resistance on loop i times the loop currents
  // through it equals the sum of the loop's source voltages.
  std::vector<std::vector<mpz_class>> a(static_cast<std::size_t>(n),
                                        std::vector<mpz_class>(static_cast<std::size_t>(n) + 1));
  for (int i = 1; i <= n; ++i) {
    auto& row = a[static_cast<std::size_t>(i) - 1];
    for (int k = 0; k < basis.length[i]; ++k) {
      const int e = basis.element[i][k];
      const int s = basis.sign[i][k];
      const mpz_class& v = value[static_cast<std::size_t>(e)];
      if (elements[e].kind == ekVoltage) {
        if (s > 0) row[static_cast<std::size_t>(n)] += v;
        else row[static_cast<std::size_t>(n)] -= v;
      } else if (elements[e].kind == ekResistor) {
        for (int t = 0; t < basis.loopsThrough[e]; ++t) {
          auto& entry = row[static_cast<std::size_t>(basis.throughLoop[e][t]) - 1];
          if (s * basis.throughSign[e][t] > 0) entry += v;
          else entry -= v;
        }
      }
    }
  }
  std::vector<mpz_class> loopNumerators;
  mpz_class denominator;
  if (!solveIntegerSystem(a, n, loopNumerators, denominator)) return false;

  // Currents times the denominator.
  std::vector<mpz_class> current(static_cast<std::size_t>(elementCount) + 1);
  for (int e = 1; e <= elementCount; ++e) {
    mpz_class& c = current[static_cast<std::size_t>(e)];
    for (int t = 0; t < basis.loopsThrough[e]; ++t) {
      const mpz_class& y = loopNumerators[static_cast<std::size_t>(basis.throughLoop[e][t]) - 1];
      if (basis.throughSign[e][t] > 0) c += y;
      else c -= y;
    }
    equations[0][e] = roundRational(c, denominator);
    if (std::isinf(equations[0][e])) return false;
  }

  // Potentials times the denominator and 2^scale, from the ground outwards.
  mpz_class potential[MAX_CONTACTS + 1];
  const mpz_class potentialDenominator = denominator << static_cast<mp_bitcnt_t>(scale);
  for (int k = 0; k < basis.groundedCount; ++k) {
    const std::uint8_t c = basis.grounded[k];
    const int e = basis.parentElement[c];
    const TElement& el = elements[e];
    const std::uint8_t from = el.ctIn == c ? el.ctOut : el.ctIn;
    mpz_class drop;  // potential(ctOut) - potential(ctIn)
    if (el.kind == ekResistor) drop = value[static_cast<std::size_t>(e)] * current[static_cast<std::size_t>(e)];
    else if (el.kind == ekVoltage) drop = -value[static_cast<std::size_t>(e)] * denominator;
    potential[c] = c == el.ctOut ? mpz_class(potential[from] + drop) : mpz_class(potential[from] - drop);
    resultPotential[c] = roundRational(potential[c], potentialDenominator);
    if (std::isinf(resultPotential[c])) return false;
  }
  return true;
}

}  // namespace network_unit
