// Writes the hand-made network files of the fuzz corpus (fuzz/corpus) into
// the folder given: a few ordinary networks, and files the reader accepts
// that the analysis, the reports and the picture must cope with.
#include <cstdio>
#include <limits>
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

// The ground on a contact that no element uses and that is not stored.
void groundOnFreeContact() {
  loop();
  groundContact = 42;
}

// Negative zero as a resistance and as a source's voltage.
void negativeZero() {
  clearNetwork();
  add(ekVoltage, 1, 2, -0.0, "-0", 100, 100, 100, 300);
  add(ekResistor, 2, 3, -0.0, "-0", 100, 300, 400, 300);
  add(ekResistor, 3, 1, 1000.0, "1K", 400, 300, 100, 100);
  groundContact = 1;
}

// Values near the largest double: currents and potentials overflow.
void nearTheLargest() {
  clearNetwork();
  const double big = std::numeric_limits<double>::max();
  add(ekVoltage, 1, 2, big, "1E308", 100, 100, 100, 300);
  add(ekResistor, 2, 3, 1e-300, "1E-300", 100, 300, 400, 300);
  add(ekVoltage, 3, 4, big, "1E308", 400, 300, 400, 100);
  add(ekResistor, 4, 1, std::numeric_limits<double>::denorm_min(), "tiny", 400, 100, 100, 100);
  groundContact = 2;
}

// Elements on the same two contacts: sources in parallel, a resistor in
// parallel with a wire, two equal resistors.
void parallel() {
  clearNetwork();
  add(ekVoltage, 1, 2, 5.0, "5", 100, 100, 100, 300);
  add(ekVoltage, 1, 2, 9.0, "9", 100, 100, 100, 300);
  add(ekResistor, 2, 3, 100.0, "100", 100, 300, 400, 300);
  add(ekWire, 2, 3, 0.0, "", 100, 300, 400, 300);
  add(ekResistor, 3, 1, 470.0, "470", 400, 300, 100, 100);
  add(ekResistor, 1, 3, 470.0, "470", 100, 100, 400, 300);
  groundContact = 3;
}

// The contact numbers at both ends of their range, on the drawing's edges.
void extremes() {
  clearNetwork();
  add(ekResistor, 1, 60, 1.0, "1", 0, 0, 1000, 760);
  add(ekVoltage, 60, 1, 1.0, "1", 1000, 760, 0, 0);
  groundContact = 60;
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
      {"ground-on-free-contact", groundOnFreeContact},
      {"negative-zero", negativeZero},
      {"near-the-largest", nearTheLargest},
      {"parallel", parallel},
      {"extremes", extremes},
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
