// The worked solution as an A4 PDF through Qt's own PDF writer: the title
// and the drawing on the first page, as vector graphics, then the text of
// the HTML form laid out by Qt's rich text, selectable and searchable.
#pragma once

#include <QByteArray>
#include <QRectF>
#include <functional>
#include <string>

#include "report_unit/solution.h"

class QPainter;

namespace report_unit {

// Paints the drawing of the network so that it fills `box` (keeping its
// proportions is the caller's choice of box), on a white background.
using PaintDrawing = std::function<void(QPainter& painter, const QRectF& box)>;

// The drawing's proportions, width over height, for the box.
QByteArray solutionPdf(const TSolution& s, const std::string& title, const PaintDrawing& paintDrawing,
                       double drawingAspect);

}  // namespace report_unit
