// Runs the commands of the command line (everything but the window) and
// returns the exit status.
#pragma once

#include "app/command_line.h"

namespace app {

int runCommand(const TCommandLine& command, char** argv);

}  // namespace app
