#include "platform/scale.h"

#include <QPaintDevice>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace platform {

namespace {

// Qt rounds fractional desktop scales to whole ones (set in main); a
// fraction that still gets through is rounded the same way here.
int whole(qreal ratio) { return std::max(1, qRound(ratio)); }

}  // namespace

int pixelRatioOf(const QPaintDevice& device) { return whole(device.devicePixelRatio()); }

// A window that was never shown has no screen of its own yet and reports
// the largest ratio of all screens; the screen it opens on is the one
// that counts.
int screenScaleOf(const QWidget& widget) {
  const QScreen* s = widget.window()->screen();
  return s ? whole(s->devicePixelRatio()) : 1;
}

}  // namespace platform
