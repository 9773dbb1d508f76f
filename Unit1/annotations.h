// Paints the layout of the results written onto the drawing: each
// annotation on its white box, currents with their arrows. One function
// over a canvas, so every picture of the drawing paints them alike.
#pragma once

#include "platform/canvas.h"
#include "report_unit/annotation_layout.h"

namespace Unit1 {

// Colours of the annotations, unlike any other colour of the drawing.
constexpr platform::TColor CURRENT_INK = 0x008000;    // dark green
constexpr platform::TColor POTENTIAL_INK = 0x0060C0;  // brown

void drawAnnotations(platform::TCanvas& c, const report_unit::TAnnotationLayout& layout);

// Width of a text in the font the annotations and the labels use.
int annotationTextWidth(platform::TCanvas& c, const std::string& text);

}  // namespace Unit1
