// Writes a class's worth of network files for bench/batch.sh: generated
// networks a user could draw (up to 30 elements), grounded and valid, so
// that both programs have the same work to do for every file.
// Usage: batch_networks FOLDER COUNT
#include <cstdio>
#include <cstdlib>
#include <string>

#include "io_unit/io_unit.h"
#include "network_unit/network_unit.h"
#include "report_unit/report.h"
#include "verify/network_generator.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: batch_networks FOLDER COUNT\n");
    return 2;
  }
  const std::string folder = argv[1];
  const int count = std::atoi(argv[2]);
  int written = 0;
  for (std::uint64_t seed = 1; written < count; ++seed) {
    const verify::Network net = verify::randomNetwork(seed, network_unit::MAX_ELEMENTS);
    if (net.ground < 0 || !verify::drawNetwork(net)) continue;
    if (!report_unit::calculate() || network_unit::circuitValid == 0) continue;
    char name[32];
    std::snprintf(name, sizeof name, "/net%03d.vlt", written);
    if (io_unit::saveNetworkTo(folder + name).rfind("saved", 0) != 0) {
      std::fprintf(stderr, "batch_networks: cannot write %s%s\n", folder.c_str(), name);
      return 1;
    }
    ++written;
  }
  return 0;
}
