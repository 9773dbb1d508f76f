#include "Unit1/Unit1.h"

#include <QApplication>
#include <QButtonGroup>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QCompleter>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <clocale>

#include "Unit1/accessibility.h"
#include "Unit1/export_command.h"
#include "Unit1/fault_mark.h"
#include "Unit1/help.h"
#include "Unit1/keyboard_editing.h"
#include "Unit1/layers.h"
#include "Unit1/live_results.h"
#include "Unit1/logo.h"
#include "Unit1/palette.h"
#include "Unit1/pointer_editing.h"
#include "Unit1/program_icon.h"
#include "Unit1/result_tips.h"
#include "debug_unit/debug_unit.h"
#include "network_unit/network_unit.h"
#include "platform/bevel.h"
#include "platform/canvas.h"
#include "platform/file_icons.h"
#include "platform/paint_box.h"
#include "platform/scale.h"
#include "platform/window_place.h"
#include "recovery_unit/recovery_unit.h"
#include "result_unit/result_unit.h"

namespace Unit1 {

std::uint8_t editMode = 0;
bool calculationRunning = false;
TForm1* Form1 = nullptr;

namespace {

constexpr int DRAWING_WIDTH = 1001;
constexpr int DRAWING_HEIGHT = 761;

// Fonts are given by character height in pixels.
QFont arial(int height, bool bold = false) {
  platform::TFont f;
  f.name = "arial";
  f.height = -height;
  f.style = bold ? platform::fsBold : 0;
  return platform::toQFont(f);
}

QColor colorOf(std::uint32_t bgr) { return platform::toQColor(bgr); }

QLabel* label(QWidget* parent, int x, int y, int w, int h, const char* text, int fontHeight) {
  auto* l = new QLabel(QString::fromLatin1(text), parent);
  l->setGeometry(x, y, w, h);
  l->setFont(arial(fontHeight));
  l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  l->setTextFormat(Qt::PlainText);  // file names are shown as they are
  return l;
}

QPushButton* modeButton(QWidget* parent, int x, int y, int w, const char* text) {
  auto* b = new QPushButton(QString::fromLatin1(text), parent);
  b->setGeometry(x, y, w, 33);
  b->setFont(arial(19, true));
  b->setCheckable(true);
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

QPushButton* commandButton(QWidget* parent, int y, const char* text, bool bold,
                           std::uint32_t color) {
  auto* b = new QPushButton(QString::fromLatin1(text), parent);
  b->setGeometry(1040, y, 97, 33);
  b->setFont(arial(19, bold));
  QPalette pal = b->palette();
  pal.setColor(QPalette::ButtonText, colorOf(color));
  b->setPalette(pal);
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

QLineEdit* valueBox(QWidget* parent, int y) {
  auto* e = new QLineEdit(parent);
  e->setGeometry(1040, y, 105, 24);
  e->setFont(arial(13, true));
  e->setMaxLength(6);
  // Typed characters must arrive as key presses, where the window filters
  // them; an input method would hand them over as composed text instead.
  e->setAttribute(Qt::WA_InputMethodEnabled, false);
  return e;
}

QCheckBox* checkBox(QWidget* parent, int y, const char* text) {
  auto* c = new QCheckBox(QString::fromLatin1(text), parent);
  c->setGeometry(1040, y, 97, 17);
  c->setFont(arial(13));
  return c;
}

QString fromLocal(const std::string& s) { return QFile::decodeName(QByteArray::fromStdString(s)); }

bool drawingPointerHeld() {
  return editorState == esPressed || editorState == esDragging || editorState == esPicked;
}

}  // namespace

TForm1::TForm1()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint) {
  Form1 = this;
  setFixedSize(CLIENT_WIDTH, CLIENT_HEIGHT);
  // The window's default font: a plain sans of 11 pixels.
  QFont sans(QStringLiteral("MS Sans Serif"));
  sans.setStyleHint(QFont::SansSerif);
  sans.setPixelSize(11);
  setFont(sans);
  // For every window of the program, the secondary ones too; set once the
  // window is up, since decoding its pictures took a quarter of the start.
  QTimer::singleShot(0, [] { QApplication::setWindowIcon(programIcon()); });
  createControls();
  // Centred on the screen at first show, frame included.
  platform::placeByFrame(this, [](QWidget* w, const QMargins& frame, const QRect& screen) {
    const QSize outer = w->size().grownBy(frame);
    return QPoint(screen.x() + (screen.width() - outer.width()) / 2,
                  screen.y() + (screen.height() - outer.height()) / 2);
  });
  io_unit::installFileDialogs(this);
  // Key preview: every key reaches FormKeyPress before the focused control.
  qApp->installEventFilter(this);
  FormCreate();
}

TForm1::~TForm1() {
  // A calculation waiting in the trace goes on untraced and sees us gone.
  if (calculationRunning) debug_unit::stopTrace();
  qApp->removeEventFilter(this);
  // Its filters on our controls would otherwise see their last events after
  // this object is already only a QWidget.
  delete keyboard_;
  keyboard_ = nullptr;
  io_unit::installFileDialogs(nullptr);
  FormDestroy();
  if (Form1 == this) Form1 = nullptr;
}

void TForm1::createControls() {
  openBtn = modeButton(this, 624, 8, 81, "open");
  SaveBtn = modeButton(this, 720, 8, 89, "save");
  editBtn = modeButton(this, 824, 8, 89, "edit");

  PaintBox1 = new platform::TPaintBox(this);
  PaintBox1->setGeometry(16, 48, DRAWING_WIDTH, DRAWING_HEIGHT);
  PaintBox1->setMouseTracking(true);  // moves without a button show snapping
  PaintBox1->onPaint = [this](const QRect& r) { PaintBox1Paint(r); };
  PaintBox1->onMouseDown = [this](Qt::MouseButton b, int x, int y) {
    if (pointerAccepted(true, false)) PaintBox1MouseDown(b, x, y);
  };
  PaintBox1->onMouseMove = [this](Qt::MouseButtons b, int x, int y) {
    if (pointerAccepted(false, false)) PaintBox1MouseMove(b, x, y);
  };
  PaintBox1->onMouseUp = [this](Qt::MouseButton b, int x, int y) {
    if (pointerAccepted(false, true)) PaintBox1MouseUp(b, x, y);
  };
  PaintBox1->onToolTip = [](const QPoint& p, QRect& area) {
    TRect spot;
    const std::string tip = tipAt(p.x(), p.y(), spot);
    area = QRect(spot.left, spot.top, spot.width(), spot.height());
    return QString::fromStdString(tip);
  };

  msglabel = label(this, 16, 824, 1025, 25, "", 16);

  PaintBox2 = new platform::TPaintBox(this);
  PaintBox2->setGeometry(1040, 72, 100, 200);
  PaintBox2->onPaint = [this](const QRect& r) { PaintBox2Paint(r); };
  PaintBox2->onMouseDown = [this](Qt::MouseButton b, int x, int y) {
    if (!calculationRunning) PaintBox2MouseDown(b, x, y);
  };

  Label1 = label(this, 1040, 48, 71, 16, "components", 13);
  Label2 = label(this, 1040, 288, 80, 16, "resistor value ", 13);
  SpeedButton1 = modeButton(this, 928, 8, 89, "help");

  Image1 = new QLabel(this);
  Image1->setGeometry(16, 16, LOGO_WIDTH, LOGO_HEIGHT);
  Image1->setAttribute(Qt::WA_TranslucentBackground);
  Image1->setPixmap(QPixmap::fromImage(logoImage(platform::screenScaleOf(*this))));

  Label3 = label(this, 104, 16, 59, 18, "software", 16);

  PaintBox3 = new platform::TPaintBox(this);
  PaintBox3->setGeometry(1040, 440, 100, 50);
  PaintBox3->onPaint = [this](const QRect& r) { PaintBox3Paint(r); };
  PaintBox3->onMouseDown = [this](Qt::MouseButton b, int x, int y) {
    if (!calculationRunning) PaintBox3MouseDown(b, x, y);
  };

  Label4 = label(this, 1040, 416, 39, 16, "ground", 13);
  Label5 = label(this, 1040, 352, 40, 16, "voltage", 13);
  versionlabel = label(this, 176, 16, 27, 16, "V1.1", 13);
  Label6 = label(this, 1040, 520, 54, 16, "show info", 13);

  clearBtn = commandButton(this, 608, "clear", false, 0x0000FF);
  calcBtn = commandButton(this, 760, "calculate", true, 0xFF0000);
  Redit = valueBox(this, 312);
  Eedit = valueBox(this, 376);
  currentBtn = commandButton(this, 720, "values", true, 0xFF00FF);
  cccheck = checkBox(this, 544, "circuits");
  eqcheck = checkBox(this, 568, "equations");
  livecheck = createLiveCheckBox(this);

  keyboard_ = new TKeyboardEditing(this);  // also the Tab order
  describeControls(this);

  connect(clearBtn, &QPushButton::clicked, this, [this] { clearBtnClick(); });
  connect(calcBtn, &QPushButton::clicked, this, [this] { calcBtnClick(); });
  connect(currentBtn, &QPushButton::clicked, this, [this] { currentBtnClick(); });

  // At most one mode button down, all may be up: a non-exclusive group in
  // which a click that leaves a button down sets the others up from code.
  // Setting a button up from code sends no click, so only the clicked
  // button's handler runs, after its new state is set.
  modeGroup_ = new QButtonGroup(this);
  modeGroup_->setExclusive(false);
  modeGroup_->addButton(openBtn, 1);
  modeGroup_->addButton(SaveBtn, 2);
  modeGroup_->addButton(editBtn, 3);
  modeGroup_->addButton(SpeedButton1, 4);
  connect(modeGroup_, &QButtonGroup::idClicked, this, [this](int tag) { modeButtonClicked(tag); });
}

void TForm1::modeButtonClicked(int tag) {
  QAbstractButton* clicked = modeGroup_->button(tag);
  if (calculationRunning) {
    clicked->setChecked(!clicked->isChecked());  // the click is refused: undo its toggle
    return;
  }
  if (clicked->isChecked()) {
    for (QAbstractButton* other : modeGroup_->buttons())
      if (other != clicked) other->setChecked(false);
  }
  editBtnClick(clicked);
}

int TForm1::tagOf(const QAbstractButton* button) const {
  const int id = modeGroup_->id(const_cast<QAbstractButton*>(button));
  return id < 0 ? 0 : id;
}

void TForm1::FormCreate() {
  createBitmaps(PaintBox1->width(), PaintBox1->height(), PaintBox2->width(),
                platform::screenScaleOf(*this));
  setShowHandler([this](const TRect& r) {
    PaintBox1->update(QRect(r.left, r.top, r.width(), r.height()));
  });
  // Every number text uses "." whatever the user's locale: our own
  // conversions never look at it, and this keeps the C library's in line.
  std::setlocale(LC_NUMERIC, "C");
  history_unit::history.clear();
  showCaption();
  msglabel->setText(QStringLiteral("welcome at the Voltaro"));
}

void TForm1::FormDestroy() {
  setShowHandler(nullptr);
  freeBitmaps();
}

void TForm1::paintEvent(QPaintEvent*) {
  FormPaint();
  keyboard_->paintAreaFocusFrame(this);
}

void TForm1::FormPaint() {
  for (QWidget* box : {static_cast<QWidget*>(PaintBox1), static_cast<QWidget*>(PaintBox2),
                       static_cast<QWidget*>(PaintBox3)})
    platform::drawBevel(box);
}

void TForm1::PaintBox1Paint(const QRect&) {
  platform::TCanvas canvas(PaintBox1);
  paintArea(canvas);
  keyboard_->paintCursor(canvas);
}

bool TForm1::pointerAccepted(bool press, bool release) {
  if (press) pointerRefused_ = calculationRunning;
  const bool accepted = !calculationRunning && !pointerRefused_;
  if (release) pointerRefused_ = false;
  return accepted;
}

void TForm1::setCommandsEnabled(bool enabled) {
  for (QWidget* w : {static_cast<QWidget*>(openBtn), static_cast<QWidget*>(SaveBtn),
                     static_cast<QWidget*>(editBtn), static_cast<QWidget*>(SpeedButton1),
                     static_cast<QWidget*>(clearBtn), static_cast<QWidget*>(calcBtn),
                     static_cast<QWidget*>(currentBtn), static_cast<QWidget*>(Redit),
                     static_cast<QWidget*>(Eedit)})
    w->setEnabled(enabled);
}

void TForm1::closeEvent(QCloseEvent* event) {
  if (!maySaveChanges()) {
    event->ignore();
    return;
  }
  if (calculationRunning) {
    calculationAbandoned_ = true;
    debug_unit::stopTrace();
  }
  recovery_unit::keeper.normalEnd();
  QWidget::closeEvent(event);
}

void TForm1::clearBtnClick() {
  if (calculationRunning || !maySaveChanges()) return;
  const history_unit::TNetworkSnapshot before = history_unit::takeSnapshot();
  network_unit::clearNetwork();
  network_unit::groundContact = 0;
  msglabel->setText(QString());
  if (!endFaultMark()) redrawNetwork();
  // The caption names no file: the empty drawing belongs to none.
  recordFileChange("clear", before, {io_unit::fileName, std::string(), false});
  // An empty drawing has nothing to lose, as at start.
  recovery_unit::keeper.networkSaved();
  showCaption();
}

void TForm1::calcBtnClick() {
  if (calculationRunning) return;
  if (network_unit::elementCount == 0) {
    msglabel->setText(QStringLiteral("no elements"));
    return;
  }
  endFaultMark();
  if (QWidget* f = focusWidget()) f->clearFocus();
  // The step trace runs the event loop from inside the analysis: this
  // window may be closed, even destroyed, before the analysis returns.
  const QPointer<TForm1> window(this);
  calculationRunning = true;
  calculationAbandoned_ = false;
  setCommandsEnabled(false);
  network_unit::stepTrace = cccheck->isChecked() ? 1 : 0;
  network_unit::buildEquations();
  // Once the window is closed the program is ending: the elimination runs
  // untraced, so the tables stay consistent, and nothing more is shown.
  const bool closed = !window || calculationAbandoned_;
  network_unit::stepTrace = !closed && eqcheck->isChecked() ? 1 : 0;
  network_unit::solveEquations();
  calculationRunning = false;
  if (!window) return;
  setCommandsEnabled(true);
  if (calculationAbandoned_) return;
  if (network_unit::circuitValid) {
    msglabel->setText(QStringLiteral("circuit OK, press VALUES button to show currents and voltages"));
    announceDrawing(this);  // the elements and contacts now tell their results
  } else {
    msglabel->setText(circuitErrorText(msglabel->fontMetrics(), msglabel->contentsRect().width()));
    showFaultMark();
  }
}

void TForm1::currentBtnClick() {
  if (calculationRunning) return;
  if (network_unit::circuitValid) {
    msglabel->setText(QString());
    result_unit::showResults();
  } else {
    msglabel->setText(QStringLiteral("no valid circuit"));
  }
}

void TForm1::editBtnClick(QAbstractButton* button) {
  if (calculationRunning) return;
  clearPaletteSelection();
  const bool wasEditing = editMode == 3;
  editMode = button->isChecked() ? static_cast<std::uint8_t>(tagOf(button)) : 0;
  if (wasEditing && editMode != 3) clearPointerFeedback();
  switch (editMode) {
    case 1:
      // Cancel in the question leaves everything as it was, caption too.
      if (maySaveChanges()) openNetwork(chooseOpenPath());
      button->setChecked(false);
      break;
    case 2:
      saveCommand();
      button->setChecked(false);
      break;
    case 4:
      // Whether the browser could be started is not reported.
      QDesktopServices::openUrl(helpPageUrl());
      break;
    default:  // 3: edit stays on; 0: a button was set up
      break;
  }
}

void TForm1::undoCommand() {
  if (commandKeysAllowed()) showHistoryStep(history_unit::history.undo(), true);
}

void TForm1::redoCommand() {
  if (commandKeysAllowed()) showHistoryStep(history_unit::history.redo(), false);
}

void TForm1::showHistoryStep(const history_unit::TStep* step, bool undone) {
  if (!step) {
    msglabel->setText(undone ? QStringLiteral("nothing to undo") : QStringLiteral("nothing to redo"));
    return;
  }
  forgetPointerTargets();
  if (!endFaultMark()) redrawNetwork();
  networkChanged();
  msglabel->setText((undone ? QStringLiteral("undone: ") : QStringLiteral("redone: ")) +
                    QString::fromStdString(step->name));
}

QFileDialog* TForm1::SaveDialog1() {
  if (!saveDialog_) {
    saveDialog_ = platform::newFileDialog(this);
    saveDialog_->setAcceptMode(QFileDialog::AcceptSave);
    saveDialog_->setFileMode(QFileDialog::AnyFile);
    // An existing file is replaced without a question.
    saveDialog_->setOption(QFileDialog::DontConfirmOverwrite);
  }
  return saveDialog_;
}

QFileDialog* TForm1::OpenDialog1() {
  if (!openDialog_) {
    openDialog_ = platform::newFileDialog(this);
    openDialog_->setAcceptMode(QFileDialog::AcceptOpen);
    openDialog_->setFileMode(QFileDialog::ExistingFile);
  }
  return openDialog_;
}

std::string runFileDialog(QFileDialog* dialog) {
  const int result = dialog->exec();
  // Return in the file name field accepts the dialog while the field's
  // completion list may still be open; the list would stay on screen over
  // the main window and swallow the next click.
  for (QCompleter* completer : dialog->findChildren<QCompleter*>())
    if (completer->popup()->isVisible()) completer->popup()->hide();
  if (result != QDialog::Accepted) return {};
  const QStringList files = dialog->selectedFiles();
  if (files.isEmpty()) return {};
  return QFile::encodeName(files.first()).toStdString();
}

QFileDialog* TForm1::ExportDialog() {
  if (!exportDialog_) {
    exportDialog_ = platform::newFileDialog(this, QStringLiteral("export"));
    exportDialog_->setAcceptMode(QFileDialog::AcceptSave);
    exportDialog_->setFileMode(QFileDialog::AnyFile);
    exportDialog_->setNameFilters(exportFilters());
    // The chosen type's extension is added to the name after the dialog
    // (exportFormatFor), so the question before replacing a file is asked
    // after that, about the file that will be written.
    exportDialog_->setOption(QFileDialog::DontConfirmOverwrite);
  }
  return exportDialog_;
}

std::string TForm1::chooseOpenPath() { return runFileDialog(OpenDialog1()); }
void TForm1::showStatus(const std::string& text) { msglabel->setText(fromLocal(text)); }

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress &&
      (commandKey(watched, event) || previewKey(watched, event)))
    return true;
  return QWidget::eventFilter(watched, event);
}

