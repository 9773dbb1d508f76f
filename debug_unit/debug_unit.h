// The step-trace window: each loop the loop search finds, one row per loop,
// and the equation matrix after every elimination step. After each picture
// the calculation waits until the user presses space (go on) or Esc (stop
// tracing this phase).
#pragma once

#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "network_unit/network_unit.h"

class QImage;
class QLabel;
class QScrollArea;

namespace platform {
class TBitmap;
class TCanvas;
class TPaintBox;
}  // namespace platform

namespace debug_unit {

// Tracing is on for the phase that is running. The analysis reads it, so it
// lives with the analysis; this window clears it when the user stops.
using network_unit::stepTrace;

// A pause is waiting for a key.
extern std::uint8_t traceWaiting;
// Loop rows drawn since the last clearTrace; 0 makes the next row draw the
// headings first.
extern std::uint8_t traceRow;

constexpr int TRACE_CLIENT_HEIGHT = 957;
constexpr int TRACE_AREA_HEIGHT = 881;

class Tdebugform : public QWidget {
 public:
  Tdebugform();  // hidden; installs itself as the analysis's trace display
  ~Tdebugform() override;

  // The trace area shows the picture; when the picture is larger than the
  // area can be on the screen, the area scrolls over it.
  QScrollArea* debugscroll;
  platform::TPaintBox* debugbox;  // the picture's surface, inside debugscroll
  QLabel* Label1;                 // the status line

  void FormKeyPress(char16_t key);
  void FormClose();

  // The last picture. The trace area shows it again whenever it is
  // uncovered, so a pause survives being hidden behind other windows.
  const QImage& traceImage();
  platform::TCanvas& traceCanvas();
  // Sizes the picture, keeping what fits of the old one; new parts are
  // white. It has the scale of the window's screen.
  void sizePicture(int width, int height);
  // Makes the picture at least this large.
  void growPicture(int width, int height);

  // The last picture as screen readers read it: its lines as text, the
  // headings first, under the picture's caption.
  std::vector<std::string> pictureLines;
  void pictureShown(const std::string& caption);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  platform::TBitmap& picture();  // made on first use
  std::unique_ptr<platform::TBitmap> picture_;
  std::unique_ptr<network_unit::TraceSink> sink_;
};

extern Tdebugform* debugform;

// What the analysis calls, through network_unit::TraceSink.
void showTraceWindow();
void hideTraceWindow();
void clearTrace();
void traceLoop();
void traceMatrix(const std::string& caption);

// Shows the stop text and runs the event loop until space, Esc or closing
// the window ends the pause (or the application quits).
void tracePause(const std::string& text);

// Stops tracing for the rest of the phase and ends a waiting pause, as Esc
// does. For the main window when it closes in the middle of a calculation.
void stopTrace();

}  // namespace debug_unit
