/*
 * Sorts a path by kind first and looks at its name only for regular files, where the MIME type
 * found by extension gives the icon or description. The dialogs made here share one provider.
 */
#include "platform/file_icons.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QMimeDatabase>

namespace platform {

namespace {

// By the name only: never opens the file.
QMimeType mimeTypeByName(const QFileInfo& info) {
  return QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
}

}  // namespace

QIcon TFileIconProvider::icon(const QFileInfo& info) const {
  // A root is also a directory, so it must be tested first.
  if (info.isRoot()) return icon(Drive);
  if (info.isDir()) return icon(Folder);
  // A path that does not exist ends up here too.
  if (!info.isFile()) return icon(File);  // a device, a pipe or a socket
  const QMimeType type = mimeTypeByName(info);
  QIcon themed = QIcon::fromTheme(type.iconName());
  // The theme may lack the exact icon, so the broader one is tried before the plain file icon.
  if (themed.isNull()) themed = QIcon::fromTheme(type.genericIconName());
  return themed.isNull() ? icon(File) : themed;
}

QString TFileIconProvider::type(const QFileInfo& info) const {
  if (info.isRoot()) return QStringLiteral("Drive");
  if (info.isDir()) return QStringLiteral("Folder");
  if (!info.isFile()) return QStringLiteral("Special file");
  return mimeTypeByName(info).comment();
}

QFileDialog* newFileDialog(QWidget* parent, const QString& caption) {
  // The dialog does not own its provider; being static, it outlives each dialog.
  static TFileIconProvider provider;
  auto* dialog = new QFileDialog(parent, caption, QDir::rootPath());
  dialog->setIconProvider(&provider);
  dialog->setDirectory(QDir::currentPath());
  return dialog;
}

}  // namespace platform
