#include "result_unit/result_unit.h"

#include <QRect>
#include <string>


#include "network_unit/network_unit.h"
#include "platform/bevel.h"
#include "platform/canvas.h"
#include "platform/number_format.h"
#include "platform/paint_box.h"
#include "platform/scale.h"
#include "platform/window_place.h"

namespace result_unit {

Tresultform* resultform = nullptr;

namespace {

constexpr int TABLE_WIDTH = 760;
constexpr int TABLE_HEIGHT = 820;
constexpr int ROW = 20;
constexpr int GAP = 10;  // between a text and its column's right edge

// Right edges of the element columns, the contact table's left edge, then
// the right edges of the contact columns.
constexpr int COLUMN_X[9] = {40, 120, 220, 280, 420, 480, 520, 600, 720};
const char* const ELEMENT_HEADINGS[6] = {"el", "type", "value", "ctIn", "current", "ctOut"};
const char* const CONTACT_HEADINGS[2] = {"contact", "voltage"};

void line(platform::TCanvas& c, int x1, int y1, int x2, int y2) {
  c.moveTo(x1, y1);
  c.lineTo(x2, y2);
}

void rightAligned(platform::TCanvas& c, int rightEdge, int row, const std::string& text) {
  c.textOut(rightEdge - c.textWidth(text) - GAP, ROW * row, text);
}

// Keeps what a cell shows for screen readers, row 1 being the first below
// the headings.
void shown(std::vector<TResultRow>& rows, int row, int column, const std::string& text) {
  if (static_cast<int>(rows.size()) < row) rows.resize(static_cast<std::size_t>(row));
  rows[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column)] = text;
}

const char* kindText(std::uint8_t kind) {
  switch (kind) {
    case network_unit::ekWire: return "wire";
    case network_unit::ekResistor: return "resistor";
    case network_unit::ekVoltage: return "voltage";
    default: return "?";  // only a damaged file brings such a kind
  }
}

// The text leaves the gap on both sides within the column that ends at
// COLUMN_X[column] (and starts at the edge before it).
bool fitsColumn(platform::TCanvas& c, int column, const std::string& text) {
  return c.textWidth(text) <= COLUMN_X[column] - COLUMN_X[column - 1] - 2 * GAP;
}

// A number as "#0.###", or, where that is too wide for its column (a huge
// value runs to hundreds of digits), in exponent form, with fewer
// significant digits only if 15 are still too wide.
std::string fittingNumber(platform::TCanvas& c, int column, double value, const char* unit) {
  std::string text = platform::formatFixed3(value) + unit;
  for (int digits = 15; digits >= 1 && !fitsColumn(c, column, text); --digits)
    text = platform::formatExponent(value, digits) + unit;
  return text;
}

}  // namespace

Tresultform::Tresultform()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint) {
  resultform = this;
  setWindowTitle(QStringLiteral("results"));
  setFixedSize(RESULT_WIDTH, RESULT_HEIGHT);
  // Closing it only hides it; the main window alone ends the program.
  setAttribute(Qt::WA_QuitOnClose, false);
  PaintBox1 = new platform::TPaintBox(this);
  PaintBox1->setGeometry(8, 16, TABLE_WIDTH, TABLE_HEIGHT);
  PaintBox1->onPaint = [this](const QRect& r) {
    platform::TCanvas c(PaintBox1);
    c.copyRect(platform::TRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1), table());
  };
  makeTableAccessible();
}

// The table image is made on first use: most sessions never open the
// results, and the window is hidden until then.
platform::TBitmap& Tresultform::table() {
  if (!table_) {
    table_ = std::make_unique<platform::TBitmap>(TABLE_WIDTH, TABLE_HEIGHT,
                                                 platform::screenScaleOf(*this));
    platform::TCanvas& c = table_->canvas();
    c.brush.color = platform::WHITE;
    c.brush.style = platform::TBrushStyle::Solid;
    c.fillRect(platform::TRect(0, 0, TABLE_WIDTH, TABLE_HEIGHT));
  }
  return *table_;
}

Tresultform::~Tresultform() {
  if (resultform == this) resultform = nullptr;
}

const QImage& Tresultform::tableImage() { return table().image(); }

void Tresultform::paintEvent(QPaintEvent*) { FormPaint(); }

void Tresultform::FormPaint() { platform::drawBevel(PaintBox1); }

