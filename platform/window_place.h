// Top-level windows placed by their outer size, frame included.
//
// A window manager frames a window only when it is shown, and the frame is
// known only after that. Until then a window is placed as if its frame were
// like the last one seen, and placed again as soon as its own frame is
// known, before it is painted for the first time.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <functional>

class QWidget;

namespace platform {

// Gives the window its size and returns where the frame's top-left corner
// goes, given the frame's margins round the client area and the screen.
using Placement = std::function<QPoint(QWidget* window, const QMargins& frame, const QRect& screen)>;

// Places the window now, and again with the real frame once the window, if
// not shown yet, is first shown.
void placeByFrame(QWidget* window, const Placement& place);

}  // namespace platform
