// Undo and redo through the main window: the keys in every focus position,
// the full redraw, the refusals while a calculation is paused, a drag is
// under way or a dialog is open, the caption's mark of unsaved changes and
// the question before such a network is closed.
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include "gui/pause_driver.h"
#include "gui/pointer_fixture.h"

namespace pointertest {
namespace {

struct Undo : Editor {
  QTemporaryDir dir;

  // A key with modifiers, as the platform delivers it to the window.
  void key(int k, Qt::KeyboardModifiers mods = Qt::ControlModifier) {
    // With Ctrl a letter types its control character.
    const QString text = k >= Qt::Key_A && k <= Qt::Key_Z && (mods & Qt::ControlModifier)
                             ? QString(QChar(k - Qt::Key_A + 1))
                             : QString();
    QKeyEvent press(QEvent::KeyPress, k, mods, text);
    QCoreApplication::sendEvent(window(), &press);
    QKeyEvent release(QEvent::KeyRelease, k, mods, text);
    QCoreApplication::sendEvent(window(), &release);
  }
  void undo() { key(Qt::Key_Z); }
  void redo() { key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }

  // What a user does in a file dialog that shows: the name field gets the
  // path in place of the name it starts with, nothing else stays selected.
  static void typeName(QFileDialog* dialog, const QString& path) {
    dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->clearFocus();
    dialog->selectFile(path);
  }

  // Answers the next file dialog with a path, or cancels it.
  static void answerFileDialog(QFileDialog* dialog, const QString& path) {
    // Typed once it shows, as a user would, over the name it starts with.
    QTimer::singleShot(0, dialog, [dialog, path] {
      if (path.isEmpty()) {
        dialog->reject();
        return;
      }
      typeName(dialog, path);
      static_cast<QDialog*>(dialog)->accept();
    });
  }

  // Answers a file dialog with a path once it shows, however many other
  // dialogs and questions come first.
  static void answerWhenShown(QFileDialog* dialog, const QString& path) {
    auto* poll = new QTimer(dialog);
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, dialog, [dialog, path, poll] {
      if (!dialog->isVisible()) return;
      poll->deleteLater();
      poll->stop();
      typeName(dialog, path);
      static_cast<QDialog*>(dialog)->accept();
    });
    poll->start();
  }

  bool closeAnswering(QMessageBox::StandardButton answer,
                      const std::function<void()>& before = {}) {
    return answering(answer, [this] { form->close(); }, before);
  }

  // Whether a file dialog showed while `command` ran; it is cancelled.
  bool dialogShown(QFileDialog* dialog, const std::function<void()>& command) {
    bool shown = false;
    QTimer::singleShot(0, dialog, [dialog, &shown] {
      shown = dialog->isVisible();
      if (shown) dialog->reject();
    });
    command();
    QApplication::processEvents();
    return shown;
  }

  // A network file of the valid test network, not the one drawn.
  QString otherFile() {
    const QString path = dir.filePath("other.vlt");
    guitest::buildValidNetwork(2);
    EXPECT_EQ(io_unit::saveNetworkTo(path.toStdString()), "saved: other.vlt");
    guitest::resetModuleState();
    return path;
  }

