// A copy of every table that loading a file may change, for the tests and the
// reader fuzzer to compare before and after a load. No test framework here.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "network_unit/network_unit.h"

namespace io_test {

struct Tables {
  network_unit::TElement elements[network_unit::MAX_ELEMENTS + 1];
  std::uint8_t elementCount;
  network_unit::TContact contacts[network_unit::MAX_CONTACTS + 1];
  std::uint8_t groundContact;
  network_unit::TPotential potentials[network_unit::MAX_CONTACTS + 1];

  static Tables capture() {
    namespace nu = network_unit;
    Tables t;
    std::copy(std::begin(nu::elements), std::end(nu::elements), t.elements);
    t.elementCount = nu::elementCount;
    std::copy(std::begin(nu::contacts), std::end(nu::contacts), t.contacts);
    t.groundContact = nu::groundContact;
    std::copy(std::begin(nu::potentials), std::end(nu::potentials), t.potentials);
    return t;
  }
};

}  // namespace io_test
