// Shared helpers of the network file tests: sample networks, a snapshot of
// the tables, and a scratch folder per test.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "io_unit/file_access.h"
#include "io_unit/file_record.h"
#include "io_unit/io_unit.h"
#include "network_unit/network_unit.h"
#include "tests/io/table_snapshot.h"

namespace io_test {

using namespace network_unit;
using Bytes = std::vector<std::uint8_t>;

// Builds known networks straight in the global tables of network_unit, encodes or compares them,
// and gives each test a fresh folder to save into and load from. A test typically calls a builder,
// takes a Tables::capture(), saves, changes the tables, loads, and compares two snapshots with
// sameNetwork or the stricter sameTables. The builders overwrite the globals, so a snapshot has to
// be taken before the next one runs. Doubles are compared as bit patterns, so 0.0 and -0.0 differ
// while a NaN equals an identical NaN.
inline std::uint64_t bitsOf(double v) {
  std::uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

// n is used as the index without a check and must lie within 1..MAX_CONTACTS.
inline void putContact(int n, std::int16_t x, std::int16_t y) {
  contacts[n].used = 1;
  contacts[n].x = x;
  contacts[n].y = y;
}

inline void putElement(std::uint8_t kind, std::uint8_t in, std::uint8_t out,
                       double value, const std::string& label) {
  // The count is raised before it serves as index, so elements are numbered from 1 and
  // elementCount is the number of the newest one. Nothing stops at MAX_ELEMENTS: call
  // clearNetwork() first and add no more than that.
  TElement& e = elements[++elementCount];
  e.kind = kind;
  e.ctIn = in;
  e.ctOut = out;
  e.value = value;
  e.text.assign(label);
}

// Contacts with holes (3 and 6 free, 3 with a stale position), every kind,
// awkward values and 8-bit label characters.
inline void buildSampleNetwork() {
  clearNetwork();
  putContact(1, 100, 100);
  putContact(2, 300, 100);
  putContact(4, 300, 300);
  putContact(5, 100, 300);
  putContact(7, 991, 751);
  // Only the position is written and used stays unset, so sameNetwork ignores this contact's
  // position while sameTables notices when it changes.
  contacts[3].x = 555;
  contacts[3].y = 444;
  putElement(ekResistor, 1, 2, 4700.0, "4K7");
  putElement(ekResistor, 2, 4, 0.1, "0.1");
  putElement(ekVoltage, 5, 1, 12.5, "12.5");
  putElement(ekWire, 4, 5, 0.0, "");
  // The escape \xA9 ends at the z because z is no hex digit; a digit or a letter from a to f there
  // would become part of it.
  putElement(ekResistor, 4, 7, 1e-300, "\xB5\xA9zZ9.");
  putElement(ekVoltage, 7, 2, 3.0, "3");
  groundContact = 5;
}

// 30 separate resistors on all 60 contacts.
inline void buildFullNetwork() {
  clearNetwork();
  for (int k = 1; k <= MAX_ELEMENTS; ++k) {
    // y runs from 35 at k = 1 to 760 at k = 30, so no two resistors share a row.
    const auto y = static_cast<std::int16_t>(10 + 25 * k);
    // Element k joins contacts 2k-1 and 2k: 1 and 2 for the first, 59 and 60 for the last, so no
    // contact is used twice.
    putContact(2 * k - 1, 10, y);
    putContact(2 * k, 991, y);
    std::string label(1, 'R');
    label += std::to_string(k);
    // Unless k is divisible by 3, k / 3.0 has no finite binary form, so the value fills the low
    // bits of the double and a save that lost precision would show.
    putElement(ekResistor, static_cast<std::uint8_t>(2 * k - 1),
               static_cast<std::uint8_t>(2 * k), 1000.0 + k / 3.0, label);
  }
  groundContact = 60;
}

// Tables (table_snapshot.h) are compared field by field, values bit for bit.

inline ::testing::AssertionResult sameElement(const TElement& a, const TElement& b) {
  if (a.kind != b.kind || a.ctIn != b.ctIn || a.ctOut != b.ctOut ||
      bitsOf(a.value) != bitsOf(b.value) || a.text.str() != b.text.str())
    return ::testing::AssertionFailure()
           << "kind " << int(a.kind) << "/" << int(b.kind) << ", contacts " << int(a.ctIn)
           << "-" << int(a.ctOut) << "/" << int(b.ctIn) << "-" << int(b.ctOut) << ", value "
           << a.value << "/" << b.value << ", label '" << a.text.str() << "'/'"
           << b.text.str() << "'";
  return ::testing::AssertionSuccess();
}

// The network itself: elements, used contacts with positions, ground.
// Positions of free contacts mean nothing and are not compared.
inline ::testing::AssertionResult sameNetwork(const Tables& a, const Tables& b) {
  if (a.elementCount != b.elementCount)
    return ::testing::AssertionFailure() << "element count " << int(a.elementCount)
                                         << " vs " << int(b.elementCount);
  // All slots are compared, also those above elementCount, so leftovers in an unused slot count as
  // a difference.
  for (int e = 1; e <= MAX_ELEMENTS; ++e)
    if (auto r = sameElement(a.elements[e], b.elements[e]); !r) return r << " (element " << e << ")";
  for (int k = 1; k <= MAX_CONTACTS; ++k) {
    const TContact& p = a.contacts[k];
    const TContact& q = b.contacts[k];
    // p.used alone can decide whether positions matter, because q.used is known to be equal once
    // the first comparison has passed.
    if (p.used != q.used || (p.used && (p.x != q.x || p.y != q.y)))
      return ::testing::AssertionFailure() << "contact " << k;
  }
  if (a.groundContact != b.groundContact)
    return ::testing::AssertionFailure() << "ground " << int(a.groundContact) << " vs "
                                         << int(b.groundContact);
  return ::testing::AssertionSuccess();
}

// Everything, the stale positions of free contacts and the potentials too.
inline ::testing::AssertionResult sameTables(const Tables& a, const Tables& b) {
  if (auto r = sameNetwork(a, b); !r) return r;
  for (int k = 1; k <= MAX_CONTACTS; ++k) {
    if (a.contacts[k].x != b.contacts[k].x || a.contacts[k].y != b.contacts[k].y)
      return ::testing::AssertionFailure() << "position of contact " << k;
    if (a.potentials[k].known != b.potentials[k].known ||
        bitsOf(a.potentials[k].voltage) != bitsOf(b.potentials[k].voltage))
      return ::testing::AssertionFailure() << "potential " << k;
  }
  return ::testing::AssertionSuccess();
}

// Contact 1 gets 1.5 and contact 60 gets 90.0. None is 0, so cleared potentials can be told from
// untouched ones.
inline void setPotentials() {
  for (int k = 1; k <= MAX_CONTACTS; ++k) potentials[k] = TPotential{1, k * 1.5};
}

// A file that cannot be opened gives an empty vector, not a test failure.
inline Bytes readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An existing file is truncated and rewritten in place, so it keeps its inode, mode and other hard
// links.
inline void writeBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// The record of the current tables as the file holds it.
inline Bytes encodedTables() {
  io_unit::encodeRecord();
  std::uint8_t raw[io_unit::RECORD_BYTES];
  io_unit::recordToBytes(raw);
  return Bytes(raw, raw + io_unit::RECORD_BYTES);
}

inline void putDouble(Bytes& b, int offset, double v) {
  const std::uint64_t bits = bitsOf(v);
  // The least significant byte goes first: 1.0 has the bits 0x3FF0000000000000, so b[offset + 6]
  // becomes 0xF0 and b[offset + 7] 0x3F. The vector is not enlarged and must already reach offset
  // + 7.
  for (int i = 0; i < 8; ++i) b[offset + i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

inline mode_t modeOf(const std::string& path) {
  struct stat st;
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// A scratch folder per test; the io state and tables start empty.
class IoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* base = std::getenv("VOLTARO_TEST_OUT");
    std::string pattern = std::string(base ? base : "/tmp") + "/io-XXXXXX";
    // mkdtemp() replaces the six X inside pattern itself, so dir can be set only after the call.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    clearNetwork();
    groundContact = 0;
    io_unit::fileName.clear();
    io_unit::loadSucceeded = false;
    io_unit::failWriteAfterBytes = -1;
    io_unit::installFileDialogs(nullptr);
  }
  void TearDown() override {
    io_unit::failWriteAfterBytes = -1;
    // The installed dialogs may be a local of the test body, which is gone by now, so the pointer
    // must not stay behind for the next test.
    io_unit::installFileDialogs(nullptr);
    std::filesystem::remove_all(dir);
  }
  std::string path(const std::string& name) const { return dir + "/" + name; }
  std::vector<std::string> folderListing() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
      names.push_back(entry.path().filename().string());
    // A directory iterator has no defined order; sorting lets tests compare with a fixed list,
    // which must be in byte order too.
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string dir;
};

}  // namespace io_test
