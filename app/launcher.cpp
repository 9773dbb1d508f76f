// The program users start, `voltaro`. Most of a one-file --solve used to be
// the loading of Qt's libraries, so this program links none of them: it
// runs the help, the version and the commands that need no Qt itself, and
// hands everything else, the window included, to the whole program,
// voltaro-window, with the same arguments and in the same process.
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/commands.h"
#include "app/messages.h"

namespace {

// voltaro-window next to this program (the build folder), or in the
// libexec folder beside its bin folder (installed).
std::string wholeProgram() {
  char self[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  std::string folder = n > 0 ? std::string(self, static_cast<std::size_t>(n)) : std::string(".");
  folder.erase(folder.rfind('/') == std::string::npos ? 0 : folder.rfind('/'));
  const std::string candidates[] = {folder + "/voltaro-window", folder + "/../libexec/voltaro-window"};
  for (const std::string& c : candidates)
    if (::access(c.c_str(), X_OK) == 0) return c;
  return candidates[1];
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv, argv + argc);
  const app::TCommandLine command = app::parseCommandLine(arguments);
  if (app::runsWithoutQt(command)) {
    const int status = app::runPlainCommand(command);
    return app::finishOutput() ? status : app::EXIT_TROUBLE;
  }
  const std::string program = wholeProgram();
  ::execv(program.c_str(), argv);
  app::complain("cannot start " + app::shown(program) + ": " + std::strerror(errno));
  return app::EXIT_TROUBLE;
}
