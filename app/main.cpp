// The program body: the three windows in their order, then the event loop
// until the main window closes.
#include <QApplication>

#include "Unit1/Unit1.h"
#include "debug_unit/debug_unit.h"
#include "result_unit/result_unit.h"

int main(int argc, char** argv) {
  // Positions and sizes are device pixels, whatever the screen's density.
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  QApplication app(argc, argv);
  Unit1::TForm1 form1;
  debug_unit::Tdebugform debugform;
  result_unit::Tresultform resultform;
  form1.show();
  return app.exec();
}
