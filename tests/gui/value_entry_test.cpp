// The palette, the ground cell and the value boxes: tool choice, the key
// filters and the value conversions, also under a German locale.
#include <QLabel>
#include <QLineEdit>
#include <QCheckBox>
#include <QPushButton>
#include <clocale>
#include <cstdio>
#include <string>

#include "platform/number_format.h"
#include "platform/paint_box.h"
#include "window_fixture.h"

using namespace guitest;
using namespace Unit1;

namespace {

struct Palette : Windows {
  void SetUp() override {
    Windows::SetUp();
    form->editBtn->click();
    ASSERT_EQ(editMode, 3);
  }
  // The colour of a palette pixel as now painted.
  static std::uint32_t pixel(QWidget* box, int x, int y) {
    return bgr(box->grab().toImage().pixel(x, y));
  }
};

TEST_F(Palette, ClickChoosesTheToolOfItsCellAndMovesTheFocus) {
  const struct {
    int y;
    std::uint8_t tool;
    QLineEdit* focus;
  } cases[] = {{149, 3, form->Redit}, {150, 4, form->Eedit}, {0, 1, form->Eedit},
               {99, 2, form->Eedit},  {100, 3, form->Redit}, {199, 4, form->Eedit}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.y);
    press(form->PaintBox2, 50, c.y);
    EXPECT_EQ(selectedTool, c.tool);
    EXPECT_EQ(form->focusWidget(), c.focus);  // eraser and wire leave it
  }
  // Clicking the chosen cell again keeps it chosen.
  press(form->PaintBox2, 50, 199);
  EXPECT_EQ(selectedTool, 4);
}

