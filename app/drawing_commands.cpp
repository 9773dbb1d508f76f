#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include "Unit1/Unit1.h"
#include "Unit1/export_command.h"
#include "Unit1/layers.h"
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
    case Mode::Png: return withHiddenWindow(argv, [&c] { return writeEach(c, picture); });
    default: return EXIT_TROUBLE;
  }
}

}  // namespace app
