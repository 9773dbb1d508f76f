#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

// The window tests rely on a screen large enough for the main window.
TEST(Screen, IsFullHd) {
  QScreen* s = QGuiApplication::primaryScreen();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->geometry().width(), 1920);
  EXPECT_EQ(s->geometry().height(), 1080);
}
