// Labels are single-byte text: each byte is the Latin-1 character of its
// value, which is how the drawing shows it. Documents and tooltips are UTF-8.
#pragma once

#include <string>

namespace network_unit {

inline std::string latin1ToUtf8(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (const char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      out += ch;
    } else {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace network_unit
