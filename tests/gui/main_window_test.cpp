// The main window: its layout at start, the commands with their status
// texts and captions, and the mode buttons.
#include <QAbstractItemView>
#include <QCheckBox>
#include <QCompleter>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include "Unit1/layers.h"
#include "pause_driver.h"
#include "platform/paint_box.h"
#include "window_fixture.h"

using namespace guitest;
using Unit1::editMode;

namespace {

// Catches what the help button opens instead of starting a browser.
class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> opened;
 public slots:
  void open(const QUrl& url) { opened.append(url); }
};

struct MainWindow : Windows {
  UrlCatcher catcher;
  void SetUp() override {
    Windows::SetUp();
    for (const char* scheme : {"file", "http", "https"})
      QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &catcher, "open");
  }
  void TearDown() override {
    for (const char* scheme : {"file", "http", "https"})
      QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    Windows::TearDown();
  }

  bool allModeButtonsUp() const {
    return !form->openBtn->isChecked() && !form->SaveBtn->isChecked() &&
           !form->editBtn->isChecked() && !form->SpeedButton1->isChecked();
  }

  // What a user does in a file dialog that shows: the name field gets the
  // path in place of the name it starts with, nothing else stays selected.
  static void typeName(QFileDialog* dialog, const QString& path) {
    dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->clearFocus();
    dialog->selectFile(path);
  }

  // Answers the next file dialog with a path, or cancels it.
  static void answerDialog(QFileDialog* dialog, const QString& path) {
    // Typed once it shows, as a user would, over the name it starts with.
    QTimer::singleShot(0, dialog, [dialog, path] {
      if (path.isEmpty()) {
        dialog->reject();
        return;
      }
      typeName(dialog, path);
      static_cast<QDialog*>(dialog)->accept();  // as the dialog's own button
    });
  }
};

TEST_F(MainWindow, StartsWithWelcomeAndBareGrid) {
  EXPECT_EQ(form->windowTitle(), "Voltaro");
  EXPECT_EQ(status(), "welcome at the Voltaro");
  EXPECT_TRUE(allModeButtonsUp());
  EXPECT_EQ(editMode, 0);
  EXPECT_FALSE(form->cccheck->isChecked());
  EXPECT_FALSE(form->eqcheck->isChecked());
  EXPECT_TRUE(form->Redit->text().isEmpty());

  // The drawing area shows white with the pale grid every 20 pixels.
  const QImage shown = form->PaintBox1->grab().toImage();
  ASSERT_EQ(shown.size(), QSize(1001, 761));
  EXPECT_EQ(bgr(shown.pixel(5, 5)), 0xFFFFFFu);
  EXPECT_EQ(bgr(shown.pixel(20, 5)), 0xFFE0E0u);
  EXPECT_EQ(bgr(shown.pixel(5, 760)), 0xFFE0E0u);
  EXPECT_EQ(bgr(shown.pixel(1000, 5)), 0xFFE0E0u);
  EXPECT_EQ(bgr(shown.pixel(21, 21)), 0xFFFFFFu);

  // The drawing area ignores the pointer while edit mode is off.
  press(form->PaintBox1, 100, 100);
  EXPECT_EQ(network_unit::elementCount, 0);
  EXPECT_EQ(status(), "welcome at the Voltaro");
}

