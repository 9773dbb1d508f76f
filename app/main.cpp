// The program body: the three windows in their order, then the event loop
// until the main window closes. The commands of the command line run
// without any window (see command_line.h).
#include <QApplication>
#include <QGuiApplication>

#include "Unit1/Unit1.h"
#include "Unit1/live_results.h"
#include "app/command_line.h"
#include "debug_unit/debug_unit.h"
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
  Unit1::restoreLiveResults();  // before the file, so it is calculated once
  if (!command.file.empty()) form1.openStartFile(command.file);
  form1.show();
  return app.exec();
}
