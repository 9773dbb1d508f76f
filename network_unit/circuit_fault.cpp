// The reason behind a "circuit error".
#include "network_unit/analysis.h"

namespace network_unit {

std::string circuitFaultReason() { return {}; }

}  // namespace network_unit
