// The program body: the three windows in their order, then the event loop
// until the main window closes. The commands of the command line run
// without any window (see command_line.h).
#include <QApplication>
#include <QGuiApplication>

#include "Unit1/Unit1.h"
#include "Unit1/recovery_question.h"
#include "app/command_line.h"
#include "debug_unit/debug_unit.h"
#include "recovery_unit/recovery_lock.h"
#include "recovery_unit/recovery_unit.h"
#include "result_unit/result_unit.h"

int main(int argc, char** argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  const app::TCommandLine command = app::parseCommandLine(arguments);
  QCoreApplication::setApplicationName(QStringLiteral("voltaro"));
  QCoreApplication::setApplicationVersion(QStringLiteral(VOLTARO_VERSION));
  if (command.mode != app::TCommandLine::Mode::Window) return app::runCommandLine(command, argc, argv);

  // Positions and sizes are logical pixels, scaled with the desktop. A
  // fractional scale (1.25, 1.5) rounds to a whole one, so every picture is
  // drawn at the screen's resolution and never resampled.
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
  QApplication app(argc, argv);
  Unit1::TForm1 form1;
  debug_unit::Tdebugform debugform;
  result_unit::Tresultform resultform;
  form1.show();
  // Only the window keeps a recovery file; the command-line modes above
  // never look at one.
  recovery_unit::TRecoverySession recovery;
  Unit1::startRecovery(form1, recovery, recovery_unit::recoveryFolder());
  if (!command.file.empty()) form1.openStartFile(command.file);
  const int status = app.exec();
  recovery_unit::keeper.stop();  // the last write finishes before the lock goes
  return status;
}
