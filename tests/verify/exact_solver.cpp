#include "verify/exact_solver.h"

#include <map>
#include <numeric>

#include "network_unit/network_unit.h"

namespace nu = network_unit;

namespace verify {

namespace {

using Row = std::map<int, mpq_class>;  // column -> non-zero coefficient

int findRoot(std::vector<int>& parent, int c) {
  while (parent[static_cast<std::size_t>(c)] != c) c = parent[static_cast<std::size_t>(c)] = parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(c)])];
  return c;
}

void addTo(Row& row, int column, const mpq_class& v) {
  if (column < 0) return;  // a reference contact: its potential is 0
  mpq_class& entry = row[column];
  entry += v;
  if (sgn(entry) == 0) row.erase(column);
}

bool zeroImpedance(const nu::TElement& e) { return e.kind != nu::ekResistor || e.value == 0.0; }

// Gauss-Jordan on a square sparse system; false when it is singular.
// Among the rows that can pivot a column, the sparsest is taken to keep
// the fill-in small.
bool solveSquare(std::vector<Row>& rows, std::vector<mpq_class>& rhs, std::vector<mpq_class>& x) {
  const int n = static_cast<int>(rows.size());
  std::vector<int> pivotRow(static_cast<std::size_t>(n), -1);
  std::vector<bool> done(static_cast<std::size_t>(n), false);
  for (int col = 0; col < n; ++col) {
    int best = -1;
    for (int r = 0; r < n; ++r)
      if (!done[static_cast<std::size_t>(r)] && rows[static_cast<std::size_t>(r)].count(col) &&
          (best < 0 || rows[static_cast<std::size_t>(r)].size() < rows[static_cast<std::size_t>(best)].size()))
        best = r;
    if (best < 0) return false;
    done[static_cast<std::size_t>(best)] = true;
    pivotRow[static_cast<std::size_t>(col)] = best;
    Row& p = rows[static_cast<std::size_t>(best)];
    const mpq_class pivot = p[col];
    for (auto& [c, v] : p) v /= pivot;
    rhs[static_cast<std::size_t>(best)] /= pivot;
    for (int r = 0; r < n; ++r) {
      if (r == best) continue;
      Row& row = rows[static_cast<std::size_t>(r)];
      const auto it = row.find(col);
      if (it == row.end()) continue;
      const mpq_class f = it->second;
      for (const auto& [c, v] : p) addTo(row, c, -f * v);
      rhs[static_cast<std::size_t>(r)] -= f * rhs[static_cast<std::size_t>(best)];
    }
  }
  x.assign(static_cast<std::size_t>(n), mpq_class(0));
  for (int col = 0; col < n; ++col)
    x[static_cast<std::size_t>(col)] = rhs[static_cast<std::size_t>(pivotRow[static_cast<std::size_t>(col)])];
  return true;
}

}  // namespace

