// Recovery through the main window, over a scratch folder: the question at
// start and its three answers, the file kept as the window's network
// changes and gone after a normal close, the file given at start after a
// restore, the notes in the status line, and the command-line modes that
// never touch a recovery file.
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "Unit1/recovery_question.h"
#include "gui/pointer_fixture.h"
#include "io_unit/file_access.h"
#include "recovery_unit/recovery_lock.h"
#include "recovery_unit/recovery_unit.h"

namespace pointertest {
namespace {

namespace ru = recovery_unit;
namespace fs = std::filesystem;

struct Recovery : Editor {
  QTemporaryDir dir;
  std::string folder;
  std::unique_ptr<ru::TRecoverySession> session;

  void SetUp() override {
    Editor::SetUp();
    history_unit::history.clear();
    folder = dir.filePath(QStringLiteral("recovery")).toStdString();
    fs::remove_all(folder);  // what an earlier case left (as a killed program would)
    fs::create_directories(folder);
  }
  void TearDown() override {
    ru::keeper.stop();
    session.reset();
    Editor::TearDown();
    history_unit::history.clear();
  }

  // The file in the scratch folder that a recovery file names.
  std::string networkFile(const std::string& fileName) const {
    return fileName.empty() ? std::string() : dir.filePath(QString::fromStdString(fileName)).toStdString();
  }

  // A recovery file as a killed program leaves it: a drawn network, unsaved,
  // belonging to the file fileName names (none when empty).
  std::string leaveStaleFile(const char* id, std::int64_t changedAt, const std::string& fileName) {
    addElement(nu::ekResistor, 100, 100, 300, 100, 4700.0, "4K7");
    addElement(nu::ekVoltage, 300, 100, 300, 300, 12.0, "12");
    nu::groundContact = 1;
    io_unit::fileName = fileName;
    history_unit::history.setFile({fileName, networkFile(fileName), !fileName.empty(), !fileName.empty()});
    ru::TRecoveryContent c = ru::currentContent(changedAt);
    c.saved = false;
    clearDrawing();
    io_unit::fileName.clear();
    history_unit::history.clear();
    const std::vector<std::uint8_t> bytes = ru::toBytes(c);
    const std::string path = folder + "/" + id + ".recovery";
    EXPECT_TRUE(io_unit::writeFileSafely(path, bytes.data(), static_cast<int>(bytes.size())));
    return path;
  }

  // Starts recovery as the program does, then opens startFile (if any) as
  // the program opens the file it was given, answering each question with
  // the next of answers ("Restore", "Discard", "Not now", "Save", "Cancel"
  // or "Escape"); the questions asked are collected. A save dialog is
  // accepted as it shows.
  QStringList startAnswering(const QStringList& answers, const std::string& startFile = {}) {
    QStringList asked;
    int next = 0;
    std::function<void()> answer = [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
        asked << "save dialog";
        static_cast<QDialog*>(dialog)->accept();
        QTimer::singleShot(0, form.get(), answer);
        return;
      }
      auto* box = qobject_cast<QMessageBox*>(modal);
      if (!box) return;
      asked << box->text();
      EXPECT_EQ(box->windowTitle(), "Voltaro");
      if (box->text().startsWith("Voltaro was closed unexpectedly")) {
        EXPECT_EQ(box->defaultButton()->text(), "Restore");
      }
      const QString a = next < answers.size() ? answers[next++] : QStringLiteral("Escape");
      if (a == "Escape") {
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(box, &esc);
      } else {
        for (QAbstractButton* b : box->buttons())
          if (b->text() == a) b->click();
      }
      QTimer::singleShot(0, form.get(), answer);  // the next question, if one comes
    };
    QTimer::singleShot(0, form.get(), answer);
    session = std::make_unique<ru::TRecoverySession>();
    const bool restored = Unit1::startRecovery(*form, *session, folder);
    if (!startFile.empty()) form->openStartFile(startFile, restored);
    QApplication::processEvents();
    return asked;
  }

