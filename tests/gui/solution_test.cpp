// The worked solution and the SVG drawing: the whole Markdown document for
// two networks (fixtures read by eye once), and the real program's
// --solution and --svg: exit statuses, the same bytes every time, an HTML
// page that parses, a PDF whose text holds every equation line, and an SVG
// that renders to the drawing --png writes.
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <algorithm>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "Unit1/network_picture.h"
#include "network/elimination_misses.h"
#include "network/network_builder.h"
#include "report_unit/solution.h"
#include "report_unit/solution_formats.h"
#include "window_fixture.h"

using namespace guitest;
namespace nu = network_unit;

namespace {

using testnet::appendElement;

void placeContact(std::uint8_t c, std::int16_t x, std::int16_t y) {
  nu::contacts[c].used = 1;
  nu::contacts[c].x = x;
  nu::contacts[c].y = y;
}

// The worked example of the calculation: 10 V and 5 ohm between contacts
// 1 and 2, the ground on contact 1 (a file can hold it; the editor would
// replace the first element by the second).
void buildWorkedExample() {
  nu::clearNetwork();
  placeContact(1, 200, 400);
  placeContact(2, 200, 200);
  appendElement(nu::ekVoltage, 1, 2, 10, "10");
  appendElement(nu::ekResistor, 2, 1, 5, "5");
  nu::groundContact = 1;
  io_unit::fileName = "worked.vlt";
}

// The network of the end-to-end tests (e2e_cli.sh, e2e_solution.sh): 4K7,
// a wire and 1K round a rectangle with a 12 V source, ground on contact 4.
void buildEndToEndNetwork() {
  nu::clearNetwork();
  placeContact(1, 200, 200);
  placeContact(2, 300, 200);
  placeContact(3, 300, 400);
  placeContact(4, 200, 400);
  appendElement(nu::ekResistor, 1, 2, 4700, "4K7");
  appendElement(nu::ekWire, 2, 3, 0, "");
  appendElement(nu::ekResistor, 3, 4, 1000, "1K");
  appendElement(nu::ekVoltage, 1, 4, 12, "12");
  nu::groundContact = 4;
  io_unit::fileName = "net.vlt";
}

QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct Solution : Windows {};

// Set VOLTARO_UPDATE_FIXTURES=1 to write the fixtures anew (then read the
// difference by eye before committing it).
TEST_F(Solution, MarkdownDocumentsAsReviewed) {
  const char* source = std::getenv("VOLTARO_SOURCE_DIR");
  if (!source) GTEST_SKIP() << "VOLTARO_SOURCE_DIR not set";
  const struct {
    void (*build)();
    const char* fixture;
  } cases[] = {{buildWorkedExample, "worked.md"}, {buildEndToEndNetwork, "net.md"}};
  for (const auto& c : cases) {
    c.build();
    const std::string md = report_unit::solutionMarkdown(report_unit::workedSolution(), io_unit::fileName,
                                                         report_unit::siblingPicturePath(c.fixture));
    const QString path = QString::fromLocal8Bit(source) + "/tests/fixtures/solution/" + c.fixture;
    if (std::getenv("VOLTARO_UPDATE_FIXTURES")) writeFile(path, QByteArray::fromStdString(md));
    EXPECT_EQ(md, readAll(path).toStdString()) << c.fixture;
  }
}

void buildWrongByElimination() {
  testnet::setNetwork(testnet::kWrongByElimination);
  io_unit::fileName = "misses.vlt";
}

// Where the result is not the normalized matrix's right-hand side, one
// sentence under the result says why; elsewhere the document is as before.
TEST_F(Solution, SaysWhenTheResultIsNotTheElimination) {
  const struct {
    void (*build)();
    bool differs;
  } cases[] = {{buildWorkedExample, false},
               // The elimination's I4 is an ulp off the exact 2.105 mA.
               {buildEndToEndNetwork, true},
               {buildWrongByElimination, true}};
  const std::string sentence = report_unit::exactResultSentence();
  for (const auto& c : cases) {
    c.build();
    SCOPED_TRACE(io_unit::fileName);
    const report_unit::TSolution s = report_unit::workedSolution();
    ASSERT_TRUE(s.report.valid);
    EXPECT_EQ(s.resultDiffersFromElimination, c.differs);
    const std::string md = report_unit::solutionMarkdown(s, io_unit::fileName, "net.svg");
    const std::size_t result = md.find("## 7. The result"), at = md.find(sentence), check = md.find("check: ");
    if (!c.differs) {
      EXPECT_EQ(at, std::string::npos);
      continue;
    }
    EXPECT_LT(result, at);
    EXPECT_LT(at, check);
    EXPECT_EQ(md.find(sentence, at + 1), std::string::npos);
    EXPECT_NE(report_unit::solutionHtml(s, io_unit::fileName, "").find("<p>" + sentence + "</p>"), std::string::npos);
    if (io_unit::fileName != "misses.vlt") continue;
    // The result shows the exact currents; the last step, the elimination's.
    for (std::size_t e = 0; e < testnet::kWrongByEliminationExact.size(); ++e)
      EXPECT_EQ(s.report.elements[e].current, testnet::kWrongByEliminationExact[e]) << "element " << e + 1;
    const report_unit::TMatrixRow& row2 = s.steps.back().matrix.rows[1];
    ASSERT_EQ(row2.row, 2);
    EXPECT_EQ(row2.current[1], 1.0);
    EXPECT_EQ(row2.rhs, 0.0);
  }
}

// The document's calculation leaves the last calculation's results, verdict
// and record as they were: "values" and the marks still show that one.
TEST_F(Solution, LeavesTheLastCalculationAlone) {
  nu::TraceSink* const window = nu::traceSink();
  buildEndToEndNetwork();
  nu::buildEquations();
  nu::solveEquations();
  ASSERT_TRUE(nu::circuitValid);
  const double current = nu::equations[0][1];
  const double potential = nu::potentials[1].voltage;
  nu::elements[4].value = 0;  // the source now 0 V: a loop without sources
  nu::elements[2].kind = nu::ekResistor;  // and a 0-ohm resistor
  const report_unit::TSolution s = report_unit::workedSolution();
  EXPECT_EQ(s.report.elements[0].current, 0.0);
  EXPECT_TRUE(nu::circuitValid);
  EXPECT_EQ(nu::equations[0][1], current);
  EXPECT_EQ(nu::potentials[1].voltage, potential);
  EXPECT_EQ(nu::stepTrace, 0);
  EXPECT_EQ(nu::traceSink(), window);
}

// ---- The real program ----

struct Outcome {
  int status = -1;
  QByteArray out;
  QByteArray err;
};

struct Program : Windows {
  QTemporaryDir dir;

