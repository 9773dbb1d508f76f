#include "Unit1/network_picture.h"

#include <QBuffer>
#include <QPainter>
#include <QSvgGenerator>

#include "Unit1/layers.h"
#include "io_unit/io_unit.h"
#include "platform/canvas.h"

namespace Unit1 {

namespace {

// The drawing area of the main window.
constexpr int AREA_WIDTH = 1001;
constexpr int AREA_HEIGHT = 761;

// Printing colours: black ink on white paper, whatever the desktop's theme.
void paintOn(QPainter& painter) {
  platform::TCanvas canvas(painter);
  canvas.brush.color = platform::WHITE;
  canvas.brush.style = platform::TBrushStyle::Solid;
  canvas.fillRect(TRect(0, 0, AREA_WIDTH, AREA_HEIGHT));
  drawNetwork(canvas);
}

}  // namespace

QSize pictureSize() { return {AREA_WIDTH, AREA_HEIGHT}; }

QByteArray drawingSvg() {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  svg.setSize(pictureSize());
  svg.setViewBox(QRect(QPoint(0, 0), pictureSize()));
  // One unit a pixel at the usual 96 dots per inch of screens and viewers.
  svg.setResolution(96);
  svg.setTitle(QString::fromStdString(io_unit::fileName.empty() ? "network" : io_unit::fileName));
  svg.setDescription(QStringLiteral("drawn by voltaro"));
  QPainter painter(&svg);
  paintOn(painter);
  painter.end();
  return bytes;
}

void paintDrawing(QPainter& painter, const QRectF& box) {
  painter.save();
  painter.translate(box.topLeft());
  painter.scale(box.width() / AREA_WIDTH, box.height() / AREA_HEIGHT);
  painter.setClipRect(QRect(0, 0, AREA_WIDTH, AREA_HEIGHT));
  paintOn(painter);
  painter.restore();
}

}  // namespace Unit1