  std::vector<std::uint8_t> savedBytes() {
    const std::string path = dir.filePath(QStringLiteral("compare.vlt")).toStdString();
    const std::string name = io_unit::fileName;
    io_unit::saveNetworkTo(path);
    io_unit::fileName = name;
    std::vector<std::uint8_t> bytes;
    io_unit::readSmallFile(path, 1000, bytes);
    return bytes;
  }
};

TEST_F(Recovery, QuestionAtStartAndItsAnswers) {
  struct Case {
    const char* answer;
    bool restored;
    bool fileStays;
  };
  const std::vector<Case> cases = {
      {"Restore", true, false},
      {"Discard", false, false},
      {"Not now", false, true},
      {"Escape", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    TearDown();
    SetUp();
    const std::string stale = leaveStaleFile("1-1", 1'797'427'205'000, "bridge.vlt");
    addElement(nu::ekResistor, 100, 100, 300, 100, 4700.0, "4K7");
    addElement(nu::ekVoltage, 300, 100, 300, 300, 12.0, "12");
    nu::groundContact = 1;
    const auto drawn = savedBytes();
    clearDrawing();
    ru::TRecoveryContent content;
    ASSERT_EQ(ru::readRecoveryFile(stale, content), ru::TReadResult::Read);

    const QStringList asked = startAnswering({c.answer});
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].toStdString(), ru::questionText(content));
    EXPECT_EQ(fs::exists(stale), c.fileStays);
    if (!c.restored) {
      EXPECT_EQ(nu::elementCount, 0);
      EXPECT_EQ(form->windowTitle(), "Voltaro");
      EXPECT_FALSE(history_unit::history.modified());
      continue;
    }
    // Restored: the network as drawn, with its file name, modified, and
    // kept in this program's own recovery file.
    EXPECT_EQ(savedBytes(), drawn);
    EXPECT_EQ(form->windowTitle(), "Voltaro:bridge.vlt*");
    ru::TRecoveryContent own;
    ASSERT_EQ(ru::readRecoveryFile(session->ownPath(), own), ru::TReadResult::Read);
    EXPECT_FALSE(own.saved);
    EXPECT_EQ(own.fileName, "bridge.vlt");
    // One step in the history.
    form->undoCommand();
    EXPECT_EQ(status(), "undone: restore");
    EXPECT_EQ(nu::elementCount, 0);
    EXPECT_EQ(form->windowTitle(), "Voltaro");
    form->redoCommand();
    EXPECT_EQ(savedBytes(), drawn);
    EXPECT_EQ(form->windowTitle(), "Voltaro:bridge.vlt*");
    // The network belongs to its file again: the save dialog starts there.
    EXPECT_EQ(history_unit::history.file().path, networkFile("bridge.vlt"));
    QString folderShown, nameShown;
    QTimer::singleShot(0, form->SaveDialog1(), [&] {
      QFileDialog* d = form->SaveDialog1();
      folderShown = d->directory().absolutePath();
      nameShown = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
      d->reject();
    });
    form->SaveBtn->click();
    EXPECT_EQ(folderShown, QFileInfo(dir.path()).absoluteFilePath());
    EXPECT_EQ(nameShown, "bridge.vlt");
  }
}

// Newest first; Discard goes on to the next, Restore ends the questions and
// leaves the rest for the next start.
TEST_F(Recovery, SeveralFilesAreAskedNewestFirst) {
  const std::string oldest = leaveStaleFile("1-1", 1'000'000'000'000, "oldest.vlt");
  const std::string middle = leaveStaleFile("2-2", 2'000'000'000'000, "middle.vlt");
  const std::string newest = leaveStaleFile("3-3", 3'000'000'000'000, "");
  const QStringList asked = startAnswering({"Discard", "Restore"});
  ASSERT_EQ(asked.size(), 2);
  EXPECT_TRUE(asked[0].endsWith("(not saved)?")) << asked[0].toStdString();
  EXPECT_TRUE(asked[1].endsWith("(middle.vlt)?")) << asked[1].toStdString();
  EXPECT_FALSE(fs::exists(newest));
  EXPECT_FALSE(fs::exists(middle));
  EXPECT_TRUE(fs::exists(oldest));
  EXPECT_EQ(form->windowTitle(), "Voltaro:middle.vlt*");
}