// The box the palette gives the focus to has all its text selected, so what
// the user types next replaces the old value instead of adding to it.
TEST_F(Palette, TypingAfterACellClickReplacesTheBoxText) {
  const struct {
    int y;
    QLineEdit* box;
    const char* before;
    const char* keys;
  } cases[] = {{120, form->Redit, "4K7", "1K"},
               {170, form->Eedit, "12", "5"},
               {170, form->Eedit, "1.5", "9"},  // the box had the focus already
               {120, form->Redit, "100", "2.2"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    c.box->setText(c.before);
    press(form->PaintBox2, 50, c.y);
    ASSERT_EQ(form->focusWidget(), c.box);
    EXPECT_EQ(c.box->selectedText(), c.before);
    typeText(c.box, c.keys);
    EXPECT_EQ(c.box->text(), c.keys);
  }
}

TEST_F(Palette, OnlyTheChosenCellHasTheVioletFrame) {
  constexpr std::uint32_t VIOLET = 0xFF0080;
  press(form->PaintBox2, 50, 120);
  for (auto [x, y] : {std::pair{0, 100}, {2, 102}, {99, 149}, {97, 147}, {50, 100}, {0, 125}})
    EXPECT_EQ(pixel(form->PaintBox2, x, y), VIOLET) << x << "," << y;
  EXPECT_NE(pixel(form->PaintBox2, 3, 103), VIOLET);
  EXPECT_EQ(pixel(form->PaintBox2, 0, 99), 0xFFFFFFu);
  EXPECT_EQ(pixel(form->PaintBox2, 0, 150), 0xFFFFFFu);
  EXPECT_EQ(pixel(form->PaintBox3, 0, 0), 0xFFFFFFu);

  // The ground cell takes the frame from the component cell.
  press(form->PaintBox3, 50, 25);
  EXPECT_TRUE(groundToolSelected);
  EXPECT_EQ(selectedTool, 0);
  EXPECT_EQ(pixel(form->PaintBox3, 0, 0), VIOLET);
  EXPECT_EQ(pixel(form->PaintBox3, 99, 49), VIOLET);
  EXPECT_EQ(pixel(form->PaintBox2, 0, 100), 0xFFFFFFu);

  // A component cell takes it back.
  press(form->PaintBox2, 50, 10);
  EXPECT_FALSE(groundToolSelected);
  EXPECT_EQ(selectedTool, 1);
  EXPECT_EQ(pixel(form->PaintBox3, 0, 0), 0xFFFFFFu);
  EXPECT_EQ(pixel(form->PaintBox2, 0, 0), VIOLET);
}

TEST_F(Palette, SecondClickOnGroundSwitchesItOff) {
  press(form->PaintBox3, 10, 10);
  EXPECT_TRUE(groundToolSelected);
  press(form->PaintBox3, 10, 10);
  EXPECT_FALSE(groundToolSelected);
  EXPECT_EQ(selectedTool, 0);
  clearPaletteSelection();  // with nothing chosen: nothing happens
  EXPECT_FALSE(groundToolSelected);
  EXPECT_EQ(selectedTool, 0);
}

TEST_F(Palette, ClicksOutsideEditModeOnlyAskForIt) {
  form->editBtn->click();  // editing off
  ASSERT_EQ(editMode, 0);
  form->Redit->setFocus();
  for (platform::TPaintBox* box : {form->PaintBox2, form->PaintBox3}) {
    form->msglabel->clear();
    press(box, 50, 160, Qt::RightButton);
    EXPECT_EQ(status(), "EDIT selection required");
  }
  EXPECT_EQ(selectedTool, 0);
  EXPECT_FALSE(groundToolSelected);
  EXPECT_EQ(form->focusWidget(), form->Redit);
}

struct KeyFilter : Windows {
  // Types into a box that holds `before` and returns what it holds after.
  QString typed(QLineEdit* box, const QString& before, const QString& keys) {
    box->setText(before);
    box->setFocus();
    typeText(box, keys);
    return box->text();
  }
};

TEST_F(KeyFilter, ResistorBoxTakesDigitsAndOneDecimalMark) {
  const struct {
    const char* before;
    const char* keys;
    const char* after;
  } cases[] = {
      {"", "4k7", "4K7"},        {"4.7", "K", "4.7"},      {"4K", ".", "4K"},
      {"4K", "7", "4K7"},        {"12", "\b", "1"},        {"1", "-+e ,xK", "1K"},
      {"", "..", "."},           {"", "KK", "K"},          {"123456", "7", "123456"},
      {"", "10K\b\b5", "15"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(typed(form->Redit, c.before, c.keys), c.after) << c.before << " + " << c.keys;
}

TEST_F(KeyFilter, VoltageBoxTakesDigitsAndOnePoint) {
  const struct {
    const char* before;
    const char* keys;
    const char* after;
  } cases[] = {
      {"", "-5", "5"},   {"1", "Kk", "1"}, {"1.5", ".", "1.5"}, {"1", ".", "1."},
      {"12", "\b", "1"}, {"", "12.5e", "12.5"}, {"", "\r\x1b", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(typed(form->Eedit, c.before, c.keys), c.after) << c.before << " + " << c.keys;
}

TEST_F(KeyFilter, OtherControlsGetEveryCharacter) {
  form->cccheck->setFocus();
  for (char16_t c : {u'x', u'k', u'-', u' '}) {
    char16_t key = c;
    form->FormKeyPress(key);
    EXPECT_EQ(key, c);
  }
  // Space still ticks the focused check box.
  typeChar(form->cccheck, u' ');
  EXPECT_TRUE(form->cccheck->isChecked());
}

// Value texts as they may stand in the boxes, pasted ones included.
struct ValueCase {
  const char* text;
  bool ok;
  double value;
};

const ValueCase RESISTOR_CASES[] = {
    {"4K7", true, 4700},   {"10K", true, 10000}, {"K", true, 0},      {"0", true, 0},
    {"2.2", true, 2.2},    {"10.", true, 10},    {".", true, 0},      {"K5", true, 500},
    {" 1e3 ", true, 1000}, {"", false, 0},       {"abc", false, 0},   {"4,7", false, 0},
    {"1.2.3", false, 0},   {"-5", false, 0},     {"-5K", false, 0},   {"1e999", false, 0},
    {"inf", false, 0},     {"nan", false, 0},    {"0x10", false, 0},  {"4K7K", false, 0},
};

const ValueCase VOLTAGE_CASES[] = {
    {"12", true, 12},   {"1.5", true, 1.5},   {"10.", true, 10},  {".", true, 0},
    {"-5", true, -5},   {"+5", true, 5},      {"-.5", true, -0.5}, {"2e-3", true, 0.002},
    {"", false, 0},     {"abc", false, 0},    {"K", false, 0},    {"4K7", false, 0},
    {"1e999", false, 0}, {"-1e999", false, 0}, {"1,5", false, 0}, {"e5", false, 0},
};

void checkResistorCases(Unit1::TForm1* form) {
  for (const ValueCase& c : RESISTOR_CASES) {
    SCOPED_TRACE(c.text);
    resistorValue = 123.0;
    resistorValueOk = !c.ok;
    form->Redit->setText(QString::fromLatin1(c.text));  // as if pasted
    parseResistorValue();
    EXPECT_EQ(resistorValueOk, c.ok);
    // A refused text leaves the previous number in place.
    EXPECT_DOUBLE_EQ(resistorValue, c.ok ? c.value : 123.0);
  }
}

void checkVoltageCases(Unit1::TForm1* form) {
  for (const ValueCase& c : VOLTAGE_CASES) {
    SCOPED_TRACE(c.text);
    voltageValue = 123.0;
    voltageValueOk = !c.ok;
    form->Eedit->setText(QString::fromLatin1(c.text));
    parseVoltageValue();
    EXPECT_EQ(voltageValueOk, c.ok);
    EXPECT_DOUBLE_EQ(voltageValue, c.ok ? c.value : 123.0);
  }
}

TEST_F(KeyFilter, ValueTextsConvertWithThePointAsDecimalMark) {
  checkResistorCases(form.get());
  checkVoltageCases(form.get());
}

// Number texts whatever the user's locale: under German conventions the C
// library writes and reads "4,7", the program still "4.7".
struct GermanLocale : Windows {
  std::string saved;
  void SetUp() override {
    Windows::SetUp();  // the window is made first: it sets its own number format
    saved = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr)
        << "the de_DE.UTF-8 locale is missing: run scripts/setup.sh test";
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.1f", 4.7);
    ASSERT_STREQ(buf, "4,7") << "the German locale did not take effect";
  }
  void TearDown() override {
    std::setlocale(LC_ALL, saved.c_str());
    Windows::TearDown();
  }
};

TEST_F(GermanLocale, ValueTextsStillUseThePoint) {
  checkResistorCases(form.get());
  checkVoltageCases(form.get());
  EXPECT_EQ(platform::formatFixed3(3.3333333), "3.333");
  EXPECT_EQ(platform::formatGeneral15(1.0 / 3.0), "0.333333333333333");
}

TEST_F(GermanLocale, TheWindowSetsThePointForTheWholeProgram) {
  results.reset();
  debug.reset();
  form.reset();
  form = std::make_unique<Unit1::TForm1>();
  char buf[16];
  std::snprintf(buf, sizeof buf, "%.1f", 4.7);
  EXPECT_STREQ(buf, "4.7");
}

}  // namespace
