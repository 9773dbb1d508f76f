// The results window: every element's current with its direction and every
// reachable contact's potential, as the last calculation left them.
#pragma once

#include <QWidget>
#include <array>
#include <memory>
#include <string>
#include <vector>

class QImage;

namespace platform {
class TBitmap;
class TPaintBox;
}  // namespace platform

namespace result_unit {

constexpr int RESULT_WIDTH = 782;
// The element table's six columns and the contact table's two, side by side.
constexpr int RESULT_COLUMNS = 8;
using TResultRow = std::array<std::string, RESULT_COLUMNS>;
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

  // The texts as last painted: the headings, and row by row the cells
  // (empty where a row of one table has no counterpart in the other).
  static const char* heading(int column);
  const std::vector<TResultRow>& shownRows() const { return shownRows_; }
  // Where a cell is painted in the table area; row -1 is the headings.
  static QRect cellRect(int row, int column);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  friend void showResults();
  friend void refreshResults();
  void paintTables();
  // The table area as an accessible table of the shown texts.
  void makeTableAccessible();
  void tableChanged();
  platform::TBitmap& table();
  std::unique_ptr<platform::TBitmap> table_;
  std::vector<TResultRow> shownRows_;
};

extern Tresultform* resultform;

// Places, shows and fills the results window.
void showResults();
// Fills the results window again when it is open (the live results), without
// moving it or taking the focus.
void refreshResults();

}  // namespace result_unit