  QString path(const QString& name) const { return dir.filePath(name); }

  Outcome run(const QStringList& arguments) const {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
    p.setProcessEnvironment(env);
    p.start(qEnvironmentVariable("VOLTARO_PROGRAM"), arguments);
    p.waitForFinished(-1);
    Outcome r;
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
  }

  QString save(const QString& name) const {
    const QString p = path(name);
    EXPECT_EQ(io_unit::saveNetworkTo(p.toStdString()), "saved: " + name.toStdString());
    return p;
  }

  // Every equation line of the network in the tables, as the document's
  // text forms write them.
  static std::vector<std::string> equationLines() {
    const report_unit::TSolution s = report_unit::workedSolution();
    std::vector<std::string> lines;
    for (const auto* list : {&s.currentLaw, &s.voltageLaw})
      for (const report_unit::TEquation& eq : *list) lines.push_back(eq.name + ": " + report_unit::equationText(eq.row));
    return lines;
  }
};

// A 5 V source shorted by a wire.
void buildShortedSource() {
  nu::clearNetwork();
  placeContact(1, 100, 100);
  placeContact(2, 100, 300);
  appendElement(nu::ekVoltage, 1, 2, 5, "5");
  appendElement(nu::ekWire, 2, 1, 0, "");
  nu::groundContact = 1;
}

TEST_F(Program, ExitStatusesAndFilesWritten) {
  ASSERT_TRUE(dir.isValid() && !qEnvironmentVariableIsEmpty("VOLTARO_PROGRAM"));
  buildEndToEndNetwork();
  const QString valid = save("valid.vlt");
  buildShortedSource();
  const QString shorted = save("shorted.vlt");
  writeFile(path("short.vlt"), QByteArray(999, 'v'));

  const struct {
    QStringList arguments;
    int status;
    const char* written;  // a file that must exist afterwards, or ""
  } cases[] = {
      {{"--solution", valid, path("a.html")}, 0, "a.html"},
      {{"--solution", valid, path("b.md")}, 0, "b.svg"},
      {{"--solution", valid, path("c.pdf")}, 0, "c.pdf"},
      {{"--solution", shorted, path("d.html")}, 1, "d.html"},  // the document all the same
      {{"--solution", shorted, path("e.pdf")}, 1, "e.pdf"},
      {{"--solution", path("short.vlt"), path("f.html")}, 2, ""},
      {{"--solution", valid, path("g.txt")}, 2, ""},
      {{"--solution", valid, path("no/folder/h.html")}, 2, ""},
      {{"--solution", valid}, 2, ""},
      {{"--svg", valid, path("i.svg")}, 0, "i.svg"},
      {{"--svg", path("missing.vlt"), path("j.svg")}, 2, ""},
      {{"--svg", valid, path("k.svg"), "--solve", valid}, 2, ""},
  };
  for (const auto& c : cases) {
    const Outcome r = run(c.arguments);
    EXPECT_EQ(r.status, c.status) << c.arguments.join(' ').toStdString() << "\n" << r.err.toStdString();
    if (*c.written) {
      EXPECT_FALSE(readAll(path(QString::fromLatin1(c.written))).isEmpty()) << c.written;
    }
    if (c.status == 0) {
      EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    }
  }
  EXPECT_FALSE(QFile::exists(path("g.txt")));

  const Outcome out = run({"--solution", valid, "-"});
  EXPECT_EQ(out.status, 0);
  EXPECT_EQ(out.out, readAll(path("a.html"))) << "- writes the HTML page";
}

// No dates, no random identifiers: a file gives the same bytes each time.
TEST_F(Program, SameBytesEveryTime) {
  buildEndToEndNetwork();
  const QString file = save("net.vlt");
  for (const char* ext : {"html", "md", "pdf", "svg"}) {
    const QString option = QString::fromLatin1(ext) == "svg" ? "--svg" : "--solution";
    const QString a = path(QString("a.") + ext), b = path(QString("b.") + ext);
    ASSERT_EQ(run({option, file, a}).status, 0) << ext;
    QThread::msleep(1100);  // a time stamp to the second would differ now
    ASSERT_EQ(run({option, file, b}).status, 0) << ext;
    QByteArray first = readAll(a), second = readAll(b);
    if (QString::fromLatin1(ext) == "md") second.replace("b.svg", "a.svg");
    EXPECT_EQ(first, second) << ext;
  }
}

// Well-formed XML (the page is XHTML, the drawing inline SVG), and the
// HTML parser finds nothing amiss but the newer element names it does not
// know.
TEST_F(Program, HtmlParses) {
  for (auto build : {buildEndToEndNetwork, buildShortedSource}) {
    build();
    const QString file = save("net.vlt");
    ASSERT_NE(run({"--solution", file, path("net.html")}).status, 2);
    const QByteArray html = readAll(path("net.html"));
    QXmlStreamReader xml(html);
    int svgElements = 0;
    while (!xml.atEnd())
      if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("svg")) ++svgElements;
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString() << " at line " << xml.lineNumber();
    EXPECT_EQ(svgElements, 1);
    for (const std::string& line : equationLines())
      EXPECT_NE(html.indexOf(QByteArray::fromStdString("<p class=\"eq\">" + line)), -1) << line;

    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (xmllint.isEmpty()) continue;
    QProcess p;
    p.start(xmllint, {"--html", "--noout", path("net.html")});
    p.waitForFinished(-1);
    const QStringList complaints = QString::fromUtf8(p.readAllStandardError()).split('\n', Qt::SkipEmptyParts);
    // The HTML 4 parser knows neither figure nor SVG's elements; anything
    // else it reports is a fault of the page.
    for (const QString& line : complaints) {
      if (!line.contains(QLatin1String("HTML parser error"))) continue;
      EXPECT_TRUE(line.contains(QRegularExpression(
          "Tag (figure|svg|title|desc|defs|g|rect|circle|polyline|path|text|line|ellipse) invalid")))
          << line.toStdString();
    }
  }
}

