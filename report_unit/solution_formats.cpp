/*
 * Writes a worked solution as an HTML page or as Markdown from one shared description of the
 * document. writeDocument walks the TSolution section by section and calls an abstract Layout for
 * headings, paragraphs, equations, tables, matrices and the picture; the two layouts append their
 * own markup to a string. solutionHtml and solutionMarkdown set up a layout, write the title, run
 * the sections through it and return the string. The HTML layout also has a print form, chosen by
 * passing no picture, which changes headings, tables and wide matrices.
 */
#include "report_unit/solution_formats.h"

#include <cmath>
#include <vector>

#include "network_unit/label_text.h"
#include "network_unit/network_unit.h"
#include "platform/number_format.h"

namespace report_unit {

namespace nu = network_unit;

namespace {

using Cells = std::vector<std::string>;

// What a document is made of; each format lays the parts out its own way.
class Layout {
 public:
  virtual ~Layout() = default;
  // Texts arrive without markup and each layout escapes them itself; a section that escaped its
  // text would have it escaped twice.
  virtual void heading(int level, const std::string& text) = 0;
  virtual void paragraph(const std::string& text) = 0;
  // One line that begins with the equation's name.
  virtual void equation(const std::string& name, const TMatrixRow& row, const std::string& note) = 0;
  virtual void table(const Cells& headings, const std::vector<Cells>& rows) = 0;
  // The number of unknowns is passed separately, so that the column headings do not depend on the
  // matrix having a row to count.
  virtual void matrix(const TMatrix& m, int unknowns) = 0;
  virtual void picture() = 0;
};

// Puts "and" before the last number and commas between the others: 3 gives "3", 1 and 2 give "1
// and 2", and 1, 2, 5 give "1, 2 and 5". An empty list gives an empty text.
std::string elementNumbers(const std::vector<int>& elements) {
  std::string text;
  for (std::size_t k = 0; k < elements.size(); ++k) {
    if (k > 0) text += k + 1 == elements.size() ? " and " : ", ";
    text += std::to_string(elements[k]);
  }
  return text;
}

// An empty list would leave "rows " without a number, so removedText asks for that case first.
std::string rowNumbers(const std::vector<int>& rows) {
  return (rows.size() == 1 ? "row " : "rows ") + elementNumbers(rows);
}

void drawingSection(const TSolution& s, Layout& out) {
  out.heading(2, "1. The drawing");
  out.picture();
  // A wire has no value of its own, so its cell stays empty instead of showing a number; the row
  // still needs the cell to line up with the five headings.
  std::vector<Cells> rows;
  for (const TElementReport& e : s.report.elements)
    rows.push_back({std::to_string(e.element), kindName(e.kind), nu::latin1ToUtf8(e.label),
                    e.kind == nu::ekWire ? "" : exactNumber(e.value),
                    std::to_string(e.ctIn) + " \u2192 " + std::to_string(e.ctOut)});
  out.table({"element", "kind", "label", "value", "ctIn \u2192 ctOut"}, rows);
  if (s.groundContact != 0) out.paragraph("The ground is on contact " + std::to_string(s.groundContact) + ".");
  else out.paragraph("No ground is placed, so no contact has a potential.");
}

void unknownsSection(const TSolution& s, Layout& out) {
  out.heading(2, "2. The unknowns");
  const std::string last = "I" + std::to_string(s.elementCount);
  // One and two unknowns are spelled out, because a range such as "I1 … I2" would suggest more
  // between them; from three on the range is used, as in "I1 … I5".
  out.paragraph((s.elementCount == 1 ? "I1" : s.elementCount == 2 ? "I1, I2" : "I1 \u2026 " + last) +
                ": one current per element, in ampere. " + unknownsSentence());
}

void currentLawSection(const TSolution& s, Layout& out) {
  out.heading(2, "3. The current law");
  out.paragraph("One equation per contact in use: the currents of the elements whose ctIn is the contact, "
                "minus those whose ctOut is the contact, add up to 0.");
  for (const TEquation& eq : s.currentLaw) out.equation(eq.name, eq.row, "");
}

void voltageLawSection(const TSolution& s, Layout& out) {
  out.heading(2, "4. The voltage law");
  out.paragraph("One equation per loop found, each loop written as the step trace shows it: a contact in "
                "brackets, then the element that leaves it. Resistors give R\u00b7I with the sign of the "
                "direction of travel; sources go to the right-hand side.");
  bool anyRepeat = false;
  // The same index serves the equations and the loops: nameEquations adds one voltage-law row per
  // loop, in the order found, and stops at the last row, so voltageLaw is no longer than loops.
  for (std::size_t k = 0; k < s.voltageLaw.size(); ++k) {
    const TEquation& eq = s.voltageLaw[k];
    out.paragraph(cat("The loop through element ", std::to_string(s.loops[k].front().element),
                      " as the trace shows it: ", loopText(s.loops[k])));
    std::string note;
    if (!eq.repeatOf.empty()) {
      note = (eq.opposite ? "repeats " + eq.repeatOf + " with every sign reversed" : "repeats " + eq.repeatOf);
      anyRepeat = true;
    }
    out.equation(eq.name, eq.row, note);
  }
  if (s.voltageLaw.empty()) out.paragraph("No element lies on a loop: there is no voltage-law equation.");
  // The explanation of repeated rows is given once after the last equation, however many rows
  // carry the note.
  if (anyRepeat) out.paragraph(repeatsSentence());
}

void systemSection(const TSolution& s, Layout& out) {
  out.heading(2, "5. The system A\u00b7I = b");
  out.paragraph(std::to_string(s.equationCount) + " equations in " + std::to_string(s.elementCount) +
                " unknowns, in the order above: the matrix the calculation starts from.");
  out.matrix(s.system, s.elementCount);
}

void stepText(const TStep& step, Layout& out) {
  for (const TRowOperation& op : step.operations) {
    // An exchange has no pivot or factor, so only its own words are shown. A subtraction is
    // introduced by its pivot: "pivot 2 in row 3, column I3: row 7 − 0.5 × row 3".
    if (op.exchange) {
      out.paragraph(operationText(op));
      continue;
    }
    out.paragraph("pivot " + exactNumber(op.pivot) + " in row " + std::to_string(op.pivotRow) + ", column I" +
                  std::to_string(op.column) + ": " + operationText(op));
  }
  // Divisions by the diagonal are not kept as row operations, so this step is explained from its
  // caption.
  if (step.caption == "matrix normalized")
    out.paragraph("Each row with a non-zero diagonal entry is divided by it, which leaves the current in "
                  "the right-hand side.");
}

void removedText(const TStep& step, Layout& out) {
  if (!step.removed.empty())
    out.paragraph(rowNumbers(step.removed) + (step.removed.size() == 1 ? " is" : " are") +
                  " all zero now and removed from the pictures that follow.");
}

void eliminationSection(const TSolution& s, Layout& out) {
  out.heading(2, "6. The elimination");
  out.paragraph("Gauss-Jordan elimination: a sweep down clears each column below its pivot, a sweep up "
                "clears it above, then each row is divided by its diagonal entry. Every step is one "
                "picture of the step trace.");
  if (s.compact)
    out.paragraph("With " + std::to_string(s.equationCount) + " equations in " + std::to_string(s.elementCount) +
                  " unknowns a step shows only the rows it changed, each as its equation; the whole matrix "
                  "follows the last step of the sweep down and the normalisation.");
  int k = 0;
  for (const TStep& step : s.steps) {
    out.heading(3, "step " + std::to_string(++k) + ": " + step.caption);
    stepText(step, out);
    // In a full solution each step takes this branch; in a compact one, only the last step of the
    // first sweep and the last step of all do.
    if (step.whole) {
      removedText(step, out);
      if (s.compact) out.paragraph("The whole matrix after this step:");
      out.matrix(step.matrix, s.elementCount);
      continue;
    }
    for (const TMatrixRow& row : step.matrix.rows) out.equation("row " + std::to_string(row.row), row, "");
    // Happens when the rows in this picture have the same bits as in the picture before. Without
    // this sentence the step would be a bare heading or a list of operations with no outcome.
    if (step.matrix.rows.empty()) out.paragraph("No entry of the matrix changed.");
    removedText(step, out);
  }
}

// A resistor's voltage takes the sign of its current, while a source shows its set value whatever
// current flows. A wire has no voltage across it and gets 0.
std::string elementVoltage(const TElementReport& e) {
  if (e.kind == nu::ekResistor) return voltageWords(e.value * e.current);
  if (e.kind == nu::ekVoltage) return voltageWords(e.value);
  return voltageWords(0.0);
}

void resultSection(const TSolution& s, Layout& out) {
  out.heading(2, "7. The result");
  std::vector<Cells> rows;
  for (const TElementReport& e : s.report.elements) {
    rows.push_back({std::to_string(e.element), exactNumber(e.current), currentWords(e), elementVoltage(e),
                    e.kind == nu::ekResistor ? powerWords(e.value * e.current * e.current) : ""});
  }
  out.table({"element", "current/A", "current", "voltage", "power"}, rows);
  rows.clear();
  // The potentials keep the order in which they were found, so the contact named in the "from"
  // column has its own row further up.
  for (const TPotentialStep& p : s.potentials)
    rows.push_back({std::to_string(p.contact), exactNumber(p.voltage), voltageWords(p.voltage),
                    potentialWords(s, p)});
  if (rows.empty())
    out.paragraph(s.groundContact == 0 ? "No ground is placed: no potentials."
                                       : "No contact is joined to the ground.");
  else
    out.table({"contact", "potential/V", "potential", "from"}, rows);
  if (s.resultDiffersFromElimination) out.paragraph(exactResultSentence());
  out.paragraph("check: every current-law and voltage-law equation holds with these currents; the largest "
                "residual is " +
                exactNumber(s.largestResidual) + ".");
}

void errorSection(const TSolution& s, Layout& out) {
  out.heading(2, "7. The result");
  out.paragraph("circuit error: " + s.report.reason);
  // The blamed elements may be missing, and then no sentence is written; a single element is
  // worded as such, several as a loop.
  if (!s.culprit.empty())
    out.paragraph((s.culprit.size() == 1 ? "The element to blame: " : "The loop to blame: elements ") +
                  elementNumbers(s.culprit) + ".");
  out.paragraph("There is no result: the currents are not determined, or the equations contradict each other.");
}

void writeDocument(const TSolution& s, Layout& out) {
  // The sections expect a recorded calculation, so a solution without elements gets one sentence
  // and no headings.
  if (!s.calculated) {
    out.paragraph(NO_ELEMENTS);
    return;
  }
  // The drawing must stay first: its picture() call is what lets the HTML layout write headings in
  // print.
  drawingSection(s, out);
  unknownsSection(s, out);
  currentLawSection(s, out);
  voltageLawSection(s, out);
  systemSection(s, out);
  eliminationSection(s, out);
  if (s.report.valid)
    resultSection(s, out);
  else
    errorSection(s, out);
}

// ---- HTML ----

std::string escapeHtml(const std::string& s) {
  // One pass over the characters, so the & of an inserted entity is not escaped again: "R<1 & 2"
  // becomes "R&lt;1 &amp; 2". Bytes of multi-byte UTF-8 characters match none of the cases and
  // pass unchanged.
  std::string out;
  for (const char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// Left out when forPrint is set. The @media print part serves a browser that prints the ordinary
// page.
const char* const STYLE =
    "body{font-family:sans-serif;color:#000;background:#fff;margin:2em;max-width:60em}"
    "table{border-collapse:collapse;margin:0.5em 0}"
    "td,th{border:1px solid #999;padding:0.1em 0.4em;text-align:right}"
    "th{background:#eee}"
    "p.eq{font-family:monospace;white-space:nowrap}"
    "figure{margin:0}svg{max-width:100%;height:auto}"
    "@media print{body{margin:0}h2{break-before:auto}table,h3{break-inside:avoid}}";

class HtmlLayout : public Layout {
 public:
  // solutionHtml fills out with the page's head and sets svg and forPrint before the sections run;
  // the methods below only append to out.
  std::string out;
  std::string svg;
  bool forPrint = false;
  // In print the title and the drawing's heading stand on the first page
  // above the drawing, which the PDF paints itself.
  bool beforePicture = true;

  void heading(int level, const std::string& text) override {
    // Only headings are held back. A paragraph before the picture still appears, which the
    // sentence for a solution without elements needs.
    if (forPrint && beforePicture) return;
    const std::string tag = "h" + std::to_string(level);
    out += "<" + tag + ">" + escapeHtml(text) + "</" + tag + ">\n";
  }
  void paragraph(const std::string& text) override { out += "<p>" + escapeHtml(text) + "</p>\n"; }
  void equation(const std::string& name, const TMatrixRow& row, const std::string& note) override {
    out += "<p class=\"eq\">" + escapeHtml(name + ": " + equationText(row));
    if (!note.empty()) out += " <em>(" + escapeHtml(note) + ")</em>";
    out += "</p>\n";
  }
  void table(const Cells& headings, const std::vector<Cells>& rows) override {
    // The print form has no style sheet, so borders and padding have to come from the table's own
    // attributes.
    out += forPrint ? "<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\n" : "<table>\n";
    out += "<tr>";
    for (const std::string& h : headings) out += "<th>" + escapeHtml(h) + "</th>";
    out += "</tr>\n";
    for (const Cells& r : rows) {
      out += "<tr>";
      for (const std::string& c : r) out += "<td>" + escapeHtml(c) + "</td>";
      out += "</tr>\n";
    }
    out += "</table>\n";
  }
  void matrix(const TMatrix& m, int unknowns) override {
    // A page holds a dozen columns of numbers; wider, the cells would break
    // numbers over lines, so in print the rows are written as equations.
    if (forPrint && unknowns > COMPACT_ABOVE) {
      // The limit is COMPACT_ABOVE, so 12 unknowns still make a table, of 14 columns with the row
      // number and b, and 13 are written as equations, which leave out the zero coefficients.
      paragraph("Too wide for the page, the matrix is written row by row:");
      for (const TMatrixRow& r : m.rows) equation("row " + std::to_string(r.row), r, "");
      return;
    }
    Cells headings{"row"};
    for (int e = 1; e <= unknowns; ++e) headings.push_back(cat("I", std::to_string(e)));
    headings.push_back("b");
    std::vector<Cells> rows;
    for (const TMatrixRow& r : m.rows) {
      Cells cells{std::to_string(r.row)};
      for (double v : r.current) cells.push_back(exactNumber(v));
      cells.push_back(exactNumber(r.rhs));
      rows.push_back(cells);
    }
    table(headings, rows);
  }
  void picture() override {
    // Cleared even when there is no picture to insert, since print relies on this call to start
    // its headings. The svg goes out unescaped because it is markup already.
    beforePicture = false;
    if (!svg.empty()) out += "<figure>\n" + svg + "</figure>\n";
  }
};

// ---- Markdown ----

// Backslashes before the characters Markdown would read as markup.
std::string escapeMarkdown(const std::string& s) {
  // Covers the table bar and the dollar sign as well, so a label such as "a|b" becomes "a\|b" and
  // neither splits a cell nor opens a formula.
  std::string out;
  for (const char c : s) {
    if (std::string("\\`*_[]<>|#$").find(c) != std::string::npos) out += '\\';
    out += c;
  }
  return out;
}

std::string latexNumber(double v) { return exactNumber(v); }

// The same equation as equationText, in LaTeX.
std::string latexEquation(const TMatrixRow& row) {
  // The braces around the index keep numbers of two digits together as a subscript: element 12
  // gives I_{12}. Coefficients 1, -0.5, 0 with right-hand side 0 give "I_{1} - 0.5 \cdot I_{2} =
  // 0".
  std::string text;
  for (std::size_t i = 0; i < row.current.size(); ++i) {
    const double a = row.current[i];
    if (a == 0.0) continue;
    const bool negative = std::signbit(a);
    if (text.empty())
      text += negative ? "-" : "";
    else
      text += negative ? " - " : " + ";
    if (std::fabs(a) != 1.0) text += latexNumber(std::fabs(a)) + " \\cdot ";
    text += "I_{" + std::to_string(i + 1) + "}";
  }
  if (text.empty()) text.assign(1, '0');
  return cat(text, " = ", latexNumber(row.rhs));
}

class MarkdownLayout : public Layout {
 public:
  std::string out;
  std::string pictureName;

  void heading(int level, const std::string& text) override {
    out += std::string(static_cast<std::size_t>(level), '#') + " " + escapeMarkdown(text) + "\n\n";
  }
  void paragraph(const std::string& text) override { out += escapeMarkdown(text) + "\n\n"; }
  void equation(const std::string& name, const TMatrixRow& row, const std::string& note) override {
    // The name is written as it comes; the names passed in are words with a number, such as
    // "contact 2" or "row 7". The dollar signs enclose the formula, so the equation itself must
    // not go through escapeMarkdown.
    out += name + ": $" + latexEquation(row) + "$";
    if (!note.empty()) out += " (" + escapeMarkdown(note) + ")";
    out += "\n\n";
  }
  void table(const Cells& headings, const std::vector<Cells>& rows) override {
    out += "|";
    for (const std::string& h : headings) out += cat(" ", escapeMarkdown(h), " |");
    out += "\n|";
    // The separator line needs one group of dashes per heading, or the lines are not read as a
    // table; the blank line after the last row ends it.
    for (std::size_t k = 0; k < headings.size(); ++k) out += "---|";
    out += "\n";
    for (const Cells& r : rows) {
      out += "|";
      for (const std::string& c : r) out += cat(" ", escapeMarkdown(c), " |");
      out += "\n";
    }
    out += "\n";
  }
  void matrix(const TMatrix& m, int unknowns) override {
    // The column pattern must match the cells of each row: the row number, one per unknown, then
    // b. Three unknowns give r|rrr|r.
    out += "$$\n\\begin{array}{r|" + std::string(static_cast<std::size_t>(unknowns), 'r') + "|r}\n";
    out += "\\text{row}";
    for (int e = 1; e <= unknowns; ++e) out += " & I_{" + std::to_string(e) + "}";
    out += " & b \\\\ \\hline\n";
    for (const TMatrixRow& r : m.rows) {
      out += std::to_string(r.row);
      for (double v : r.current) out += " & " + latexNumber(v);
      out += " & " + latexNumber(r.rhs) + " \\\\\n";
    }
    out += "\\end{array}\n$$\n\n";
  }
  // Only a reference is written; the picture file itself has to be stored under this name by the
  // caller.
  void picture() override { out += "![the drawing of the network](" + pictureName + ")\n\n"; }
};

}  // namespace

std::string solutionHtml(const TSolution& s, const std::string& title, const std::string& svg) {
  HtmlLayout html;
  // Inline, the picture starts at its element: an XML declaration or a
  // comment before it does not belong in a page.
  const auto start = svg.find("<svg");
  // A text without an svg element gives an empty picture, and the page is then written without a
  // figure.
  html.svg = start == std::string::npos ? std::string() : svg.substr(start);
  if (!html.svg.empty() && html.svg.back() != '\n') html.svg += '\n';
  // Decided by the argument, not by html.svg: a text in which no svg element is found still gives
  // the ordinary page with its style and title.
  html.forPrint = svg.empty();
  const std::string heading = "Worked solution: " + title;
  html.out = "<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"en\">\n<head>\n<meta charset=\"utf-8\"/>\n<title>" +
             escapeHtml(heading) + "</title>\n";
  if (!html.forPrint) html.out += "<style>" + std::string(STYLE) + "</style>\n";
  html.out += "</head>\n<body>\n";
  if (!html.forPrint) html.out += "<h1>" + escapeHtml(heading) + "</h1>\n";
  writeDocument(s, html);
  html.out += "</body>\n</html>\n";
  return html.out;
}

std::string solutionMarkdown(const TSolution& s, const std::string& title, const std::string& pictureName) {
  MarkdownLayout md;
  md.pictureName = pictureName;
  md.out = "# Worked solution: " + escapeMarkdown(title) + "\n\n";
  writeDocument(s, md);
  return md.out;
}

std::string siblingPicturePath(const std::string& markdownPath) {
  const auto slash = markdownPath.rfind('/');
  const auto dot = markdownPath.rfind('.');
  // A dot counts as the start of an extension only after the last slash. "out/net.md" gives
  // "out/net.svg", while "v1.2/net" has its dot in the directory and gives "v1.2/net.svg".
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (hasExtension ? markdownPath.substr(0, dot) : markdownPath) + ".svg";
}

}  // namespace report_unit
