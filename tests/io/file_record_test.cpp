// The byte layout of the network file and what the reader makes of damaged
// and unusual files.
#include <cmath>
#include <functional>
#include <limits>

#include "io_support.h"

using namespace io_test;

namespace {

// Starts from 1000 zero bytes, so what a test leaves unset is expected to be zero. The 24
// characters of the start text fill bytes 0 to 23: the signature up to byte 19, the version word
// in 20 to 23. Ground and the two counts follow in the low bytes of the words at 24, 28 and 32.
Bytes header(std::uint8_t ground, std::uint8_t contactCount, std::uint8_t count) {
  Bytes b(1000, 0);
  const std::string start = "voltaro-circuit-dataV1.1";
  std::copy(start.begin(), start.end(), b.begin());
  b[24] = ground;
  b[28] = contactCount;
  b[32] = count;
  return b;
}

}  // namespace

TEST_F(IoTest, FileLayoutByteForByte) {
  putContact(1, 100, 200);
  putContact(3, 991, 751);
  putElement(ekResistor, 1, 3, 4700.0, "4K7");
  // Contact 2 is not in use here, yet its number must reach byte 24 unchanged: saving does not tie
  // the ground to a used contact.
  groundContact = 2;
  ASSERT_EQ(io_unit::saveNetworkTo(path("n")), "saved: n");

  Bytes expected = header(2, 2, 1);
  // Contacts 1 and 3 get adjacent words, with no slot for the unused 2, and the element group
  // follows directly. Worked for contact 1: 100 is 0x64 and 200 is 0xC8, so the word is
  // 0x0C806401, stored low byte first.
  const std::uint8_t data[] = {
      0x01, 0x64, 0x80, 0x0C,                          // 1 | 100 << 8 | 200 << 20
      0x03, 0xDF, 0xF3, 0x2E,                          // 3 | 991 << 8 | 751 << 20
      0x03, 0x01, 0x03, 0x00,                          // resistor 1 -> 3
      0x00, 0x00, 0x00, 0x00, 0x00, 0x5C, 0xB2, 0x40,  // 4700.0
      '4',  'K',  '7',  0,    0,    0,    0,    0};
  std::copy(std::begin(data), std::end(data), expected.begin() + 40);
  EXPECT_EQ(readBytes(path("n")), expected);
}

TEST_F(IoTest, FullNetworkEndsAtOffset879) {
  buildFullNetwork();
  const Bytes b = encodedTables();
  EXPECT_EQ(b[28], 60);
  EXPECT_EQ(b[32], 30);
  // With all 60 contacts in use, the words run from 40 to 279, so the first element group starts
  // at 280.
  EXPECT_EQ(b[40 + 4 * 59], 60);                    // last contact word
  EXPECT_EQ(b[40 + 240 + 20 * 29], ekResistor);     // last element group
  // The last group starts at 860 and its label at 872, so index 2 of the label is byte 874.
  EXPECT_EQ(b[40 + 240 + 20 * 29 + 12 + 2], '0');   // "R30"
  // 40 + 60 * 4 + 30 * 20 = 880, so even the fullest network leaves the last 120 bytes zero.
  EXPECT_TRUE(std::all_of(b.begin() + 880, b.end(), [](int c) { return c == 0; }));
}

TEST_F(IoTest, EmptyNetworkIsTheHeaderAlone) {
  groundContact = 7;
  EXPECT_EQ(encodedTables(), header(7, 0, 0));
}

// A loaded network (with ground and potentials) that each damaged file must
// leave exactly as it is.
class DamagedFile : public IoTest {
 protected:
  // The potentials are set after the load and before the capture, so that the snapshot is taken of
  // the complete state a failed load must preserve.
  void SetUp() override {
    IoTest::SetUp();
    buildSampleNetwork();
    ASSERT_EQ(io_unit::saveNetworkTo(path("sample")), "saved: sample");
    clearNetwork();
    ASSERT_EQ(io_unit::loadNetworkFrom(path("sample")), "loaded:sample");
    setPotentials();
    before = Tables::capture();
  }
  Tables before;
};

struct Damage {
  const char* what;
  std::function<void(Bytes&)> apply;
};

