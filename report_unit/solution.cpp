/*
 * Runs the network calculation once with a recorder in the place of the step-trace window and
 * turns what it reports into a TSolution of plain data. The recorder collects loops, row
 * operations and matrix pictures; once the calculation has ended, the rows of the starting system
 * are named, the potentials are followed outward from the ground, and the result is checked
 * against the equations. The order matters, because the naming indexes the recorded system and
 * loops, and the residual needs the named equations and the report. The functions at the end put
 * rows, operations, loops and quantities into words for the writers.
 */
#include "report_unit/solution.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "network_unit/network_unit.h"
#include "platform/number_format.h"

namespace report_unit {

namespace nu = network_unit;

namespace {

const std::string MINUS = "\u2212";
const std::string TIMES = "\u00d7";
const std::string DOT = "\u00b7";

// Compares by value, so -0.0 counts as zero. A row whose coefficients are all zero but whose
// right-hand side is not, such as 0 = 5, is not all zero and stays in the pictures.
bool allZero(const TMatrixRow& row) {
  if (row.rhs != 0.0) return false;
  for (double v : row.current)
    if (v != 0.0) return false;
  return true;
}

// The calculation's table is indexed [column][row] from 1, with the right-hand side in column 0.
// With three elements, row 2 takes equations[1][2], equations[2][2] and equations[3][2] into
// indexes 0 to 2, then equations[0][2] as rhs.
TMatrixRow tableRow(int r) {
  TMatrixRow row;
  row.row = r;
  for (int e = 1; e <= nu::elementCount; ++e) row.current.push_back(nu::equations[e][r]);
  row.rhs = nu::equations[0][r];
  return row;
}

// Listens to the calculation as the step-trace window does and keeps every
// loop and every matrix picture, with the row operations between them.
class Recorder : public nu::TraceSink {
 public:
  TSolution& s;
  std::vector<bool> removed;  // by row number
  // Operations reported since the last step; traceMatrix hands them to the step it makes and
  // empties the list.
  std::vector<TRowOperation> pending;

  explicit Recorder(TSolution& solution) : s(solution), removed(nu::MAX_EQUATIONS + 1, false) {}

  void showTraceWindow() override {}
  void hideTraceWindow() override {}
  void clearTrace() override {}
  // Copies the loop out of the global foundLoop, whose steps count from 1. The order of the calls
  // is kept, since nameEquations pairs the k-th loop with the k-th row after the contact rows.
  void traceLoop() override {
    std::vector<TLoopStepText> loop;
    for (int k = 1; k <= nu::foundLoop.length; ++k) {
      const nu::TLoopStep& step = nu::foundLoop.steps[k];
      loop.push_back({step.fromContact, step.toContact, step.element, step.direction});
    }
    s.loops.push_back(loop);
  }
  void traceExchange(int row, int pivotRow) override {
    TRowOperation op;
    op.exchange = true;
    op.row = row;
    op.pivotRow = pivotRow;
    pending.push_back(op);
    // A removed row of zeros keeps its removal where the exchange takes it.
    const bool kept = removed[static_cast<std::size_t>(row)];
    removed[static_cast<std::size_t>(row)] = removed[static_cast<std::size_t>(pivotRow)];
    removed[static_cast<std::size_t>(pivotRow)] = kept;
  }
  void traceSubtraction(int row, int pivotRow, int column, double factor) override {
    TRowOperation op;
    op.row = row;
    op.pivotRow = pivotRow;
    op.column = column;
    // Read from the live table at the time of the call, because later operations go on changing
    // the table.
    op.pivot = nu::equations[column][pivotRow];
    op.factor = factor;
    pending.push_back(op);
  }
  void traceMatrix(const std::string& caption) override {
    // The caption is the only sign that the matrix has just been normalized, so the words must
    // match the calculation's exactly; stepText tests for the same caption.
    if (caption == "matrix normalized") keepElimination();
    if (caption == "equations") {
      // The starting system is not a step. No zero row is marked removed here, so index r in
      // s.system is row r + 1, which nameEquations relies on. The first compact step is compared
      // with the table kept below, and compact must be settled before that step arrives.
      s.system = picture(nullptr);
      s.compact = nu::equationCount > COMPACT_ABOVE || nu::elementCount > COMPACT_ABOVE;
      before = table();
      return;
    }
    TStep step;
    step.caption = caption;
    step.operations = std::move(pending);
    // What a moved-from vector holds is unspecified, so it is emptied before new operations are
    // gathered.
    pending.clear();
    step.matrix = picture(&step.removed);
    if (s.compact) compactStep(step);
    s.steps.push_back(std::move(step));
  }