TEST_F(Program, PdfTextHoldsEveryEquationLine) {
  const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  if (pdftotext.isEmpty()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  for (auto build : {buildEndToEndNetwork, buildShortedSource, buildWorkedExample}) {
    build();
    const QString file = save("net.vlt");
    ASSERT_NE(run({"--solution", file, path("net.pdf")}).status, 2);
    QProcess p;
    p.start(pdftotext, {path("net.pdf"), "-"});
    p.waitForFinished(-1);
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    const QStringList lines = text.split('\n');
    for (const std::string& line : equationLines()) {
      const QString want = QString::fromStdString(line);
      EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return l.startsWith(want); }))
          << line;
    }
    EXPECT_TRUE(text.contains(QLatin1String("Worked solution: net.vlt")));
  }
}

// Dark pixels of a picture, as a mask.
std::vector<bool> ink(const QImage& image) {
  std::vector<bool> mask(static_cast<std::size_t>(image.width() * image.height()));
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      mask[static_cast<std::size_t>(y * image.width() + x)] = std::min({qRed(p), qGreen(p), qBlue(p)}) < 128;
    }
  return mask;
}

// Pixels of `a`'s ink with no ink of `b` within one pixel.
int unmatched(const std::vector<bool>& a, const std::vector<bool>& b, int w, int h) {
  int n = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (!a[static_cast<std::size_t>(y * w + x)]) continue;
      bool near = false;
      for (int dy = -1; dy <= 1 && !near; ++dy)
        for (int dx = -1; dx <= 1 && !near; ++dx) {
          const int u = x + dx, v = y + dy;
          near = u >= 0 && v >= 0 && u < w && v < h && b[static_cast<std::size_t>(v * w + u)];
        }
      n += !near;
    }
  return n;
}

