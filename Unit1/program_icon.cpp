#include "Unit1/program_icon.h"

namespace Unit1 {

QIcon programIcon() {
  QIcon builtIn;
  for (int size : {16, 32, 48, 64, 128, 256})
    builtIn.addFile(QStringLiteral(":/voltaro/voltaro-%1.png").arg(size), QSize(size, size));
  return QIcon::fromTheme(QStringLiteral("voltaro"), builtIn);
}

}  // namespace Unit1
