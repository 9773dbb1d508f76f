// The results window: every element's current with its direction and every
// reachable contact's potential, as the last calculation left them.
#pragma once

#include <QWidget>
#include <memory>

class QImage;

namespace platform {
class TBitmap;
class TPaintBox;
}  // namespace platform

namespace result_unit {

constexpr int RESULT_WIDTH = 782;
constexpr int RESULT_HEIGHT = 849;

class Tresultform : public QWidget {
 public:
  Tresultform();
  ~Tresultform() override;

  platform::TPaintBox* PaintBox1;  // the table area

  void FormPaint();

  // The table as last painted by showResults; the paint box shows it again
  // whenever it is uncovered.
  const QImage& tableImage();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  friend void showResults();
  friend void refreshResults();
  void paintTables();
  platform::TBitmap& table();
  std::unique_ptr<platform::TBitmap> table_;
};

extern Tresultform* resultform;

// Places, shows and fills the results window.
void showResults();
// Fills the results window again when it is open (the live results), without
// moving it or taking the focus.
void refreshResults();

}  // namespace result_unit
