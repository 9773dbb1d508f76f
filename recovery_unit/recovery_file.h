// The recovery file: the network's 1000-byte record as a save writes it,
// followed by what the caption shows (the file name), the file's path (so
// that a restored network is saved where it belongs), when the network
// last changed, and whether it was saved since. Plain C++.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "io_unit/io_unit.h"

namespace recovery_unit {

// Longest file name and path kept; longer ones are left out (a path cut
// short would name another file).
constexpr std::size_t MAX_NAME_BYTES = 4096;

struct TRecoveryContent {
  std::uint8_t record[io_unit::RECORD_BYTES] = {};
  std::string fileName;        // as the caption names it; empty: none
  std::string filePath;        // the file the network belongs to; empty: none
  std::int64_t changedAt = 0;  // milliseconds since 1970-01-01 UTC
  bool saved = false;          // nothing changed since the last save or open
};

// The network the program holds now: tables, io_unit::fileName, the
// history's file (its path made absolute) and whether the history counts
// it as modified.
TRecoveryContent currentContent(std::int64_t changedAt);

std::vector<std::uint8_t> toBytes(const TRecoveryContent& content);
// False for anything toBytes cannot have made, or a record that the network
// file reader would refuse.
bool fromBytes(const std::vector<std::uint8_t>& bytes, TRecoveryContent& content);

enum class TReadResult { Read, Missing, Damaged };
TReadResult readRecoveryFile(const std::string& path, TRecoveryContent& content);

// Replaces the network, io_unit::fileName and io_unit::filePath with the
// content's (a content fromBytes accepted).
void restoreContent(const TRecoveryContent& content);

// The question at start for one recovery file; the time in local time.
std::string questionText(const TRecoveryContent& content);

std::int64_t millisecondsNow();

}  // namespace recovery_unit
