// Writes a few valid network files into the folder given, as seeds for the
// reader's fuzzing.
#include <cstdio>
#include <string>

#include "io_unit/io_unit.h"
#include "network_unit/network_unit.h"

using namespace network_unit;

namespace {

void add(std::uint8_t kind, std::uint8_t in, std::uint8_t out, double value,
         const char* label, std::int16_t x, std::int16_t y, std::int16_t x2,
         std::int16_t y2) {
  TElement& e = elements[++elementCount];
  e = TElement{kind, in, out, value, {}};
  e.text.assign(label);
  contacts[in] = TContact{1, x, y};
  contacts[out] = TContact{1, x2, y2};
}

void loop() {
  clearNetwork();
  add(ekVoltage, 1, 2, 10.0, "10", 100, 100, 100, 300);
  add(ekResistor, 2, 3, 4700.0, "4K7", 100, 300, 400, 300);
  add(ekResistor, 3, 1, 0.5, "0.5", 400, 300, 100, 100);
  add(ekWire, 3, 4, 0.0, "", 400, 300, 400, 500);
  groundContact = 2;
}

void full() {
  clearNetwork();
  for (int k = 1; k <= MAX_ELEMENTS; ++k) {
    const auto y = static_cast<std::int16_t>(10 + 24 * k);
    add(static_cast<std::uint8_t>(ekWire + k % 3), static_cast<std::uint8_t>(2 * k - 1),
        static_cast<std::uint8_t>(2 * k), k * 1.25, "ABCDEF", 10, y, 991, y);
  }
  groundContact = 60;
}

void holes() {
  clearNetwork();
  add(ekResistor, 7, 59, 1e-9, "1n", 10, 10, 991, 751);
  groundContact = 59;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: reader_fuzz_seeds <folder>\n");
    return 2;
  }
  const std::string folder = argv[1];
  const std::pair<const char*, void (*)()> seeds[] = {
      {"empty", [] { clearNetwork(); groundContact = 0; }},
      {"loop", loop},
      {"full", full},
      {"holes", holes},
  };
  for (const auto& [name, build] : seeds) {
    build();
    const std::string status = io_unit::saveNetworkTo(folder + "/" + name);
    if (status != std::string("saved: ") + name) {
      std::fprintf(stderr, "%s: %s\n", name, status.c_str());
      return 1;
    }
  }
  return 0;
}