TEST_F(MainWindow, LayoutOfAllControls) {
  EXPECT_EQ(form->size(), QSize(1154, 862));
  EXPECT_EQ(form->minimumSize(), form->maximumSize());
  EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(form->windowFlags() & Qt::WindowMinimizeButtonHint);
  // Centred with its frame (the platform frames it once shown).
  const QRect outer = form->frameGeometry();
  EXPECT_GT(outer.width(), 1154);
  EXPECT_EQ(outer.topLeft(), QPoint((1920 - outer.width()) / 2, (1080 - outer.height()) / 2));

  struct Control {
    QWidget* w;
    QRect geometry;
    QString text;
    int fontPixels;
    bool bold;
  };
  const auto* f = form.get();
  const Control controls[] = {
      {f->openBtn, {624, 8, 81, 33}, "open", 19, true},
      {f->SaveBtn, {720, 8, 89, 33}, "save", 19, true},
      {f->editBtn, {824, 8, 89, 33}, "edit", 19, true},
      {f->PaintBox1, {16, 48, 1001, 761}, {}, 0, false},
      {f->msglabel, {16, 824, 1025, 25}, {}, 16, false},
      {f->PaintBox2, {1040, 72, 100, 200}, {}, 0, false},
      {f->Label1, {1040, 48, 71, 16}, "components", 13, false},
      {f->Label2, {1040, 288, 80, 16}, "resistor value ", 13, false},
      {f->SpeedButton1, {928, 8, 89, 33}, "help", 19, true},
      {f->Image1, {16, 16, 79, 19}, {}, 0, false},
      {f->Label3, {104, 16, 59, 18}, "software", 16, false},
      {f->PaintBox3, {1040, 440, 100, 50}, {}, 0, false},
      {f->Label4, {1040, 416, 39, 16}, "ground", 13, false},
      {f->Label5, {1040, 352, 40, 16}, "voltage", 13, false},
      {f->versionlabel, {176, 16, 27, 16}, "V1.1", 13, false},
      {f->Label6, {1040, 520, 54, 16}, "show info", 13, false},
      {f->clearBtn, {1040, 608, 97, 33}, "clear", 19, false},
      {f->calcBtn, {1040, 760, 97, 33}, "calculate", 19, true},
      {f->Redit, {1040, 312, 105, 24}, {}, 13, true},
      {f->Eedit, {1040, 376, 105, 24}, {}, 13, true},
      {f->currentBtn, {1040, 720, 97, 33}, "values", 19, true},
      {f->cccheck, {1040, 544, 97, 17}, "circuits", 13, false},
      {f->eqcheck, {1040, 568, 97, 17}, "equations", 13, false},
      {f->livecheck, {1040, 664, 97, 17}, "live results", 13, false},
  };
  for (const Control& c : controls) {
    SCOPED_TRACE(c.text.toStdString() + " at " + std::to_string(c.geometry.x()) + "," +
                 std::to_string(c.geometry.y()));
    EXPECT_EQ(c.w->geometry(), c.geometry);
    if (auto* b = qobject_cast<QAbstractButton*>(c.w)) {
      EXPECT_EQ(b->text(), c.text);
    }
    if (auto* l = qobject_cast<QLabel*>(c.w); l && !c.text.isEmpty()) {
      EXPECT_EQ(l->text(), c.text);
    }
    if (c.fontPixels) {
      EXPECT_EQ(c.w->font().pixelSize(), c.fontPixels);
      EXPECT_EQ(c.w->font().bold(), c.bold);
      EXPECT_EQ(QFontInfo(c.w->font()).family(), "Liberation Sans");
    }
  }
  // Every label shows its whole text.
  for (QLabel* l : {f->Label1, f->Label2, f->Label3, f->Label4, f->Label5, f->versionlabel,
                    f->Label6})
    EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text().trimmed()), l->width()) << l->text().toStdString();

  EXPECT_EQ(f->tagOf(f->openBtn), 1);
  EXPECT_EQ(f->tagOf(f->SaveBtn), 2);
  EXPECT_EQ(f->tagOf(f->editBtn), 3);
  EXPECT_EQ(f->tagOf(f->SpeedButton1), 4);
  EXPECT_EQ(f->Redit->maxLength(), 6);
  EXPECT_EQ(f->Eedit->maxLength(), 6);
  EXPECT_EQ(f->clearBtn->palette().color(QPalette::ButtonText), QColor(255, 0, 0));
  EXPECT_EQ(f->calcBtn->palette().color(QPalette::ButtonText), QColor(0, 0, 255));
  EXPECT_EQ(f->currentBtn->palette().color(QPalette::ButtonText), QColor(255, 0, 255));
  EXPECT_EQ(f->Image1->pixmap().size(), QSize(79, 19));

  // Tab runs through the value boxes and check boxes in this order, then
  // the palettes and the drawing area; never the buttons.
  form->Redit->setFocus();
  for (QWidget* next : {static_cast<QWidget*>(f->Eedit), static_cast<QWidget*>(f->cccheck),
                        static_cast<QWidget*>(f->eqcheck), static_cast<QWidget*>(f->livecheck),
                        static_cast<QWidget*>(f->PaintBox2), static_cast<QWidget*>(f->PaintBox3),
                        static_cast<QWidget*>(f->PaintBox1),
                        static_cast<QWidget*>(f->Redit)}) {
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    QCoreApplication::sendEvent(form->focusWidget(), &tab);
    EXPECT_EQ(form->focusWidget(), next) << next->metaObject()->className();
  }
  for (QWidget* b : {static_cast<QWidget*>(f->openBtn), static_cast<QWidget*>(f->SaveBtn),
                     static_cast<QWidget*>(f->editBtn), static_cast<QWidget*>(f->SpeedButton1),
                     static_cast<QWidget*>(f->clearBtn), static_cast<QWidget*>(f->calcBtn),
                     static_cast<QWidget*>(f->currentBtn)})
    EXPECT_EQ(b->focusPolicy(), Qt::NoFocus);
  EXPECT_TRUE(f->cccheck->focusPolicy() & Qt::TabFocus);
}