  // The last step of a compact solution shows its whole matrix.
  void finish() {
    if (!s.compact || s.steps.empty()) return;
    s.steps.back().matrix = std::move(lastWhole);
    s.steps.back().whole = true;
  }

  // Whether the calculation's result is the elimination's own; read once
  // the calculation has ended.
  bool resultIsElimination() const {
    if (!eliminationComplete) return false;
    // Compares bits, so a difference in the last place counts, and so does 0.0 against -0.0.
    // Column 0 is read live and must still hold this calculation's result.
    for (int e = 1; e <= nu::elementCount; ++e)
      if (std::bit_cast<std::uint64_t>(nu::equations[0][e]) !=
          std::bit_cast<std::uint64_t>(eliminationCurrent[static_cast<std::size_t>(e)]))
        return false;
    return true;
  }

 private:
  std::vector<TMatrixRow> before;  // every row at the picture before, by number - 1
  TMatrix lastWhole;               // the picture before, whole
  bool firstSweepEnded = false;
  std::vector<double> eliminationCurrent;  // the normalized right-hand side, by element
  bool eliminationComplete = false;        // no diagonal is zero

  void keepElimination() {
    eliminationCurrent.assign(nu::elementCount + 1u, 0.0);
    eliminationComplete = true;
    // After normalisation row e belongs to I(e), so its right-hand side is that current only when
    // the diagonal entry is not zero. One zero on the diagonal means the elimination alone does
    // not give the full result.
    for (int e = 1; e <= nu::elementCount; ++e) {
      eliminationCurrent[static_cast<std::size_t>(e)] = nu::equations[0][e];
      eliminationComplete = eliminationComplete && nu::equations[e][e] != 0.0;
    }
  }

  // Keeps only the rows that differ from the picture before (an exchange
  // changes both rows). The step that ends the first sweep, the sweep down,
  // keeps its whole matrix: the reader finds the triangle there.
  void compactStep(TStep& step) {
    // A caption that differs from the previous step's marks the end of the first sweep. lastWhole
    // still holds that previous step's matrix here, so it must be handed over before it is
    // replaced below.
    if (!firstSweepEnded && !s.steps.empty() && s.steps.back().caption != step.caption) {
      firstSweepEnded = true;
      s.steps.back().matrix = std::move(lastWhole);
      s.steps.back().whole = true;
    }
    std::vector<TMatrixRow> now = table();
    TMatrix changed;
    // The row's own number finds its earlier state in `before`, which holds removed rows too; its
    // position in the picture would point to the wrong row once one is left out.
    for (const TMatrixRow& row : step.matrix.rows)
      if (!sameBits(row, before[static_cast<std::size_t>(row.row - 1)])) changed.rows.push_back(row);
    before = std::move(now);
    lastWhole = std::move(step.matrix);
    step.matrix = std::move(changed);
    step.whole = false;
  }

  static bool sameBits(const TMatrixRow& a, const TMatrixRow& b) {
    const auto same = [](double x, double y) {
      return std::bit_cast<std::uint64_t>(x) == std::bit_cast<std::uint64_t>(y);
    };
    if (!same(a.rhs, b.rhs)) return false;
    for (std::size_t i = 0; i < a.current.size(); ++i)
      if (!same(a.current[i], b.current[i])) return false;
    return true;
  }

  static std::vector<TMatrixRow> table() {
    std::vector<TMatrixRow> rows;
    for (int r = 1; r <= nu::equationCount; ++r) rows.push_back(tableRow(r));
    return rows;
  }

