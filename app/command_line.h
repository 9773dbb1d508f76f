// The command line: `voltaro [FILE]` starts the window (with FILE opened);
// the commands (--solve, --netlist, --png, --svg, --solution) work without a
// display and end the program. Arguments stay the bytes they were given as, from argv to
// open(): a file name need not be valid in the locale's encoding.
//
// The commands and options are tables (command_line.cpp): a new command or
// option is one entry there, plus its field here and its runner.
#pragma once

#include <string>
#include <vector>

namespace app {

// Exit statuses of the commands; with several files, the worst of them.
constexpr int EXIT_VALID = 0;
constexpr int EXIT_CIRCUIT_ERROR = 1;
constexpr int EXIT_TROUBLE = 2;  // a file unreadable, damaged or unwritable; a wrong command line

// A FILE or OUT of "-": standard input or output.
constexpr char STANDARD_STREAM[] = "-";

struct TCommandLine {
  enum class Mode { Window, Solve, Netlist, Png, Svg, Solution, Help, HelpAll, Version, Error };
  Mode mode = Mode::Window;
  std::vector<std::string> files;  // the network files as given (for the window: none or one)
  std::string out;                 // FILE OUT commands: the file to write
  std::string outputDir;           // --output-dir: one output per file in it
  std::string extension;           // of the files written into outputDir (".png")
  std::string format = "text";     // --format
  bool results = false;            // --results: --png writes the live results onto the picture
  std::vector<std::string> qtOptions;  // the window: Qt's own options with their values
  std::string error;               // Mode::Error: what is wrong, one line

  bool json() const { return format == "json"; }
};

// Reads the arguments (the program's name first). Needs no application
// object, so the caller can choose the one the mode needs, or none.
TCommandLine parseCommandLine(const std::vector<std::string>& arguments);

// The help, the version, a wrong command line and the commands that
// neither draw nor show anything: they run without loading Qt's windows.
bool runsWithoutQt(const TCommandLine& command);

// The text of --help, and with `all` also Qt's options for the window.
std::string helpText(bool all);

}  // namespace app
