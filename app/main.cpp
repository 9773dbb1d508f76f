// The program body: the three windows in their order, then the event loop
// until the main window closes.
#include <QApplication>
#include <QGuiApplication>

#include "Unit1/Unit1.h"
#include "debug_unit/debug_unit.h"
#include "result_unit/result_unit.h"

int main(int argc, char** argv) {
  // Positions and sizes are logical pixels, scaled with the desktop. A
  // fractional scale (1.25, 1.5) rounds to a whole one, so every picture is
  // drawn at the screen's resolution and never resampled.
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
  QApplication app(argc, argv);
  Unit1::TForm1 form1;
  debug_unit::Tdebugform debugform;
  result_unit::Tresultform resultform;
  form1.show();
  return app.exec();
}