  // The matrix without the rows reported removed before; rows newly all
  // zero go to newlyRemoved and are left out from the next picture on.
  TMatrix picture(std::vector<int>* newlyRemoved) {
    TMatrix m;
    for (int r = 1; r <= nu::equationCount; ++r) {
      if (removed[r]) continue;
      TMatrixRow row = tableRow(r);
      if (newlyRemoved && allZero(row)) {
        removed[r] = true;
        newlyRemoved->push_back(r);
      }
      m.rows.push_back(std::move(row));
    }
    return m;
  }
};

int countUsedContacts() {
  int n = 0;
  for (int c = 1; c <= nu::MAX_CONTACTS; ++c)
    if (nu::contactElements[c] != 0) ++n;
  return n;
}

// Relies on the order of the starting rows: one per contact in use, by contact number, then one
// per loop as found. With contacts 1, 2 and 4 in use and two loops, rows 1 to 3 belong to those
// contacts and rows 4 and 5 to the loops.
void nameEquations(TSolution& s) {
  const int contactRows = countUsedContacts();
  int r = 0;
  for (int c = 1; c <= nu::MAX_CONTACTS && r < contactRows; ++c) {
    if (nu::contactElements[c] == 0) continue;
    TEquation eq;
    eq.name = "contact " + std::to_string(c);
    eq.row = s.system.rows[static_cast<std::size_t>(r)];
    s.currentLaw.push_back(eq);
    ++r;
  }
  for (std::size_t k = 0; k < s.loops.size() && static_cast<std::size_t>(r) < s.system.rows.size(); ++k, ++r) {
    TEquation eq;
    eq.name = "loop of element " + std::to_string(s.loops[k].front().element);
    eq.row = s.system.rows[static_cast<std::size_t>(r)];
    for (const TEquation& before : s.voltageLaw) {
      // Rows that are repeats themselves are passed over, so repeatOf names the first of several
      // equal rows.
      if (!before.repeatOf.empty()) continue;
      // Both tests cover the whole row, without tolerance. Coefficients 2, -3 with right-hand side
      // 5 and -2, 3 with -5 fail `same` and pass `opposite`. When both hold, as for two rows of
      // zeros, the row counts as a plain repeat.
      bool same = before.row.rhs == eq.row.rhs;
      bool opposite = before.row.rhs == -eq.row.rhs;
      for (std::size_t i = 0; i < eq.row.current.size(); ++i) {
        same = same && before.row.current[i] == eq.row.current[i];
        opposite = opposite && before.row.current[i] == -eq.row.current[i];
      }
      if (same || opposite) {
        eq.repeatOf = before.name;
        eq.opposite = !same;
        break;
      }
    }
    s.voltageLaw.push_back(eq);
  }
}

// The same passes as the calculation's, noting where each potential came from.
void tracePotentials(TSolution& s) {
  if (!s.report.valid || nu::groundContact == 0) return;
  std::vector<bool> known(nu::MAX_CONTACTS + 1, false);
  known[nu::groundContact] = true;
  s.potentials.push_back({nu::groundContact, 0, 0, nu::potentials[nu::groundContact].voltage});
  bool changed = true;
  // Passes go on until one adds nothing, since an element may be numbered before the one that
  // reaches it. With ground 1, element 1 between contacts 2 and 3, and element 2 between 1 and 2,
  // the first pass finds contact 2, the second contact 3, the third nothing. A contact with no
  // path to the ground gets no entry.
  while (changed) {
    changed = false;
    for (int e = 1; e <= nu::elementCount; ++e) {
      const int i = nu::elements[e].ctIn;
      const int o = nu::elements[e].ctOut;
      if (known[i] && !known[o]) {
        known[o] = true;
        s.potentials.push_back({o, e, i, nu::potentials[o].voltage});
        changed = true;
      }
      if (known[o] && !known[i]) {
        known[i] = true;
        s.potentials.push_back({i, e, o, nu::potentials[i].voltage});
        changed = true;
      }
    }
  }
}

// Puts the reported currents into the starting equations, not the eliminated ones, so the
// elimination's rounding plays no part. The sum is kept in long double to hold down the check's
// own rounding where that type is wider than double.
double largestResidual(const TSolution& s) {
  double largest = 0.0;
  const auto check = [&](const TEquation& eq) {
    long double sum = 0.0L;
    for (std::size_t i = 0; i < eq.row.current.size(); ++i)
      sum += static_cast<long double>(eq.row.current[i]) * s.report.elements[i].current;
    largest = std::max(largest, static_cast<double>(std::fabs(sum - eq.row.rhs)));
  };
  for (const TEquation& eq : s.currentLaw) check(eq);
  for (const TEquation& eq : s.voltageLaw) check(eq);
  return largest;
}

std::string unit(double magnitude, const char* name) {
  return platform::formatFixed3(magnitude) + " " + name;
}

}  // namespace

TSolution workedSolution() {
  TSolution s;
  s.elementCount = nu::elementCount;
  s.groundContact = nu::groundContact;
  if (nu::elementCount == 0) {
    s.report = collectReport(false);
    return s;
  }
  // Lives until the function returns, so the reads of the nu tables below still see this
  // calculation and not the results put back for the windows.
  nu::TCalculationKeeper keeper;
  nu::TraceSink* window = nu::traceSink();
  Recorder recorder(s);
  nu::installTraceSink(&recorder);
  nu::stepTrace = 1;
  nu::buildEquations();
  nu::stepTrace = 1;
  nu::solveEquations();
  nu::stepTrace = 0;
  // The recorder is a local object, so the window's sink must be back in place before the function
  // returns.
  nu::installTraceSink(window);
  recorder.finish();
  s.calculated = true;
  s.equationCount = nu::equationCount;
  s.report = collectReport(true);
  nameEquations(s);
  tracePotentials(s);
  if (s.report.valid) {
    s.largestResidual = largestResidual(s);
    s.resultDiffersFromElimination = !recorder.resultIsElimination();
  }
  for (int k = 0; k < nu::circuitFault.count; ++k) s.culprit.push_back(nu::circuitFault.elements[k]);
  return s;
}

std::string unknownsSentence() {
  return "The current of each element is counted positive when it flows through the element from its "
         "second contact (ctOut) to its first (ctIn), so a negative result flows the other way.";
}

std::string repeatsSentence() {
  return "The loop through an element is found again from every other resistor or source on it, so some "
         "rows repeat an earlier one, or state it with every sign reversed; the elimination turns each such "
         "row into a row of zeros and removes it.";
}

std::string exactResultSentence() {
  return "These currents are the exact values, each rounded once, and so are the potentials; the elimination "
         "above rounds at every step, which is why its right-hand side differs.";
}

// Zero coefficients are skipped and a magnitude of 1 is not written: 1, -0.5, 0 with right-hand
// side 0 give "I1 − 0.5·I2 = 0". With no term at all the left side is written as 0, so a
// contradiction reads "0 = 5".
std::string equationText(const TMatrixRow& row) {
  std::string text;
  for (std::size_t i = 0; i < row.current.size(); ++i) {
    const double a = row.current[i];
    if (a == 0.0) continue;
    const std::string unknown = cat("I", std::to_string(i + 1));
    const bool negative = std::signbit(a);
    const double magnitude = std::fabs(a);
    if (text.empty())
      text += negative ? MINUS : "";
    else
      text += negative ? " " + MINUS + " " : " + ";
    if (magnitude != 1.0) text += exactNumber(magnitude) + DOT;
    text += unknown;
  }
  if (text.empty()) text.assign(1, '0');
  return cat(text, " = ", exactNumber(row.rhs));
}

std::string operationText(const TRowOperation& op) {
  if (op.exchange)
    return "rows " + std::to_string(op.pivotRow) + " and " + std::to_string(op.row) + " exchanged";
  // The operation is row -= factor * pivotRow, so a negative factor is written as an addition:
  // -0.5 gives "row 7 + 0.5 × row 3".
  const bool negative = std::signbit(op.factor);
  return "row " + std::to_string(op.row) + (negative ? " + " : " " + MINUS + " ") +
         exactNumber(std::fabs(op.factor)) + " " + TIMES + " row " + std::to_string(op.pivotRow);
}

// Each step gives the contact it leaves and its element, and the starting contact closes the line:
// from 1 to 2 by element 1 and back by element 2 gives "(1) 1 (2) 2 (1)".
std::string loopText(const std::vector<TLoopStepText>& loop) {
  std::string text;
  for (const TLoopStepText& step : loop) {
    if (!text.empty()) text += ' ';
    text += cat("(", std::to_string(step.fromContact), ") ", std::to_string(step.element));
  }
  return text + " (" + std::to_string(loop.empty() ? 0 : loop.front().fromContact) + ")";
}

std::string currentWords(const TElementReport& e) {
  const platform::ScaledCurrent c = platform::scaledCurrent(e.current);
  return unit(c.magnitude, c.unit) + " from contact " + std::to_string(e.from) + " to contact " +
         std::to_string(e.to);
}

std::string voltageWords(double volt) { return platform::formatFixed3(volt) + " V"; }

std::string powerWords(double watt) {
  const platform::ScaledCurrent p = platform::scaledCurrent(watt, platform::POWER_UNITS);
  return unit(p.magnitude, p.unit);
}

std::string potentialWords(const TSolution& s, const TPotentialStep& p) {
  // Element 0 marks the ground itself and has no entry in the report, so it must be answered
  // before the index below is formed.
  if (p.element == 0) return "the ground";
  const TElementReport& e = s.report.elements[static_cast<std::size_t>(p.element - 1)];
  const std::string from = "contact " + std::to_string(p.from);
  const std::string through = cat(" ", kindName(e.kind), " ", std::to_string(p.element));
  if (e.kind == nu::ekWire) return from + " through" + through;
  // Across a resistor ctOut lies R*I above ctIn; across a source ctIn lies V
  // above ctOut.
  double rise = 0.0;
  if (e.kind == nu::ekResistor) rise = e.value * e.current;
  if (e.kind == nu::ekVoltage) rise = -e.value;
  // Up to here rise is the change from ctIn to ctOut; it is turned round when the known contact is
  // ctOut. A 10 V source reached from ctOut goes from -10 to 10 and reads "+"; a 100 ohm resistor
  // with 0.02 A reached from ctIn gives + 2 V.
  if (p.from == e.ctOut) rise = -rise;
  const bool down = std::signbit(rise);
  return from + (down ? " " + MINUS + " " : " + ") + voltageWords(std::fabs(rise)) + " across" + through;
}

}  // namespace report_unit
