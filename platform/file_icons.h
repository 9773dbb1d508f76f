// Icons and type names for the file dialogs, chosen from a file's name and
// its kind (folder, file, link) alone. Qt's own provider reads the start of
// a file whose name says nothing, on the thread that runs the window, to
// guess its type: a file whose read never returns (/proc/kmsg) would freeze
// the program for good.
#pragma once

#include <QAbstractFileIconProvider>

class QFileDialog;
class QWidget;

namespace platform {

class TFileIconProvider : public QAbstractFileIconProvider {
 public:
  using QAbstractFileIconProvider::icon;
  QIcon icon(const QFileInfo& info) const override;
  QString type(const QFileInfo& info) const override;
};

// A file dialog in the working folder that uses the provider above (one
// for the whole program) from the start: the dialog begins listing its
// folder as it is made, so it is made in "/" and moved once the provider
// is in place.
QFileDialog* newFileDialog(QWidget* parent, const QString& caption = QString());

}  // namespace platform
