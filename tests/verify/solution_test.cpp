// The worked solution against the calculation, on the generated networks:
// the equations read back from the Markdown and solved in exact
// arithmetic give the currents --solve prints (or, for an invalid network,
// no unique consistent answer), there are equationCount of them, and the
// steps listed are the pictures the step trace shows.
#ifdef VOLTARO_WORKED_SOLUTION  // built with the program
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bench/costliest_network.h"
#include "network_generator.h"
#include "network_unit/network_unit.h"
#include "report_unit/solution.h"
#include "report_unit/solution_formats.h"
#include "test_scale.h"

namespace nu = network_unit;
using namespace verify;

namespace {

struct ParsedEquation {
  std::string name;
  std::vector<double> coefficient;  // index e-1
  double rhs = 0.0;
};

bool readNumber(const std::string& s, std::size_t& pos, double& value) {
  const auto r = std::from_chars(s.data() + pos, s.data() + s.size(), value);
  if (r.ec != std::errc()) return false;
  pos = static_cast<std::size_t>(r.ptr - s.data());
  return true;
}

bool skip(const std::string& s, std::size_t& pos, const std::string& text) {
  if (s.compare(pos, text.size(), text) != 0) return false;
  pos += text.size();
  return true;
}

// "4700 \cdot I_{1} - I_{3} = -12" into coefficients and right-hand side.
bool parseLatex(const std::string& s, int unknowns, ParsedEquation& eq) {
  eq.coefficient.assign(static_cast<std::size_t>(unknowns), 0.0);
  std::size_t pos = 0;
  if (skip(s, pos, "0 = ")) return readNumber(s, pos, eq.rhs) && pos == s.size();
  double sign = skip(s, pos, "-") ? -1.0 : 1.0;
  for (;;) {
    double magnitude = 1.0;
    if (!skip(s, pos, "I_{")) {
      if (!readNumber(s, pos, magnitude) || !skip(s, pos, " \\cdot I_{")) return false;
    }
    double index = 0;
    if (!readNumber(s, pos, index) || !skip(s, pos, "}")) return false;
    if (index < 1 || index > unknowns) return false;
    eq.coefficient[static_cast<std::size_t>(index) - 1] = sign * magnitude;
    if (skip(s, pos, " = ")) return readNumber(s, pos, eq.rhs) && pos == s.size();
    if (skip(s, pos, " + "))
      sign = 1.0;
    else if (skip(s, pos, " - "))
      sign = -1.0;
    else
      return false;
  }
}

// Every line "contact k: $...$" or "loop of element k: $...$".
std::vector<ParsedEquation> equationsOf(const std::string& markdown, int unknowns, std::string& fault) {
  std::vector<ParsedEquation> out;
  std::istringstream lines(markdown);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("contact ", 0) != 0 && line.rfind("loop of element ", 0) != 0) continue;
    const auto colon = line.find(": $");
    const auto end = line.find('$', colon + 3);
    ParsedEquation eq;
    eq.name = line.substr(0, colon);
    if (colon == std::string::npos || end == std::string::npos ||
        !parseLatex(line.substr(colon + 3, end - colon - 3), unknowns, eq)) {
      fault = "unreadable equation line: " + line;
      return out;
    }
    out.push_back(eq);
  }
  return out;
}

