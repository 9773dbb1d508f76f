// Pointer editing of the drawing area: drawing, replacing and erasing
// elements, picking an element's kind and value, and the ground tool.
//
// Feedback (snap squares, the hover marker, the element being dragged) goes
// into the view layer only and is erased by the next pointer event; only a
// registered change reaches the base layer.
#pragma once

#include <cstdint>

#include "network_unit/network_unit.h"

namespace Unit1 {

// Editor states.
constexpr std::uint8_t esIdle = 0;
constexpr std::uint8_t esPressed = 1;
constexpr std::uint8_t esDragging = 2;
constexpr std::uint8_t esOverElement = 10;
constexpr std::uint8_t esPicked = 11;

// Pointer event kinds.
constexpr std::uint8_t meMove = 0;
constexpr std::uint8_t meDown = 1;
constexpr std::uint8_t meUp = 2;

// Position of the event being handled, kept 10 pixels inside the area.
extern std::int16_t pointerX;
extern std::int16_t pointerY;
extern std::uint8_t mouseEvent;
extern std::uint8_t editorState;
// First end (becomes ctIn) and second end (ctOut) of the element drawn.
extern std::int16_t startX;
extern std::int16_t startY;
extern std::int16_t endX;
extern std::int16_t endY;
// Element whose midpoint is under the pointer, 0 none.
extern std::uint8_t hoverElement;
// The element being built: kind from the tool at the press, ctIn/ctOut the
// contacts its ends snapped to (0: a new contact), value and text from the
// value boxes at the press.
extern network_unit::TElement pendingElement;

void clampPointer(int x, int y);
// The lowest-numbered used contact less than 10 pixels off (x, y) in both
// directions; moves (x, y) onto it. Leaves c, x and y alone when none.
bool findContactNear(std::uint8_t& c, std::int16_t& x, std::int16_t& y);
void drawSnapMarker(std::uint8_t c);
// which: 1 the start point, 2 the end point.
void snapEnd(int which);
// The lowest-numbered element whose midpoint lies less than 20 pixels off
// (x, y) in both directions, 0 when none.
std::uint8_t elementNear(int x, int y);
// The same into hoverElement.
bool elementAt(std::int16_t x, std::int16_t y);
// Half the side of the square around a midpoint that picks its element.
constexpr int PICK_RANGE = 20;
void editorStep();
void groundStep();
// Takes the snap square, the hover marker and the element being drawn off
// the drawing, for when editing ends and no pointer event will erase them.
void clearPointerFeedback();
// Drops an element being drawn without registering it (its symbol and snap
// squares go too): the editor is idle again.
void cancelDrag();

// The tables changed under a resting pointer (undo, redo, open): the contact
// and the element it was over may be gone, so the next move finds them
// afresh.
void forgetPointerTargets();

}  // namespace Unit1
