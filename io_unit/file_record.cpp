// The record codec. fileRecord is kept as words; byte n of the file is byte
// n % 4 (counted from the low end) of word n / 4.
#include "io_unit/file_record.h"

#include <cmath>
#include <cstring>

#include "network_unit/network_unit.h"

namespace io_unit {

using namespace network_unit;

std::uint32_t fileRecord[RECORD_WORDS];

namespace {

constexpr int SIGNATURE_BYTES = 20;
constexpr int VERSION_OFFSET = 20;
constexpr int GROUND_WORD = 6;
constexpr int CONTACT_COUNT_WORD = 7;
constexpr int ELEMENT_COUNT_WORD = 8;
constexpr int FIRST_CONTACT_WORD = 10;
constexpr int GROUP_WORDS = 5;
constexpr int LABEL_OFFSET = 12;  // within an element group

std::uint8_t lowByte(int word) { return recordByte(word * 4); }

std::uint32_t contactWord(int n, const TContact& c) {
  // Positions are clamped to the drawing area; the mask only keeps a stray
  // value from spilling into its neighbour field.
  return static_cast<std::uint32_t>(n) |
         (static_cast<std::uint32_t>(c.x) & 0xFFFu) << 8 |
         (static_cast<std::uint32_t>(c.y) & 0xFFFu) << 20;
}

void encodeElement(int word, const TElement& e) {
  fileRecord[word] = e.kind | static_cast<std::uint32_t>(e.ctIn) << 8 |
                     static_cast<std::uint32_t>(e.ctOut) << 16;
  std::uint64_t bits;
  std::memcpy(&bits, &e.value, sizeof bits);
  fileRecord[word + 1] = static_cast<std::uint32_t>(bits);
  fileRecord[word + 2] = static_cast<std::uint32_t>(bits >> 32);
  for (int j = 0; j < e.text.length && j < MAX_TEXT; ++j)
    setRecordByte(word * 4 + LABEL_OFFSET + j,
                  static_cast<std::uint8_t>(e.text.chars[j]));
}

double groupValue(int word) {
  const std::uint64_t bits = fileRecord[word + 1] |
                             static_cast<std::uint64_t>(fileRecord[word + 2]) << 32;
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

bool contactNumberFits(int n) { return n >= 1 && n <= MAX_CONTACTS; }

// An element must join two different contacts that the file lists: an
// element on an unlisted contact would leave that number free for the next
// drawn element to join without a sign on the drawing.
bool elementFits(int word, const bool (&listed)[MAX_CONTACTS + 1]) {
  const int kind = recordByte(word * 4);
  const int in = recordByte(word * 4 + 1);
  const int out = recordByte(word * 4 + 2);
  if (kind != ekWire && kind != ekResistor && kind != ekVoltage) return false;
  if (!contactNumberFits(in) || !contactNumberFits(out) || in == out) return false;
  if (!listed[in] || !listed[out]) return false;
  // No drawn network holds a non-finite value or a negative resistance, and
  // the analysis relies on neither occurring.
  const double value = groupValue(word);
  if (!std::isfinite(value)) return false;
  return !(kind == ekResistor && value < 0.0);
}

void decodeElement(int word, TElement& e) {
  e.kind = recordByte(word * 4);
  e.ctIn = recordByte(word * 4 + 1);
  e.ctOut = recordByte(word * 4 + 2);
  e.value = groupValue(word);
  // Zero bytes anywhere in the label field are skipped.
  e.text.length = 0;
  for (int j = 0; j < MAX_TEXT; ++j) {
    const std::uint8_t c = recordByte(word * 4 + LABEL_OFFSET + j);
    if (c != 0) e.text.chars[e.text.length++] = static_cast<char>(c);
  }
}

}  // namespace

std::uint8_t recordByte(int n) {
  return static_cast<std::uint8_t>(fileRecord[n / 4] >> (8 * (n % 4)));
}

void setRecordByte(int n, std::uint8_t value) {
  const int shift = 8 * (n % 4);
  std::uint32_t& w = fileRecord[n / 4];
  w = (w & ~(0xFFu << shift)) | static_cast<std::uint32_t>(value) << shift;
}

void encodeRecord() {
  std::memset(fileRecord, 0, sizeof fileRecord);
  for (int i = 0; i < SIGNATURE_BYTES; ++i)
    setRecordByte(i, static_cast<std::uint8_t>(SIGNATURE[i]));
  for (int j = 0; j < 4; ++j)
    setRecordByte(VERSION_OFFSET + j, static_cast<std::uint8_t>(VERSION_TEXT[j]));
  fileRecord[GROUND_WORD] = groundContact;
  fileRecord[ELEMENT_COUNT_WORD] = elementCount;

  int word = FIRST_CONTACT_WORD;
  for (int n = 1; n <= MAX_CONTACTS; ++n)
    if (contacts[n].used) fileRecord[word++] = contactWord(n, contacts[n]);
  fileRecord[CONTACT_COUNT_WORD] = static_cast<std::uint32_t>(word - FIRST_CONTACT_WORD);

  // The count is written as it stands, so that a count beyond the table
  // fails recordFitsTables; only the table's own elements are encoded.
  for (int k = 1; k <= elementCount && k <= MAX_ELEMENTS; ++k, word += GROUP_WORDS)
    encodeElement(word, elements[k]);
}

bool signatureMatches() {
  for (int i = 0; i < SIGNATURE_BYTES; ++i)
    if (recordByte(i) != static_cast<std::uint8_t>(SIGNATURE[i])) return false;
  return true;
}

bool recordFitsTables() {
  const int contactCount = lowByte(CONTACT_COUNT_WORD);
  const int count = lowByte(ELEMENT_COUNT_WORD);
  if (contactCount > MAX_CONTACTS || count > MAX_ELEMENTS) return false;
  if (lowByte(GROUND_WORD) > MAX_CONTACTS) return false;

  bool listed[MAX_CONTACTS + 1] = {};
  int word = FIRST_CONTACT_WORD;
  for (int i = 0; i < contactCount; ++i, ++word) {
    const int n = recordByte(word * 4);
    if (!contactNumberFits(n)) return false;
    listed[n] = true;
  }
  for (int k = 1; k <= count; ++k, word += GROUP_WORDS)
    if (!elementFits(word, listed)) return false;
  return true;
}

void decodeRecord() {
  clearNetwork();
  groundContact = lowByte(GROUND_WORD);
  const int contactCount = lowByte(CONTACT_COUNT_WORD);
  elementCount = lowByte(ELEMENT_COUNT_WORD);

  int word = FIRST_CONTACT_WORD;
  for (int i = 0; i < contactCount; ++i, ++word) {
    const std::uint32_t w = fileRecord[word];
    TContact& c = contacts[w & 0xFFu];
    c.used = 1;
    c.x = static_cast<std::int16_t>(w >> 8 & 0xFFFu);
    c.y = static_cast<std::int16_t>(w >> 20 & 0xFFFu);
  }
  for (int k = 1; k <= elementCount; ++k, word += GROUP_WORDS)
    decodeElement(word, elements[k]);
}

void recordToBytes(std::uint8_t (&bytes)[RECORD_BYTES]) {
  for (int w = 0; w < RECORD_WORDS; ++w)
    for (int i = 0; i < 4; ++i)
      bytes[4 * w + i] = static_cast<std::uint8_t>(fileRecord[w] >> (8 * i));
}

void recordFromBytes(const std::uint8_t (&bytes)[RECORD_BYTES]) {
  for (int w = 0; w < RECORD_WORDS; ++w)
    fileRecord[w] = bytes[4 * w] | static_cast<std::uint32_t>(bytes[4 * w + 1]) << 8 |
                    static_cast<std::uint32_t>(bytes[4 * w + 2]) << 16 |
                    static_cast<std::uint32_t>(bytes[4 * w + 3]) << 24;
}

}  // namespace io_unit
