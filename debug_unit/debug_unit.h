// The step-trace window. For now a hidden window that the program creates
// at start; the trace itself is hooked in through network_unit::TraceSink.
#pragma once

#include <QWidget>

namespace debug_unit {

class Tdebugform : public QWidget {
 public:
  Tdebugform();
  ~Tdebugform() override;
};

extern Tdebugform* debugform;

}  // namespace debug_unit
