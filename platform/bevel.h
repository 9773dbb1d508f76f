// The 2-pixel sunken frame drawn round a paint box on the window that holds
// it (black top and left, grey bottom and right).
#pragma once

class QPainter;
class QWidget;

namespace platform {

// Paints on the control's parent; call it from the parent's paint event.
void drawBevel(QWidget* control);

// The same on a painter that is already open on the control's parent.
void drawBevel(QPainter& painter, const QWidget* control);

}  // namespace platform