// A different, valid network: contacts 1, 2, 3 (words at 40, 44, 48), a
// resistor 1 -> 2 (group at 52) and a voltage source 2 -> 3 (group at 72).
Bytes validOtherFile() {
  // Words of just a number put all three contacts at (0, 0), which the reader accepts. Each group
  // holds kind, ctIn and ctOut in its first three bytes, the value at +4 and the label at +12. The
  // second group ends at 91, so a third one would be read from zeros.
  Bytes b = header(3, 3, 2);
  b[40] = 1, b[44] = 2, b[48] = 3;
  b[52] = ekResistor, b[53] = 1, b[54] = 2;
  putDouble(b, 56, 100.0);
  b[72] = ekVoltage, b[73] = 2, b[74] = 3;
  putDouble(b, 76, 9.0);
  return b;
}

TEST_F(DamagedFile, GivesFormatErrorAndLeavesTheNetwork) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Offsets refer to validOtherFile: 52 to 71 is the resistor, 72 to 91 the source. Limits are
  // probed just past their ends, such as 61 contacts or 31 elements. An element count of 3 makes
  // the zeros at 92 a group of kind 0.
  const Damage damages[] = {
      {"signature case", [](Bytes& b) { b[0] = 'V'; }},
      {"signature last byte", [](Bytes& b) { b[19] = 'A'; }},
      {"zero byte in signature", [](Bytes& b) { b[7] = 0; }},
      {"contact count 61", [](Bytes& b) { b[28] = 61; }},
      {"contact count 255", [](Bytes& b) { b[28] = 255; }},
      {"element count 31", [](Bytes& b) { b[32] = 31; }},
      {"element count one too many", [](Bytes& b) { b[32] = 3; }},
      {"ground 61", [](Bytes& b) { b[24] = 61; }},
      {"ground 255", [](Bytes& b) { b[24] = 255; }},
      {"contact number 0", [](Bytes& b) { b[44] = 0; }},
      {"contact number 61", [](Bytes& b) { b[48] = 61; }},
      {"contact number 255", [](Bytes& b) { b[40] = 255; }},
      {"kind 0", [](Bytes& b) { b[72] = 0; }},
      {"kind eraser", [](Bytes& b) { b[52] = ekDelete; }},
      {"kind 5", [](Bytes& b) { b[72] = 5; }},
      {"ctIn 0", [](Bytes& b) { b[53] = 0; }},
      {"ctOut 0", [](Bytes& b) { b[74] = 0; }},
      {"ctIn 61", [](Bytes& b) { b[73] = 61; }},
      {"ctOut 255", [](Bytes& b) { b[54] = 255; }},
      {"both ends on one contact", [](Bytes& b) { b[74] = 2; }},
      {"ctOut on a contact without a word", [](Bytes& b) { b[54] = 60; }},
      {"ctIn on a contact without a word", [](Bytes& b) { b[73] = 4; }},
      {"word of contact 3 names 9 instead", [](Bytes& b) { b[48] = 9; }},
      {"value NaN", [=](Bytes& b) { putDouble(b, 56, nan); }},
      {"value +infinity", [=](Bytes& b) { putDouble(b, 76, inf); }},
      {"value -infinity", [=](Bytes& b) { putDouble(b, 56, -inf); }},
      {"negative resistance", [](Bytes& b) { putDouble(b, 56, -1.0); }},
      {"tiny negative resistance", [](Bytes& b) { putDouble(b, 56, -4.9e-324); }},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    Bytes b = validOtherFile();
    d.apply(b);
    writeBytes(path("bad"), b);
    // Set to true beforehand, so that the false checked below must come from this failed load and
    // not from an earlier one.
    io_unit::loadSucceeded = true;
    EXPECT_EQ(io_unit::loadNetworkFrom(path("bad")), "format error");
    EXPECT_FALSE(io_unit::loadSucceeded);
    // The name changes to the refused file although the tables stay as they were.
    EXPECT_EQ(io_unit::fileName, "bad");
    EXPECT_TRUE(sameTables(Tables::capture(), before));
  }
}

