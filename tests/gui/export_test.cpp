// Ctrl+E: the export dialog, the PNG picture and the netlist it writes, and
// the safe write that keeps an existing file when writing fails.
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include "Unit1/export_command.h"
#include "Unit1/layers.h"
#include "io_unit/file_access.h"
#include "report_unit/netlist.h"
#include "window_fixture.h"

using namespace guitest;
using Unit1::ExportFormat;

namespace {

// Gtest builds a new fixture for each test, so each gets its own temporary folder, which
// QTemporaryDir removes again with whatever was exported into it.
struct Export : Windows {
  QTemporaryDir dir;
  QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

  // Presses Ctrl+E with the focus in the resistor value box, whose line
  // edit would take the key as "end of line", and answers the dialog with a
  // name and a filter.
  bool exportWithKey(const QString& name, const char* filter) {
    // Stays false unless the dialog is really on screen when the timer fires, so a key swallowed
    // by the edit box makes the caller's ASSERT_TRUE fail.
    bool asked = false;
    QFileDialog* dialog = form->ExportDialog();
    dialog->selectNameFilter(QString::fromLatin1(filter));
    dialog->selectFile(name);
    // Queued before the key is sent: the dialog runs its own event loop inside sendEvent, and only
    // a timer already waiting can answer it from there.
    QTimer::singleShot(0, dialog, [dialog, &asked] {
      asked = dialog->isVisible();
      // QFileDialog declares accept() protected while QDialog has it public. The call is virtual,
      // so the file dialog's own version still runs, as if its button had been pressed.
      static_cast<QDialog*>(dialog)->accept();
    });
    form->Redit->setFocus();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_E, Qt::ControlModifier, QStringLiteral("\x05"));
    QCoreApplication::sendEvent(form->Redit, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_E, Qt::ControlModifier, QStringLiteral("\x05"));
    QCoreApplication::sendEvent(form->Redit, &release);
    return asked;
  }

