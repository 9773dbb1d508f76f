#include "app/commands.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>

#include "app/messages.h"
#include "io_unit/file_access.h"
#include "io_unit/file_record.h"
#include "io_unit/io_unit.h"
#include "report_unit/netlist.h"
#include "report_unit/report.h"
#include "report_unit/report_formats.h"

namespace app {

namespace {

using Mode = TCommandLine::Mode;

bool isStandard(const std::string& file) { return file == STANDARD_STREAM; }

// Reads the network from the file, or from standard input, as "open" does;
// the status-line text.
std::string load(const std::string& file) {
  if (!isStandard(file)) return io_unit::loadNetworkFrom(file);
  std::uint8_t bytes[io_unit::RECORD_BYTES];
  std::size_t got = 0;
  while (got < sizeof bytes) {
    const ssize_t n = ::read(STDIN_FILENO, bytes + got, sizeof bytes - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  return io_unit::loadNetworkFromBytes(bytes, got, "");
}

// Loads the file; on failure says why in the status line's words.
bool loaded(const std::string& file) {
  const std::string status = load(file);
  if (io_unit::loadSucceeded) return true;
  complain(shown(file) + ": " + status);
  return false;
}

// The file's name without folder and without its last extension.
std::string baseName(const std::string& file) {
  std::string name = file.substr(file.rfind('/') + 1);
  const auto dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

bool sameFile(const std::string& a, const std::string& b) {
  struct stat sa;
  struct stat sb;
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

// A file the reader would take for a network: its first record begins with
// the signature. Such a file is never an output, whatever its name:
// "--png a.vlt b.vlt" means two networks without --output-dir far more
// often than a picture named b.vlt.
bool isNetworkFile(const std::string& file) {
  std::uint8_t bytes[io_unit::RECORD_BYTES];
  constexpr std::size_t signatureLength = sizeof io_unit::SIGNATURE - 1;
  return io_unit::readRecordFile(file, bytes) &&
         std::equal(bytes, bytes + signatureLength, io_unit::SIGNATURE);
}

// Where each file's output goes ("-": standard output), checked before
// anything is written: a missing folder, two files written to the same
// name, an output that is one of the inputs. Empty on such a refusal.
std::vector<std::string> outputsOf(const TCommandLine& c) {
  std::vector<std::string> outputs;
  if (c.outputDir.empty()) {
    outputs.push_back(c.out.empty() ? STANDARD_STREAM : c.out);
  } else {
    struct stat st;
    if (::stat(c.outputDir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      complain(shown(c.outputDir) + ": no such folder");
      return {};
    }
    const std::string folder = c.outputDir.back() == '/' ? c.outputDir : c.outputDir + "/";
    for (const std::string& file : c.files) outputs.push_back(folder + baseName(file) + c.extension);
    for (std::size_t i = 0; i < outputs.size(); ++i)
      for (std::size_t j = 0; j < i; ++j)
        if (outputs[i] == outputs[j]) {
          complain(shown(c.files[j]) + " and " + shown(c.files[i]) + " would both be written to " +
                   shown(outputs[i]) + "; nothing written");
          return {};
        }
  }
  for (const std::string& out : outputs)
    for (const std::string& file : c.files)
      if (!isStandard(out) && !isStandard(file) && sameFile(out, file)) {
        complain(shown(out) + ": is the input file " + shown(file) + " itself; nothing written");
        return {};
      }
  if (c.outputDir.empty() && isNetworkFile(c.out)) {
    complain(shown(c.out) + ": is a network file; for several files give --output-dir; nothing written");
    return {};
  }
  return outputs;
}

// Writes one output; false after saying why.
bool written(const std::string& out, const std::string& bytes) {
  if (isStandard(out)) {
    printOut(bytes);
    return true;
  }
  if (!bytes.empty() && io_unit::writeFileSafely(out, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                                 static_cast<int>(bytes.size())))
    return true;
  complain(shown(out) + ": write error");
  return false;
}

int solve(const TCommandLine& c) {
  const bool several = c.files.size() > 1;
  int status = EXIT_VALID;
  bool first = true;
  for (const std::string& file : c.files) {
    const std::string loadStatus = load(file);
    if (!io_unit::loadSucceeded) {
      complain(shown(file) + ": " + loadStatus);
      if (several && c.json()) printOut(report_unit::jsonError(file, loadStatus));
      status = EXIT_TROUBLE;
      continue;
    }
    const report_unit::TReport report = report_unit::collectReport(report_unit::calculate());
    if (c.json()) {
      printOut(several ? report_unit::jsonReport(report, &file) : report_unit::jsonReport(report));
    } else {
      if (several) printOut((first ? "==> " : "\n==> ") + shown(file) + " <==\n");
      printOut(report_unit::textReport(report));
    }
    first = false;
    status = std::max(status, report.valid ? EXIT_VALID : EXIT_CIRCUIT_ERROR);
  }
  return status;
}

std::string netlist() { return report_unit::spiceNetlist(io_unit::fileName); }

}  // namespace

// The commands that turn each file into one output: its bytes, made from
// the loaded network, go to OUT, standard output or --output-dir.
int writeEach(const TCommandLine& c, const std::function<std::string()>& make) {
  const std::vector<std::string> outputs = outputsOf(c);
  if (outputs.empty()) return EXIT_TROUBLE;
  int status = EXIT_VALID;
  for (std::size_t i = 0; i < c.files.size(); ++i)
    if (!loaded(c.files[i]) || !written(outputs[i], make())) status = EXIT_TROUBLE;
  return status;
}


int runPlainCommand(const TCommandLine& c) {
  switch (c.mode) {
    case Mode::Help:
    case Mode::HelpAll: printOut(helpText(c.mode == Mode::HelpAll)); return EXIT_VALID;
    case Mode::Version: printOut(std::string("voltaro ") + VOLTARO_VERSION + "\n"); return EXIT_VALID;
    case Mode::Error: complain(c.error + "; try 'voltaro --help'"); return EXIT_TROUBLE;
    case Mode::Solve: return solve(c);
    case Mode::Netlist: return writeEach(c, netlist);
    default: return EXIT_TROUBLE;  // runsWithoutQt() said no
  }
}

}  // namespace app
