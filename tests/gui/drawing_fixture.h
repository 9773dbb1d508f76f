// A fixture with the drawing layers at the drawing area's size, an empty
// network, and a white bitmap as the symbols' target.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Unit1/layers.h"
#include "network_unit/network_unit.h"
#include "platform/canvas.h"

constexpr int AREA_W = 1001;
constexpr int AREA_H = 761;

class Drawing : public ::testing::Test {
 protected:
  void SetUp() override {
    Unit1::createBitmaps(AREA_W, AREA_H, 100);
    network_unit::clearNetwork();
    network_unit::groundContact = 0;
    blank = std::make_unique<platform::TBitmap>(AREA_W, AREA_H);
    Unit1::targetBitmap = blank.get();
  }
  void TearDown() override {
    Unit1::setShowHandler(nullptr);
    Unit1::freeBitmaps();
    network_unit::clearNetwork();
    network_unit::groundContact = 0;
  }

  // A white picture to draw the expected figure on with the canvas.
  static std::unique_ptr<platform::TBitmap> reference() {
    return std::make_unique<platform::TBitmap>(AREA_W, AREA_H);
  }

  static std::uint8_t contact(int x, int y) {
    const std::uint8_t c = network_unit::firstFreeContact();
    network_unit::contacts[c] = {1, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
    return c;
  }

  // Appends an element from (x1, y1) to (x2, y2) with new contacts at both
  // ends (or the contacts already lying there).
  static std::uint8_t element(std::uint8_t kind, int x1, int y1, int x2, int y2,
                              const std::string& text = "") {
    network_unit::TElement& e = network_unit::elements[++network_unit::elementCount];
    e.kind = kind;
    e.ctIn = at(x1, y1);
    e.ctOut = at(x2, y2);
    e.text.assign(text);
    return network_unit::elementCount;
  }

  static std::uint8_t at(int x, int y) {
    for (int c = 1; c <= network_unit::MAX_CONTACTS; ++c)
      if (network_unit::contacts[c].used && network_unit::contacts[c].x == x &&
          network_unit::contacts[c].y == y)
        return static_cast<std::uint8_t>(c);
    return contact(x, y);
  }

  std::unique_ptr<platform::TBitmap> blank;
};
