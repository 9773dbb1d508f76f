// What the commands write: results on standard output, whose write errors
// are noticed and reported at the end, and one-line messages on standard
// error that start with "voltaro: ".
#pragma once

#include <string>

namespace app {

// Writes to standard output; a failure is remembered for finishOutput().
void printOut(const std::string& text);

// Flushes and closes standard output. On a failure at any point says
// "voltaro: write error: <reason>" and returns false.
bool finishOutput();

// "voltaro: " and the text, as one line.
void complain(const std::string& text);

// A file name or argument as messages show it: control characters escaped
// (\n, \t, \xNN) and backslashes doubled, so a message stays on one line.
std::string shown(const std::string& name);

}  // namespace app
