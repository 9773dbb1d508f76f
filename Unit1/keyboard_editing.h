// The main window without a pointer: the Tab order, the palettes' keys, the
// drawing area's keyboard cursor and the window's command keys.
//
// The keyboard cursor is a crosshair on the drawing area. Moving it is a
// pointer move at its position, and Space is a press or a release there:
// the keys drive the very editor the pointer drives, so an element drawn by
// keys is registered exactly as one drawn by the pointer.
#pragma once

#include <QObject>
#include <cstdint>

class QKeyEvent;
class QRect;
class QWidget;

namespace platform {
class TCanvas;
}

namespace Unit1 {

class TForm1;

// A grid step of the cursor; Shift moves it by one pixel.
constexpr int CURSOR_STEP = 20;

class TKeyboardEditing : public QObject {
 public:
  explicit TKeyboardEditing(TForm1* form);

  // The command keys typed anywhere in the window: undo, redo, save, open,
  // export, Ctrl+D edit, Ctrl+Enter or F5 calculate, Ctrl+R values, Ctrl+L
  // clear, and Enter in a value box a tool key led to. True when the key was
  // one of them; they act only when `allowed` (undo and redo check for
  // themselves).
  bool commandKey(const QKeyEvent* key, bool allowed);

  // The cursor, in drawing-area pixels; shown while editing with the focus
  // on the drawing area, once the keyboard has been used there.
  bool cursorVisible() const;
  int cursorX() const { return cursorX_; }
  int cursorY() const { return cursorY_; }
  // A keyboard element is started: the first Space was pressed, the second
  // has not come yet.
  bool elementStarted() const { return keyHeld_; }
  // The palette cell (0..3) that Up and Down move between.
  int paletteCell() const { return paletteCell_; }

  // Over the drawing area's view, inside its paint event.
  void paintCursor(platform::TCanvas& canvas) const;
  // The ring round the drawing area's frame while it has the focus; the
  // window paints it inside its own paint event.
  void paintAreaFocusFrame(QWidget* window) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool areaKey(const QKeyEvent* key);
  bool paletteKey(const QKeyEvent* key);
  bool groundCellKey(const QKeyEvent* key);
  bool toolKey(const QKeyEvent* key);
  bool valueBoxKey(QWidget* box, const QKeyEvent* key);
  void showCursor();
  void moveCursorTo(int x, int y);
  void jumpToContact(int direction);
  void jumpToNearestContact();
  void space();
  void cancelElement();
  void cursorMoved(const QRect& before);
  void areaFocusChanged();

  TForm1* form_;
  bool cursorShown_ = false;
  int cursorX_ = 0;
  int cursorY_ = 0;
  bool keyHeld_ = false;
  // The editor last heard of the cursor, not of the pointer.
  bool editorAtCursor_ = false;
  bool pointerSeen_ = false;
  int lastPointerX_ = 0;
  int lastPointerY_ = 0;
  int paletteCell_ = 0;
  // The value box a tool key sent the focus to: Enter there sends it back.
  QWidget* returnFrom_ = nullptr;
};

}  // namespace Unit1