  // A file that can't be opened reads as empty, so a missing export fails a comparison with the
  // expected text instead of stopping the test.
  QByteArray contents(const char* name) const {
    QFile f(path(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
};

TEST_F(Export, DialogFilters) {
  // The lists are compared in order, so moving a filter in the dialog fails here as well as adding
  // or renaming one.
  EXPECT_EQ(form->ExportDialog()->nameFilters(),
            QStringList({"PNG image (*.png)", "SPICE netlist (*.cir)", "SVG image (*.svg)",
                         "Worked solution (*.html)", "Worked solution (*.pdf)"}));
  EXPECT_EQ(form->ExportDialog()->acceptMode(), QFileDialog::AcceptSave);
}

// A known extension beats the filter: "/d/a.cir" under the PNG filter is a netlist and keeps its
// name. Otherwise the filter decides and its extension is appended, even after a foreign one:
// "/d/a.txt" becomes "/d/a.txt.cir".
TEST_F(Export, FormatFromExtensionOrFilter) {
  const struct {
    const char* chosen;
    const char* filter;
    ExportFormat format;
    const char* written;
  } cases[] = {
      {"/d/a.png", Unit1::NETLIST_FILTER, ExportFormat::Png, "/d/a.png"},
      {"/d/a.cir", Unit1::PNG_FILTER, ExportFormat::Netlist, "/d/a.cir"},
      {"/d/a", Unit1::PNG_FILTER, ExportFormat::Png, "/d/a.png"},
      {"/d/a", Unit1::NETLIST_FILTER, ExportFormat::Netlist, "/d/a.cir"},
      {"/d/a.txt", Unit1::NETLIST_FILTER, ExportFormat::Netlist, "/d/a.txt.cir"},
      {"/d/a", Unit1::SVG_FILTER, ExportFormat::Svg, "/d/a.svg"},
      {"/d/a", Unit1::SOLUTION_HTML_FILTER, ExportFormat::SolutionHtml, "/d/a.html"},
      {"/d/a", Unit1::SOLUTION_PDF_FILTER, ExportFormat::SolutionPdf, "/d/a.pdf"},
      {"/d/a.pdf", Unit1::SVG_FILTER, ExportFormat::SolutionPdf, "/d/a.pdf"},
      {"/d/a.svg", Unit1::SOLUTION_HTML_FILTER, ExportFormat::Svg, "/d/a.svg"},
      {"/d/a.html", Unit1::PNG_FILTER, ExportFormat::SolutionHtml, "/d/a.html"},
  };
  for (const auto& c : cases) {
    // exportFormatFor completes the path in place, so it gets a copy, and the name is checked only
    // after the call.
    std::string p = c.chosen;
    EXPECT_EQ(Unit1::exportFormatFor(p, c.filter), c.format) << c.chosen;
    EXPECT_EQ(p, c.written) << c.chosen;
  }
}

TEST_F(Export, PictureAndNetlistThroughTheKey) {
  ASSERT_TRUE(dir.isValid());
  buildValidNetwork(2);
  Unit1::redrawNetwork();
  io_unit::fileName = "net.vlt";  // as after saving; the export leaves it alone
  form->setWindowTitle("Voltaro:net.vlt");

  ASSERT_TRUE(exportWithKey(path("drawing"), Unit1::PNG_FILTER));
  EXPECT_EQ(status(), "exported: drawing.png");
  // Both sides are brought to the same pixel format, because QImage's comparison also depends on
  // the format, which the PNG reader may choose differently from the bitmap.
  const QImage picture = QImage(path("drawing.png")).convertToFormat(QImage::Format_RGB32);
  EXPECT_TRUE(picture == Unit1::baseBitmap->image().convertToFormat(QImage::Format_RGB32));
  EXPECT_EQ(picture.size(), QSize(1001, 761));

  // The filter still says PNG here; the typed extension alone turns this into a netlist.
  ASSERT_TRUE(exportWithKey(path("net.cir"), Unit1::PNG_FILTER));
  EXPECT_EQ(status(), "exported: net.cir");
  // The expected netlist is made with the network's file name, not with the name of the file
  // exported to.
  EXPECT_EQ(contents("net.cir").toStdString(), report_unit::spiceNetlist("net.vlt"));

  EXPECT_EQ(io_unit::fileName, "net.vlt");
  EXPECT_EQ(form->windowTitle(), "Voltaro:net.vlt");
}

// A write that fails half-way leaves the file that was there.
TEST_F(Export, FailedWriteKeepsTheOldFile) {
  ASSERT_TRUE(dir.isValid());
  buildValidNetwork(2);
  writeFile(path("old.cir"), "old contents\n");
  // The old text and the new netlist are both longer than 10 bytes, so a write made straight into
  // the old file would leave visible damage.
  io_unit::failWriteAfterBytes = 10;
  EXPECT_EQ(Unit1::exportTo(path("old.cir").toStdString(), ExportFormat::Netlist), "write error");
  // The limit is a global that outlives the call. It has to be lifted before the exports below,
  // the last of which must succeed.
  io_unit::failWriteAfterBytes = -1;
  EXPECT_EQ(contents("old.cir"), "old contents\n");

  // With the limit lifted, this failure comes from the folder that doesn't exist.
  EXPECT_EQ(Unit1::exportTo(path("no/folder/x.png").toStdString(), ExportFormat::Png), "write error");
  EXPECT_EQ(Unit1::exportTo(path("old.cir").toStdString(), ExportFormat::Netlist), "exported: old.cir");
  EXPECT_EQ(contents("old.cir").toStdString(), report_unit::spiceNetlist(io_unit::fileName));
}

// Whatever name was typed, the file the export writes is replaced only
// after a question about that very file; No goes back to the dialog.
TEST_F(Export, AsksBeforeReplacingTheFileItWrites) {
  ASSERT_TRUE(dir.isValid());
  buildValidNetwork(2);
  Unit1::redrawNetwork();
  // "my.drawing" has a dot but no known extension, so the question must name "my.drawing.cir", not
  // the name typed. Each No row expects the status text set beforehand to survive.
  const struct {
    const char* typed;
    const char* filter;
    const char* existing;  // nullptr: none
    QMessageBox::StandardButton answer;
    const char* status;
  } cases[] = {
      {"my.drawing", Unit1::NETLIST_FILTER, "my.drawing.cir", QMessageBox::No, "before"},
      {"my.drawing", Unit1::NETLIST_FILTER, "my.drawing.cir", QMessageBox::Yes, "exported: my.drawing.cir"},
      {"my.drawing", Unit1::PNG_FILTER, "my.drawing.png", QMessageBox::No, "before"},
      {"bare", Unit1::NETLIST_FILTER, "bare.cir", QMessageBox::No, "before"},
      {"bare", Unit1::NETLIST_FILTER, "bare.cir", QMessageBox::Yes, "exported: bare.cir"},
      {"typed.cir", Unit1::PNG_FILTER, "typed.cir", QMessageBox::Yes, "exported: typed.cir"},
      {"new.one", Unit1::NETLIST_FILTER, nullptr, QMessageBox::NoButton, "exported: new.one.cir"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " -> " + c.status);
    if (c.existing) writeFile(path(c.existing), "old contents\n");
    form->msglabel->setText("before");
    QFileDialog* dialog = form->ExportDialog();
    dialog->selectNameFilter(QString::fromLatin1(c.filter));
    dialog->selectFile(path(c.typed));
    // Each time the dialog shows: accept it the first time, cancel it after.
    int shown = 0;
    QStringList questions;
    QTimer poll;
    // One export can show up to three modal windows in turn: the dialog, the question, and the
    // dialog again after No. A repeating timer answers whichever is active at each tick.
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        questions << box->text();
        box->button(c.answer)->click();
      } else if (QApplication::activeModalWidget() == dialog) {
        // The rejected second showing is counted too, so a No row ends with 2 and a Yes row with
        // 1.
        if (shown++ == 0)
          static_cast<QDialog*>(dialog)->accept();
        else
          dialog->reject();
      }
    });
    // Must run before exportCommand, which doesn't return until the last modal window has been
    // answered.
    poll.start(5);
    form->exportCommand();
    poll.stop();
    EXPECT_EQ(status(), c.status);
    if (c.existing) {
      // An assertion rather than an expectation, since the next check reads questions[0].
      ASSERT_EQ(questions.size(), 1);
      EXPECT_TRUE(questions[0].startsWith(QString::fromLatin1(c.existing) + " already exists"))
          << questions[0].toStdString();
      // Compares two truth values: the old text must still be there after No and must be gone
      // after Yes.
      EXPECT_EQ(contents(c.existing) == "old contents\n", c.answer == QMessageBox::No);
      EXPECT_EQ(shown, c.answer == QMessageBox::No ? 2 : 1);  // No: the dialog again
    } else {
      EXPECT_TRUE(questions.isEmpty());
    }
    // Removed so that the next row meets only the file it creates itself; a leftover export could
    // raise a question that row doesn't expect.
    QFile::remove(path(c.existing ? c.existing : "new.one.cir"));
  }
}

}  // namespace
