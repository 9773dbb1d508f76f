#include "Unit1/program_icon.h"

namespace Unit1 {

QIcon programIcon() {
  // Every size given is decoded and handed to the window system at once:
  // the larger ones cost memory at start for little use.
  QIcon builtIn;
  for (int size : {16, 32, 48, 64})
    builtIn.addFile(QStringLiteral(":/voltaro/voltaro-%1.png").arg(size), QSize(size, size));
  return QIcon::fromTheme(QStringLiteral("voltaro"), builtIn);
}

}  // namespace Unit1
