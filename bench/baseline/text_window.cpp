// The second start-up baseline: the minimal window of minimal_window.cpp
// with one line of text in it, so that it loads fonts as a real program
// does. Voltaro's start-up is reported against both.
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle("Baseline text");
  window.setFixedSize(1154, 862);
  QLabel line("welcome at the baseline", &window);
  QFont font("Arial");
  font.setPixelSize(16);
  line.setFont(font);
  line.move(16, 824);
  window.show();
  return app.exec();
}
