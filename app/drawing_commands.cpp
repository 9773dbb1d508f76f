#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>

#include "Unit1/Unit1.h"
#include "Unit1/export_command.h"
#include "Unit1/layers.h"
#include "Unit1/live_results.h"
#include "app/commands.h"

namespace app {

namespace {

using Mode = TCommandLine::Mode;

// The picture is the main window's own drawing area after it loaded the
// file, only never shown; its fonts and pixels are the window's.
std::string picture() {
  Unit1::redrawNetwork();
  return Unit1::drawingPng().toStdString();
}

// With --results the pictures show the live results, as the window with
// its box ticked: every redraw calculates the network first. A network
// without a valid circuit is a circuit error.
int pictures(const TCommandLine& c) {
  if (!c.results) return writeEach(c, picture);
  Unit1::showLiveResults(true);
  bool invalid = false;
  const int status = writeEach(c, [&invalid] {
    std::string bytes = picture();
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

}  // namespace

int runCommand(const TCommandLine& c, char** argv) {
  if (runsWithoutQt(c)) return runPlainCommand(c);
  switch (c.mode) {
    case Mode::Png: return withHiddenWindow(argv, [&c] { return pictures(c); });
    default: return EXIT_TROUBLE;
  }
}

}  // namespace app