TEST_F(Program, SvgRendersAsThePng) {
  const QString out = qEnvironmentVariable("VOLTARO_TEST_OUT");
  for (auto build : {buildEndToEndNetwork, buildWorkedExample}) {
    build();
    const QString file = save("net.vlt");
    ASSERT_EQ(run({"--svg", file, path("net.svg")}).status, 0);
    ASSERT_EQ(run({"--png", file, path("net.png")}).status, 0);
    const QByteArray svg = readAll(path("net.svg"));
    // Without a size and a view box some viewers shrink it into a corner.
    EXPECT_TRUE(svg.contains("viewBox=\"0 0 1001 761\"")) << svg.left(300).toStdString();
    EXPECT_TRUE(svg.contains("width=\"") && svg.contains("height=\""));
    EXPECT_FALSE(svg.contains("#e0e0ff")) << "the grid is left out";
    EXPECT_FALSE(svg.contains("<image")) << "lines, circles and text, not pixels";

    QSvgRenderer renderer(svg);
    ASSERT_TRUE(renderer.isValid());
    QImage rendered(1001, 761, QImage::Format_RGB32);
    rendered.fill(Qt::white);
    {
      QPainter p(&rendered);
      renderer.render(&p, QRectF(0, 0, 1001, 761));
    }
    const QImage png = QImage(path("net.png")).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(png.size(), rendered.size());
    const std::vector<bool> a = ink(rendered), b = ink(png);
    const int inkPixels = static_cast<int>(std::count(b.begin(), b.end(), true));
    const int missing = unmatched(b, a, 1001, 761), extra = unmatched(a, b, 1001, 761);
    if (!out.isEmpty()) rendered.save(out + "/solution-svg-rendered.png");
    // Anti-aliased letters come out a little thinner or bolder than the
    // window's; figures match to the pixel.
    EXPECT_LT(missing, inkPixels / 50) << "of " << inkPixels;
    EXPECT_LT(extra, inkPixels / 50) << "of " << inkPixels;
  }
}

}  // namespace