// One accepted variation of validOtherFile; check runs after the load and looks at the live
// tables.
struct Oddity {
  const char* what;
  std::function<void(Bytes&)> apply;
  std::function<void(const Tables& plain)> check;  // plain: the file unchanged
};

void loadsAsPlain(const Tables& plain) { EXPECT_TRUE(sameNetwork(Tables::capture(), plain)); }

// Files that no save writes but that the tables can hold load as they stand.
TEST_F(IoTest, UnusualFilesLoad) {
  const Oddity oddities[] = {
      {"other version word", [](Bytes& b) { std::fill(b.begin() + 20, b.begin() + 24, 'x'); },
       loadsAsPlain},
      {"upper bytes of ground and counts ignored",
       [](Bytes& b) { b[25] = b[29] = b[30] = b[31] = b[33] = b[35] = 0xFF; }, loadsAsPlain},
      {"reserved bytes, label bytes 18 and 19, tail ignored",
       [](Bytes& b) { b[36] = b[55] = b[70] = b[71] = b[92] = b[999] = 0xAA; }, loadsAsPlain},
      {"contact word of a contact no element uses",
       [](Bytes& b) {
         b.assign(b.begin(), b.begin() + 52);  // header and contact words
         // Low byte first this is 0x01301409: number 9, x = 0x014 = 20, y = 0x013 = 19.
         b.insert(b.end(), {9, 20, 0x30, 0x01});  // 9 at (20, 19)
         const Bytes plain = validOtherFile();
         // The groups move from 52 to 56 to make room for the fourth word, and four zero bytes are
         // dropped from the tail to keep the size at 1000. Element 2 still reading 9.0 shows that
         // the groups are located by the contact count.
         b.insert(b.end(), plain.begin() + 52, plain.end() - 4);
         b[28] = 4;
       },
       [](const Tables&) {
         EXPECT_TRUE(contacts[9].used);
         EXPECT_EQ(contacts[9].x, 20);
         EXPECT_EQ(contacts[9].y, 19);
         EXPECT_EQ(elements[2].value, 9.0);
       }},
      {"ground on a contact without a word", [](Bytes& b) { b[24] = 42; },
       [](const Tables&) {
         // Unlike an element's end, the ground may name a contact that has no word, as long as the
         // number is at most 60.
         EXPECT_EQ(groundContact, 42);
         EXPECT_FALSE(contacts[42].used);
       }},
      {"negative source voltage", [](Bytes& b) { putDouble(b, 76, -9.0); },
       [](const Tables&) { EXPECT_EQ(elements[2].value, -9.0); }},
      {"resistance -0.0", [](Bytes& b) { putDouble(b, 56, -0.0); },
       [](const Tables&) { EXPECT_EQ(bitsOf(elements[1].value), bitsOf(-0.0)); }},
      {"zero bytes between label characters",
       [](Bytes& b) { b[64] = '4', b[65] = 0, b[66] = 'K', b[67] = 0, b[68] = 0, b[69] = '7'; },
       [](const Tables&) { EXPECT_EQ(elements[1].text.str(), "4K7"); }},
      {"label of six characters, bytes 18 and 19 not read",
       [](Bytes& b) { std::fill(b.begin() + 64, b.begin() + 72, 'W'); },
       [](const Tables&) { EXPECT_EQ(elements[1].text.str(), "WWWWWW"); }},
  };
  writeBytes(path("plain"), validOtherFile());
  ASSERT_EQ(io_unit::loadNetworkFrom(path("plain")), "loaded:plain");
  const Tables plain = Tables::capture();
  for (const Oddity& o : oddities) {
    SCOPED_TRACE(o.what);
    Bytes b = validOtherFile();
    o.apply(b);
    // Guards the case that reassembles the file from pieces.
    ASSERT_EQ(b.size(), 1000u);
    writeBytes(path("odd"), b);
    // Puts a different network in the tables first, so that the checks cannot pass on what the
    // previous case loaded.
    buildSampleNetwork();
    ASSERT_EQ(io_unit::loadNetworkFrom(path("odd")), "loaded:odd");
    EXPECT_TRUE(io_unit::loadSucceeded);
    EXPECT_EQ(elementCount, 2);
    o.check(plain);
  }
}
