// A calculation's report as text for people and as JSON for scripts, and
// the current texts the results window shows.
#pragma once

#include <QByteArray>
#include <string>

#include "report_unit/report.h"

namespace report_unit {

// The magnitude of a current in A, mA or uA, "#0.###" ("250mA", "1.5uA").
std::string currentText(double current);

// "circuit OK" with a table of the elements and one of the contacts whose
// potential is known, or "circuit error" and ": reason" when there is one.
std::string textReport(const TReport& report);

// One JSON object: valid, reason, elements, contacts (compact, with a final
// line break).
QByteArray jsonReport(const TReport& report);

}  // namespace report_unit