int countText(const std::string& text, const std::string& part) {
  int n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

int countLines(const std::string& markdown, const std::string& start) {
  int n = 0;
  std::istringstream lines(markdown);
  std::string line;
  while (std::getline(lines, line)) n += line.rfind(start, 0) == 0;
  return n;
}

// Exact Gauss-Jordan on the rows as written; false when a current is not
// determined. The right-hand sides are sums of source voltages rounded to
// doubles, so rows that repeat a loop in other words may disagree by that
// rounding: `disagreement` is what is left of the dependent rows' right-hand
// sides, relative to the largest right-hand side (0 when they agree
// exactly, about 1 for a contradiction such as a shorted source).
bool solveExactly(const std::vector<ParsedEquation>& rows, int n, std::vector<mpq_class>& x,
                  double& disagreement) {
  double scale = 0.0;
  for (const ParsedEquation& r : rows) scale = std::max(scale, std::fabs(r.rhs));
  std::vector<std::vector<mpq_class>> a;
  for (const ParsedEquation& r : rows) {
    std::vector<mpq_class> row;
    for (double c : r.coefficient) row.emplace_back(c);
    row.emplace_back(r.rhs);
    a.push_back(row);
  }
  const std::size_t m = a.size();
  std::size_t rank = 0;
  for (int j = 0; j < n; ++j) {
    std::size_t p = rank;
    while (p < m && a[p][static_cast<std::size_t>(j)] == 0) ++p;
    if (p == m) return false;  // a current not determined
    std::swap(a[p], a[rank]);
    for (std::size_t r = 0; r < m; ++r) {
      if (r == rank || a[r][static_cast<std::size_t>(j)] == 0) continue;
      const mpq_class f = a[r][static_cast<std::size_t>(j)] / a[rank][static_cast<std::size_t>(j)];
      for (std::size_t c = 0; c <= static_cast<std::size_t>(n); ++c) a[r][c] -= f * a[rank][c];
    }
    ++rank;
  }
  disagreement = 0.0;
  for (std::size_t r = rank; r < m; ++r)
    disagreement = std::max(disagreement, std::fabs(a[r][static_cast<std::size_t>(n)].get_d()) / scale);
  x.assign(static_cast<std::size_t>(n), 0);
  for (int j = 0; j < n; ++j)
    x[static_cast<std::size_t>(j)] = a[static_cast<std::size_t>(j)][static_cast<std::size_t>(n)] /
                                     a[static_cast<std::size_t>(j)][static_cast<std::size_t>(j)];
  return true;
}

// Counts what the step-trace window would be asked to show.
class PictureCount : public nu::TraceSink {
 public:
  int loops = 0;
  int matrices = 0;
  void showTraceWindow() override {}
  void hideTraceWindow() override {}
  void clearTrace() override {}
  void traceLoop() override { ++loops; }
  void traceMatrix(const std::string&) override { ++matrices; }
};

void traceCalculation(PictureCount& count) {
  nu::installTraceSink(&count);
  nu::stepTrace = 1;
  nu::buildEquations();
  nu::stepTrace = 1;
  nu::solveEquations();
  nu::stepTrace = 0;
  nu::installTraceSink(nullptr);
}

}  // namespace

TEST(WorkedSolution, EquationsReadBackSolveToTheCalculatedCurrents) {
  const auto& fams = families();
  const int count = scaled(300);
  int valid = 0, invalid = 0;
  for (int i = 0; i < count; ++i) {
    const auto seed = static_cast<std::uint64_t>(9000 + i);
    const Network net = i % 2 == 0 ? randomNetwork(seed) : fams[static_cast<std::size_t>(i) % fams.size()].make(seed);
    ASSERT_TRUE(drawNetwork(net));
    const std::string name = net.family + " seed " + std::to_string(seed) + "\n" + describeTables();
    const report_unit::TSolution s = report_unit::workedSolution();
    const std::string md = report_unit::solutionMarkdown(s, "net.vlt", "net.svg");
    const int n = nu::elementCount;

    std::string fault;
    const std::vector<ParsedEquation> rows = equationsOf(md, n, fault);
    ASSERT_TRUE(fault.empty()) << fault << "\n" << name;
    PictureCount pictures;
    traceCalculation(pictures);  // also what --solve calculates
    ASSERT_EQ(static_cast<int>(rows.size()), nu::equationCount) << name;
    EXPECT_EQ(countLines(md, "### step "), pictures.matrices - 1) << name;  // all but the first, the system
    EXPECT_EQ(countLines(md, "The loop through element "), pictures.loops) << name;

    std::vector<mpq_class> exact;
    double disagreement = 0.0;
    const bool regular = solveExactly(rows, n, exact, disagreement) && disagreement < 1e-9;
    if (!nu::circuitValid) {
      ++invalid;
      // Only values too far apart for doubles make a regular system invalid.
      if (regular) {
        EXPECT_EQ(nu::circuitFault.kind, nu::TFaultKind::valuesTooFarApart) << name;
      }
      EXPECT_EQ(countLines(md, "circuit error: "), 1) << name;
      continue;
    }
    ++valid;
    ASSERT_TRUE(regular) << name;
    double largest = 0.0;
    for (const mpq_class& x : exact) largest = std::max(largest, std::fabs(x.get_d()));
    for (int e = 1; e <= n; ++e)
      EXPECT_NEAR(nu::equations[0][e], exact[static_cast<std::size_t>(e - 1)].get_d(), 1e-9 * largest + 1e-300)
          << "element " << e << " of " << name;
  }
  std::printf("[ info     ] %d valid and %d invalid networks read back\n", valid, invalid);
  EXPECT_GT(valid, count / 4);
  EXPECT_GT(invalid, 0);
}

