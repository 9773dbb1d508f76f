// The program's icon for the title bar, the task bar and window switchers.
#pragma once

#include <QIcon>

namespace Unit1 {

// "voltaro" from the desktop's icon theme, where the program is installed;
// otherwise the same pictures built into the program.
QIcon programIcon();

}  // namespace Unit1
