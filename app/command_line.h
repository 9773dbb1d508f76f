// The command line: `voltaro [FILE]` starts the window (with FILE opened);
// --solve, --netlist and --png work without a display and end the program.
#pragma once

#include <QStringList>
#include <string>

namespace app {

// Exit statuses of the commands.
constexpr int EXIT_VALID = 0;
constexpr int EXIT_CIRCUIT_ERROR = 1;
constexpr int EXIT_TROUBLE = 2;  // a file unreadable, damaged or unwritable; a wrong command line

struct TCommandLine {
  enum class Mode { Window, Solve, Netlist, Png, Solution, Svg, Help, Version, Error };
  Mode mode = Mode::Window;
  std::string file;     // the network file (for the window: none when empty)
  std::string out;      // --png: the picture to write
  bool json = false;    // --solve --format json
  std::string error;    // Mode::Error: one line saying what is wrong
};

// Reads the arguments (the program's name first); needs no application
// object, so the caller can choose one that fits the mode.
TCommandLine parseCommandLine(const QStringList& arguments);

// Runs every mode but the window and returns the exit status.
int runCommandLine(const TCommandLine& command, int& argc, char** argv);

}  // namespace app
