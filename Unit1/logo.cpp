/*
 * Paints badge, zigzag and name over one another in logical pixels; the device pixel ratio, set
 * before the painter begins, does the scaling.
 */
#include "Unit1/logo.h"

#include <QPainter>
#include <QPainterPath>

#include "platform/canvas.h"

namespace Unit1 {

QImage logoImage(int scale) {
  QImage img(LOGO_WIDTH * scale, LOGO_HEIGHT * scale, QImage::Format_ARGB32_Premultiplied);
  img.setDevicePixelRatio(scale);
  // A new QImage holds uninitialised pixels, and the badge leaves its rounded corners uncovered.
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath badge;
  badge.addRoundedRect(QRectF(0.5, 0.5, LOGO_WIDTH - 1, LOGO_HEIGHT - 1), 4, 4);
  p.fillPath(badge, QColor(0x1a, 0x3d, 0x7c));

  // A resistor zigzag between two leads on the left.
  p.setPen(QPen(QColor(0xff, 0xc8, 0x3c), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  const QPointF zigzag[] = {{3, 9.5}, {5, 9.5}, {6.5, 5.5}, {9, 13.5}, {11.5, 5.5},
                            {14, 13.5}, {15.5, 9.5}, {17.5, 9.5}};
  p.drawPolyline(zigzag, 8);

  platform::TFont f;
  f.name = "arial";
  f.height = -13;
  f.style = platform::fsBold;
  QFont font = platform::toQFont(f);
  font.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
  p.setFont(font);
  p.setPen(Qt::white);
  // The text box runs from x = 19, just past the zigzag's end at 17.5, to 19 + 79 - 21 = 77.
  p.drawText(QRectF(19, 0, LOGO_WIDTH - 21, LOGO_HEIGHT), Qt::AlignCenter,
             QStringLiteral("Voltaro"));
  return img;
}

}  // namespace Unit1
