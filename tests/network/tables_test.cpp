#include <gtest/gtest.h>

#include "network_unit/network_unit.h"

using namespace network_unit;

namespace {

TElement pending(std::uint8_t kind, std::uint8_t in, std::uint8_t out,
                 double value = 0.0, const std::string& text = "") {
  TElement e;
  e.kind = kind;
  e.ctIn = in;
  e.ctOut = out;
  e.value = value;
  e.text.assign(text);
  return e;
}

struct Registration : ::testing::Test {
  void SetUp() override {
    clearNetwork();
    groundContact = 0;
  }
  // Registers a fresh element between two new contacts.
  std::uint8_t add(std::uint8_t kind, std::int16_t x1, std::int16_t y1,
                   std::int16_t x2, std::int16_t y2, double v = 1.0) {
    TElement p = pending(kind, 0, 0, v, "1");
    return registerElement(p, x1, y1, x2, y2);
  }
};

}  // namespace

TEST_F(Registration, FirstWireMakesTwoContacts) {
  TElement p = pending(ekWire, 0, 0);
  EXPECT_EQ(registerElement(p, 100, 200, 300, 200), rsAdded);
  EXPECT_EQ(elementCount, 1);
  EXPECT_EQ(elements[1].ctIn, 1);
  EXPECT_EQ(elements[1].ctOut, 2);
  EXPECT_EQ(p.ctIn, 1);
  EXPECT_EQ(p.ctOut, 2);
  EXPECT_EQ(contacts[2].x, 300);
  EXPECT_EQ(registrationStatusText(rsAdded), "registered element 1");
}

TEST_F(Registration, ReplaceKeepsDirectionAndNumber) {
  add(ekWire, 0, 0, 100, 0);
  TElement p = pending(ekVoltage, 2, 1, 9.0, "9");
  EXPECT_EQ(registerElement(p, 0, 0, 0, 0), rsReplaced);
  EXPECT_EQ(elements[1].kind, ekVoltage);
  EXPECT_EQ(elements[1].ctIn, 1);
  EXPECT_EQ(elements[1].text.str(), "9");
  EXPECT_EQ(p.ctIn, 2);  // left as it was
}

TEST_F(Registration, DeleteMovesLaterElementsDownAndFreesContacts) {
  for (int i = 0; i < 5; ++i) add(ekResistor, 10 * i, 0, 10 * i, 50, i + 1);
  groundContact = 5;  // only element 3 reaches contacts 5 and 6
  TElement p = pending(ekDelete, 6, 5);
  EXPECT_EQ(registerElement(p, 0, 0, 0, 0), rsDeleted);
  checkGround();
  EXPECT_EQ(elementCount, 4);
  EXPECT_EQ(elements[3].value, 4.0);
  EXPECT_EQ(elements[5].kind, 0);
  EXPECT_FALSE(contacts[5].used);
  EXPECT_EQ(groundContact, 0);
  EXPECT_EQ(firstFreeContact(), 5);
}

TEST_F(Registration, FullTableStillReplacesAndDeletes) {
  for (int i = 0; i < MAX_ELEMENTS; ++i) add(ekWire, i, 0, i, 100);
  EXPECT_EQ(add(ekWire, 500, 500, 600, 600), rsTableFull);
  EXPECT_EQ(elementCount, MAX_ELEMENTS);
  TElement r = pending(ekResistor, 2, 1, 5.0, "5");
  EXPECT_EQ(registerElement(r, 0, 0, 0, 0), rsReplaced);
  TElement d = pending(ekDelete, 1, 3);
  EXPECT_EQ(registerElement(d, 0, 0, 0, 0), rsNothingToDelete);
  EXPECT_EQ(registrationStatusText(rsNothingToDelete), "");
  EXPECT_EQ(registrationStatusText(rsTableFull), "element maximum reached");
}

TEST_F(Registration, NoFreeContactIsRefusedAsFullTable) {
  // Only a damaged file can mark every contact used.
  for (int k = 1; k <= MAX_CONTACTS; ++k) contacts[k].used = 1;
  EXPECT_EQ(firstFreeContact(), 0);
  EXPECT_EQ(add(ekWire, 0, 0, 100, 0), rsTableFull);
  EXPECT_EQ(elementCount, 0);
}

TEST_F(Registration, TextIsCutToSixCharacters) {
  TElement p = pending(ekResistor, 0, 0, 1.0);
  p.text.assign("1234567");
  registerElement(p, 0, 0, 50, 0);
  EXPECT_EQ(elements[1].text.str(), "123456");
}
