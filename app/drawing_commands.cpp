#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>

#include "Unit1/Unit1.h"
#include "Unit1/export_command.h"
#include "Unit1/layers.h"
#include "Unit1/live_results.h"
#include "Unit1/network_picture.h"
#include "Unit1/solution_document.h"
#include "app/commands.h"
#include "app/messages.h"
#include "io_unit/file_access.h"
#include "report_unit/solution_formats.h"

namespace app {

namespace {

using Mode = TCommandLine::Mode;

// The picture is the main window's own drawing area after it loaded the
// file, only never shown; its fonts and pixels are the window's. The SVG is
// drawn by the same code.
std::string picture(Mode mode) {
  Unit1::redrawNetwork();
  return (mode == Mode::Svg ? Unit1::drawingSvg() : Unit1::drawingPng()).toStdString();
}

// With --results the pictures show the live results, as the window with
// its box ticked: every redraw calculates the network first. A network
// without a valid circuit is a circuit error.
int pictures(const TCommandLine& c) {
  if (!c.results) return writeEach(c, [&c] { return picture(c.mode); });
  Unit1::showLiveResults(true);
  bool invalid = false;
  const int status = writeEach(c, [&invalid, &c] {
    std::string bytes = picture(c.mode);
    invalid = invalid || !Unit1::liveLayoutValid();
    return bytes;
  });
  return std::max(status, invalid ? EXIT_CIRCUIT_ERROR : EXIT_VALID);
}

// The main window, never shown, for the commands that draw. Needs no
// display.
int withHiddenWindow(char** argv, const std::function<int()>& command) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Qt looks up the session's runtime folder while it starts and warns
  // where there is none (cron, ssh); a private one for this run keeps a
  // successful command silent. It outlives the application object.
  QTemporaryDir runtimeDir;
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtimeDir.isValid())
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir.path()));
  // Qt sees the program's name alone: the files are ours.
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  Unit1::TForm1 form1;
  return command();
}

bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The document's format from its extension; standard output and
// --output-dir get HTML. False for an extension of no format.
bool solutionFormatOf(const std::string& out, Unit1::SolutionFormat& format) {
  format = Unit1::SolutionFormat::Html;
  if (out == STANDARD_STREAM || endsWith(out, ".html")) return true;
  if (endsWith(out, ".md")) format = Unit1::SolutionFormat::Markdown;
  if (endsWith(out, ".pdf")) format = Unit1::SolutionFormat::Pdf;
  return format != Unit1::SolutionFormat::Html;
}

// Worked solutions, one per file; a Markdown document's drawing goes beside
// it as NAME.svg. The status of --solve: a circuit error is written all the
// same, with status 1.
int solutions(const TCommandLine& c) {
  Unit1::SolutionFormat format;
  if (c.outputDir.empty() && !solutionFormatOf(c.out, format)) {
    complain(shown(c.out) + ": --solution writes .html, .md or .pdf");
    return EXIT_TROUBLE;
  }
  // writeEach names each output only when it asks for its bytes: the
  // format follows from OUT, or HTML in --output-dir.
  bool invalid = false;
  bool trouble = false;
  const int status = writeEach(c, [&c, &invalid, &trouble] {
    const std::string out = c.outputDir.empty() ? c.out : std::string("page.html");
    Unit1::SolutionFormat f;
    solutionFormatOf(out, f);
    const std::string picture = report_unit::siblingPicturePath(out);
    const Unit1::TSolutionDocument d = Unit1::solutionDocument(f, picture.substr(picture.rfind('/') + 1));
    if (f == Unit1::SolutionFormat::Markdown) {
      const QByteArray& svg = d.picture;
      if (!io_unit::writeFileSafely(picture, reinterpret_cast<const std::uint8_t*>(svg.constData()),
                                    static_cast<int>(svg.size()))) {
        complain(shown(picture) + ": write error");
        trouble = true;
      }
    }
    invalid = invalid || !d.valid;
    return d.bytes.toStdString();
  });
  return std::max(status, trouble ? EXIT_TROUBLE : invalid ? EXIT_CIRCUIT_ERROR : EXIT_VALID);
}

}  // namespace

int runCommand(const TCommandLine& c, char** argv) {
  if (runsWithoutQt(c)) return runPlainCommand(c);
  switch (c.mode) {
    case Mode::Png:
    case Mode::Svg: return withHiddenWindow(argv, [&c] { return pictures(c); });
    case Mode::Solution: return withHiddenWindow(argv, [&c] { return solutions(c); });
    default: return EXIT_TROUBLE;
  }
}

}  // namespace app
