#include "debug_unit/debug_unit.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QWindow>

#include "platform/canvas.h"
#include "platform/paint_box.h"

namespace debug_unit {

Tdebugform* debugform = nullptr;
std::uint8_t traceWaiting = 0;
std::uint8_t traceRow = 0;

namespace {

constexpr char16_t KEY_ESC = 27;
constexpr char16_t KEY_SPACE = 32;

// The event loop of the pause that is waiting, so the key and close
// handlers can end it at once.
QEventLoop* pauseLoop = nullptr;

void endPause() {
  if (pauseLoop) pauseLoop->quit();
}

// The analysis sees the window only through this.
class TraceDisplay : public network_unit::TraceSink {
 public:
  void showTraceWindow() override { debug_unit::showTraceWindow(); }
  void hideTraceWindow() override { debug_unit::hideTraceWindow(); }
  void clearTrace() override { debug_unit::clearTrace(); }
  void traceLoop() override { debug_unit::traceLoop(); }
  void traceMatrix(const std::string& caption) override { debug_unit::traceMatrix(caption); }
};

QFont arial16() {
  platform::TFont f;
  f.name = "arial";
  f.height = -16;
  return platform::toQFont(f);
}

}  // namespace

Tdebugform::Tdebugform()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint),
      sink_(std::make_unique<TraceDisplay>()) {
  debugform = this;
  setWindowTitle(QStringLiteral("debugging"));
  // Closing it only hides it; the main window alone ends the program.
  setAttribute(Qt::WA_QuitOnClose, false);
  setFixedSize(200, TRACE_CLIENT_HEIGHT);

  debugbox = new platform::TPaintBox(this);
  debugbox->setGeometry(8, 16, 180, TRACE_AREA_HEIGHT);
  debugbox->onPaint = [this](const QRect& r) {
    traceImage();  // ends painting on the picture first
    platform::TCanvas c(debugbox);
    c.copyRect(platform::TRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1), picture());
  };

  Label1 = new QLabel(this);
  Label1->setGeometry(8, 920, 180, 25);
  Label1->setFont(arial16());
  Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Label1->setTextFormat(Qt::PlainText);  // "<space>" is text, not markup

  network_unit::installTraceSink(sink_.get());
}

Tdebugform::~Tdebugform() {
  if (network_unit::traceSink() == sink_.get()) network_unit::installTraceSink(nullptr);
  // A calculation waiting here goes on untraced.
  if (traceWaiting) stopTrace();
  if (debugform == this) debugform = nullptr;
}

const QImage& Tdebugform::traceImage() { return picture().image(); }

platform::TCanvas& Tdebugform::traceCanvas() { return picture().canvas(); }

// Made on first use: most runs never trace, and the picture is 0.6 MiB.
platform::TBitmap& Tdebugform::picture() {
  if (!picture_) fitPicture();
  return *picture_;
}

void Tdebugform::fitPicture() {
  const int w = debugbox->width();
  const int h = debugbox->height();
  if (picture_ && picture_->width() == w && picture_->height() == h) return;
  auto next = std::make_unique<platform::TBitmap>(w, h);
  platform::TCanvas& c = next->canvas();
  // Until the first picture the area shows the window's own background.
  c.brush.style = platform::TBrushStyle::Solid;
  c.brush.color = platform::fromQRgb(palette().color(QPalette::Window).rgb());
  c.fillRect(platform::TRect(0, 0, w, h));
  if (picture_) c.draw(0, 0, *picture_);
  c.release();
  picture_ = std::move(next);
}

void Tdebugform::keyPressEvent(QKeyEvent* event) {
  QString typed = event->text();
  if (typed.isEmpty() && event->key() == Qt::Key_Escape) typed = QChar(KEY_ESC);
  for (QChar c : typed) FormKeyPress(c.unicode());
}

void Tdebugform::FormKeyPress(char16_t key) {
  if (key == KEY_ESC) {
    stopTrace();
  } else if (key == KEY_SPACE) {
    traceWaiting = 0;
    endPause();
  }
}

void Tdebugform::closeEvent(QCloseEvent* event) {
  FormClose();
  QWidget::closeEvent(event);  // closing hides the window
}

void Tdebugform::FormClose() {
  traceWaiting = 0;
  stepTrace = 0;
  endPause();
}

void stopTrace() {
  stepTrace = 0;
  traceWaiting = 0;
  if (debugform) debugform->hide();
  endPause();
}

void showTraceWindow() {
  Tdebugform* f = debugform;
  if (!f) return;
  const int windowWidth = 60 * network_unit::elementCount + 200;
  // The width counts the frame, which the platform adds around the client
  // area; its margins are known once the native window exists.
  f->winId();
  const QMargins m = f->windowHandle()->frameMargins();
  const int frame = m.left() + m.right();
  f->setFixedSize(windowWidth - frame, TRACE_CLIENT_HEIGHT);
  int screenWidth = 0;
  if (const QScreen* s = QGuiApplication::primaryScreen()) screenWidth = s->geometry().width();
  f->move(screenWidth - windowWidth - 10, 10);
  f->debugbox->resize(windowWidth - 20, TRACE_AREA_HEIGHT);
  f->Label1->resize(windowWidth - 20, 25);
  f->fitPicture();
  f->show();
  f->raise();
  f->activateWindow();  // the keys typed now go to the trace
}

void hideTraceWindow() {
  if (debugform) debugform->hide();
}

void tracePause(const std::string& text) {
  if (!stepTrace || !debugform) return;
  std::string line = "STOP: ";
  line.append(text);
  line.append(" : ");
  line.append("  <space> to continue, <ESC> to exit");
  debugform->Label1->setText(QString::fromStdString(line));
  traceWaiting = 1;
  // Blocks until an event arrives; the key and close handlers quit it.
  QEventLoop loop;
  QEventLoop* outer = pauseLoop;
  pauseLoop = &loop;
  loop.exec();
  pauseLoop = outer;
  // Still waiting means the loop ended because the application is quitting:
  // nobody is left to press a key, so stop tracing.
  if (stepTrace && traceWaiting) stopTrace();
}

}  // namespace debug_unit
