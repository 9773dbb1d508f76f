// A calculation's report as text for people and as JSON for scripts.
#pragma once

#include <string>

#include "report_unit/report.h"

namespace report_unit {

// "circuit OK" with a table of the elements and one of the contacts whose
// potential is known, or "circuit error" and ": reason" when there is one.
// Labels show as in JSON (no control character reaches the output), and a
// number too wide for its column in exponent form, as the results window
// shows it.
std::string textReport(const TReport& report);

// One JSON object on one line: valid, reason, elements, contacts; with
// `file`, first the key "file" naming it (the argument as given). Every
// number reads back as the same double, -0.0 included.
std::string jsonReport(const TReport& report, const std::string* file = nullptr);

// The line for a file that could not be loaded: {"file": ..., "error": ...}.
std::string jsonError(const std::string& file, const std::string& error);

}  // namespace report_unit
