#include "debug_unit/debug_unit.h"

namespace debug_unit {

Tdebugform* debugform = nullptr;

Tdebugform::Tdebugform()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint) {
  debugform = this;
  setWindowTitle(QStringLiteral("debugging"));
  // Closing it only hides it; the main window alone ends the program.
  setAttribute(Qt::WA_QuitOnClose, false);
}

Tdebugform::~Tdebugform() {
  if (debugform == this) debugform = nullptr;
}

}  // namespace debug_unit
