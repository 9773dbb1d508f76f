// Reading and writing the 1000-byte file in one piece (POSIX).
#pragma once

#include <cstdint>
#include <cstddef>
#include <string>
#include <vector>

#include "io_unit/io_unit.h"

namespace io_unit {

// Reads the first RECORD_BYTES bytes of a regular file (or of the file a
// symbolic link leads to). False at once for anything else, and when the
// file cannot be opened or read or is shorter; a longer file is fine.
bool readRecordFile(const std::string& path, std::uint8_t (&bytes)[RECORD_BYTES]);

// Reads a whole regular file of at most maxBytes bytes, with the same checks
// as readRecordFile. False for anything else and for a longer file.
bool readSmallFile(const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>& bytes);

// Replaces the file with bytes. A regular file (or the file a symbolic link
// leads to) is replaced in one rename by a fully written and flushed copy
// with the old file's permission bits and, where the user may, its owner,
// so a failure at any point leaves the old file as it was; a name that does
// not exist yet is created the same way. A file the user may not write is
// refused; one with other hard links is written in place, so that all its
// names see the new content. Any other target (a pipe, a device, a folder)
// is refused at once and left alone. False on any failure.
bool writeRecordFile(const std::string& path, const std::uint8_t (&bytes)[RECORD_BYTES]);

// The same safe replacement for a file of any length (the exports).
bool writeFileSafely(const std::string& path, const std::uint8_t* bytes, int count);

// Test hook: when not negative, the writer fails as on a full disk once this
// many bytes have been written.
extern int failWriteAfterBytes;

}  // namespace io_unit