bool TForm1::commandKeysAllowed() const {
  return !calculationRunning && !pointerRefused_ && !drawingPointerHeld() &&
         QApplication::activeModalWidget() == nullptr;
}

// The keys act whichever control of this window has the focus (a value box
// would take Ctrl+Z as its own undo) and never reach that control.
bool TForm1::commandKey(QObject* receiver, QEvent* event) {
  auto* w = qobject_cast<QWidget*>(receiver);
  if (!w || w->window() != this) return false;
  return keyboard_->commandKey(static_cast<QKeyEvent*>(event), commandKeysAllowed());
}

// Runs FormKeyPress on the characters of a key typed into a control of this
// window. Returns true when the key was dropped or replaced.
bool TForm1::previewKey(QObject* receiver, QEvent* event) {
  auto* key = static_cast<QKeyEvent*>(event);
  auto* w = qobject_cast<QWidget*>(receiver);
  if (replacingKey_ || !w || w != focusWidget()) return false;
  // Keys that move the focus or edit without typing a character never
  // reach the character handler.
  if (key->text().isEmpty() || key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab ||
      key->key() == Qt::Key_Delete)
    return false;
  QString typed;
  for (QChar c : key->text()) {
    char16_t k = c.unicode();
    FormKeyPress(k);
    if (k != 0) typed += QChar(k);
  }
  if (typed == key->text()) return false;
  if (!typed.isEmpty()) {
    QKeyEvent replacement(QEvent::KeyPress, key->key(), key->modifiers(), typed,
                          key->isAutoRepeat(), key->count());
    replacingKey_ = true;
    QCoreApplication::sendEvent(receiver, &replacement);
    replacingKey_ = false;
  }
  return true;
}

void recordChange(const char* name, const history_unit::TNetworkSnapshot& before) {
  history_unit::TStep step;
  step.after = history_unit::takeSnapshot();
  if (history_unit::sameNetwork(before, step.after)) return;
  step.name = name;
  step.before = before;
  history_unit::history.record(std::move(step));
  Form1->networkChanged();
}

void showRegistrationStatus(std::uint8_t status) {
  Form1->msglabel->setText(QString::fromStdString(network_unit::registrationStatusText(status)));
}

}  // namespace Unit1
