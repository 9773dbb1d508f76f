/*
 * Checks the rules of the network tables by handing pending elements to registerElement and
 * reading back the global elements, contacts and elementCount. The element's kind and its two
 * contact numbers decide whether it is added, replaces one, deletes one or is refused. The
 * returned status is checked as well, in places with the text shown for it. Because the tables are
 * global and outlive a test, each test starts from clearNetwork, through the fixture or by its own
 * call.
 */
#include <gtest/gtest.h>
#include <utility>

#include "network_unit/network_unit.h"

using namespace network_unit;

namespace {

// Contact 0 means that this end lies on no contact yet; registerElement then takes a free number
// and stores the given coordinates for it.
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

// The ground is reset separately because clearNetwork leaves it as it is.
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
  // The numbers of newly made contacts are written back into the caller's element.
  EXPECT_EQ(p.ctIn, 1);
  EXPECT_EQ(p.ctOut, 2);
  EXPECT_EQ(contacts[2].x, 300);
  EXPECT_EQ(registrationStatusText(rsAdded), "registered element 1");
}

TEST_F(Registration, ReplaceKeepsDirectionAndNumber) {
  add(ekWire, 0, 0, 100, 0);
  // The ends are given as 2, 1 although element 1 runs from 1 to 2: a pair matches in either
  // direction, and the stored direction stays.
  TElement p = pending(ekVoltage, 2, 1, 9.0, "9");
  EXPECT_EQ(registerElement(p, 0, 0, 0, 0), rsReplaced);
  EXPECT_EQ(elements[1].kind, ekVoltage);
  EXPECT_EQ(elements[1].ctIn, 1);
  EXPECT_EQ(elements[1].text.str(), "9");
  EXPECT_EQ(p.ctIn, 2);  // left as it was
}

