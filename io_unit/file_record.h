// The 1000-byte record: the tables to fileRecord and back, and the byte
// image of fileRecord on disk (little-endian whatever the host).
#pragma once

#include <cstdint>

#include "io_unit/io_unit.h"

namespace io_unit {

constexpr char SIGNATURE[] = "voltaro-circuit-data";  // 20 characters
constexpr char VERSION_TEXT[] = "V1.1";               // the version label

// Fills fileRecord from the tables (all 250 words; zeros behind the data).
void encodeRecord();

// The first 20 bytes are the signature, byte for byte.
bool signatureMatches();

// Every count, contact, kind, ground and value of fileRecord fits the
// tables, and every element joins two different contacts that have a
// contact word. Checked for the whole record before the tables are touched,
// so a damaged file never half-loads and never writes outside a table; the
// writer checks the record it made in the same way.
bool recordFitsTables();

// Replaces the network with fileRecord. Only for a record that passed both
// checks above.
void decodeRecord();

// Byte n of fileRecord (0..999) as it stands in the file.
std::uint8_t recordByte(int n);
void setRecordByte(int n, std::uint8_t value);

void recordToBytes(std::uint8_t (&bytes)[RECORD_BYTES]);
void recordFromBytes(const std::uint8_t (&bytes)[RECORD_BYTES]);

}  // namespace io_unit
