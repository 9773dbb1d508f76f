// The drawing of the network as a picture to hand out: white, without the
// grid, drawn by the same code as the drawing area onto a vector device.
#pragma once

#include <QByteArray>
#include <QRectF>
#include <QSize>

class QPainter;

namespace Unit1 {

// The drawing area's size in logical pixels, the picture's size.
QSize pictureSize();

// The drawing as SVG, with an explicit size and view box of the drawing
// area (1 unit = 1 pixel).
QByteArray drawingSvg();

// Paints the drawing scaled into `box` with `painter` (a page of a
// document), white behind it.
void paintDrawing(QPainter& painter, const QRectF& box);

}  // namespace Unit1