bool sameRow(const report_unit::TMatrixRow& a, const report_unit::TMatrixRow& b) {
  return a.current == b.current && a.rhs == b.rhs;
}

// A large system shows each step by the rows it changed: replayed from the
// system, those rows (and the exchanges) give every whole matrix shown, so
// nothing of a step is lost; and the documents hold three whole matrices,
// not one per step, so they grow with the steps times the changed rows.
TEST(WorkedSolution, LargeSystemShowsEachStepByTheRowsItChanged) {
  ASSERT_TRUE(drawNetwork(networkFromText(std::string(bench::kCostliestNetwork) + "; G 12")));
  const report_unit::TSolution s = report_unit::workedSolution();
  ASSERT_TRUE(s.compact);
  ASSERT_GT(s.steps.size(), 100u);

  std::map<int, report_unit::TMatrixRow> rows;  // the matrix as the steps so far leave it
  for (const auto& r : s.system.rows) rows[r.row] = r;
  std::set<int> removed;
  int wholeSteps = 0;
  int rowsShown = 0;                                             // in the steps shown compact
  int wholeRows = static_cast<int>(s.system.rows.size());       // in the whole matrices
  for (std::size_t k = 0; k < s.steps.size(); ++k) {
    const report_unit::TStep& step = s.steps[k];
    const std::string where = "step " + std::to_string(k + 1);
    const std::map<int, report_unit::TMatrixRow> before = rows;
    std::set<int> touched;
    for (const auto& op : step.operations) {
      touched.insert(op.row);
      if (!op.exchange) continue;
      touched.insert(op.pivotRow);
      std::swap(rows[op.row].current, rows[op.pivotRow].current);
      std::swap(rows[op.row].rhs, rows[op.pivotRow].rhs);
      const bool a = removed.erase(op.row) > 0;
      const bool b = removed.erase(op.pivotRow) > 0;
      if (a) removed.insert(op.pivotRow);
      if (b) removed.insert(op.row);
    }
    if (step.whole) {
      ++wholeSteps;
      wholeRows += static_cast<int>(step.matrix.rows.size());
      std::vector<int> shown, expected;
      for (const auto& r : step.matrix.rows) {
        shown.push_back(r.row);
        // The normalisation divides every row without a row operation.
        if (!step.operations.empty() && touched.count(r.row) == 0) {
          EXPECT_TRUE(sameRow(r, rows[r.row])) << where << ", row " << r.row;
        }
        rows[r.row] = r;
      }
      for (const auto& [number, row] : rows)
        if (removed.count(number) == 0) expected.push_back(number);
      EXPECT_EQ(shown, expected) << where;
    } else {
      EXPECT_FALSE(step.matrix.rows.empty()) << where;
      EXPECT_LE(step.matrix.rows.size(), 3u) << where;  // the row operated on and an exchange's two
      for (const auto& r : step.matrix.rows) {
        EXPECT_EQ(removed.count(r.row), 0u) << where << ", row " << r.row;
        EXPECT_FALSE(sameRow(r, before.at(r.row))) << where << ", row " << r.row << " shown unchanged";
        rows[r.row] = r;
      }
      rowsShown += static_cast<int>(step.matrix.rows.size());
    }
    for (int r : step.removed) removed.insert(r);
  }
  EXPECT_EQ(wholeSteps, 2);  // after the sweep down, and the normalisation
  EXPECT_TRUE(s.steps.back().whole);

  const std::string md = report_unit::solutionMarkdown(s, "net.vlt", "net.svg");
  const std::string html = report_unit::solutionHtml(s, "net.vlt", "<svg/>");
  const std::string print = report_unit::solutionHtml(s, "net.vlt", "");
  EXPECT_EQ(countText(md, "\\text{row}"), 3);  // the system and the two whole steps
  int rowLines = 0;  // "row 7: $...$", not "row 7 is all zero now ..."
  std::istringstream lines(md);
  for (std::string line; std::getline(lines, line);)
    rowLines += line.rfind("row ", 0) == 0 && line.find(": $") != std::string::npos;
  EXPECT_EQ(rowLines, rowsShown);
  EXPECT_EQ(countText(html, "<th>row</th>"), 3);
  EXPECT_EQ(countText(html, "<p class=\"eq\">row "), rowsShown);
  // Thirty columns do not fit a page: in print every matrix is written row by row.
  EXPECT_EQ(countText(print, "<th>row</th>"), 0);
  EXPECT_EQ(countText(print, "<p class=\"eq\">row "), rowsShown + wholeRows);
}
#endif
