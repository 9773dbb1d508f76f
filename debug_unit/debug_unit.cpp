#include "debug_unit/debug_unit.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <algorithm>

#include "platform/accessible.h"
#include "platform/canvas.h"
#include "platform/paint_box.h"
#include "platform/scale.h"
#include "platform/window_place.h"

namespace debug_unit {

Tdebugform* debugform = nullptr;
std::uint8_t traceWaiting = 0;
std::uint8_t traceRow = 0;

namespace {

constexpr char16_t KEY_ESC = 27;
constexpr char16_t KEY_SPACE = 32;
constexpr int STOP_LINE_TOP = 920;  // the status line, below the trace area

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

  debugscroll = new QScrollArea(this);
  debugscroll->setGeometry(8, 16, 180, TRACE_AREA_HEIGHT);
  debugscroll->setFrameShape(QFrame::NoFrame);
  // The keys belong to the window: space and Esc end the pauses.
  debugscroll->setFocusPolicy(Qt::NoFocus);

  debugbox = new platform::TPaintBox(debugscroll);
  debugbox->resize(180, TRACE_AREA_HEIGHT);
  debugbox->onPaint = [this](const QRect& r) {
    traceImage();  // ends painting on the picture first
    platform::TCanvas c(debugbox);
    c.copyRect(platform::TRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1), picture());
  };
  debugscroll->setWidget(debugbox);
  platform::setAccessibleMaker(debugbox, [this](QWidget* w) {
    return new platform::TItemsAccessible(w, QAccessible::Document, [this] {
      std::vector<platform::TAccessibleItem> items;
      for (std::size_t k = 0; k < pictureLines.size(); ++k) {
        platform::TAccessibleItem line;
        line.name = QString::fromStdString(pictureLines[k]);
        line.rect = QRect(0, 25 * static_cast<int>(k), debugbox->width(), 25);
        items.push_back(line);
      }
      return items;
    });
  });

  Label1 = new QLabel(this);
  Label1->setGeometry(8, STOP_LINE_TOP, 180, 25);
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

// Made on first use, at the trace area's size: most runs never trace, and
// the picture is 0.6 MiB. Until the first picture the area shows the
// window's own background.
platform::TBitmap& Tdebugform::picture() {
  if (!picture_) {
    picture_ = std::make_unique<platform::TBitmap>(debugbox->width(), debugbox->height(),
                                                   platform::screenScaleOf(*this));
    platform::TCanvas& c = picture_->canvas();
    c.brush.style = platform::TBrushStyle::Solid;
    c.brush.color = platform::fromQRgb(palette().color(QPalette::Window).rgb());
    c.fillRect(platform::TRect(0, 0, picture_->width(), picture_->height()));
    c.release();
  }
  return *picture_;
}

const QImage& Tdebugform::traceImage() { return picture().image(); }

platform::TCanvas& Tdebugform::traceCanvas() { return picture().canvas(); }

void Tdebugform::sizePicture(int width, int height) {
  const int scale = platform::screenScaleOf(*this);
  if (picture().width() != width || picture().height() != height ||
      picture().scale() != scale) {
    auto next = std::make_unique<platform::TBitmap>(width, height, scale);
    platform::TCanvas& c = next->canvas();
    c.brush.style = platform::TBrushStyle::Solid;
    c.brush.color = platform::WHITE;
    c.fillRect(platform::TRect(0, 0, width, height));
    traceImage();  // ends painting on the old picture first
    c.draw(0, 0, picture());
    c.release();
    picture_ = std::move(next);
  }
  debugbox->resize(width, height);
}

void Tdebugform::growPicture(int width, int height) {
  if (width > picture().width() || height > picture().height())
    sizePicture(std::max(width, picture().width()), std::max(height, picture().height()));
}

void Tdebugform::pictureShown(const std::string& caption) {
  // Setting the name tells screen readers; the lines follow as children.
  debugbox->setAccessibleName(QString::fromStdString(caption));
  platform::itemsChanged(debugbox);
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

namespace {

// The window is 60 pixels per element plus 200 wide (frame included) and
// stands 10 pixels from the screen's top and right edges. Where that does
// not fit, it keeps to the screen, as large as the screen at most, and the
// trace area scrolls over the picture; the stop line stays below the area.
QPoint placeTraceWindow(QWidget* w, const QMargins& frame, const QRect& screen) {
  auto* f = static_cast<Tdebugform*>(w);
  const int frameWidth = frame.left() + frame.right();
  const int frameHeight = frame.top() + frame.bottom();
  const int width = std::min(60 * network_unit::elementCount + 200, screen.width());
  const int clientHeight = std::min(TRACE_CLIENT_HEIGHT, screen.height() - frameHeight);
  f->setFixedSize(width - frameWidth, clientHeight);
  // A shorter window takes the height off the trace area.
  const int shorter = TRACE_CLIENT_HEIGHT - clientHeight;
  f->debugscroll->setGeometry(8, 16, width - 20, TRACE_AREA_HEIGHT - shorter);
  f->Label1->setGeometry(8, STOP_LINE_TOP - shorter, width - 20, 25);
  return QPoint(screen.x() + std::max(0, screen.width() - width - 10),
                screen.y() + std::min(10, screen.height() - clientHeight - frameHeight));
}

}  // namespace

void showTraceWindow() {
  Tdebugform* f = debugform;
  if (!f) return;
  // The picture starts as large as the trace area would be on a screen
  // wide enough; the pictures grow it where they need more.
  f->sizePicture(60 * network_unit::elementCount + 180, TRACE_AREA_HEIGHT);
  f->debugscroll->ensureVisible(0, 0);
  platform::placeByFrame(f, placeTraceWindow);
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