// The window's own file follows its network: written on a change, marked
// on save, gone after a normal close; clearing a never-saved network
// removes it too.
TEST_F(Recovery, TheFileFollowsTheWindowsNetwork) {
  EXPECT_TRUE(startAnswering({}).isEmpty());
  const std::string own = session->ownPath();
  ru::TRecoveryContent kept;
  EXPECT_FALSE(fs::exists(own)) << "written before anything changed";

  editOn();
  chooseTool(2);
  drag(100, 100, 300, 100);
  ASSERT_EQ(nu::elementCount, 1);
  ru::keeper.flush();
  ASSERT_EQ(ru::readRecoveryFile(own, kept), ru::TReadResult::Read);
  EXPECT_FALSE(kept.saved);

  discarding([&] { form->clearBtn->click(); });
  ru::keeper.flush();
  EXPECT_FALSE(fs::exists(own)) << "kept an empty network that was never saved";
  form->undoCommand();
  ru::keeper.flush();
  EXPECT_TRUE(fs::exists(own));

  const QString path = dir.filePath(QStringLiteral("saved.vlt"));
  // Chosen once the dialog shows (it starts with an empty name).
  QTimer::singleShot(0, form.get(), [this, path] {
    form->SaveDialog1()->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->clearFocus();
    form->SaveDialog1()->selectFile(path);
    static_cast<QDialog*>(form->SaveDialog1())->accept();
  });
  ASSERT_TRUE(form->saveCommand());
  ru::keeper.flush();
  ASSERT_EQ(ru::readRecoveryFile(own, kept), ru::TReadResult::Read);
  EXPECT_TRUE(kept.saved);
  EXPECT_EQ(kept.fileName, "saved.vlt");

  form->close();
  EXPECT_FALSE(form->isVisible());
  EXPECT_FALSE(fs::exists(own));
}

// "Save" and "Discard" in the close question both end normally: the file
// goes. The drawn network has no file of its own, so Save asks where.
TEST_F(Recovery, ClosingWithSaveOrDiscardRemovesTheFile) {
  for (const QMessageBox::StandardButton answer : {QMessageBox::Save, QMessageBox::Discard}) {
    const QString name = answer == QMessageBox::Save ? QStringLiteral("Save") : QStringLiteral("Discard");
    SCOPED_TRACE(name.toStdString());
    TearDown();
    SetUp();
    startAnswering({});
    const std::string own = session->ownPath();
    editOn();
    chooseTool(2);
    drag(100, 100, 300, 100);
    ru::keeper.flush();
    ASSERT_TRUE(fs::exists(own));
    const QString saved = dir.filePath(name + ".vlt");
    QTimer::singleShot(0, form.get(), [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      if (answer == QMessageBox::Save) {
        QTimer::singleShot(0, form->SaveDialog1(), [&] {
          form->SaveDialog1()->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->clearFocus();
          form->SaveDialog1()->selectFile(saved);
          static_cast<QDialog*>(form->SaveDialog1())->accept();
        });
      }
      box->button(answer)->click();
    });
    form->close();
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(fs::exists(own));
    EXPECT_EQ(QFileInfo::exists(saved), answer == QMessageBox::Save);
  }
}

