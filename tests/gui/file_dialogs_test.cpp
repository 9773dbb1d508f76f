// The file dialogs list a folder without opening any file in it: Qt's own
// icon provider reads a file whose name says nothing of its type, on the
// window's thread, and a file whose read never returns (/proc/kmsg) froze
// the program. inotify reports every open of a file in the folder.
#include <sys/inotify.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QTemporaryDir>

#include "window_fixture.h"

using namespace guitest;

namespace {

using FileDialogs = Windows;

// The names of the files opened in the watched folder since the last call.
QStringList filesOpened(int watch) {
  QStringList names;
  alignas(inotify_event) char buffer[4096];
  for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;) {
    for (char* p = buffer; p < buffer + n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(p);
      if (event->len > 0) names << QString::fromLocal8Bit(event->name);
      p += sizeof(inotify_event) + event->len;
    }
  }
  return names;
}

TEST_F(FileDialogs, ListingAFolderOpensNoFileInIt) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Names that tell nothing of the contents, and one that does.
  const QStringList names = {"kmsg", "notes", "README", "net.vlt", "picture.png"};
  for (const QString& name : names) writeFile(dir.filePath(name), "\x89PNG\r\n\x1a\n" + QByteArray(100, 'x'));

  const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(::inotify_add_watch(watch, QFile::encodeName(dir.path()).constData(), IN_OPEN | IN_ACCESS), 0);

  const struct {
    QFileDialog* dialog;
    QStringList listed;  // the export dialog shows only its own types
  } dialogs[] = {{form->OpenDialog1(), names},
                 {form->SaveDialog1(), names},
                 {form->ExportDialog(), {"picture.png"}}};
  for (const auto& [dialog, listed] : dialogs) {
    SCOPED_TRACE(dialog->windowTitle().toStdString());
    dialog->setDirectory(dir.path());
    dialog->open();
    // As the review did: the folder typed into the name field.
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(dir.path() + "/");
    // Until the dialog knows every file's type, which is when it has chosen
    // its icon.
    auto* model = dialog->findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    QElapsedTimer waited;
    waited.start();
    int typed = 0;
    while (typed < listed.size() && waited.elapsed() < 10000) {
      QApplication::processEvents(QEventLoop::AllEvents, 20);
      typed = 0;
      for (const QString& n : listed) typed += !model->type(model->index(dir.filePath(n))).isEmpty();
    }
    EXPECT_EQ(typed, listed.size());
    dialog->reject();
    EXPECT_EQ(filesOpened(watch), QStringList());
  }
  ::close(watch);
}

}  // namespace
