// The program's logo in the top-left corner of the main window.
#pragma once

#include <QImage>

namespace Unit1 {

constexpr int LOGO_WIDTH = 79;
constexpr int LOGO_HEIGHT = 19;

// Drawn, not loaded: a dark badge with the name and a small resistor, with
// scale x scale pixels per logical pixel (device pixel ratio `scale`).
QImage logoImage(int scale = 1);

}  // namespace Unit1
