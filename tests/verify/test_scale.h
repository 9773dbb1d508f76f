// How many generated networks a run checks. A sanitizer (Debug) build runs
// a fraction; VOLTARO_VERIFY_SCALE multiplies the counts (e.g. 10 for a
// long soak, 0.1 for a quick look).
#pragma once

#include <algorithm>
#include <cstdlib>

namespace verify {

inline int scaled(int releaseCount) {
#ifdef NDEBUG
  double factor = 1.0;
#else
  double factor = 0.1;
#endif
  if (const char* s = std::getenv("VOLTARO_VERIFY_SCALE")) factor *= std::atof(s);
  return std::max(1, static_cast<int>(releaseCount * factor));
}

}  // namespace verify
