// The component palette, the ground cell and the two value boxes: which tool
// the pointer draws with, and the values read from the boxes.
#pragma once

#include <cstdint>
#include <string>

#include "platform/value_text.h"

namespace platform {
class TPaintBox;
}

namespace Unit1 {

// 0 none, else the element kind of the chosen cell: 1 eraser, 2 wire,
// 3 resistor, 4 voltage source. Never together with the ground tool.
extern std::uint8_t selectedTool;
extern bool groundToolSelected;
extern double resistorValue;  // ohm
extern bool resistorValueOk;  // the last reading of Redit gave a number
extern double voltageValue;   // volt
extern bool voltageValueOk;   // the last reading of Eedit gave a number

constexpr std::uint32_t CELL_SELECTED = 0xFF0080;  // violet, 0xBBGGRR
constexpr std::uint32_t CELL_UNSELECTED = 0xFFFFFF;

// The frame of the 3 outermost pixels round a cell of a palette; call it
// while the box paints.
void drawCellFrame(platform::TPaintBox* box, int cell, std::uint32_t color);

void selectTool(std::uint8_t tool);
void deselectTool();
void selectGround();
void deselectGround();
void clearPaletteSelection();

void parseResistorValue();
void parseVoltageValue();

// The conversions behind the two above; false when the text is refused.
using platform::resistorFromText;
using platform::voltageFromText;

}  // namespace Unit1
