#include "Unit1/recovery_question.h"

#include <QCoreApplication>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>

#include "Unit1/Unit1.h"
#include "Unit1/fault_mark.h"
#include "Unit1/layers.h"
#include "Unit1/pointer_editing.h"
#include "recovery_unit/recovery_lock.h"
#include "recovery_unit/recovery_unit.h"

namespace Unit1 {

namespace {

enum class TAnswer { Restore, Discard, NotNow };

TAnswer ask(TForm1& form, const recovery_unit::TRecoveryContent& content) {
  QMessageBox box(QMessageBox::Question, QStringLiteral("Voltaro"),
                  QString::fromStdString(recovery_unit::questionText(content)), QMessageBox::NoButton,
                  &form);
  QPushButton* restore = box.addButton(QStringLiteral("Restore"), QMessageBox::AcceptRole);
  QPushButton* discard = box.addButton(QStringLiteral("Discard"), QMessageBox::DestructiveRole);
  QPushButton* notNow = box.addButton(QStringLiteral("Not now"), QMessageBox::RejectRole);
  box.setDefaultButton(restore);
  box.setEscapeButton(notNow);
  box.exec();
  if (box.clickedButton() == restore) return TAnswer::Restore;
  if (box.clickedButton() == discard) return TAnswer::Discard;
  return TAnswer::NotNow;
}

}  // namespace

void TForm1::restoreNetwork(const recovery_unit::TRecoveryContent& content) {
  endFaultMark();
  const history_unit::TNetworkSnapshot before = history_unit::takeSnapshot();
  recovery_unit::restoreContent(content);
  forgetPointerTargets();
  redrawNetwork();
  // The caption names the file as it did; what that file holds is not
  // known here, so the network counts as modified until it is saved.
  recordFileChange("restore", before,
                   {content.fileName, content.filePath, !content.fileName.empty(), false});
}

bool startRecovery(TForm1& form, recovery_unit::TRecoverySession& session, const std::string& folder) {
  const std::string path = session.start(folder) ? session.ownPath() : std::string();
  // The warning may come from the writer's thread: it is shown from the
  // window's own event loop.
  recovery_unit::keeper.start(path, [&form, folder] {
    QMetaObject::invokeMethod(&form, [&form, folder] {
      form.showStatus("changes are not kept for recovery: cannot write to " + folder);
    }, Qt::QueuedConnection);
  });
  if (path.empty()) return false;

  std::vector<std::string> notes;
  std::vector<recovery_unit::TStaleRecovery> stale = session.takeStale(notes);
  std::string note;
  for (const std::string& n : notes) note += (note.empty() ? "" : "; ") + n;
  if (!note.empty()) form.showStatus(note);
  for (recovery_unit::TStaleRecovery& file : stale) {
    const TAnswer answer = ask(form, file.content);
    if (answer == TAnswer::Discard) recovery_unit::TRecoverySession::discard(file);
    if (answer != TAnswer::Restore) continue;
    form.restoreNetwork(file.content);
    // Only once ours holds the network does the old file go.
    if (recovery_unit::keeper.flush()) recovery_unit::TRecoverySession::discard(file);
    return true;  // one network at a time; the others are offered at the next start
  }
  return false;
}

}  // namespace Unit1
