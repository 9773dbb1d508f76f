#include "report_unit/report_formats.h"

#include <cmath>

#include "network_unit/label_text.h"
#include "platform/number_format.h"

namespace report_unit {

namespace {

// Characters, not bytes, of UTF-8 text.
std::size_t characters(const std::string& s) {
  std::size_t n = 0;
  for (const char c : s) n += (static_cast<unsigned char>(c) & 0xc0) != 0x80;
  return n;
}

// Left-aligned in a column of at least `width` characters, one space after.
std::string cell(const std::string& s, std::size_t width) {
  const std::size_t n = characters(s);
  return s + std::string(n < width ? width - n : 0, ' ') + ' ';
}

std::string rightCell(const std::string& s, std::size_t width) {
  return std::string(s.size() < width ? width - s.size() : 0, ' ') + s + ' ';
}

void trimLineEnd(std::string& s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  s += '\n';
}

// The widest number the text report's last columns show in "#0.###";
// wider ones (a huge value runs to hundreds of digits) take the exponent
// form, with fewer significant digits only if 15 are still too wide.
constexpr std::size_t NUMBER_WIDTH = 16;

std::string fittingNumber(double value, const char* unit) {
  std::string text = platform::formatFixed3(value) + unit;
  for (int digits = 15; digits >= 1 && text.size() > NUMBER_WIDTH; --digits)
    text = platform::formatExponent(value, digits) + unit;
  return text;
}

std::string fittingCurrent(double current) {
  const platform::ScaledCurrent s = platform::scaledCurrent(current);
  return fittingNumber(s.magnitude, s.unit);
}

// UTF-8 text with JSON's escapes for backslash and every control
// character, so that nothing reaches the output that acts on a terminal or
// breaks a line; in a JSON string also for the quote.
std::string escaped(const std::string& utf8, bool inJson) {
  static const char HEX[] = "0123456789abcdef";
  std::string out;
  for (const char c : utf8) {
    const auto u = static_cast<unsigned char>(c);
    switch (c) {
      case '"': out += inJson ? "\\\"" : "\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        if (u < 0x20 || u == 0x7f)
          out += std::string("\\u00") + HEX[u >> 4] + HEX[u & 15];
        else
          out += c;
    }
  }
  return out;
}

// A label's bytes are Latin-1, as the drawing shows them.
std::string labelText(const std::string& label, bool inJson) {
  return escaped(network_unit::latin1ToUtf8(label), inJson);
}

// The length of the UTF-8 sequence at s[i], or 0 where the bytes are no
// UTF-8 (overlong forms and surrogates included).
std::size_t sequenceLength(const std::string& s, std::size_t i) {
  const auto at = [&s](std::size_t k) { return k < s.size() ? static_cast<unsigned char>(s[k]) : 0u; };
  const unsigned lead = at(i);
  if (lead < 0x80) return 1;
  const std::size_t n = lead >= 0xc2 && lead <= 0xdf ? 2 : lead >= 0xe0 && lead <= 0xef ? 3 : lead >= 0xf0 && lead <= 0xf4 ? 4 : 0;
  if (n == 0) return 0;
  // The second byte's range excludes overlong forms, surrogates and code
  // points beyond U+10FFFF.
  const unsigned second = at(i + 1);
  const unsigned low = lead == 0xe0 ? 0xa0 : lead == 0xf0 ? 0x90 : 0x80;
  const unsigned high = lead == 0xed ? 0x9f : lead == 0xf4 ? 0x8f : 0xbf;
  if (second < low || second > high) return 0;
  for (std::size_t k = 2; k < n; ++k)
    if ((at(i + k) & 0xc0) != 0x80) return 0;
  return n;
}

// Any bytes as a JSON string; bytes that are no UTF-8 become U+FFFD.
std::string jsonString(const std::string& bytes) {
  std::string utf8;
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t n = sequenceLength(bytes, i);
    utf8 += n == 0 ? std::string("\xef\xbf\xbd") : bytes.substr(i, n);
    i += n == 0 ? 1 : n;
  }
  return '"' + escaped(utf8, true) + '"';
}

std::string jsonNumber(double v) {
  if (!std::isfinite(v)) return "null";
  if (v == 0.0 && std::signbit(v)) return "-0.0";
  return exactNumber(v);
}

std::string jsonContact(std::uint8_t contact) { return contact == 0 ? "null" : std::to_string(contact); }

}  // namespace

std::string textReport(const TReport& r) {
  if (!r.valid) {
    if (r.reason == NO_ELEMENTS) return r.reason + "\n";
    return "circuit error" + (r.reason.empty() ? std::string() : ": " + r.reason) + "\n";
  }
  std::string out = "circuit OK\n\n";
  std::string line = rightCell("el", 3) + cell("type", 14) + cell("value", 6) + rightCell("from", 4) +
                     rightCell("to", 4) + cell("current/A", 24) + "current";
  trimLineEnd(line);
  out += line;
  for (const TElementReport& e : r.elements) {
    line = rightCell(std::to_string(e.element), 3) + cell(kindName(e.kind), 14) + cell(labelText(e.label, false), 6) +
           rightCell(std::to_string(e.from), 4) + rightCell(std::to_string(e.to), 4) +
           cell(exactNumber(std::fabs(e.current)), 24) + fittingCurrent(e.current);
    trimLineEnd(line);
    out += line;
  }
  out += "\n";
  line = rightCell("contact", 7) + cell("potential/V", 24) + "potential";
  trimLineEnd(line);
  out += line;
  for (const TContactReport& c : r.contacts) {
    if (!c.known) continue;
    line = rightCell(std::to_string(c.contact), 7) + cell(exactNumber(c.potential), 24) +
           fittingNumber(c.potential, "");
    trimLineEnd(line);
    out += line;
  }
  return out;
}

// Keys in alphabetical order, as JSON tools print them; "file" first.
std::string jsonReport(const TReport& r, const std::string* file) {
  std::string out = "{";
  if (file) out += "\"file\":" + jsonString(*file) + ",";
  out += "\"contacts\":[";
  for (const TContactReport& c : r.contacts) {
    if (&c != &r.contacts.front()) out += ',';
    out += "{\"contact\":" + std::to_string(c.contact) +
           ",\"potential\":" + (c.known ? jsonNumber(c.potential) : "null") + ",\"x\":" + std::to_string(c.x) +
           ",\"y\":" + std::to_string(c.y) + '}';
  }
  out += "],\"elements\":[";
  for (const TElementReport& e : r.elements) {
    if (&e != &r.elements.front()) out += ',';
    out += "{\"ctIn\":" + std::to_string(e.ctIn) + ",\"ctOut\":" + std::to_string(e.ctOut) +
           ",\"current\":" + (r.valid ? jsonNumber(e.current) : "null") + ",\"element\":" + std::to_string(e.element) +
           ",\"from\":" + (r.valid ? jsonContact(e.from) : "null") + ",\"kind\":\"" + kindName(e.kind) +
           "\",\"label\":\"" + labelText(e.label, true) + "\",\"to\":" + (r.valid ? jsonContact(e.to) : "null") +
           ",\"value\":" + jsonNumber(e.value) + '}';
  }
  out += "],\"reason\":" + (r.reason.empty() ? "null" : jsonString(r.reason));
  return out + ",\"valid\":" + (r.valid ? "true" : "false") + "}\n";
}

std::string jsonError(const std::string& file, const std::string& error) {
  return "{\"file\":" + jsonString(file) + ",\"error\":" + jsonString(error) + "}\n";
}

}  // namespace report_unit
