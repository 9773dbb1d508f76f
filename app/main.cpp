// The program body: the three windows in their order, then the event loop
// until the main window closes. The commands of the command line run
// without any window (see command_line.h).
#include <QApplication>

#include "Unit1/Unit1.h"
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

  // Positions and sizes are device pixels, whatever the screen's density.
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  QApplication app(argc, argv);
  Unit1::TForm1 form1;
  debug_unit::Tdebugform debugform;
  result_unit::Tresultform resultform;
  if (!command.file.empty()) form1.openStartFile(command.file);
  form1.show();
  return app.exec();
}
