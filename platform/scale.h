// The desktop's scale as the drawing code sees it: a whole number of device
// pixels per logical pixel. Positions and sizes everywhere stay logical; only
// the pictures are made with this many pixels per logical pixel, so they
// reach the screen one to one and stay sharp.
#pragma once

class QPaintDevice;
class QWidget;

namespace platform {

// Of a device being painted (an image, or a widget in its paint event).
int pixelRatioOf(const QPaintDevice& device);

// Of the screen a window is shown on, or will be when first shown.
int screenScaleOf(const QWidget& widget);

}  // namespace platform
