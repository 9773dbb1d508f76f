// A calculation's report as text for people and as JSON for scripts.
#pragma once

#include <QByteArray>
#include <string>

#include "report_unit/report.h"

namespace report_unit {

// "circuit OK" with a table of the elements and one of the contacts whose
// potential is known, or "circuit error" and ": reason" when there is one.
std::string textReport(const TReport& report);

// One JSON object: valid, reason, elements, contacts (compact, with a final
// line break).
QByteArray jsonReport(const TReport& report);

}  // namespace report_unit
