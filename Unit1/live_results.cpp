/*
 * Keeps one calculated result of the network: the annotation layout, the bits in markedElements
 * and the snapshot both were made for. Ticking the box installs a redraw decoration, so every full
 * redraw first runs prepareRedraw, which recalculates only if the network differs from that
 * snapshot, and then paints the layout. Changes arrive through liveNetworkChanged, which merely
 * asks for a redraw when the snapshot is stale. While calculationRunning is set, neither of them
 * calculates.
 */
#include "Unit1/live_results.h"

#include <QCheckBox>
#include <QSettings>
#include <QSignalBlocker>
#include <algorithm>

#include "Unit1/Unit1.h"
#include "Unit1/annotations.h"
#include "Unit1/layers.h"
#include "Unit1/pointer_editing.h"
#include "history_unit/history_unit.h"
#include "network_unit/network_unit.h"
#include "report_unit/report.h"
#include "result_unit/result_unit.h"

namespace Unit1 {

namespace nu = network_unit;

namespace {

constexpr char SETTINGS_KEY[] = "liveResults";

QCheckBox* liveBox = nullptr;
bool shown = false;
// The network the annotations and marks were made for.
bool made = false;
history_unit::TNetworkSnapshot madeFor;
report_unit::TAnnotationLayout layout;
bool valid = false;

QSettings userSettings() { return QSettings(QStringLiteral("voltaro"), QStringLiteral("voltaro")); }

bool upToDate(const history_unit::TNetworkSnapshot& now) {
  return made && history_unit::sameNetwork(now, madeFor);
}

// Calculates the network as it is, lays out its annotations and marks its
// culprits; the results window, when open, shows the new results.
void calculateNow(const history_unit::TNetworkSnapshot& now) {
  const bool calculated = report_unit::calculate();
  const report_unit::TReport report = report_unit::collectReport(calculated);
  platform::TCanvas& c = baseBitmap->canvas();
  layout = report_unit::layoutAnnotations(
      report, nu::groundContact, [&c](const std::string& t) { return annotationTextWidth(c, t); });
  // Bit e stands for element e, so culprits 2 and 5 give 4 + 32 = 36. A calculation that returned
  // false marks nothing, which also clears earlier marks.
  std::uint32_t marked = 0;
  if (calculated && !report.valid)
    for (int i = 0; i < nu::circuitFault.count; ++i) marked |= 1u << nu::circuitFault.elements[i];
  markedElements = marked;
  valid = report.valid;
  // Set for an invalid circuit too, so that an unchanged faulty network is not calculated again at
  // each redraw.
  made = true;
  madeFor = now;
  if (report.valid) result_unit::refreshResults();
}

// Runs first in every full redraw while the box is ticked.
void prepareRedraw() {
  // A calculation waiting in the step trace owns the tables.
  if (!shown || calculationRunning) return;
  const history_unit::TNetworkSnapshot now = history_unit::takeSnapshot();
  if (!upToDate(now)) calculateNow(now);
}

void apply(bool on) {
  shown = on;
  // Forgetting the old result makes the redraw below calculate even if the network is unchanged.
  // The decoration must be set before that redraw.
  made = false;
  valid = false;
  layout = {};
  if (on) {
    setRedrawDecoration({prepareRedraw, [](platform::TCanvas& c) { drawAnnotations(c, layout); }});
  } else {
    setRedrawDecoration({});
    // With the decoration gone prepareRedraw no longer resets the marks, and the redraw would
    // still show them in red.
    markedElements = 0;
  }
  redrawNetwork();
}

}  // namespace

QCheckBox* createLiveCheckBox(QWidget* parent) {
  auto* box = new QCheckBox(QStringLiteral("live results"), parent);
  platform::TFont f;
  f.name = "arial";
  f.height = -13;
  box->setFont(platform::toQFont(f));
  // As wide as the other check boxes unless its text needs more, within
  // the column.
  const int width = std::clamp(box->sizeHint().width(), 97, CLIENT_WIDTH - 1040);
  box->setGeometry(1040, 664, width, 17);
  QObject::connect(box, &QCheckBox::toggled, box, [box](bool on) {
    if (calculationRunning) {  // the tables belong to the paused calculation
      // Without the blocker, setChecked would emit toggled again and re-enter this refusal
      // endlessly.
      const QSignalBlocker quiet(box);
      box->setChecked(!on);
      return;
    }
    apply(on);
  });
  // Qt emits clicked for the user's clicks but not for setChecked, and after toggled, so a refused
  // tick is saved as the state it was put back to.
  QObject::connect(box, &QCheckBox::clicked, box, [box] {
    userSettings().setValue(QLatin1String(SETTINGS_KEY), box->isChecked());
  });
  QObject::connect(box, &QObject::destroyed, [box] {
    if (liveBox == box) {
      liveBox = nullptr;
      shown = false;
      made = valid = false;
      layout = {};
      setRedrawDecoration({});
    }
  });
  liveBox = box;
  return box;
}

void restoreLiveResults() {
  if (userSettings().value(QLatin1String(SETTINGS_KEY), false).toBool()) showLiveResults(true);
}

void showLiveResults(bool on) {
  if (liveBox) liveBox->setChecked(on);
}

bool liveResultsShown() { return shown; }

void liveNetworkChanged() {
  if (!shown || calculationRunning) return;
  if (!upToDate(history_unit::takeSnapshot())) redrawNetwork();
}

bool liveLayoutValid() { return shown && made && valid; }

const report_unit::TAnnotationLayout& liveLayout() { return layout; }

std::string liveFaultTip(int x, int y, platform::TRect& spot) {
  if (!shown || markedElements == 0) return {};
  const std::uint8_t e = elementNear(x, y);
  if (e == 0 || !((markedElements >> e) & 1u)) return {};
  std::int16_t x1, y1, x2, y2;
  nu::elementEnds(e, x1, y1, x2, y2);
  const int mx = (x1 + x2) / 2;
  const int my = (y1 + y2) / 2;
  // Right and bottom are exclusive: spot covers the pixels less than PICK_RANGE from the midpoint
  // on both axes. It is left untouched when the tip is empty.
  spot = platform::TRect(mx - PICK_RANGE + 1, my - PICK_RANGE + 1, mx + PICK_RANGE, my + PICK_RANGE);
  return "circuit error: " + nu::circuitFaultReason();
}

}  // namespace Unit1
