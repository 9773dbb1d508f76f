// The results written onto the drawing: beside every element its current
// with an arrow in the direction of flow, beside every contact joined to the
// ground its potential. Plain data computed from a report; the window only
// paints it, and a test can compute it without any window.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "report_unit/report.h"

namespace report_unit {

// A pixel box of the drawing area; right and bottom lie one past the last
// pixel covered, as the drawing code counts.
struct TBox {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  friend bool operator==(const TBox&, const TBox&) = default;
};
bool overlap(const TBox& a, const TBox& b);

enum class TAnnotationKind : std::uint8_t { current, potential };

struct TAnnotation {
  TAnnotationKind kind = TAnnotationKind::current;
  int subject = 0;      // element number, or contact number for a potential
  std::string text;     // "2.105mA", "-3.3V"
  TBox box;             // the white box everything is drawn on
  int textX = 0;        // the text's top-left corner
  int textY = 0;
  // A current other than 0 has an arrow, parallel to its element, from the
  // tail to the head, which points the way the current flows.
  bool arrow = false;
  int tailX = 0, tailY = 0, headX = 0, headY = 0;
  // False when every candidate place was taken and the first one was used.
  bool free = true;
};

struct TAnnotationLayout {
  // In the order they were placed: potentials by contact, then currents by
  // element.
  std::vector<TAnnotation> annotations;
};

// Width in pixels of a text in the drawing's label font (arial, 15 pixels).
using TextWidth = std::function<int(const std::string&)>;

constexpr int TEXT_HEIGHT = 15;  // of the label font
constexpr int DRAWING_WIDTH = 1001;
constexpr int DRAWING_HEIGHT = 761;

// Where an element's label and its number "(e)" stand (top-left corners),
// beside the element from (x1, y1) to (x2, y2) with the kind's extra offset:
// the label touches the line with one corner towards larger x, the number
// with one corner towards smaller x, on the other side.
struct TLabelPlace {
  int labelX, labelY, numberX, numberY;
};
TLabelPlace placeLabel(int x1, int y1, int x2, int y2, int offset, int numberWidth);
int labelOffset(std::uint8_t kind);

// Boxes of everything the plain drawing shows that an annotation must not
// cover: the element figures are given as thick segments, the rest as
// boxes (labels, numbers, contact numbers, contact dots, the ground).
struct TSegment {
  int x1, y1, x2, y2;
  int halfWidth;  // pixels either side of the line
};
struct TObstacles {
  std::vector<TSegment> figures;
  std::vector<TBox> boxes;
};
TObstacles drawingObstacles(const TReport& report, std::uint8_t groundContact,
                            const TextWidth& width);

// The annotations of a valid report: each takes the first free place of a
// fixed list of candidates, so the same network always gives the same
// layout. An invalid report has none.
TAnnotationLayout layoutAnnotations(const TReport& report, std::uint8_t groundContact,
                                    const TextWidth& width);

}  // namespace report_unit
