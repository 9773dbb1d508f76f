// Prints a saved network file as text, through our own reader, so that the
// end-to-end test can compare what the program wrote with what was drawn.
// Usage: network_dump <file>. Exit code 2 when the file does not load.
#include <cstdio>

#include "io_unit/file_access.h"
#include "io_unit/file_record.h"
#include "network_unit/network_unit.h"

int main(int argc, char** argv) {
  using namespace network_unit;
  if (argc != 2) {
    std::fprintf(stderr, "usage: network_dump <file>\n");
    return 2;
  }
  std::uint8_t bytes[io_unit::RECORD_BYTES];
  if (!io_unit::readRecordFile(argv[1], bytes)) {
    std::fprintf(stderr, "network_dump: cannot read 1000 bytes from %s\n", argv[1]);
    return 2;
  }
  io_unit::recordFromBytes(bytes);
  if (!io_unit::signatureMatches() || !io_unit::recordFitsTables()) {
    std::fprintf(stderr, "network_dump: %s is no network file\n", argv[1]);
    return 2;
  }
  io_unit::decodeRecord();

  std::printf("version %c%c%c%c\n", io_unit::recordByte(20), io_unit::recordByte(21),
              io_unit::recordByte(22), io_unit::recordByte(23));
  std::printf("ground %d\n", groundContact);
  for (int k = 1; k <= MAX_CONTACTS; ++k)
    if (contacts[k].used) std::printf("contact %d at %d %d\n", k, contacts[k].x, contacts[k].y);
  for (int e = 1; e <= elementCount; ++e) {
    const TElement& el = elements[e];
    std::printf("element %d kind %d ctIn %d ctOut %d value %.17g text \"%s\"\n", e, el.kind,
                el.ctIn, el.ctOut, el.value, el.text.str().c_str());
  }
  return 0;
}
