// The windows carry the program's icon (task bars and window switchers show
// it): the icon theme's "voltaro" where the program is installed, else the
// pictures built into the program.
#include <QIcon>
#include <QTemporaryDir>

#include "window_fixture.h"

using namespace guitest;

namespace {

struct ProgramIcon : Windows {
  QStringList searchPaths = QIcon::themeSearchPaths();
  QString themeName = QIcon::themeName();
  void TearDown() override {
    Windows::TearDown();
    QIcon::setThemeSearchPaths(searchPaths);
    QIcon::setThemeName(themeName);
  }
  QImage shown(QWidget* w) const {
    return w->windowIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
  }
};

TEST_F(ProgramIcon, FromTheIconThemeElseBuiltIn) {
  const char* source = std::getenv("VOLTARO_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  const QImage builtIn = QImage(QString::fromLocal8Bit(source) + "/desktop/voltaro-32.png")
                             .convertToFormat(QImage::Format_ARGB32_Premultiplied);
  ASSERT_FALSE(builtIn.isNull());
  // No theme here has it. The icon is set once the program runs its events.
  QApplication::processEvents();
  for (QWidget* w : {static_cast<QWidget*>(form.get()), static_cast<QWidget*>(debug.get()),
                     static_cast<QWidget*>(results.get())})
    EXPECT_TRUE(shown(w) == builtIn) << w->windowIcon().availableSizes().size() << " sizes";

  // An installed theme's icon comes first.
  QTemporaryDir themes;
  ASSERT_TRUE(themes.isValid());
  ASSERT_TRUE(QDir(themes.path()).mkpath("test/32x32/apps"));
  writeFile(themes.filePath("test/index.theme"),
            "[Icon Theme]\nName=test\nDirectories=32x32/apps\n\n"
            "[32x32/apps]\nSize=32\nType=Fixed\n");
  QImage red(32, 32, QImage::Format_ARGB32_Premultiplied);
  red.fill(Qt::red);
  ASSERT_TRUE(red.save(themes.filePath("test/32x32/apps/voltaro.png")));
  QIcon::setThemeSearchPaths({themes.path()});
  QIcon::setThemeName("test");
  Windows::TearDown();
  Windows::SetUp();
  QApplication::processEvents();
  EXPECT_TRUE(shown(form.get()) == red);
}

}  // namespace
