// Test main for the window tests: a real QApplication on the offscreen
// platform, with a full-HD screen so the 1154 x 862 main window fits.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QStandardPaths>
#include <QDir>
#include <QScreen>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  const bool offscreen = !std::getenv("QT_QPA_PLATFORM") ||
                         std::string(std::getenv("QT_QPA_PLATFORM")) == "offscreen";
  if (offscreen) {
    const QString config = QDir::temp().filePath("voltaro-offscreen.json");
    QFile f(config);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      f.write(R"({"screens":[{"name":"test","x":0,"y":0,"width":1920,"height":1080,)"
              R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})");
      f.close();
    }
    const std::string value = "offscreen:configfile=" + config.toStdString();
    setenv("QT_QPA_PLATFORM", value.c_str(), 1);
  }
  ::testing::InitGoogleTest(&argc, argv);
  // Settings the tests change (the live results box) stay out of the
  // user's own.
  QStandardPaths::setTestModeEnabled(true);
  QApplication app(argc, argv);
  // The window tests' positions are worked out for this screen: on another
  // one (a configuration file not read) they would fail for the wrong reason.
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (offscreen && (!screen || screen->geometry() != QRect(0, 0, 1920, 1080))) {
    std::fprintf(stderr, "the offscreen test screen is not 1920 x 1080\n");
    return 1;
  }
  return RUN_ALL_TESTS();
}
