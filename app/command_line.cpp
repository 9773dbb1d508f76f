#include "app/command_line.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <cstdio>

#include "Unit1/Unit1.h"
#include "Unit1/export_command.h"
#include "app/document_commands.h"
#include "io_unit/file_access.h"
#include "io_unit/io_unit.h"
#include "report_unit/netlist.h"
#include "report_unit/report.h"
#include "report_unit/report_formats.h"

namespace app {

namespace {

using Mode = TCommandLine::Mode;

const QCommandLineOption SOLVE({"s", "solve"}, "Solve the network in <file> and print its currents and potentials.",
                               "file");
const QCommandLineOption FORMAT({"f", "format"}, "How --solve prints: text (the default) or json.", "format",
                                "text");
const QCommandLineOption NETLIST({"n", "netlist"}, "Print a SPICE netlist (.op) of the network in <file>.", "file");
const QCommandLineOption SOLUTION(QStringLiteral("solution"), "Write the worked solution of the network in <file> to <out>: .html, .md (with a sibling .svg) or .pdf; - writes HTML to standard output.", "file");
const QCommandLineOption SVG(QStringLiteral("svg"), "Write the drawing of the network in <file> as an SVG picture to <out.svg>.", "file");
const QCommandLineOption PNG({"p", "png"}, "Write the drawing of the network in <file> as a PNG picture to <out.png>.",
                             "file");

void defineOptions(QCommandLineParser& parser) {
  parser.setApplicationDescription(
      "Draws and solves direct-current resistor networks. Without options it opens its window, with <file> "
      "opened when one is given.\n\n"
      "Exit status of --solve, --netlist and --png: 0 done (for --solve: the circuit is valid), 1 circuit "
      "error (--solve only), 2 a file could not be read or written, or is damaged, or the command line is wrong.");
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addOptions({SOLVE, FORMAT, NETLIST, PNG, SOLUTION, SVG});
  parser.addPositionalArgument("file", "The network file to open in the window; with --png, the picture to write.",
                               "[file | out.png]");
}

std::string local(const QString& s) { return QFile::encodeName(s).toStdString(); }

TCommandLine error(const QString& text) {
  TCommandLine c;
  c.mode = Mode::Error;
  c.error = text.toStdString();
  return c;
}

void print(std::FILE* stream, const std::string& text) { std::fwrite(text.data(), 1, text.size(), stream); }

// Loads the network file as the open command does. On failure says why on
// stderr, in the status line's words.
bool load(const std::string& path) {
  const std::string status = io_unit::loadNetworkFrom(path);
  if (io_unit::loadSucceeded) return true;
  print(stderr, "voltaro: " + path + ": " + status + "\n");
  return false;
}

int solve(const TCommandLine& c) {
  if (!load(c.file)) return EXIT_TROUBLE;
  const report_unit::TReport report = report_unit::collectReport(report_unit::calculate());
  if (c.json)
    print(stdout, report_unit::jsonReport(report).toStdString());
  else
    print(stdout, report_unit::textReport(report));
  return report.valid ? EXIT_VALID : EXIT_CIRCUIT_ERROR;
}

int netlist(const TCommandLine& c) {
  if (!load(c.file)) return EXIT_TROUBLE;
  print(stdout, report_unit::spiceNetlist(io_unit::fileName));
  return EXIT_VALID;
}

// The picture is the main window's own drawing area after it opened the
// file, only never shown; its fonts and pixels are the window's.
int png(const TCommandLine& c) {
  Unit1::TForm1 form1;
  form1.openStartFile(c.file);
  if (!io_unit::loadSucceeded) {
    print(stderr, "voltaro: " + c.file + ": " + form1.msglabel->text().toStdString() + "\n");
    return EXIT_TROUBLE;
  }
  const std::string status = Unit1::exportTo(c.out, Unit1::ExportFormat::Png);
  if (status == "write error") {
    print(stderr, "voltaro: " + c.out + ": " + status + "\n");
    return EXIT_TROUBLE;
  }
  return EXIT_VALID;
}

}  // namespace

TCommandLine parseCommandLine(const QStringList& arguments) {
  QCommandLineParser parser;
  defineOptions(parser);
  if (!parser.parse(arguments)) return error(parser.errorText());
  TCommandLine c;
  if (parser.isSet("help") || parser.isSet("help-all")) {
    c.mode = Mode::Help;
    return c;
  }
  if (parser.isSet("version")) {
    c.mode = Mode::Version;
    return c;
  }
  const int commands = parser.isSet(SOLVE) + parser.isSet(NETLIST) + parser.isSet(PNG) + parser.isSet(SOLUTION) +
                       parser.isSet(SVG);
  if (commands > 1) return error("Give only one of --solve, --netlist, --png, --solution and --svg.");
  const QStringList positional = parser.positionalArguments();
  const QString format = parser.value(FORMAT);
  if (format != "text" && format != "json") return error("Unknown format '" + format + "': text or json.");
  if (parser.isSet(FORMAT) && !parser.isSet(SOLVE)) return error("--format goes with --solve.");
  c.json = format == "json";
  for (const auto& [option, mode] : {std::pair{&SOLUTION, Mode::Solution}, std::pair{&SVG, Mode::Svg}}) {
    if (!parser.isSet(*option)) continue;
    if (positional.size() != 1) return error("--" + option->names().first() + " needs the network file and the file to write.");
    c.mode = mode;
    c.file = local(parser.value(*option));
    c.out = local(positional.first());
    if (mode == Mode::Solution && !knownSolutionExtension(c.out)) return error("--solution writes .html, .md or .pdf.");
    return c;
  }
  if (parser.isSet(PNG)) {
    if (positional.size() != 1) return error("--png needs the network file and the picture to write.");
    c.mode = Mode::Png;
    c.file = local(parser.value(PNG));
    c.out = local(positional.first());
    return c;
  }
  if (commands == 1) {
    if (!positional.isEmpty()) return error("Unexpected argument '" + positional.first() + "'.");
    c.mode = parser.isSet(SOLVE) ? Mode::Solve : Mode::Netlist;
    c.file = local(parser.value(parser.isSet(SOLVE) ? SOLVE : NETLIST));
    return c;
  }
  if (positional.size() > 1) return error("Only one file can be opened.");
  if (!positional.isEmpty()) c.file = local(positional.first());
  return c;
}

int runCommandLine(const TCommandLine& c, int& argc, char** argv) {
  if (c.mode == Mode::Png || c.mode == Mode::Solution || c.mode == Mode::Svg) {
    // Nothing is shown: no display needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt looks up the session's runtime folder while it starts and warns
    // where there is none (cron, ssh); a private one for this run keeps a
    // successful command silent. It outlives the application object.
    QTemporaryDir runtimeDir;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtimeDir.isValid())
      qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir.path()));
    QApplication app(argc, argv);
    if (c.mode == Mode::Solution) return writeSolution(c.file, c.out);
    if (c.mode == Mode::Svg) return writeSvg(c.file, c.out);
    return png(c);
  }
  QCoreApplication app(argc, argv);
  switch (c.mode) {
    case Mode::Help: {
      QCommandLineParser parser;
      defineOptions(parser);
      print(stdout, parser.helpText().toStdString());
      return EXIT_VALID;
    }
    case Mode::Version:
      print(stdout, "voltaro " + QCoreApplication::applicationVersion().toStdString() + "\n");
      return EXIT_VALID;
    case Mode::Error:
      print(stderr, "voltaro: " + c.error + " Try 'voltaro --help'.\n");
      return EXIT_TROUBLE;
    case Mode::Solve: return solve(c);
    case Mode::Netlist: return netlist(c);
    default: return EXIT_TROUBLE;
  }
}

}  // namespace app
