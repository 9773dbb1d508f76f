// Where the help button finds the help page.
#pragma once

#include <QUrl>

namespace Unit1 {

// The address set at build time, or the page shipped with the program:
// found next to an installed program or in the build folder. Ends in the
// fragment "#help".
QUrl helpPageUrl();

}  // namespace Unit1
