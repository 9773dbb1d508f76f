/*
 * Turns the global element table into netlist text in two passes. The first writes a comment and a
 * device line per element and joins its two contacts into one part. The second walks the contacts
 * in rising order and ties parts without the ground to node 0. It reads only the tables, so no
 * calculation has to run first.
 */
#include "report_unit/netlist.h"

#include <numeric>
#include <vector>

#include "network_unit/network_unit.h"
#include "report_unit/report.h"

namespace report_unit {

namespace nu = network_unit;

namespace {

// Also true for a kind that is none of the three known ones, the same fallback as the "VW" name in
// spiceName().
bool isZeroVoltSource(const nu::TElement& el) {
  return el.kind != nu::ekVoltage && !(el.kind == nu::ekResistor && el.value != 0.0);
}

// A comment line ends at a line break; a label from a damaged file could
// otherwise start a line of its own.
std::string printable(const std::string& s) {
  std::string out;
  for (char c : s) {
    // Where char is signed, a Latin-1 byte such as 0xe9 would be negative and pass for a control
    // character.
    const auto u = static_cast<unsigned char>(c);
    out += u < 0x20 || u == 0x7f ? '?' : c;
  }
  return out;
}

// The joined parts of the network: contacts linked by an element share a
// root.
class Parts {
 public:
  // One entry more than there are contacts, so a contact number is its own index; each starts as
  // its own root.
  Parts() : root_(nu::MAX_CONTACTS + 1) { std::iota(root_.begin(), root_.end(), 0); }
  int find(int c) {
    while (root_[static_cast<std::size_t>(c)] != c) c = root_[static_cast<std::size_t>(c)];
    return c;
  }
  // join(1, 2) then join(2, 3) sets root_[1] = 2 and root_[2] = 3, so find(1) gives 3.
  void join(int a, int b) { root_[static_cast<std::size_t>(find(a))] = find(b); }

 private:
  std::vector<int> root_;
};

}  // namespace

std::string spiceName(int element) {
  const nu::TElement& el = nu::elements[element];
  const std::string n = std::to_string(element);
  if (el.kind == nu::ekVoltage) return "V" + n;
  if (el.kind == nu::ekResistor) return el.value != 0.0 ? "R" + n : "VR" + n;
  return "VW" + n;
}

std::string spiceTieName(int contact) { return "VT" + std::to_string(contact); }

std::string spiceNetlist(const std::string& fileName) {
  const int ground = nu::groundContact;
  auto node = [ground](int c) { return c == ground ? std::string("0") : std::to_string(c); };

  std::string out = "* Voltaro network" + (fileName.empty() ? "" : " " + printable(fileName)) + "\n";
  out += "* nodes: contact numbers";
  if (ground != 0) out += "; the ground contact " + std::to_string(ground) + " is node 0";
  out += "\n";

  Parts parts;
  std::vector<bool> used(nu::MAX_CONTACTS + 1, false);
  for (int e = 1; e <= nu::elementCount; ++e) {
    const nu::TElement& el = nu::elements[e];
    used[el.ctIn] = used[el.ctOut] = true;
    parts.join(el.ctIn, el.ctOut);

    out += "* element " + std::to_string(e) + ": " + kindName(el.kind);
    if (el.text.length > 0) out += " \"" + printable(el.text.str()) + "\"";
    out += "\n";
    const std::string in = node(el.ctIn), outNode = node(el.ctOut);
    if (el.kind == nu::ekVoltage)
      out += spiceName(e) + " " + in + " " + outNode + " DC " + exactNumber(el.value) + "\n";
    else if (isZeroVoltSource(el))
      out += spiceName(e) + " " + outNode + " " + in + " DC 0\n";
    else
      out += spiceName(e) + " " + outNode + " " + in + " " + exactNumber(el.value) + "\n";
  }

  // One tie for every part that does not hold the ground contact.
  std::vector<bool> tied(nu::MAX_CONTACTS + 1, false);
  // A ground contact that no element uses marks nothing, so every part then gets a tie.
  if (ground != 0 && used[static_cast<std::size_t>(ground)])
    tied[static_cast<std::size_t>(parts.find(ground))] = true;
  for (int c = 1; c <= nu::MAX_CONTACTS; ++c) {
    const auto root = static_cast<std::size_t>(parts.find(c));
    // Rising order makes the lowest contact carry the tie, whatever the root is: in a part 1-2-3
    // with root 3, contact 1 is tied and 2 and 3 are skipped.
    if (!used[static_cast<std::size_t>(c)] || tied[root]) continue;
    tied[root] = true;
    out += "* contact " + std::to_string(c) + " is not joined to the ground: tied to node 0\n";
    out += spiceTieName(c) + " " + node(c) + " 0 DC 0\n";
  }
  out += ".op\n.end\n";
  return out;
}

}  // namespace report_unit
