/*
 * Keeps the blamed elements as a bit mask that is set before each redraw, zero meaning no mark,
 * and words the fault for the status line.
 */
#include "Unit1/fault_mark.h"

#include <QFontMetrics>

#include "Unit1/layers.h"
#include "network_unit/network_unit.h"

namespace Unit1 {

namespace nu = network_unit;

void showFaultMark() {
  std::uint32_t marked = 0;
  // Element n is bit n, so elements 1 and 3 give 0b1010; numbers must stay below 32.
  for (int i = 0; i < nu::circuitFault.count; ++i) marked |= 1u << nu::circuitFault.elements[i];
  markedElements = marked;
  redrawNetwork();
}

bool endFaultMark() {
  if (markedElements == 0) return false;
  markedElements = 0;
  redrawNetwork();
  return true;
}

bool faultMarkShown() { return markedElements != 0; }

QString circuitErrorText(const QFontMetrics& metrics, int width) {
  const QString prefix = QStringLiteral("circuit error: ");
  QString text;
  // The longest list that fits wins; if even one listed element is too wide, that last text is
  // elided.
  for (int listed = nu::MAX_ELEMENTS; listed >= 1; --listed) {
    text = prefix + QString::fromStdString(nu::circuitFaultText(nu::circuitFault, listed));
    if (metrics.horizontalAdvance(text) <= width) return text;
  }
  return metrics.elidedText(text, Qt::ElideRight, width);
}

}  // namespace Unit1
