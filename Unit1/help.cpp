#include "Unit1/help.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

// Set by the build: VOLTARO_HELP_URL (may be empty), the shipped page
// relative to the program's folder once installed, and its copy in the
// build folder.
#ifndef VOLTARO_HELP_URL
#define VOLTARO_HELP_URL ""
#endif
#ifndef VOLTARO_HELP_PAGE_RELATIVE
#define VOLTARO_HELP_PAGE_RELATIVE "../share/voltaro/help/index.html"
#endif
#ifndef VOLTARO_HELP_PAGE_BUILD
#define VOLTARO_HELP_PAGE_BUILD ""
#endif

namespace Unit1 {

QUrl helpPageUrl() {
  const QString configured = QStringLiteral(VOLTARO_HELP_URL);
  if (!configured.isEmpty()) return QUrl(configured);

  // Relative first, so an installed tree may be moved as a whole.
  QString page = QDir(QCoreApplication::applicationDirPath())
                     .absoluteFilePath(QStringLiteral(VOLTARO_HELP_PAGE_RELATIVE));
  const QString built = QStringLiteral(VOLTARO_HELP_PAGE_BUILD);
  if (!QFileInfo::exists(page) && !built.isEmpty() && QFileInfo::exists(built)) page = built;
  QUrl url = QUrl::fromLocalFile(QDir::cleanPath(page));
  url.setFragment(QStringLiteral("help"));
  return url;
}

}  // namespace Unit1
