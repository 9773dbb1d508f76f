// The culprit of a circuit error on the drawing and in the status line: its
// elements are drawn in red until the network changes, the network is
// calculated again, cleared or opened, or an edit is undone or redone.
#pragma once

#include <QString>

class QFontMetrics;

namespace Unit1 {

// Marks the elements the last calculation blamed and redraws the network.
void showFaultMark();
// Drops the mark and redraws the network, exactly as a plain redraw would;
// false (and nothing drawn) when no mark is shown.
bool endFaultMark();
bool faultMarkShown();

// "circuit error: " and the last calculation's reason, its list of elements
// cut short with an ellipsis until the whole text fits `width` pixels.
QString circuitErrorText(const QFontMetrics& metrics, int width);

}  // namespace Unit1
