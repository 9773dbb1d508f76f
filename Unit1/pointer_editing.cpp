// Pointer editing of the drawing area: the handlers that the main window
// wires to PaintBox1's press, move and release. They only act in edit mode
// (editMode 3); until the editor is built they do nothing at all.
#include "Unit1/Unit1.h"

namespace Unit1 {

void TForm1::PaintBox1MouseDown(Qt::MouseButton, int, int) {}

void TForm1::PaintBox1MouseMove(Qt::MouseButtons, int, int) {}

void TForm1::PaintBox1MouseUp(Qt::MouseButton, int, int) {}

}  // namespace Unit1
