// Runs the commands of the command line (everything but the window) and
// returns the exit status; the caller then checks standard output with
// finishOutput() (messages.h).
#pragma once

#include <functional>
#include <string>

#include "app/command_line.h"

namespace app {

// The commands for which runsWithoutQt() holds (plain_commands.cpp).
int runPlainCommand(const TCommandLine& command);

// Every command (drawing_commands.cpp): those that draw with the main
// window, never shown, and the others as above.
int runCommand(const TCommandLine& command, char** argv);

// For the commands that make one output from each file: loads each file in
// turn and writes what `make` returns for it to OUT, standard output or
// --output-dir. Refuses before anything is written when the folder is
// missing, two files would be written to the same name, or an output is one
// of the inputs. A file that cannot be loaded is reported and skipped.
int writeEach(const TCommandLine& command, const std::function<std::string()>& make);

}  // namespace app
