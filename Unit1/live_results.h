// The "live results" check box: while it is ticked the network is
// calculated after every change, as "calculate" does but untraced and
// without a word in the status line, and every full redraw writes the
// currents and potentials onto the drawing (or marks the culprits of a
// circuit error in red).
#pragma once

#include <string>

#include "platform/rect.h"
#include "report_unit/annotation_layout.h"

class QCheckBox;
class QWidget;

namespace Unit1 {

// Makes the check box in the main window's right-hand column, not ticked.
// Ticking and unticking it redraw the drawing; a tick or an untick by the
// user is remembered for the next run.
QCheckBox* createLiveCheckBox(QWidget* parent);
// Ticks the box when the user left it ticked in the last run.
void restoreLiveResults();
// Ticks or unticks it without remembering it (the command line's --results).
void showLiveResults(bool on);
bool liveResultsShown();

// After every change of the network: calculates it and redraws the whole
// area with its annotations, unless a redraw since the change did that.
void liveNetworkChanged();

// The live calculation of the network on the drawing found a valid circuit
// (false while the box is not ticked, and for an empty network).
bool liveLayoutValid();

// The annotations on the drawing now (empty while the box is not ticked or
// the network is not valid).
const report_unit::TAnnotationLayout& liveLayout();

// The tooltip over an element that a live calculation blames: "circuit
// error: " and the reason. Empty elsewhere.
std::string liveFaultTip(int x, int y, platform::TRect& spot);

}  // namespace Unit1
