// What screen readers learn of the main window: a name (and where the
// caption is not enough, a description) for every control, the palette
// cells, and the drawing area's network as one accessible child per
// element, per used contact and for the keyboard cursor.
#pragma once

#include <cstdint>
#include <string>

namespace Unit1 {

class TForm1;

// Names the controls and gives the painted ones their interfaces; the
// window calls it once its controls exist.
void describeControls(TForm1* form);

// The texts of the drawing area's children. Results are told only while
// they belong to the network as it is now.
std::string elementText(std::uint8_t e);
std::string contactText(std::uint8_t c);
// The keyboard cursor at (x, y) and what lies under it.
std::string cursorText(int x, int y, bool elementStarted);

// The drawing area's children changed (an edit, a calculation, the cursor
// shown or hidden).
void announceDrawing(TForm1* form);
// Only the keyboard cursor moved.
void announceCursor(TForm1* form);
// The palette's selection or its focused cell (0..3, -1 none) changed.
void announcePalette(TForm1* form, int focusedCell);

}  // namespace Unit1