TEST_F(MainWindow, BevelsFrameEveryPaintBox) {
  const QImage img = form->grab().toImage();
  // Drawing area: outer ring 14,46 .. 1018,810, inner ring one pixel in.
  EXPECT_EQ(bgr(img.pixel(14, 46)), 0x000000u);
  EXPECT_EQ(bgr(img.pixel(1018, 46)), 0x000000u);
  EXPECT_EQ(bgr(img.pixel(500, 46)), 0x000000u);
  EXPECT_EQ(bgr(img.pixel(14, 809)), 0x000000u);
  EXPECT_EQ(bgr(img.pixel(14, 810)), 0x808080u);
  EXPECT_EQ(bgr(img.pixel(1018, 810)), 0x808080u);
  EXPECT_EQ(bgr(img.pixel(1018, 47)), 0x808080u);
  EXPECT_EQ(bgr(img.pixel(500, 810)), 0x808080u);
  EXPECT_EQ(bgr(img.pixel(15, 47)), 0x000000u);
  EXPECT_EQ(bgr(img.pixel(1017, 47)), 0x000000u);
  EXPECT_EQ(bgr(img.pixel(15, 809)), 0x808080u);
  EXPECT_EQ(bgr(img.pixel(1017, 809)), 0x808080u);
  EXPECT_EQ(bgr(img.pixel(16, 48)), 0xFFFFFFu);  // the drawing area itself
  // Palette and ground cell.
  EXPECT_EQ(bgr(img.pixel(1038, 70)), 0x000000u);
  EXPECT_EQ(bgr(img.pixel(1141, 273)), 0x808080u);
  EXPECT_EQ(bgr(img.pixel(1038, 438)), 0x000000u);
  EXPECT_EQ(bgr(img.pixel(1141, 491)), 0x808080u);
}

TEST_F(MainWindow, ValuesAndCalculateWithoutAValidNetwork) {
  form->currentBtn->click();
  EXPECT_EQ(status(), "no valid circuit");
  EXPECT_FALSE(results->isVisible());

  network_unit::stepTrace = 1;
  form->calcBtn->click();
  EXPECT_EQ(status(), "no elements");
  EXPECT_EQ(network_unit::stepTrace, 1);  // nothing ran

  // A source shorted by two wires has no consistent solution.
  using namespace network_unit;
  const auto add = [](std::uint8_t kind, std::uint8_t in, std::uint8_t out) {
    TElement e;
    e.kind = kind;
    e.value = kind == ekVoltage ? 5.0 : 0.0;
    e.ctIn = in;
    e.ctOut = out;
    return registerElement(e, 100, 100, 300, 300);
  };
  add(ekVoltage, 0, 0);  // contacts 1 and 2
  add(ekWire, 2, 0);     // 2 -> 3
  add(ekWire, 3, 1);
  ASSERT_EQ(elementCount, 3);
  form->calcBtn->click();
  EXPECT_EQ(status(), "circuit error: voltage source 1 is shorted by wires 2, 3");
  EXPECT_EQ(circuitValid, 0);
  form->currentBtn->click();
  EXPECT_EQ(status(), "no valid circuit");
}

TEST_F(MainWindow, CalculateValuesAndClear) {
  buildValidNetwork(2);
  Unit1::redrawNetwork();
  form->Redit->setFocus();
  ASSERT_EQ(form->focusWidget(), form->Redit);
  form->eqcheck->setChecked(false);
  form->cccheck->setChecked(true);
  PauseDriver driver;  // space at every loop the trace shows
  form->calcBtn->click();
  EXPECT_FALSE(driver.pauses.empty());
  EXPECT_EQ(status(), "circuit OK, press VALUES button to show currents and voltages");
  EXPECT_EQ(network_unit::circuitValid, 1);
  EXPECT_EQ(form->focusWidget(), nullptr);  // no control keeps the focus
  EXPECT_EQ(network_unit::stepTrace, 0);    // set again from "equations"

  form->currentBtn->click();
  EXPECT_EQ(status(), "");
  EXPECT_TRUE(results->isVisible());
  results->hide();

  // Clear empties the drawing but leaves the last calculation standing.
  form->setWindowTitle("Voltaro:x");
  discarding([&] { form->clearBtn->click(); });
  EXPECT_EQ(network_unit::elementCount, 0);
  EXPECT_EQ(network_unit::groundContact, 0);
  EXPECT_EQ(form->windowTitle(), "Voltaro");
  EXPECT_EQ(status(), "");
  const QImage shown = form->PaintBox1->grab().toImage();
  for (int x = 0; x < shown.width(); ++x)
    for (int y = 0; y < shown.height(); ++y) {
      const std::uint32_t c = bgr(shown.pixel(x, y));
      ASSERT_TRUE(c == 0xFFFFFFu || c == 0xFFE0E0u) << "leftover drawing at " << x << "," << y;
    }
  form->currentBtn->click();
  EXPECT_EQ(status(), "");
  EXPECT_TRUE(results->isVisible());
}

