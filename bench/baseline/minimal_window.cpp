// The start-up baseline: the smallest Qt 6 program that shows one empty
// window of the main window's size. Voltaro's start-up and memory are
// reported against it.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle("Baseline");
  window.setFixedSize(1154, 862);
  window.show();
  return app.exec();
}
