#include "recovery_unit/recovery_file.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <sys/stat.h>

#include "history_unit/history_unit.h"
#include "io_unit/file_access.h"
#include "io_unit/file_record.h"

namespace recovery_unit {

namespace {

// Behind the record: the mark, the saved flag, the time (8 bytes) and the
// name's length (4 bytes), all little-endian, then the name.
constexpr char MARK[] = "voltaro-recovery";  // 16 characters
constexpr std::size_t MARK_BYTES = sizeof MARK - 1;
constexpr std::size_t HEADER_BYTES = io_unit::RECORD_BYTES + MARK_BYTES + 1 + 8 + 4;

void putLittle(std::vector<std::uint8_t>& out, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

std::uint64_t getLittle(const std::uint8_t* in, int bytes) {
  std::uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= std::uint64_t{in[i]} << (8 * i);
  return v;
}

}  // namespace

std::int64_t millisecondsNow() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

TRecoveryContent currentContent(std::int64_t changedAt) {
  TRecoveryContent c;
  io_unit::encodeRecord();
  io_unit::recordToBytes(c.record);
  c.fileName = io_unit::fileName.substr(0, MAX_NAME_BYTES);
  c.changedAt = changedAt;
  c.saved = !history_unit::history.modified();
  return c;
}

std::vector<std::uint8_t> toBytes(const TRecoveryContent& c) {
  std::vector<std::uint8_t> out(std::begin(c.record), std::end(c.record));
  out.insert(out.end(), MARK, MARK + MARK_BYTES);
  out.push_back(c.saved ? 1 : 0);
  putLittle(out, static_cast<std::uint64_t>(c.changedAt), 8);
  const std::size_t length = std::min(c.fileName.size(), MAX_NAME_BYTES);
  putLittle(out, length, 4);
  out.insert(out.end(), c.fileName.begin(), c.fileName.begin() + static_cast<long>(length));
  return out;
}

bool fromBytes(const std::vector<std::uint8_t>& in, TRecoveryContent& c) {
  if (in.size() < HEADER_BYTES) return false;
  const std::uint8_t* p = in.data() + io_unit::RECORD_BYTES;
  if (std::memcmp(p, MARK, MARK_BYTES) != 0 || p[MARK_BYTES] > 1) return false;
  const std::uint64_t length = getLittle(p + MARK_BYTES + 9, 4);
  if (length > MAX_NAME_BYTES || in.size() != HEADER_BYTES + length) return false;
  // The record must pass the reader's own checks, or a restore could not
  // load it.
  std::uint8_t record[io_unit::RECORD_BYTES];
  std::copy_n(in.begin(), io_unit::RECORD_BYTES, record);
  io_unit::recordFromBytes(record);
  if (!io_unit::signatureMatches() || !io_unit::recordFitsTables()) return false;
  std::copy_n(record, io_unit::RECORD_BYTES, c.record);
  c.saved = p[MARK_BYTES] == 1;
  c.changedAt = static_cast<std::int64_t>(getLittle(p + MARK_BYTES + 1, 8));
  c.fileName.assign(reinterpret_cast<const char*>(in.data() + HEADER_BYTES), length);
  return true;
}

TReadResult readRecoveryFile(const std::string& path, TRecoveryContent& content) {
  std::vector<std::uint8_t> bytes;
  if (!io_unit::readSmallFile(path, HEADER_BYTES + MAX_NAME_BYTES, bytes)) {
    struct stat st;
    return ::lstat(path.c_str(), &st) != 0 && errno == ENOENT ? TReadResult::Missing
                                                                : TReadResult::Damaged;
  }
  return fromBytes(bytes, content) ? TReadResult::Read : TReadResult::Damaged;
}

void restoreContent(const TRecoveryContent& content) {
  io_unit::recordFromBytes(content.record);
  io_unit::decodeRecord();
  io_unit::fileName = content.fileName;
}

std::string questionText(const TRecoveryContent& content) {
  const std::time_t seconds = static_cast<std::time_t>(content.changedAt / 1000);
  std::tm local{};
  char time[32] = "?";
  if (localtime_r(&seconds, &local)) std::strftime(time, sizeof time, "%Y-%m-%d %H:%M:%S", &local);
  const std::string name = content.fileName.empty() ? "not saved" : content.fileName;
  return std::string("Voltaro was closed unexpectedly. Restore the network last changed at ") +
         time + " (" + name + ")?";
}

}  // namespace recovery_unit
