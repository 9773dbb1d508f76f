// The whole program (voltaro-window): the three windows in their order,
// then the event loop until the main window closes; every command of the
// command line runs here too, without any window shown (see commands.h).
// Users start it through `voltaro` (launcher.cpp), which runs the commands
// that need no Qt itself.
#include <QApplication>
#include <QGuiApplication>
#include <cstdlib>

#include "Unit1/Unit1.h"
#include "Unit1/live_results.h"
#include "Unit1/recovery_question.h"
#include "app/command_line.h"
#include "app/commands.h"
#include "app/messages.h"
#include "debug_unit/debug_unit.h"
#include "recovery_unit/recovery_lock.h"
#include "recovery_unit/recovery_unit.h"
#include "result_unit/result_unit.h"

namespace {

constexpr char NO_DISPLAY[] =
    "no display to open the window on; --solve, --netlist, --png, --svg and --solution work without one";

bool givesQtOption(const app::TCommandLine& c, const char* name) {
  for (const std::string& o : c.qtOptions)
    if (o == std::string("-") + name || o == std::string("--") + name) return true;
  return false;
}

// Qt's platforms for a desktop need a display server; without one Qt ends
// the program with several lines and an abort.
bool displayMissing(const app::TCommandLine& c) {
  if (givesQtOption(c, "platform") || givesQtOption(c, "display")) return false;
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  if (!platform.isEmpty() && !platform.startsWith("xcb") && !platform.startsWith("wayland")) return false;
  return qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// While the application object starts, Qt's messages wait here: when no
// platform can start (a display that does not answer), one line says so
// instead; otherwise they go out as usual.
QtMessageHandler qtHandler = nullptr;
QList<std::pair<QtMsgType, QString>>* waiting = nullptr;
QMessageLogContext noContext;

void startupMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg && text.contains(QLatin1String("platform plugin"))) {
    app::complain(NO_DISPLAY);
    std::_Exit(app::EXIT_TROUBLE);
  }
  if (waiting && type != QtFatalMsg)
    waiting->append({type, text});
  else
    qtHandler(type, context, text);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv, argv + argc);
  const app::TCommandLine command = app::parseCommandLine(arguments);
  QCoreApplication::setApplicationName(QStringLiteral("voltaro"));
  QCoreApplication::setApplicationVersion(QStringLiteral(VOLTARO_VERSION));
  if (command.mode != app::TCommandLine::Mode::Window) {
    const int status = app::runCommand(command, argv);
    return app::finishOutput() ? status : app::EXIT_TROUBLE;
  }
  if (displayMissing(command)) {
    app::complain(NO_DISPLAY);
    return app::EXIT_TROUBLE;
  }

  // Positions and sizes are logical pixels, scaled with the desktop. A
  // fractional scale (1.25, 1.5) rounds to a whole one, so every picture is
  // drawn at the screen's resolution and never resampled.
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
  // Qt reads its own options; the file names are ours and stay bytes.
  std::vector<char*> qtArguments{argv[0]};
  for (const std::string& o : command.qtOptions) qtArguments.push_back(const_cast<char*>(o.c_str()));
  qtArguments.push_back(nullptr);
  int qtCount = static_cast<int>(qtArguments.size()) - 1;
  QList<std::pair<QtMsgType, QString>> startMessages;
  waiting = &startMessages;
  qtHandler = qInstallMessageHandler(startupMessage);
  QApplication app(qtCount, qtArguments.data());
  waiting = nullptr;
  qInstallMessageHandler(qtHandler);
  for (const auto& [type, text] : startMessages) qtHandler(type, noContext, text);

  Unit1::TForm1 form1;
  debug_unit::Tdebugform debugform;
  result_unit::Tresultform resultform;
  Unit1::restoreLiveResults();  // before the file, so it is calculated once
  form1.show();
  // Only the window keeps a recovery file; the command-line modes above
  // never look at one.
  recovery_unit::TRecoverySession recovery;
  const bool restored = Unit1::startRecovery(form1, recovery, recovery_unit::recoveryFolder());
  if (!command.files.empty()) form1.openStartFile(command.files.front(), restored);
  const int status = app.exec();
  recovery_unit::keeper.stop();  // the last write finishes before the lock goes
  return status;
}
