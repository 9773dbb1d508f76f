// The main window: drawing area, palettes, value boxes, command buttons and
// the status line, with the commands clear, calculate, values and the four
// mode buttons open, save, edit and help.
#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>

#include "history_unit/history_unit.h"
#include "io_unit/io_unit.h"
#include "recovery_unit/recovery_file.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {
class TPaintBox;
}

namespace Unit1 {

// Tag of the mode button the last click on one of them left down: 1 open,
// 2 save, 3 edit, 4 help; 0 when that click released a button. The drawing
// area and the palettes react to the pointer only in edit mode (3).
extern std::uint8_t editMode;

// A calculation is running (it may be waiting in the step trace, which keeps
// the event loop going). Meanwhile the commands, the palettes, the value
// boxes and pointer editing are refused, so the tables it reads stay as
// they are; the window still repaints.
extern bool calculationRunning;

constexpr int CLIENT_WIDTH = 1154;
constexpr int CLIENT_HEIGHT = 862;

class TKeyboardEditing;

class TForm1 : public QWidget, public io_unit::FileDialogs {
 public:
  TForm1();  // builds the controls, then FormCreate
  ~TForm1() override;  // FormDestroy

  // Controls, in creation order.
  QPushButton* openBtn;
  QPushButton* SaveBtn;
  QPushButton* editBtn;
  platform::TPaintBox* PaintBox1;
  QLabel* msglabel;
  platform::TPaintBox* PaintBox2;
  QLabel* Label1;
  QLabel* Label2;
  QPushButton* SpeedButton1;
  QLabel* Image1;
  QLabel* Label3;
  platform::TPaintBox* PaintBox3;
  QLabel* Label4;
  QLabel* Label5;
  QLabel* versionlabel;
  QLabel* Label6;
  QPushButton* clearBtn;
  QPushButton* calcBtn;
  QLineEdit* Redit;
  QLineEdit* Eedit;
  QPushButton* currentBtn;
  QCheckBox* cccheck;
  QCheckBox* eqcheck;
  QCheckBox* livecheck;  // after eqcheck in the Tab order, being made after it
  // The file dialogs are made when first needed and then kept, so each
  // remembers its folder.
  QFileDialog* SaveDialog1();
  QFileDialog* OpenDialog1();
  QFileDialog* ExportDialog();  // PNG picture or SPICE netlist

  // Event handlers.
  void FormCreate();
  void FormDestroy();
  void FormPaint();
  // A character typed anywhere in the window, before the focused control
  // sees it; the handler may replace it or discard it (set it to 0).
  void FormKeyPress(char16_t& key);
  void PaintBox1Paint(const QRect& area);
  void PaintBox1MouseDown(Qt::MouseButton button, int x, int y);
  void PaintBox1MouseMove(Qt::MouseButtons buttons, int x, int y);
  void PaintBox1MouseUp(Qt::MouseButton button, int x, int y);
  void PaintBox2Paint(const QRect& area);
  void PaintBox3Paint(const QRect& area);
  void PaintBox2MouseDown(Qt::MouseButton button, int x, int y);
  void PaintBox3MouseDown(Qt::MouseButton button, int x, int y);
  void clearBtnClick();
  void calcBtnClick();
  void currentBtnClick();
  void editBtnClick(QAbstractButton* button);

  // The file given when the program starts: opened as the open command
  // opens the file chosen in its dialog. After a network was restored at
  // start it asks first, as open does, whether to save it; Cancel keeps it
  // and leaves the file unopened.
  void openStartFile(const std::string& path, bool afterRestore = false);
  // Ctrl+E: asks for a file and writes the drawing or the netlist to it.
  void exportCommand();
  // Ctrl+Z and Ctrl+Shift+Z / Ctrl+Y: one step back or forward in the
  // history, redrawing the whole network; the results stay as they are.
  void undoCommand();
  void redoCommand();
  // Replaces the network with one kept for recovery, as one step in the
  // history; it stays modified (see recovery_question.cpp).
  void restoreNetwork(const recovery_unit::TRecoveryContent& content);
  // What "save" does after its button went down: the dialog, starting at
  // the network's file, then the write; true when the file was written.
  bool saveCommand();
  // Called after every change of the network: a recorded edit, clear, open,
  // undo and redo. Keeps the caption's mark of unsaved changes up to date.
  void networkChanged();
  // Before open or clear replaces a modified network, or the window closes
  // on it: asks whether to save it first (Save, Discard, Cancel). True when
  // the command may go on: nothing to lose, saved, or discarded.
  bool maySaveChanges();

  // Keyboard use of the palettes and the drawing area.
  TKeyboardEditing* keyboard() const { return keyboard_; }

  // The Tag of a mode button (1..4), 0 for anything else.
  int tagOf(const QAbstractButton* button) const;

  // What the network file needs of the window.
  std::string chooseSavePath() override;
  std::string chooseOpenPath() override;
  void showStatus(const std::string& text) override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The open command after its dialog (an empty path: cancelled) or for
  // the start file: the load, caption, redraw and the step in the history.
  void openNetwork(const std::string& path);
  // Save in the question: straight to the network's file, through the
  // dialog when it has none.
  bool saveToNetworkFile();
  bool saveTo(const std::string& path);
  // The caption for the network's file, "*" behind it while modified.
  void showCaption();
  void createControls();
  void modeButtonClicked(int tag);
  bool previewKey(QObject* receiver, QEvent* event);
  // Undo, redo, save and open keys typed anywhere in this window.
  bool commandKey(QObject* receiver, QEvent* event);
  // Not while a calculation runs, a drag is under way or a dialog is open.
  bool commandKeysAllowed() const;
  // Redraws after an undo or redo (a null step: there was none) and says
  // what was undone or redone.
  void showHistoryStep(const history_unit::TStep* step, bool undone);
  void setCommandsEnabled(bool enabled);
  // False while a press refused during a calculation is still held: its
  // moves and release are refused too, so the editor never sees half a drag.
  bool pointerAccepted(bool press, bool release);

  QButtonGroup* modeGroup_ = nullptr;
  TKeyboardEditing* keyboard_ = nullptr;
  QFileDialog* saveDialog_ = nullptr;
  QFileDialog* openDialog_ = nullptr;
  QFileDialog* exportDialog_ = nullptr;
  bool replacingKey_ = false;
  bool pointerRefused_ = false;
  // Set when the window closes in the middle of a calculation: the rest of
  // it runs untraced and writes nothing to the window.
  bool calculationAbandoned_ = false;
};

// The one main window of the run.
extern TForm1* Form1;

// Records a change of the network that has just been made as one history
// step (nothing when the tables are as they were) and calls networkChanged.
void recordChange(const char* name, const history_unit::TNetworkSnapshot& before);
// The same for a change that also changes the network's file (clear).
void recordFileChange(const char* name, const history_unit::TNetworkSnapshot& before,
                      const history_unit::TFileState& fileAfter);

// Runs a file dialog; the chosen path as the file system spells it, or
// empty when cancelled.
std::string runFileDialog(QFileDialog* dialog);

// The status-line text of a registration status (see registerElement).
void showRegistrationStatus(std::uint8_t status);

}  // namespace Unit1