void Tresultform::paintTables() {
  using namespace network_unit;
  platform::TCanvas& c = table().canvas();
  c.brush.color = platform::WHITE;
  c.brush.style = platform::TBrushStyle::Solid;
  c.fillRect(platform::TRect(0, 0, TABLE_WIDTH, TABLE_HEIGHT));
  c.font.name = "arial";
  c.font.height = 18;
  c.font.style = platform::fsBold;
  c.font.color = platform::BLACK;

  // Element grid.
  c.pen.style = platform::TPenStyle::Solid;
  c.pen.color = platform::GREY;
  c.pen.width = 1;
  for (int y = ROW; y < TABLE_HEIGHT; y += ROW) line(c, 0, y, COLUMN_X[5], y);
  for (int i : {1, 2, 3, 4}) line(c, COLUMN_X[i], 0, COLUMN_X[i], TABLE_HEIGHT);
  c.pen.width = 2;
  c.pen.color = platform::BLACK;
  line(c, 0, ROW, COLUMN_X[5], ROW);
  for (int i : {0, 5}) line(c, COLUMN_X[i], 0, COLUMN_X[i], TABLE_HEIGHT);

  c.brush.style = platform::TBrushStyle::Clear;
  for (int i = 0; i < 6; ++i) rightAligned(c, COLUMN_X[i], 0, ELEMENT_HEADINGS[i]);

  // One row per element; the contacts are named in the direction of flow.
  c.font.style = 0;
  shownRows_.clear();
  for (int n = 1; n <= elementCount; ++n) {
    const TElement& e = elements[n];
    const double current = equations[0][n];
    const bool forward = current >= 0.0;
    const platform::ScaledCurrent scaled = platform::scaledCurrent(current);
    const std::string cells[6] = {std::to_string(n),
                                  kindText(e.kind),
                                  e.text.str(),
                                  std::to_string(forward ? e.ctOut : e.ctIn),
                                  fittingNumber(c, 4, scaled.magnitude, scaled.unit),
                                  std::to_string(forward ? e.ctIn : e.ctOut)};
    for (int i = 0; i < 6; ++i) {
      rightAligned(c, COLUMN_X[i], n, cells[i]);
      shown(shownRows_, n, i, cells[i]);
    }
  }

  // Contact grid; its heavy lines stay grey.
  c.pen.color = platform::GREY;
  c.pen.width = 1;
  for (int y = ROW; y < TABLE_HEIGHT; y += ROW) line(c, COLUMN_X[6], y, COLUMN_X[8], y);
  c.pen.width = 2;
  line(c, COLUMN_X[6], ROW, COLUMN_X[8], ROW);
  for (int i : {6, 7, 8}) line(c, COLUMN_X[i], 0, COLUMN_X[i], TABLE_HEIGHT);

  c.font.style = platform::fsBold;
  c.brush.style = platform::TBrushStyle::Clear;
  for (int i = 0; i < 2; ++i) rightAligned(c, COLUMN_X[7 + i], 0, CONTACT_HEADINGS[i]);

  // One row per contact with a known potential, without gaps.
  c.font.style = 0;
  int row = 1;
  for (int k = 1; k <= MAX_CONTACTS; ++k) {
    if (!potentials[k].known) continue;
    const std::string number = std::to_string(k);
    const std::string voltage = fittingNumber(c, 8, potentials[k].voltage, "");
    rightAligned(c, COLUMN_X[7], row, number);
    rightAligned(c, COLUMN_X[8], row, voltage);
    shown(shownRows_, row, 6, number);
    shown(shownRows_, row, 7, voltage);
    ++row;
  }
  c.release();
}

const char* Tresultform::heading(int column) {
  return column < 6 ? ELEMENT_HEADINGS[column] : CONTACT_HEADINGS[column - 6];
}

QRect Tresultform::cellRect(int row, int column) {
  // Column i of the nine edges ends at COLUMN_X[i]; the contact table's
  // left edge (COLUMN_X[6]) is not a column of its own.
  const int edge = column < 6 ? column : column + 1;
  const int left = edge == 0 ? 0 : edge == 7 ? COLUMN_X[6] : COLUMN_X[edge - 1];
  return QRect(left, ROW * (row + 1), COLUMN_X[edge] - left, ROW);
}

void showResults() {
  Tresultform* f = resultform;
  // The frame's right edge 20 pixels from the screen's right edge, top at 20.
  platform::placeByFrame(f, [](QWidget* w, const QMargins& frame, const QRect& screen) {
    const int outerWidth = w->width() + frame.left() + frame.right();
    return QPoint(screen.x() + screen.width() - outerWidth - 20, screen.y() + 20);
  });
  f->show();
  f->raise();
  f->activateWindow();
  f->paintTables();
  f->PaintBox1->update();
  f->tableChanged();
}

void refreshResults() {
  Tresultform* f = resultform;
  if (!f || !f->isVisible()) return;
  f->paintTables();
  f->PaintBox1->update();
}

}  // namespace result_unit
