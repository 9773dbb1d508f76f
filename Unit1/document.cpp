// The network as a document: the file it belongs to, the caption that names
// it with its mark of unsaved changes, open and save, and the question
// before unsaved changes would be lost. What the file holds and whether the
// network differs from it is kept by the history; this is the window's side.
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>

#include "Unit1/Unit1.h"
#include "Unit1/accessibility.h"
#include "Unit1/fault_mark.h"
#include "Unit1/layers.h"
#include "Unit1/live_results.h"
#include "Unit1/pointer_editing.h"
#include "recovery_unit/recovery_unit.h"

namespace Unit1 {

namespace hu = history_unit;

namespace {

QString fromLocal(const std::string& s) { return QFile::decodeName(QByteArray::fromStdString(s)); }

// After an open or save whose dialog was cancelled, or that failed: the
// caption names fileName as it now stands, but the network still belongs
// to its file (whose content decides whether it is modified).
void fileNamedOnly(bool cancelled) {
  const hu::TFileState& now = hu::history.file();
  hu::history.setFile({io_unit::fileName, now.path, true, cancelled && now.pathNamed});
}

hu::TFileState fileJustUsed() { return {io_unit::fileName, io_unit::filePath, true, true}; }

// "Voltaro", or "Voltaro:" and the file's name; "*" behind it while modified.
QString captionText() {
  const hu::TFileState& file = hu::history.file();
  QString caption = file.named ? QStringLiteral("Voltaro:") + fromLocal(file.fileName)
                               : QStringLiteral("Voltaro");
  if (hu::history.modified()) caption += QLatin1Char('*');
  return caption;
}

}  // namespace

void TForm1::showCaption() { setWindowTitle(captionText()); }

void TForm1::networkChanged() {
  recovery_unit::keeper.networkChanged();
  showCaption();
  liveNetworkChanged();
  announceDrawing(this);
}

bool TForm1::maySaveChanges() {
  if (!hu::history.modified()) return true;
  const QMessageBox::StandardButton answer = QMessageBox::warning(
      this, QStringLiteral("Voltaro"),
      QStringLiteral("The network has been modified.\nDo you want to save your changes?"),
      QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
  switch (answer) {
    case QMessageBox::Save: return saveToNetworkFile();
    case QMessageBox::Discard: return true;
    default: return false;
  }
}

bool TForm1::saveToNetworkFile() {
  // Straight to the file the caption names; the dialog (starting at the
  // network's file, if any) when the caption names none or another one.
  const hu::TFileState& file = hu::history.file();
  std::string path = file.pathNamed ? file.path : std::string();
  if (path.empty()) path = chooseSavePath();
  return !path.empty() && saveTo(path);  // a cancelled dialog changes nothing
}

bool TForm1::saveTo(const std::string& path) {
  showStatus(io_unit::saveNetworkTo(path));
  if (io_unit::saveSucceeded) {
    hu::history.fileSaved(fileJustUsed());
    recovery_unit::keeper.networkSaved();
  } else {
    fileNamedOnly(false);
  }
  showCaption();
  return io_unit::saveSucceeded;
}

bool TForm1::saveCommand() {
  const std::string chosen = chooseSavePath();
  if (chosen.empty()) {  // cancelled: only the caption changes
    io_unit::saveSucceeded = false;
    fileNamedOnly(true);
    showCaption();
    return false;
  }
  return saveTo(chosen);
}

std::string TForm1::chooseSavePath() {
  // The dialog starts at the network's file, so saving it again is one
  // Return; a network without a file gets an empty name, never the name of
  // a file it does not come from.
  QFileDialog* dialog = SaveDialog1();
  const QString path = fromLocal(hu::history.file().path);
  if (!path.isEmpty()) {
    const QFileInfo file(path);
    dialog->setDirectory(file.absolutePath());
    dialog->selectFile(file.fileName());
  } else if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
    name->clear();  // selectFile ignores an empty name
  }
  return runFileDialog(dialog);
}

void TForm1::openNetwork(const std::string& path) {
  endFaultMark();
  io_unit::loadSucceeded = false;
  if (path.empty()) {  // the dialog was cancelled: only the caption changes
    fileNamedOnly(true);
    showCaption();
    return;
  }
  hu::TStep step;
  step.before = hu::takeSnapshot();
  showStatus(io_unit::loadNetworkFrom(path));
  if (!io_unit::loadSucceeded) {
    fileNamedOnly(false);
    showCaption();
    return;
  }
  forgetPointerTargets();
  redrawNetwork();
  step.name = "open";
  step.after = hu::takeSnapshot();
  step.withFile = true;
  step.fileAfter = fileJustUsed();
  // Opening the file the network came from, unchanged, changes nothing.
  if (!hu::sameNetwork(step.before, step.after) || !(step.fileAfter == hu::history.file()))
    hu::history.record(std::move(step));
  hu::history.fileHolds(io_unit::filePath);
  networkChanged();
}

void TForm1::openStartFile(const std::string& path, bool afterRestore) {
  // A restored network exists nowhere else (its recovery file is gone once
  // ours holds it), so it is not dropped unasked. Without one the network
  // is the empty one of the start: nothing to ask about.
  if (afterRestore && !maySaveChanges()) return;
  openNetwork(path);
}

void recordFileChange(const char* name, const hu::TNetworkSnapshot& before,
                      const hu::TFileState& fileAfter) {
  hu::TStep step;
  step.after = hu::takeSnapshot();
  if (hu::sameNetwork(before, step.after) && fileAfter == hu::history.file()) return;
  step.name = name;
  step.before = before;
  step.withFile = true;
  step.fileAfter = fileAfter;
  hu::history.record(std::move(step));
  Form1->networkChanged();
}

}  // namespace Unit1
