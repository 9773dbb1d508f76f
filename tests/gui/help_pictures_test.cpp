// The help page's examples of each circuit-error reason: the networks are
// drawn and calculated here, their reasons must stand in the page as the
// program words them, and their pictures next to it. With
// VOLTARO_HELP_PICTURES set to a folder (the source's help/), the pictures
// are written there afresh.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <cstdlib>

#include "gui/pointer_fixture.h"

namespace pointertest {
namespace {

// Each table entry pairs a picture's file name and its reason with a function that builds the
// faulty network in the global tables. The one test takes every entry through the real window:
// clear, draw, redraw, click calculate, compare the status line. Only then is the picture cut from
// the view layer, so that it shows the drawing as the calculation leaves it.
struct Example {
  const char* picture;
  // Worded without the "circuit error: " prefix, which the status check adds and the page search
  // leaves out.
  const char* reason;
  void (*draw)();
};

using E = Editor;

// Element numbers in the reasons follow the order of the addElement calls, counted from 1, so
// reordering the calls changes the expected words.
const Example kExamples[] = {
    {"circuit-error-shorted.png", "voltage source 1 is shorted by wires 5, 6",
     [] {
       E::addElement(nu::ekVoltage, 40, 150, 40, 50, 9, "9");
       E::addElement(nu::ekResistor, 40, 50, 220, 50, 1000, "1K");
       E::addElement(nu::ekWire, 220, 50, 220, 150);
       E::addElement(nu::ekWire, 220, 150, 40, 150);
       // Elements 5 and 6 join the source's two ends through (130, 100); wires 3 and 4 close the
       // circuit through the resistor and go unnamed.
       E::addElement(nu::ekWire, 40, 50, 130, 100);
       E::addElement(nu::ekWire, 130, 100, 40, 150);
     }},
    {"circuit-error-parallel.png", "voltage sources 1 and 2 are in parallel",
     [] {
       E::addElement(nu::ekVoltage, 40, 150, 40, 50, 9, "9");
       E::addElement(nu::ekVoltage, 160, 150, 160, 50, 6, "6");
       E::addElement(nu::ekWire, 40, 50, 160, 50);
       E::addElement(nu::ekWire, 40, 150, 160, 150);
       E::addElement(nu::ekResistor, 160, 50, 280, 50, 100, "100");
       E::addElement(nu::ekWire, 280, 50, 280, 150);
       E::addElement(nu::ekWire, 280, 150, 160, 150);
     }},
    {"circuit-error-source-loop.png", "voltage sources 1, 2, 3 form a loop",
     [] {
       E::addElement(nu::ekVoltage, 40, 150, 40, 50, 3, "3");
       E::addElement(nu::ekVoltage, 40, 50, 200, 100, 4, "4");
       E::addElement(nu::ekVoltage, 200, 100, 40, 150, 5, "5");
     }},
    {"circuit-error-wire-loop.png", "wires 1, 2, 3 form a loop with no resistance",
     [] {
       E::addElement(nu::ekWire, 40, 150, 40, 50);
       E::addElement(nu::ekWire, 40, 50, 160, 100);
       E::addElement(nu::ekWire, 160, 100, 40, 150);
       // Hangs from one corner with its far end free, so it is no part of the loop.
       E::addElement(nu::ekResistor, 160, 100, 300, 100, 1000, "1K");
     }},
    {"circuit-error-values.png", "the values are too far apart to compute (element 1)",
     [] {
       // 9e300 / 1e-300 would be 9e600, far above a double's limit of about 1.8e308.
       E::addElement(nu::ekVoltage, 40, 150, 40, 50, 9e300, "9E300");
       E::addElement(nu::ekResistor, 40, 50, 220, 50, 1e-300, "1E-300");
       E::addElement(nu::ekWire, 220, 50, 220, 150);
       E::addElement(nu::ekWire, 220, 150, 40, 150);
     }},
};

QString helpFolder() {
  const char* source = std::getenv("VOLTARO_SOURCE_DIR");
  return source ? QDir(QString::fromLocal8Bit(source)).filePath("help") : QString();
}

// The part of the drawing around the network's contacts, labels included.
QImage pictureOfNetwork() {
  int l = 10000, t = 10000, r = 0, b = 0;
  for (int c = 1; c <= nu::MAX_CONTACTS; ++c) {
    // Unused slots can keep old positions, which would stretch the frame.
    if (!nu::contacts[c].used) continue;
    l = std::min<int>(l, nu::contacts[c].x);
    t = std::min<int>(t, nu::contacts[c].y);
    r = std::max<int>(r, nu::contacts[c].x);
    b = std::max<int>(b, nu::contacts[c].y);
  }
  // Both corners are inside: contacts from (40, 50) to (220, 150) give (10, 20) to (250, 180), 241
  // by 161 pixels.
  const QRect around = QRect(QPoint(l - 30, t - 30), QPoint(r + 30, b + 30));
  return Unit1::viewBitmap->image().copy(around);
}

using HelpPictures = Editor;

TEST_F(HelpPictures, EveryReasonHasItsExample) {
  const QString folder = helpFolder();
  if (folder.isEmpty()) {
    GTEST_SKIP() << "VOLTARO_SOURCE_DIR not set";
  }
  QFile page(QDir(folder).filePath("index.html"));
  ASSERT_TRUE(page.open(QIODevice::ReadOnly));
  const QString html = QString::fromUtf8(page.readAll());
  const char* writeTo = std::getenv("VOLTARO_HELP_PICTURES");

  for (const Example& e : kExamples) {
    SCOPED_TRACE(e.picture);
    clearDrawing();
    e.draw();
    Unit1::redrawNetwork();
    form->calcBtn->click();
    EXPECT_EQ(status(), QStringLiteral("circuit error: ") + e.reason);
    const QImage picture = pictureOfNetwork();
    EXPECT_GT(countColor(picture, TRect(0, 0, picture.width(), picture.height()), 0x0000FF), 0);
    // Saved before the existence check below, so a new example passes in the run that writes its
    // picture into the help folder.
    if (writeTo) {
      EXPECT_TRUE(picture.save(QDir(QString::fromLocal8Bit(writeTo)).filePath(e.picture)));
    }

    EXPECT_TRUE(html.contains(QStringLiteral("src=\"") + e.picture + "\"")) << "picture not shown";
    // Searches the raw HTML, so a reason broken by a tag or a line end is not found.
    EXPECT_TRUE(html.contains(QString::fromLatin1(e.reason))) << "reason not in the page";
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(e.picture))) << "picture missing";
  }
}

}  // namespace
}  // namespace pointertest