ExactSolution solveExactly() {
  const int n = nu::elementCount;
  const auto C = static_cast<std::size_t>(nu::MAX_CONTACTS + 1);
  ExactSolution out;
  out.current.assign(static_cast<std::size_t>(n) + 1, mpq_class(0));
  out.potential.assign(C, mpq_class(0));
  out.joinedToGround.assign(C, false);

  // Connected parts, each with one reference contact: the ground where it
  // lies in the part, else its lowest contact.
  std::vector<int> parent(C);
  std::iota(parent.begin(), parent.end(), 0);
  std::vector<bool> used(C, false);
  for (int e = 1; e <= n; ++e) {
    const nu::TElement& el = nu::elements[e];
    used[el.ctIn] = used[el.ctOut] = true;
    parent[static_cast<std::size_t>(findRoot(parent, el.ctIn))] = findRoot(parent, el.ctOut);
  }
  std::vector<int> reference(C, 0);  // per root
  if (nu::groundContact != 0 && used[nu::groundContact])
    reference[static_cast<std::size_t>(findRoot(parent, nu::groundContact))] = nu::groundContact;
  for (int c = 1; c <= nu::MAX_CONTACTS; ++c) {
    const auto root = static_cast<std::size_t>(findRoot(parent, c));
    if (used[static_cast<std::size_t>(c)] && reference[root] == 0) reference[root] = c;
  }

  // Unknowns: potentials of the other contacts, then the currents of the
  // elements of zero impedance.
  int unknowns = 0;
  std::vector<int> potIndex(C, -1);
  for (int c = 1; c <= nu::MAX_CONTACTS; ++c)
    if (used[static_cast<std::size_t>(c)] && reference[static_cast<std::size_t>(findRoot(parent, c))] != c)
      potIndex[static_cast<std::size_t>(c)] = unknowns++;
  std::vector<int> curIndex(static_cast<std::size_t>(n) + 1, -1);
  for (int e = 1; e <= n; ++e)
    if (zeroImpedance(nu::elements[e])) curIndex[static_cast<std::size_t>(e)] = unknowns++;

  // Current law at every contact but the references (their rows are the
  // negated sum of the others in the part), branch law of every element of
  // zero impedance: potential(ctOut) - potential(ctIn) = U.
  std::vector<Row> rows(static_cast<std::size_t>(unknowns));
  std::vector<mpq_class> rhs(static_cast<std::size_t>(unknowns), mpq_class(0));
  Row sink;  // rows of reference contacts are dropped
  auto kcl = [&](int c) -> Row& {
    const int i = potIndex[static_cast<std::size_t>(c)];
    return i < 0 ? sink : rows[static_cast<std::size_t>(i)];
  };
  for (int e = 1; e <= n; ++e) {
    const nu::TElement& el = nu::elements[e];
    const int pin = potIndex[el.ctIn], pout = potIndex[el.ctOut];
    const int k = curIndex[static_cast<std::size_t>(e)];
    if (k >= 0) {
      addTo(kcl(el.ctIn), k, 1);
      addTo(kcl(el.ctOut), k, -1);
      Row& branch = rows[static_cast<std::size_t>(k)];
      addTo(branch, pout, 1);
      addTo(branch, pin, -1);
      if (el.kind == nu::ekVoltage) rhs[static_cast<std::size_t>(k)] = -mpq_class(el.value);
    } else {
      const mpq_class g = 1 / mpq_class(el.value);  // I = g (potential(ctOut) - potential(ctIn))
      addTo(kcl(el.ctIn), pout, g);
      addTo(kcl(el.ctIn), pin, -g);
      addTo(kcl(el.ctOut), pout, -g);
      addTo(kcl(el.ctOut), pin, g);
    }
    sink.clear();
  }

  std::vector<mpq_class> x;
  out.valid = solveSquare(rows, rhs, x);
  if (!out.valid) return out;

  for (int c = 1; c <= nu::MAX_CONTACTS; ++c)
    if (potIndex[static_cast<std::size_t>(c)] >= 0) out.potential[static_cast<std::size_t>(c)] = x[static_cast<std::size_t>(potIndex[static_cast<std::size_t>(c)])];
  for (int e = 1; e <= n; ++e) {
    const nu::TElement& el = nu::elements[e];
    const int k = curIndex[static_cast<std::size_t>(e)];
    out.current[static_cast<std::size_t>(e)] =
        k >= 0 ? x[static_cast<std::size_t>(k)]
               : mpq_class((out.potential[el.ctOut] - out.potential[el.ctIn]) / mpq_class(el.value));
  }
  if (nu::groundContact != 0 && used[nu::groundContact]) {
    const int groundRoot = findRoot(parent, nu::groundContact);
    for (int c = 1; c <= nu::MAX_CONTACTS; ++c)
      out.joinedToGround[static_cast<std::size_t>(c)] = used[static_cast<std::size_t>(c)] && findRoot(parent, c) == groundRoot;
  }
  return out;
}

}  // namespace verify
