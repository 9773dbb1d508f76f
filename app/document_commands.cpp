/*
 * Loads a network file through a main window that is never shown, then writes what that window's
 * unit makes of it to a file or standard output. The calls that make the bytes take no form
 * argument, so each command first constructs its own TForm1 and loads the file through it. A
 * failed load or write is reported on standard error and ends the command with EXIT_TROUBLE.
 */
#include "app/document_commands.h"

#include <QLabel>
#include <cstdio>

#include "Unit1/Unit1.h"
#include "Unit1/network_picture.h"
#include "Unit1/solution_document.h"
#include "app/command_line.h"
#include "io_unit/file_access.h"
#include "io_unit/io_unit.h"
#include "report_unit/solution_formats.h"

namespace app {

namespace {

bool endsWith(const std::string& s, const std::string& tail) {
  // The size test comes first because the unsigned subtraction would wrap for a string shorter
  // than the tail.
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string withoutFolder(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void complain(const std::string& path, const std::string& text) {
  const std::string line = "voltaro: " + path + ": " + text + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
}

// Writes to standard output for "-", else with the safe replacement of
// every file the program writes.
bool writeOut(const std::string& out, const QByteArray& bytes) {
  // The flush is part of the test: buffered bytes can fail to go out after fwrite has counted them
  // all.
  if (out == "-") return std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout) ==
                         static_cast<std::size_t>(bytes.size()) && std::fflush(stdout) == 0;
  return io_unit::writeFileSafely(out, reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                  static_cast<int>(bytes.size()));
}

// Opens the network as the window does; its drawing is the window's own.
bool load(Unit1::TForm1& form1, const std::string& file) {
  form1.openStartFile(file);
  // openStartFile's outcome is read from this shared flag, and the reason from the window's label.
  if (io_unit::loadSucceeded) return true;
  complain(file, form1.msglabel->text().toStdString());
  return false;
}

}  // namespace

bool knownSolutionExtension(const std::string& out) {
  return out == "-" || endsWith(out, ".html") || endsWith(out, ".md") || endsWith(out, ".pdf");
}

int writeSolution(const std::string& file, const std::string& out) {
  Unit1::TForm1 form1;
  if (!load(form1, file)) return EXIT_TROUBLE;
  // Html stays for "-" and for every ending other than .md and .pdf; nothing is refused here.
  Unit1::SolutionFormat format = Unit1::SolutionFormat::Html;
  if (endsWith(out, ".md")) format = Unit1::SolutionFormat::Markdown;
  if (endsWith(out, ".pdf")) format = Unit1::SolutionFormat::Pdf;
  const std::string picturePath = report_unit::siblingPicturePath(out);
  const Unit1::TSolutionDocument d = Unit1::solutionDocument(format, withoutFolder(picturePath));
  // The picture goes first, so if it fails the document is not written.
  if (format == Unit1::SolutionFormat::Markdown && out != "-" && !writeOut(picturePath, d.picture)) {
    complain(picturePath, "write error");
    return EXIT_TROUBLE;
  }
  if (!writeOut(out, d.bytes)) {
    complain(out, "write error");
    return EXIT_TROUBLE;
  }
  return d.valid ? EXIT_VALID : EXIT_CIRCUIT_ERROR;
}

int writeSvg(const std::string& file, const std::string& out) {
  Unit1::TForm1 form1;
  if (!load(form1, file)) return EXIT_TROUBLE;
  if (!writeOut(out, Unit1::drawingSvg())) {
    complain(out, "write error");
    return EXIT_TROUBLE;
  }
  // The circuit's validity is not looked at, unlike in writeSolution.
  return EXIT_VALID;
}

}  // namespace app