TEST_F(MainWindow, EditsAfterACalculationKeepItsResult) {
  buildValidNetwork(2);
  form->calcBtn->click();
  ASSERT_EQ(network_unit::circuitValid, 1);
  // Edits that short the source do not undo the last calculation.
  network_unit::TElement e;
  e.kind = network_unit::ekWire;
  e.ctIn = 2;
  EXPECT_EQ(network_unit::registerElement(e, 0, 0, 10, 10), network_unit::rsAdded);  // 2 -> 4
  e = network_unit::TElement{};
  e.kind = network_unit::ekWire;
  e.ctIn = 4;
  e.ctOut = 1;
  EXPECT_EQ(network_unit::registerElement(e, 0, 0, 0, 0), network_unit::rsAdded);
  form->currentBtn->click();
  EXPECT_EQ(status(), "");
  EXPECT_TRUE(results->isVisible());
  form->calcBtn->click();
  EXPECT_EQ(status(), "circuit error: voltage source 1 is shorted by wires 4, 5");
  form->currentBtn->click();
  EXPECT_EQ(status(), "no valid circuit");
}

TEST_F(MainWindow, ModeButtonsFormOneGroupThatMayBeAllUp) {
  form->editBtn->click();
  EXPECT_TRUE(form->editBtn->isChecked());
  EXPECT_EQ(editMode, 3);

  // Help while editing: edit pops up, help stays down, the page opens.
  form->SpeedButton1->click();
  EXPECT_FALSE(form->editBtn->isChecked());
  EXPECT_TRUE(form->SpeedButton1->isChecked());
  EXPECT_EQ(editMode, 4);
  ASSERT_EQ(catcher.opened.size(), 1);
  const QUrl help = catcher.opened.first();
  EXPECT_EQ(help.fragment(), "help");
  EXPECT_TRUE(help.toString().endsWith("#help"));
  if (help.isLocalFile()) {
    EXPECT_TRUE(QFileInfo::exists(help.toLocalFile())) << help.toString().toStdString();
    QFile page(help.toLocalFile());
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_TRUE(page.readAll().contains("id=\"help\""));
  }

  // Help again: all up, nothing opened.
  form->SpeedButton1->click();
  EXPECT_TRUE(allModeButtonsUp());
  EXPECT_EQ(editMode, 0);
  EXPECT_EQ(catcher.opened.size(), 1);

  // Edit, then edit again: editing off.
  form->editBtn->click();
  form->editBtn->click();
  EXPECT_TRUE(allModeButtonsUp());
  EXPECT_EQ(editMode, 0);

  // Setting a button up from code runs no handler.
  form->editBtn->click();
  Unit1::selectTool(3);
  form->editBtn->setChecked(false);
  EXPECT_EQ(editMode, 3);
  EXPECT_EQ(Unit1::selectedTool, 3);
}

TEST_F(MainWindow, EveryModeClickDropsThePaletteSelection) {
  form->editBtn->click();
  press(form->PaintBox2, 50, 120);
  ASSERT_EQ(Unit1::selectedTool, 3);
  form->editBtn->click();  // ends editing
  EXPECT_EQ(Unit1::selectedTool, 0);
  EXPECT_EQ(editMode, 0);

  form->editBtn->click();
  press(form->PaintBox3, 50, 25);
  ASSERT_TRUE(Unit1::groundToolSelected);
  form->SpeedButton1->click();
  EXPECT_FALSE(Unit1::groundToolSelected);
  form->SpeedButton1->click();  // a click that only releases drops it too
  EXPECT_EQ(editMode, 0);
}