  // Three elements drawn with the pointer: wire, 4K7 resistor, wire.
  void drawThree() {
    editOn();
    chooseTool(2);
    drag(100, 100, 300, 100);
    chooseTool(3);
    type("4K7");
    drag(300, 100, 300, 300);
    chooseTool(2);
    drag(300, 300, 100, 300);
    ASSERT_EQ(nu::elementCount, 3);
    move(700, 600);  // away from every contact and element
  }
};

TEST_F(Undo, KeysUndoAndRedoPointerEditsAndRedrawInFull) {
  drawThree();
  const QImage drawn = view().copy();
  const auto tables = history_unit::takeSnapshot();

  chooseTool(1);
  drag(300, 100, 300, 300);  // erase the resistor
  ASSERT_EQ(nu::elementCount, 2);
  move(700, 600);
  const QImage erased = view().copy();

  plantMark();
  undo();
  EXPECT_EQ(status(), "undone: element deleted");
  EXPECT_TRUE(history_unit::sameNetwork(history_unit::takeSnapshot(), tables));
  EXPECT_FALSE(markKept());  // the whole base layer was drawn again
  EXPECT_EQ(view(), drawn);
  EXPECT_EQ(screen(), drawn);

  redo();
  EXPECT_EQ(status(), "redone: element deleted");
  EXPECT_EQ(nu::elementCount, 2);
  EXPECT_EQ(screen(), erased);
  undo();
  key(Qt::Key_Y);  // the other redo key
  EXPECT_EQ(status(), "redone: element deleted");

  // Back to the start, one step at a time.
  for (const char* name : {"element deleted", "element added", "element added", "element added"}) {
    undo();
    EXPECT_EQ(status(), QString("undone: ") + name);
  }
  EXPECT_EQ(nu::elementCount, 0);
  undo();
  EXPECT_EQ(status(), "nothing to undo");
  for (int i = 0; i < 4; ++i) redo();
  redo();
  EXPECT_EQ(status(), "nothing to redo");
  EXPECT_EQ(nu::elementCount, 2);
}

TEST_F(Undo, GroundStepsAndClear) {
  drawThree();
  clickGroundCell();
  click(100, 100);  // placed on contact 1
  click(300, 300);  // moved to contact 3
  click(300, 300);  // removed
  move(700, 600);
  for (const char* name : {"ground removed", "ground moved", "ground placed"}) {
    undo();
    EXPECT_EQ(status(), QString("undone: ") + name);
  }
  EXPECT_EQ(nu::groundContact, 0);
  redo();
  EXPECT_EQ(nu::groundContact, 1);
  const QImage grounded = view().copy();

  discarding([&] { form->clearBtn->click(); });
  EXPECT_EQ(nu::elementCount, 0);
  undo();
  EXPECT_EQ(status(), "undone: clear");
  EXPECT_EQ(nu::elementCount, 3);
  EXPECT_EQ(nu::groundContact, 1);
  EXPECT_EQ(screen(), grounded);
  // A new change drops the undone ground steps and the clear.
  chooseTool(2);
  drag(100, 300, 100, 500);
  redo();
  EXPECT_EQ(status(), "nothing to redo");
}

// Undo while the pointer rests on a contact or an element that the step
// takes away: the next click must not act on them.
TEST_F(Undo, AClickAfterUndoSeesTheNetworkAsItIsNow) {
  drawThree();
  clickGroundCell();
  move(100, 300);  // contact 4 snapped, the ground not yet placed
  undo();          // the wire that made contact 4
  ASSERT_FALSE(nu::contacts[4].used);
  down(100, 300);
  up(100, 300);
  EXPECT_EQ(nu::groundContact, 0);
}

TEST_F(Undo, KeysWorkWhereverTheFocusIsAndTypeNothing) {
  drawThree();
  form->Eedit->setText("12");
  const QString path = dir.filePath("keys.vlt");
  const std::vector<std::pair<const char*, QWidget*>> places = {
      {"resistor value box", form->Redit},
      {"voltage value box", form->Eedit},
      {"circuits check box", form->cccheck},
      {"equations check box", form->eqcheck},
      {"no control", nullptr},
  };
  int x = 500;
  for (const auto& [where, widget] : places) {
    SCOPED_TRACE(where);
    editOn();  // save and open switch editing off
    chooseTool(2);
    drag(x, 100, x, 300);
    x += 40;
    const int count = nu::elementCount;
    if (widget) {
      widget->setFocus();
    } else if (QWidget* f = form->focusWidget()) {
      f->clearFocus();
    }
    ASSERT_EQ(form->focusWidget(), widget);
    undo();
    EXPECT_EQ(nu::elementCount, count - 1);
    EXPECT_EQ(status(), "undone: element added");
    redo();
    EXPECT_EQ(nu::elementCount, count);
    EXPECT_EQ(status(), "redone: element added");

    answerFileDialog(form->SaveDialog1(), path);
    key(Qt::Key_S);
    EXPECT_EQ(status(), "saved: keys.vlt");
    EXPECT_FALSE(form->SaveBtn->isChecked());
    answerFileDialog(form->OpenDialog1(), path);
    key(Qt::Key_O);
    EXPECT_EQ(status(), "loaded:keys.vlt");
    EXPECT_FALSE(form->openBtn->isChecked());

    EXPECT_EQ(form->Redit->text(), "4K7");
    EXPECT_EQ(form->Eedit->text(), "12");
    EXPECT_FALSE(form->cccheck->isChecked());
    EXPECT_FALSE(form->eqcheck->isChecked());
  }
}

TEST_F(Undo, NothingHappensDuringADragADialogOrAPausedCalculation) {
  drawThree();
  // During a drag.
  chooseTool(2);
  move(100, 300);
  down(100, 300);
  move(100, 350);
  move(100, 400);
  undo();
  EXPECT_EQ(nu::elementCount, 3);
  redo();
  EXPECT_EQ(nu::elementCount, 3);
  up(100, 500);
  EXPECT_EQ(nu::elementCount, 4);

  // While a file dialog is open: a key that reaches the main window anyway.
  QTimer::singleShot(0, form.get(), [&] {
    ASSERT_NE(QApplication::activeModalWidget(), nullptr);
    undo();
    EXPECT_EQ(nu::elementCount, 4);
    form->SaveDialog1()->reject();
  });
  form->SaveBtn->click();
  EXPECT_EQ(nu::elementCount, 4);

  // While a calculation waits in the step trace.
  nu::clearNetwork();
  guitest::buildValidNetwork(2);
  Unit1::redrawNetwork();
  discarding([&] { form->clearBtn->click(); });
  undo();  // the network is back, "clear" waits to be redone
  ASSERT_EQ(nu::elementCount, 3);
  guitest::PauseDriver driver;
  bool tried = false;
  driver.action = [&](int i) {
    if (i != 0) return;
    form->msglabel->setText("paused");
    redo();
    EXPECT_EQ(nu::elementCount, 3);
    undo();
    EXPECT_EQ(nu::elementCount, 3);
    EXPECT_EQ(status(), "paused");
    tried = true;
  };
  form->cccheck->setChecked(true);
  form->calcBtn->click();
  EXPECT_TRUE(tried);
  redo();  // works again afterwards
  EXPECT_EQ(nu::elementCount, 0);
}

TEST_F(Undo, CaptionMarksUnsavedChanges) {
  const QString path = dir.filePath("net.vlt");
  EXPECT_EQ(form->windowTitle(), "Voltaro");
  drawThree();
  EXPECT_EQ(form->windowTitle(), "Voltaro*");
  for (int i = 0; i < 3; ++i) undo();
  EXPECT_EQ(form->windowTitle(), "Voltaro");  // back to the empty start
  for (int i = 0; i < 3; ++i) redo();
  EXPECT_EQ(form->windowTitle(), "Voltaro*");

  answerFileDialog(form->SaveDialog1(), path);
  form->SaveBtn->click();
  EXPECT_EQ(form->windowTitle(), "Voltaro:net.vlt");
  editOn();
  chooseTool(2);
  drag(100, 300, 100, 500);
  EXPECT_EQ(form->windowTitle(), "Voltaro:net.vlt*");
  undo();
  EXPECT_EQ(form->windowTitle(), "Voltaro:net.vlt");

  // A failed save: the name goes, the mark stays.
  redo();
  answerFileDialog(form->SaveDialog1(), dir.filePath("no/such/folder/x"));
  form->SaveBtn->click();
  EXPECT_EQ(status(), "write error");
  EXPECT_EQ(form->windowTitle(), "Voltaro:*");

  // Clear leaves an empty drawing with nothing to lose; undo brings the
  // drawing back unsaved, with the caption it had.
  discarding([&] { form->clearBtn->click(); });
  EXPECT_EQ(form->windowTitle(), "Voltaro");
  undo();
  EXPECT_EQ(form->windowTitle(), "Voltaro:*");

  // Open, and its undo with the caption and name from before.
  answerWhenShown(form->OpenDialog1(), path);
  discarding([&] { form->openBtn->click(); });
  EXPECT_EQ(form->windowTitle(), "Voltaro:net.vlt");
  EXPECT_EQ(nu::elementCount, 3);
  undo();
  EXPECT_EQ(status(), "undone: open");
  EXPECT_EQ(form->windowTitle(), "Voltaro:*");
  EXPECT_EQ(io_unit::fileName, "");
  EXPECT_EQ(nu::elementCount, 4);
  redo();
  EXPECT_EQ(form->windowTitle(), "Voltaro:net.vlt");
  EXPECT_EQ(io_unit::fileName, "net.vlt");

  // A refused file is no step.
  const QString junk = dir.filePath("junk.txt");
  guitest::writeFile(junk, QByteArray(1000, 'x'));
  answerFileDialog(form->OpenDialog1(), junk);
  form->openBtn->click();
  EXPECT_EQ(status(), "format error");
  EXPECT_EQ(form->windowTitle(), "Voltaro:junk.txt");
  undo();
  EXPECT_EQ(status(), "undone: open");
}

TEST_F(Undo, AnUnmodifiedNetworkClosesWithoutAQuestion) {
  EXPECT_FALSE(closeAnswering(QMessageBox::Cancel));
  EXPECT_FALSE(form->isVisible());
}

TEST_F(Undo, CloseQuestionAnswers) {
  struct Case {
    const char* what;
    QMessageBox::StandardButton answer;
    const char* savePath;  // relative to dir; nullptr: the save dialog is cancelled
    bool closes;
    const char* status;
  };
  const std::vector<Case> cases = {
      {"cancel", QMessageBox::Cancel, nullptr, false, "registered element 3"},
      {"discard", QMessageBox::Discard, nullptr, true, "registered element 3"},
      {"save", QMessageBox::Save, "closing.vlt", true, "saved: closing.vlt"},
      {"save, write error", QMessageBox::Save, "no/such/folder/x", false, "write error"},
      {"save, dialog cancelled", QMessageBox::Save, nullptr, false, "registered element 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    drawThree();
    const auto tables = history_unit::takeSnapshot();
    const QString path = c.savePath ? dir.filePath(c.savePath) : QString();
    const bool asked = closeAnswering(c.answer, [&] {
      if (c.answer == QMessageBox::Save) answerFileDialog(form->SaveDialog1(), path);
    });
    EXPECT_TRUE(asked);
    EXPECT_EQ(form->isVisible(), !c.closes);
    EXPECT_EQ(status(), c.status);
    EXPECT_TRUE(history_unit::sameNetwork(history_unit::takeSnapshot(), tables));
    if (c.answer == QMessageBox::Save && c.closes) {
      EXPECT_EQ(QFileInfo(path).size(), 1000);
    }
  }
}

// Closing while a calculation waits in the step trace: the question comes
// all the same; Cancel lets the calculation go on, Discard ends it with the
// window.
TEST_F(Undo, CloseQuestionDuringAPausedCalculation) {
  for (const QMessageBox::StandardButton answer : {QMessageBox::Cancel, QMessageBox::Discard}) {
    SCOPED_TRACE(answer == QMessageBox::Cancel ? "cancel" : "discard");
    TearDown();
    SetUp();
    guitest::buildValidNetwork(2);
    Unit1::redrawNetwork();
    discarding([&] { form->clearBtn->click(); });
    undo();  // the network is back, unsaved
    guitest::PauseDriver driver;
    bool asked = false;
    driver.action = [&](int i) {
      if (i == 0) asked = closeAnswering(answer);
    };
    form->cccheck->setChecked(true);
    form->calcBtn->click();
    EXPECT_TRUE(asked);
    EXPECT_FALSE(Unit1::calculationRunning);
    if (answer == QMessageBox::Cancel) {
      EXPECT_TRUE(form->isVisible());
      EXPECT_EQ(status(), "circuit OK, press VALUES button to show currents and voltages");
    } else {
      EXPECT_FALSE(form->isVisible());
      EXPECT_EQ(driver.pauses.size(), 1u);
    }
  }
}

// The caption's "*" tells whether the network differs from its file (or,
// without a file, whether there is anything to lose), however the history
// got there; the file's name goes back and forth with the steps.
TEST_F(Undo, CaptionFollowsTheContentAndTheFileOfEachStep) {
  const QString path = otherFile();
  struct Case {
    const char* what;
    std::function<void()> steps;
    const char* caption;
  };
  const std::vector<Case> cases = {
      {"open, clear, undo, undo, redo, redo: the empty drawing of the clear",
       [&] {
         form->openStartFile(path.toStdString());
         form->clearBtn->click();
         undo(), undo(), redo(), redo();
         ASSERT_EQ(nu::elementCount, 0);
       },
       "Voltaro"},
      {"an edit and its opposite: the saved network again",
       [&] {
         form->openStartFile(path.toStdString());
         editOn();
         chooseTool(2);
         drag(500, 500, 700, 500);
         chooseTool(1);
         drag(500, 500, 700, 500);
       },
       "Voltaro:other.vlt"},
      {"the start file undone: an empty drawing with nothing to lose",
       [&] {
         form->openStartFile(path.toStdString());
         undo();
         ASSERT_EQ(nu::elementCount, 0);
       },
       "Voltaro"},
      {"the same file opened again, then undone",
       [&] {
         form->openStartFile(path.toStdString());
         answerFileDialog(form->OpenDialog1(), path);
         form->openBtn->click();
         undo();
       },
       "Voltaro"},
      {"saved as another file, then undone past the save",
       [&] {
         form->openStartFile(path.toStdString());
         editOn();
         chooseTool(2);
         drag(500, 500, 700, 500);
         answerFileDialog(form->SaveDialog1(), dir.filePath("copy.vlt"));
         form->SaveBtn->click();
         undo();
       },
       "Voltaro:copy.vlt*"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    c.steps();
    EXPECT_EQ(form->windowTitle(), c.caption);
    // The question on close comes exactly when the caption has its mark.
    const bool marked = QString(c.caption).endsWith('*');
    EXPECT_EQ(closeAnswering(QMessageBox::Cancel), marked);
  }
}

// Open and clear ask before they drop a modified network, with the close
// question's answers; Cancel leaves everything as it was.
TEST_F(Undo, OpenAndClearAskBeforeDroppingUnsavedChanges) {
  const QString other = otherFile();
  const QString mine = dir.filePath("mine.vlt");
  struct Case {
    const char* what;
    bool open;  // else clear
    QMessageBox::StandardButton answer;
    bool goesOn;
    const char* caption;
  };
  const std::vector<Case> cases = {
      {"open, cancel", true, QMessageBox::Cancel, false, "Voltaro*"},
      {"open, discard", true, QMessageBox::Discard, true, "Voltaro:other.vlt"},
      {"open, save", true, QMessageBox::Save, true, "Voltaro:other.vlt"},
      {"clear, cancel", false, QMessageBox::Cancel, false, "Voltaro*"},
      {"clear, discard", false, QMessageBox::Discard, true, "Voltaro"},
      {"clear, save", false, QMessageBox::Save, true, "Voltaro"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    QFile::remove(mine);
    drawThree();
    const auto drawn = history_unit::takeSnapshot();
    const bool asked = answering(
        c.answer,
        [&] {
          if (c.answer == QMessageBox::Save) answerWhenShown(form->SaveDialog1(), mine);
          if (c.open) {
            answerWhenShown(form->OpenDialog1(), other);
            form->openBtn->click();
          } else {
            form->clearBtn->click();
          }
        });
    EXPECT_TRUE(asked);
    EXPECT_EQ(form->windowTitle(), c.caption);
    EXPECT_FALSE(form->openBtn->isChecked());
    if (!c.goesOn) {
      EXPECT_TRUE(history_unit::sameNetwork(history_unit::takeSnapshot(), drawn));
      EXPECT_EQ(status(), "registered element 3");
      continue;
    }
    EXPECT_EQ(nu::elementCount, c.open ? 3 : 0);
    EXPECT_FALSE(history_unit::sameNetwork(history_unit::takeSnapshot(), drawn));
    EXPECT_EQ(QFileInfo::exists(mine), c.answer == QMessageBox::Save);
    // Undo brings the drawing back, still unsaved unless it was saved.
    undo();
    EXPECT_TRUE(history_unit::sameNetwork(history_unit::takeSnapshot(), drawn));
    EXPECT_EQ(form->windowTitle(),
              c.answer == QMessageBox::Save ? "Voltaro:mine.vlt" : "Voltaro*");
  }
  // A network with nothing to lose is replaced without a question.
  TearDown();
  SetUp();
  answerFileDialog(form->OpenDialog1(), other);
  EXPECT_FALSE(answering(QMessageBox::Cancel, [&] { form->openBtn->click(); }));
  EXPECT_EQ(form->windowTitle(), "Voltaro:other.vlt");
  EXPECT_FALSE(answering(QMessageBox::Cancel, [&] { form->clearBtn->click(); }));
  EXPECT_EQ(form->windowTitle(), "Voltaro");
}

// Save in the close question writes to the file the network came from,
// without a dialog; the save dialog starts at that file.
TEST_F(Undo, SavingGoesToTheNetworksOwnFile) {
  const QString other = otherFile();
  form->openStartFile(other.toStdString());
  editOn();
  chooseTool(2);
  drag(500, 500, 700, 500);
  const auto drawn = history_unit::takeSnapshot();

  // The save dialog: the file's folder, the file's name.
  QString folder, name;
  QTimer::singleShot(0, form->SaveDialog1(), [&] {
    QFileDialog* d = form->SaveDialog1();
    folder = d->directory().absolutePath();
    name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
    d->reject();
  });
  form->SaveBtn->click();
  EXPECT_EQ(folder, QFileInfo(other).absolutePath());
  EXPECT_EQ(name, "other.vlt");

  bool dialog = false;
  const bool asked = closeAnswering(QMessageBox::Save, [&] {
    dialog = dialogShown(form->SaveDialog1(), [] {});
  });
  EXPECT_TRUE(asked);
  EXPECT_FALSE(form->isVisible());
  EXPECT_FALSE(dialog);
  EXPECT_EQ(status(), "saved: other.vlt");
  nu::clearNetwork();
  ASSERT_EQ(io_unit::loadNetworkFrom(other.toStdString()), "loaded:other.vlt");
  EXPECT_TRUE(history_unit::sameNetwork(history_unit::takeSnapshot(), drawn));
}

// After a file failed to open, the caption names it, but the network is
// still that of its own file: it is not modified by that, and Save in the
// question never writes over the file that failed.
TEST_F(Undo, AFileThatFailedToOpenIsNotTheNetworksFile) {
  const QString other = otherFile();
  const QString junk = dir.filePath("junk.vlt");
  guitest::writeFile(junk, QByteArray(1000, 'x'));
  form->openStartFile(other.toStdString());
  answerFileDialog(form->OpenDialog1(), junk);
  form->openBtn->click();
  EXPECT_EQ(status(), "format error");
  EXPECT_EQ(form->windowTitle(), "Voltaro:junk.vlt");

  editOn();
  chooseTool(2);
  drag(500, 500, 700, 500);
  EXPECT_EQ(form->windowTitle(), "Voltaro:junk.vlt*");
  bool dialog = false;
  QFileDialog* save = form->SaveDialog1();
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (!save->isVisible()) return;
    dialog = true;
    save->reject();
  });
  poll.start(5);
  EXPECT_TRUE(closeAnswering(QMessageBox::Save));
  poll.stop();
  EXPECT_TRUE(dialog);
  EXPECT_TRUE(form->isVisible());  // the dialog was cancelled
  EXPECT_EQ(QFile(junk).size(), 1000);
  QFile f(junk);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray(1000, 'x'));
}

// A network without a file gets an empty name in the save dialog, never
// the name of the file it was cleared from.
TEST_F(Undo, TheSaveDialogOffersNoNameWithoutAFile) {
  const QString other = otherFile();
  form->openStartFile(other.toStdString());
  answerFileDialog(form->SaveDialog1(), dir.filePath("copy.vlt"));
  form->SaveBtn->click();
  ASSERT_EQ(status(), "saved: copy.vlt");
  form->clearBtn->click();
  drawThree();
  QString name = "not shown";
  QTimer::singleShot(0, form->SaveDialog1(), [&] {
    name = form->SaveDialog1()->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
    form->SaveDialog1()->reject();
  });
  form->SaveBtn->click();
  EXPECT_EQ(name, "");
}

}  // namespace
}  // namespace pointertest