// Given a file at start after a network was restored, the program asks
// before the file replaces it, as open does: Cancel keeps the restored
// network (still kept for recovery) and leaves the file unopened; Save
// writes it to its own file first. With nothing restored the file opens
// without a question.
TEST_F(Recovery, TheStartFileAsksBeforeReplacingARestoredNetwork) {
  struct Case {
    QStringList answers;
    QStringList asked;  // after the recovery question
    bool startFileOpened;
  };
  const QString saveQuestion =
      QStringLiteral("The network has been modified.\nDo you want to save your changes?");
  const std::vector<Case> cases = {
      {{"Restore", "Cancel"}, {saveQuestion}, false},
      {{"Restore", "Escape"}, {saveQuestion}, false},
      {{"Restore", "Discard"}, {saveQuestion}, true},
      {{"Restore", "Save"}, {saveQuestion, "save dialog"}, true},
      {{"Not now"}, {}, true},
      {{"Discard"}, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers.join(", ").toStdString());
    TearDown();
    SetUp();
    fs::remove(networkFile("bridge.vlt"));  // written by an earlier case's Save
    leaveStaleFile("1-1", 1'797'427'205'000, "bridge.vlt");
    addElement(nu::ekResistor, 100, 100, 300, 100, 4700.0, "4K7");
    addElement(nu::ekVoltage, 300, 100, 300, 300, 12.0, "12");
    nu::groundContact = 1;
    const auto restoredBytes = savedBytes();
    clearDrawing();
    addElement(nu::ekResistor, 500, 500, 700, 500, 330.0, "330");
    const std::string startFile = dir.filePath(QStringLiteral("start.vlt")).toStdString();
    ASSERT_EQ(io_unit::saveNetworkTo(startFile), "saved: start.vlt");
    const auto startBytes = savedBytes();
    clearDrawing();
    io_unit::fileName.clear();

    QStringList asked = startAnswering(c.answers, startFile);
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_TRUE(asked.takeFirst().startsWith("Voltaro was closed unexpectedly"));
    EXPECT_EQ(asked, c.asked);
    if (c.startFileOpened) {
      EXPECT_EQ(savedBytes(), startBytes);
      EXPECT_EQ(form->windowTitle(), "Voltaro:start.vlt");
    } else {
      EXPECT_EQ(savedBytes(), restoredBytes);
      EXPECT_EQ(form->windowTitle(), "Voltaro:bridge.vlt*");
      ru::keeper.flush();
      ru::TRecoveryContent own;
      ASSERT_EQ(ru::readRecoveryFile(session->ownPath(), own), ru::TReadResult::Read);
      EXPECT_FALSE(own.saved);
      EXPECT_EQ(own.fileName, "bridge.vlt");
    }
    // Save wrote the restored network to the file it belongs to.
    std::vector<std::uint8_t> written;
    io_unit::readSmallFile(networkFile("bridge.vlt"), 1000, written);
    EXPECT_EQ(written, c.asked.contains("save dialog") ? restoredBytes : std::vector<std::uint8_t>{});
  }
}

TEST_F(Recovery, DamagedFileAndUnwritableFolderAreOneStatusLineEach) {
  { std::ofstream(folder + "/9-9.recovery") << "damaged"; }
  EXPECT_TRUE(startAnswering({}).isEmpty());
  EXPECT_EQ(status().toStdString(), "damaged recovery file moved aside: " + folder + "/9-9.recovery.damaged");
  TearDown();
  SetUp();

  // A file where the folder should be.
  { std::ofstream(folder + "/blocked") << "x"; }
  folder += "/blocked";
  EXPECT_TRUE(startAnswering({}).isEmpty());
  EXPECT_EQ(status(), "welcome at the Voltaro");  // nothing said before it matters
  editOn();
  chooseTool(2);
  drag(100, 100, 300, 100);
  QApplication::processEvents();
  EXPECT_EQ(status().toStdString(), "changes are not kept for recovery: cannot write to " + folder);
  drag(300, 100, 300, 300);
  QApplication::processEvents();
  EXPECT_EQ(status(), "registered element 2");  // once only; editing goes on
  EXPECT_EQ(nu::elementCount, 2);
}

// The command-line modes write and read no recovery file: nothing appears
// in their data folder, and a stale file there stays as it was.
TEST_F(Recovery, CommandLineModesNeverTouchRecovery) {
  const QString data = dir.filePath(QStringLiteral("data"));
  const std::string recoveryFolder = data.toStdString() + "/voltaro/recovery";
  fs::create_directories(recoveryFolder);
  const std::string stale = recoveryFolder + "/1-1.recovery";
  { std::ofstream(stale) << "damaged"; }
  addElement(nu::ekResistor, 100, 100, 300, 100, 4700.0, "4K7");
  const QString network = dir.filePath(QStringLiteral("n.vlt"));
  ASSERT_EQ(io_unit::saveNetworkTo(network.toStdString()), "saved: n.vlt");
  for (const QStringList& arguments : {QStringList{"--solve", network}, QStringList{"--netlist", network},
                                       QStringList{"--png", network, dir.filePath(QStringLiteral("n.png"))}}) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), data);
    env.insert(QStringLiteral("HOME"), dir.path());
    p.setProcessEnvironment(env);
    p.start(qEnvironmentVariable("VOLTARO_PROGRAM"), arguments);
    ASSERT_TRUE(p.waitForFinished(-1)) << arguments.join(' ').toStdString();
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(recoveryFolder)) files.push_back(e.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{"1-1.recovery"}) << arguments.join(' ').toStdString();
  }
}

}  // namespace
}  // namespace pointertest