TEST_F(Registration, DeleteMovesLaterElementsDownAndFreesContacts) {
  // Element n joins contacts 2n-1 and 2n and has the value n. Deleting element 3 therefore brings
  // the value 4.0 into slot 3 and leaves slot 5 empty.
  for (int i = 0; i < 5; ++i) add(ekResistor, 10 * i, 0, 10 * i, 50, i + 1);
  groundContact = 5;  // only element 3 reaches contacts 5 and 6
  TElement p = pending(ekDelete, 6, 5);
  EXPECT_EQ(registerElement(p, 0, 0, 0, 0), rsDeleted);
  // Drops the ground, since the delete has freed contact 5.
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
  // Contacts 2 and 1 are joined by element 1, so this needs no new slot. Contacts 1 and 3 below
  // belong to two different wires, so there is nothing to delete.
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
  // 0 stands for "none free". The element table is still empty here, so the refusal comes from the
  // contacts alone.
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

TEST_F(Registration, ResistorFromExistingContactGetsOneNewContact) {
  add(ekWire, 0, 0, 100, 0);
  add(ekWire, 0, 100, 100, 100);  // contacts 1..4 used
  TElement p = pending(ekResistor, 3, 0, 4700.0, "4K7");
  EXPECT_EQ(registerElement(p, 0, 100, 0, 300), rsAdded);
  EXPECT_EQ(elements[3].ctIn, 3);
  EXPECT_EQ(elements[3].ctOut, 5);
  // Only the new contact is reported back: the end that lay on existing contact 3 reads 0
  // afterwards, while the stored element keeps 3.
  EXPECT_EQ(p.ctIn, 0);
  EXPECT_EQ(p.ctOut, 5);
  EXPECT_EQ(contacts[5].y, 300);
  EXPECT_EQ(registrationStatusText(rsAdded), "registered element 3");
}

TEST_F(Registration, DeletingTheLastElementMovesNothing) {
  add(ekWire, 0, 0, 100, 0);
  add(ekResistor, 0, 100, 100, 100, 5.0);
  TElement d = pending(ekDelete, 4, 3);
  EXPECT_EQ(registerElement(d, 0, 0, 0, 0), rsDeleted);
  EXPECT_EQ(registrationStatusText(rsDeleted), "element deleted");
  EXPECT_EQ(elementCount, 1);
  EXPECT_EQ(elements[1].ctOut, 2);
  // The vacated slot is wiped, value and text included, not merely left beyond elementCount.
  EXPECT_EQ(elements[2].kind, 0);
  EXPECT_EQ(elements[2].value, 0.0);
  EXPECT_EQ(elements[2].text.length, 0);
}

TEST_F(Registration, FreedContactNumberIsHandedOutAgain) {
  TElement a = pending(ekWire, 0, 0);
  registerElement(a, 0, 0, 100, 0);         // contacts 1, 2
  TElement b = pending(ekWire, 1, 0);
  registerElement(b, 0, 0, 0, 100);         // contact 3
  TElement c = pending(ekWire, 3, 0);
  registerElement(c, 0, 100, 100, 100);     // contact 4
  // Contact 2 had only this wire and becomes free; contact 1 stays used through the wire to
  // contact 3. The next new contact is then 2, the lowest free number, with new coordinates.
  TElement d = pending(ekDelete, 2, 1);
  ASSERT_EQ(registerElement(d, 0, 0, 0, 0), rsDeleted);
  EXPECT_FALSE(contacts[2].used);
  EXPECT_TRUE(contacts[1].used);
  TElement e = pending(ekResistor, 4, 0, 1.0, "1");
  registerElement(e, 100, 100, 500, 500);
  EXPECT_EQ(elements[elementCount].ctOut, 2);
  EXPECT_EQ(contacts[2].x, 500);
}

TEST_F(Registration, EraserWhereNoElementIsClearsTheStatus) {
  add(ekWire, 0, 0, 100, 0);
  add(ekWire, 0, 100, 100, 100);
  // Two used contacts that no element joins, one end on no contact, and both ends on none.
  for (auto [in, out] : {std::pair{1, 3}, std::pair{0, 2}, std::pair{0, 0}}) {
    TElement d = pending(ekDelete, static_cast<std::uint8_t>(in), static_cast<std::uint8_t>(out));
    EXPECT_EQ(registerElement(d, 0, 0, 0, 0), rsNothingToDelete);
  }
  EXPECT_EQ(elementCount, 2);
  EXPECT_EQ(registrationStatusText(99), "");
}

TEST_F(Registration, BothEndsOnOneContactStoreNothing) {
  add(ekWire, 0, 0, 100, 0);
  add(ekResistor, 0, 100, 100, 100, 5.0);
  // Covers kinds, ends, values, used marks and the count over the whole tables, unused slots too;
  // labels and coordinates are not compared.
  const auto tablesNow = [] {
    std::string s;
    for (int e = 1; e <= MAX_ELEMENTS; ++e)
      s += std::to_string(elements[e].kind) + ":" + std::to_string(elements[e].ctIn) + "-" +
           std::to_string(elements[e].ctOut) + "=" + std::to_string(elements[e].value) + " ";
    for (int k = 1; k <= MAX_CONTACTS; ++k) s += std::to_string(contacts[k].used);
    return s + " " + std::to_string(elementCount);
  };
  const std::string before = tablesNow();
  for (std::uint8_t kind : {ekWire, ekResistor, ekVoltage}) {
    for (std::uint8_t contact : {1, 2, 4}) {
      SCOPED_TRACE(std::to_string(kind) + " on contact " + std::to_string(contact));
      TElement p = pending(kind, contact, contact, 7.0, "7");
      // The coordinates differ, yet the equal contact numbers decide.
      EXPECT_EQ(registerElement(p, 0, 0, 100, 0), rsSameContact);
      EXPECT_EQ(tablesNow(), before);
      EXPECT_EQ(p.ctIn, contact);  // left as it was
      EXPECT_EQ(p.ctOut, contact);
    }
  }
  EXPECT_EQ(registrationStatusText(rsSameContact), "");
  // The eraser on a single contact reports nothing to delete, not rsSameContact.
  TElement d = pending(ekDelete, 2, 2);
  EXPECT_EQ(registerElement(d, 0, 0, 0, 0), rsNothingToDelete);
  EXPECT_EQ(tablesNow(), before);
}

// Clearing empties elements, contacts and potentials only, so a caller that wants no ground must
// set groundContact to 0 itself.
TEST_F(Registration, ClearingKeepsGroundAndVerdict) {
  add(ekResistor, 0, 0, 100, 0, 5.0);
  groundContact = 2;
  circuitValid = 1;
  potentials[2] = TPotential{1, 3.0};
  clearNetwork();
  EXPECT_EQ(elementCount, 0);
  EXPECT_FALSE(contacts[1].used);
  EXPECT_EQ(potentials[2].known, 0);
  EXPECT_EQ(potentials[2].voltage, 0.0);
  EXPECT_EQ(groundContact, 2);
  EXPECT_EQ(circuitValid, 1);
}

TEST(Tables, FirstFreeContactAndGroundCheck) {
  clearNetwork();
  // Marks are set without any elements: both functions go by the used marks. With 1, 2 and 4 taken
  // the lowest gap is 3; once 3 and 5 are taken too, it is 6.
  for (int k : {1, 2, 4}) contacts[k].used = 1;
  EXPECT_EQ(firstFreeContact(), 3);
  contacts[3].used = contacts[5].used = 1;
  EXPECT_EQ(firstFreeContact(), 6);

  groundContact = 0;
  checkGround();
  EXPECT_EQ(groundContact, 0);
  groundContact = 4;
  checkGround();
  EXPECT_EQ(groundContact, 4);
  contacts[4].used = 0;
  checkGround();
  EXPECT_EQ(groundContact, 0);
}

TEST(Tables, ElementEndsFollowTheDrawingDirection) {
  clearNetwork();
  TElement p = pending(ekResistor, 0, 0, 1.0, "1");
  registerElement(p, 300, 40, 100, 40);  // drawn right to left
  std::int16_t x1, y1, x2, y2;
  // The first point belongs to ctIn and the second to ctOut; they are not sorted from left to
  // right.
  elementEnds(1, x1, y1, x2, y2);
  EXPECT_EQ(x1, 300);
  EXPECT_EQ(x2, 100);
  EXPECT_EQ(y1, 40);
  EXPECT_EQ(y2, 40);
}