TEST_F(MainWindow, OpenAndSaveThroughTheFileDialogs) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath("net.vlt");

  // Cancelled open: button up, caption from the unchanged (empty) name.
  form->editBtn->click();
  answerDialog(form->OpenDialog1(), {});
  form->openBtn->click();
  EXPECT_TRUE(allModeButtonsUp());
  EXPECT_EQ(editMode, 1);
  EXPECT_EQ(form->windowTitle(), "Voltaro:");
  EXPECT_EQ(status(), "welcome at the Voltaro");
  press(form->PaintBox2, 50, 10);
  EXPECT_EQ(status(), "EDIT selection required");

  buildValidNetwork(2);
  answerDialog(form->SaveDialog1(), path);
  form->SaveBtn->click();
  EXPECT_TRUE(allModeButtonsUp());
  EXPECT_EQ(editMode, 2);
  EXPECT_EQ(status(), "saved: net.vlt");
  EXPECT_EQ(form->windowTitle(), "Voltaro:net.vlt");
  EXPECT_EQ(QFileInfo(path).size(), 1000);

  // Saved again over the same file: replaced without a question.
  answerDialog(form->SaveDialog1(), path);
  form->SaveBtn->click();
  EXPECT_EQ(status(), "saved: net.vlt");

  form->clearBtn->click();
  ASSERT_EQ(network_unit::elementCount, 0);
  answerDialog(form->OpenDialog1(), path);
  form->openBtn->click();
  EXPECT_EQ(status(), "loaded:net.vlt");
  EXPECT_EQ(form->windowTitle(), "Voltaro:net.vlt");
  EXPECT_EQ(network_unit::elementCount, 3);
  EXPECT_EQ(network_unit::groundContact, 2);
  EXPECT_TRUE(allModeButtonsUp());
  // The loaded network is on screen: the resistor 1 -> 3 runs along y = 300.
  const QImage shown = form->PaintBox1->grab().toImage();
  int inked = 0;
  for (int x = 150; x < 350; ++x)
    for (int y = 290; y < 310; ++y) inked += bgr(shown.pixel(x, y)) == 0x000000u;
  EXPECT_GT(inked, 20);

  // A file that is not a network: its name in the caption, network kept.
  const QString junk = dir.filePath("junk.txt");
  writeFile(junk, QByteArray(1000, 'x'));
  answerDialog(form->OpenDialog1(), junk);
  form->openBtn->click();
  EXPECT_EQ(status(), "format error");
  EXPECT_EQ(form->windowTitle(), "Voltaro:junk.txt");
  EXPECT_EQ(network_unit::elementCount, 3);

  // A save that cannot be written empties the name.
  answerDialog(form->SaveDialog1(), dir.filePath("no/such/folder/x"));
  form->SaveBtn->click();
  EXPECT_EQ(status(), "write error");
  EXPECT_EQ(form->windowTitle(), "Voltaro:");
}

// Return in the file name field while its completion list is open accepts
// the dialog; the list must close with it, or it stays over the main window
// and swallows the next click.
TEST_F(MainWindow, FileDialogClosesItsCompletionList) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  buildValidNetwork(2);
  ASSERT_TRUE(io_unit::saveNetworkTo(dir.filePath("net.vlt").toStdString()).rfind("saved", 0) == 0);

  for (QFileDialog* dialog : {form->SaveDialog1(), form->OpenDialog1()}) {
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    ASSERT_NE(name->completer(), nullptr);
    QAbstractItemView* list = name->completer()->popup();
    dialog->selectFile(dir.filePath("net.vlt"));
    QTimer::singleShot(0, dialog, [dialog, list] {
      list->show();
      static_cast<QDialog*>(dialog)->accept();
    });
    (dialog == form->SaveDialog1() ? form->SaveBtn : form->openBtn)->click();
    EXPECT_EQ(form->windowTitle(), "Voltaro:net.vlt");
    EXPECT_FALSE(list->isVisible());
  }
}

TEST_F(MainWindow, RegistrationStatusTexts) {
  const struct {
    std::uint8_t status;
    const char* text;
  } cases[] = {{network_unit::rsDeleted, "element deleted"},
               {network_unit::rsReplaced, "element replaced"},
               {network_unit::rsTableFull, "element maximum reached"},
               {network_unit::rsNothingToDelete, ""},
               {network_unit::rsSameContact, ""},
               {9, ""}};
  for (const auto& c : cases) {
    form->msglabel->setText("old");
    Unit1::showRegistrationStatus(c.status);
    EXPECT_EQ(status(), c.text);
  }
  network_unit::elementCount = 7;
  Unit1::showRegistrationStatus(network_unit::rsAdded);
  EXPECT_EQ(status(), "registered element 7");
  network_unit::elementCount = 0;
}

TEST_F(MainWindow, StatusShowsFileNamesAsPlainText) {
  form->showStatus("loaded:<b>x</b>");
  EXPECT_EQ(form->msglabel->textFormat(), Qt::PlainText);
  EXPECT_EQ(status(), "loaded:<b>x</b>");
}

}  // namespace

#include "main_window_test.moc"
