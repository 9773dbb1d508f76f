// The results window: placement, grid, and every cell's text where it must
// stand, compared pixel by pixel with the same text drawn on its own.
#include <QLabel>
#include <QPushButton>
#include <vector>

#include "platform/canvas.h"
#include "platform/paint_box.h"
#include "window_fixture.h"

using namespace guitest;

namespace {

constexpr int RIGHT_EDGES[] = {40, 120, 220, 280, 420, 480, 520, 600, 720};

struct Cell {
  int row;
  int column;  // index into RIGHT_EDGES (6 is the contact table's left edge)
  const char* text;
};

struct ResultsWindow : Windows {
  QImage table;

  void showFor(std::uint8_t ground) {
    buildValidNetwork(ground);
    form->calcBtn->click();
    ASSERT_EQ(status(), "circuit OK, press VALUES button to show currents and voltages");
    form->currentBtn->click();
    table = results->tableImage().convertToFormat(QImage::Format_RGB32);
  }

  // The cell's inside, between its grid lines, must hold exactly the text,
  // drawn regular (bold in the heading row) with its right end 10 pixels
  // left of the column's edge.
  void expectCell(const Cell& c) {
    SCOPED_TRACE(std::string("row ") + std::to_string(c.row) + " column " +
                 std::to_string(c.column) + " \"" + c.text + "\"");
    platform::TBitmap ref(760, 820);
    platform::TCanvas& canvas = ref.canvas();
    canvas.brush.color = platform::WHITE;
    canvas.fillRect(platform::TRect(0, 0, 760, 820));
    canvas.font.name = "arial";
    canvas.font.height = 18;
    canvas.font.style = c.row == 0 ? platform::fsBold : 0;
    canvas.brush.style = platform::TBrushStyle::Clear;
    const int right = RIGHT_EDGES[c.column];
    canvas.textOut(right - canvas.textWidth(c.text) - 10, 20 * c.row, c.text);
    const QImage expected = ref.image().convertToFormat(QImage::Format_RGB32);

    const int left = c.column == 0 ? 0 : (c.column == 7 ? 520 : RIGHT_EDGES[c.column - 1]);
    int ink = 0;
    for (int y = 20 * c.row + 1; y < 20 * c.row + 19; ++y) {
      for (int x = left + 2; x < right - 1; ++x) {
        ASSERT_EQ(bgr(table.pixel(x, y)), bgr(expected.pixel(x, y))) << "at " << x << "," << y;
        ink += bgr(expected.pixel(x, y)) != 0xFFFFFFu;
      }
    }
    if (*c.text) {
      EXPECT_GT(ink, 0);
    }
  }
};

TEST_F(ResultsWindow, ShowsCurrentsInTheirDirectionAndPotentials) {
  // Contact 3 grounded: 1 is at +2 V, 2 at -8 V. The current of 2 mA leaves
  // the source at its + terminal 1 and runs 1 -> 3 -> 2.
  showFor(3);
  const Cell cells[] = {
      {0, 0, "el"},       {0, 1, "type"},     {0, 2, "value"},  {0, 3, "ctIn"},
      {0, 4, "current"},  {0, 5, "ctOut"},    {0, 7, "contact"}, {0, 8, "voltage"},
      {1, 0, "1"},        {1, 1, "voltage"},  {1, 2, "10"},     {1, 3, "2"},
      {1, 4, "2mA"},      {1, 5, "1"},        {2, 0, "2"},      {2, 1, "resistor"},
      {2, 2, "1K"},       {2, 3, "1"},        {2, 4, "2mA"},    {2, 5, "3"},
      {3, 0, "3"},        {3, 1, "resistor"}, {3, 2, "4K"},     {3, 3, "3"},
      {3, 4, "2mA"},      {3, 5, "2"},        {4, 0, ""},       {4, 4, ""},
      {1, 7, "1"},        {1, 8, "2"},        {2, 7, "2"},      {2, 8, "-8"},
      {3, 7, "3"},        {3, 8, "0"},        {4, 7, ""},       {4, 8, ""},
  };
  for (const Cell& c : cells) expectCell(c);
}

TEST_F(ResultsWindow, WireRowsAndUnreachedContacts) {
  buildValidNetwork(2);
  // A wire hanging from contact 3 carries nothing; its far end 4 is at the
  // potential of 3. Contact 5 (end of a lone resistor) has no potential.
  network_unit::TElement e;
  e.kind = network_unit::ekWire;
  e.ctIn = 3;
  network_unit::registerElement(e, 0, 0, 600, 300);
  e = network_unit::TElement{};
  e.kind = network_unit::ekResistor;
  e.value = 1e6;
  e.text.assign("1000K");
  network_unit::registerElement(e, 700, 100, 800, 100);
  form->calcBtn->click();
  ASSERT_EQ(status(), "circuit OK, press VALUES button to show currents and voltages");
  form->currentBtn->click();
  table = results->tableImage().convertToFormat(QImage::Format_RGB32);
  const Cell cells[] = {
      {4, 1, "wire"}, {4, 2, ""},     {4, 3, "4"},    {4, 4, "0A"},  {4, 5, "3"},
      {5, 2, "1000K"}, {1, 8, "10"},  {2, 8, "0"},    {3, 8, "8"},   {4, 7, "4"},
      {4, 8, "8"},    {5, 7, ""},
  };
  for (const Cell& c : cells) expectCell(c);
}

// A value whose "#0.###" text would run across the row (1e304 A has 305
// digits) is shown in exponent form within its column.
TEST_F(ResultsWindow, HugeValuesKeepToTheirColumns) {
  showFor(3);
  network_unit::equations[0][1] = 1e304;
  network_unit::equations[0][2] = -1.23456789012345e300;  // too wide even as 1.2...E300
  network_unit::potentials[1].voltage = -1e300;
  network_unit::potentials[2].voltage = 2.5e20;
  form->currentBtn->click();
  table = results->tableImage().convertToFormat(QImage::Format_RGB32);
  const Cell cells[] = {
      {1, 4, "1E304A"}, {1, 3, "2"},       {1, 5, "1"},  {2, 2, "1K"},  {2, 3, "1"},
      {2, 5, "3"},      {3, 4, "2mA"},     {1, 7, "1"},  {1, 8, "-1E300"},
      {2, 7, "2"},      {2, 8, "2.5E20"},  {3, 7, "3"},  {3, 8, "0"},
  };
  for (const Cell& c : cells) expectCell(c);
  int ink = 0;  // the shortened current of element 2 is there
  for (int x = 282; x < 419; ++x) ink += bgr(table.pixel(x, 50)) != 0xFFFFFFu;
  EXPECT_GT(ink, 0);
}

TEST_F(ResultsWindow, PlacementSizeAndGrid) {
  showFor(2);
  EXPECT_TRUE(results->isVisible());
  EXPECT_EQ(results->windowTitle(), "results");
  // The frame's right edge 20 pixels from the screen's, the first time as
  // every later time.
  for (int shown = 1; shown <= 2; ++shown) {
    const QRect outer = results->frameGeometry();
    EXPECT_GT(outer.width(), 782);
    EXPECT_EQ(outer.right() + 1, 1920 - 20) << "shown " << shown << " times";
    EXPECT_EQ(outer.top(), 20);
    results->hide();
    showFor(2);
  }
  EXPECT_EQ(results->size(), QSize(782, 849));
  EXPECT_EQ(results->minimumSize(), results->maximumSize());
  EXPECT_FALSE(results->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_FALSE(results->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_EQ(results->PaintBox1->geometry(), QRect(8, 16, 760, 820));

  const struct {
    int x, y;
    std::uint32_t color;
  } pixels[] = {
      {100, 19, 0x000000}, {100, 20, 0x000000}, {100, 21, 0xFFFFFF},  // heavy heading line
      {100, 40, 0x808080}, {100, 800, 0x808080}, {100, 801, 0xFFFFFF},
      {39, 510, 0x000000}, {40, 510, 0x000000},  {41, 510, 0xFFFFFF},  // heavy x = 40
      {479, 510, 0x000000}, {480, 510, 0x000000}, {481, 510, 0xFFFFFF},
      {120, 819, 0x808080}, {220, 510, 0x808080}, {280, 510, 0x808080}, {420, 510, 0x808080},
      {500, 510, 0xFFFFFF}, {500, 40, 0xFFFFFF},  // between the tables
      {519, 510, 0x808080}, {520, 510, 0x808080}, {599, 510, 0x808080}, {720, 510, 0x808080},
      {560, 20, 0x808080},  {560, 19, 0x808080},  {560, 40, 0x808080}, {560, 800, 0x808080},
      {740, 40, 0xFFFFFF},  {10, 810, 0xFFFFFF},
  };
  for (const auto& p : pixels)
    EXPECT_EQ(bgr(table.pixel(p.x, p.y)), p.color) << p.x << "," << p.y;

  // The frame round the table area, on the window.
  const QImage window = results->grab().toImage();
  EXPECT_EQ(bgr(window.pixel(6, 14)), 0x000000u);
  EXPECT_EQ(bgr(window.pixel(7, 500)), 0x000000u);
  EXPECT_EQ(bgr(window.pixel(769, 837)), 0x808080u);
  EXPECT_EQ(bgr(window.pixel(500, 836)), 0x808080u);

  // Uncovered again, the window shows the same table.
  EXPECT_EQ(results->PaintBox1->grab().toImage().convertToFormat(QImage::Format_RGB32), table);
  EXPECT_TRUE(window.save(outputPath("results_window.png")));
}

TEST_F(ResultsWindow, ValuesAfterClearShowsHeadingsOnly) {
  showFor(2);
  results->close();
  EXPECT_FALSE(results->isVisible());
  discarding([&] { form->clearBtn->click(); });
  form->currentBtn->click();  // the last calculation still stands
  EXPECT_TRUE(results->isVisible());
  table = results->tableImage().convertToFormat(QImage::Format_RGB32);
  const Cell cells[] = {{0, 0, "el"}, {0, 8, "voltage"}, {1, 0, ""}, {1, 1, ""},
                        {1, 4, ""},   {1, 7, ""},        {1, 8, ""}};
  for (const Cell& c : cells) expectCell(c);
  EXPECT_EQ(bgr(table.pixel(100, 40)), 0x808080u);  // the grid stays
}

}  // namespace
