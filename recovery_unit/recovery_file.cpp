#include "recovery_unit/recovery_file.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <sys/stat.h>

#include "history_unit/history_unit.h"
#include "io_unit/file_access.h"
#include "io_unit/file_record.h"

namespace recovery_unit {

namespace {

// Behind the record: the mark, the saved flag, the time (8 bytes) and the
// name's length (4 bytes), all little-endian, the name, then the path's
// length (4 bytes) and the path.
constexpr char MARK[] = "voltaro-recovery";  // 16 characters
constexpr std::size_t MARK_BYTES = sizeof MARK - 1;
constexpr std::size_t HEADER_BYTES = io_unit::RECORD_BYTES + MARK_BYTES + 1 + 8;

void putLittle(std::vector<std::uint8_t>& out, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void putText(std::vector<std::uint8_t>& out, const std::string& text) {
  const std::size_t length = text.size() <= MAX_NAME_BYTES ? text.size() : 0;
  putLittle(out, length, 4);
  out.insert(out.end(), text.begin(), text.begin() + static_cast<long>(length));
}

std::uint64_t getLittle(const std::uint8_t* in, int bytes) {
  std::uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= std::uint64_t{in[i]} << (8 * i);
  return v;
}

// A text at offset at; false when it does not fit in the bytes.
bool getText(const std::vector<std::uint8_t>& in, std::size_t& at, std::string& text) {
  if (in.size() - at < 4) return false;
  const std::uint64_t length = getLittle(in.data() + at, 4);
  at += 4;
  if (length > MAX_NAME_BYTES || in.size() - at < length) return false;
  text.assign(reinterpret_cast<const char*>(in.data() + at), length);
  at += length;
  return true;
}

// A path as it was given may be relative to this program's working folder,
// which the program restoring it need not share. Empty when it cannot be
// made absolute: a path naming another file is worse than none.
std::string absolutePath(const std::string& path) {
  if (path.empty()) return path;
  std::error_code failed;
  const std::filesystem::path absolute = std::filesystem::absolute(path, failed);
  return failed ? std::string() : absolute.string();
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
  c.fileName = io_unit::fileName;
  c.filePath = absolutePath(history_unit::history.file().path);
  c.changedAt = changedAt;
  c.saved = !history_unit::history.modified();
  return c;
}

std::vector<std::uint8_t> toBytes(const TRecoveryContent& c) {
  std::vector<std::uint8_t> out(std::begin(c.record), std::end(c.record));
  out.insert(out.end(), MARK, MARK + MARK_BYTES);
  out.push_back(c.saved ? 1 : 0);
  putLittle(out, static_cast<std::uint64_t>(c.changedAt), 8);
  putText(out, c.fileName);
  putText(out, c.filePath);
  return out;
}

bool fromBytes(const std::vector<std::uint8_t>& in, TRecoveryContent& c) {
  if (in.size() < HEADER_BYTES) return false;
  const std::uint8_t* p = in.data() + io_unit::RECORD_BYTES;
  if (std::memcmp(p, MARK, MARK_BYTES) != 0 || p[MARK_BYTES] > 1) return false;
  std::size_t at = HEADER_BYTES;
  std::string name, path;
  if (!getText(in, at, name) || !getText(in, at, path) || at != in.size()) return false;
  // The record must pass the reader's own checks, or a restore could not
  // load it.
  std::uint8_t record[io_unit::RECORD_BYTES];
  std::copy_n(in.begin(), io_unit::RECORD_BYTES, record);
  io_unit::recordFromBytes(record);
  if (!io_unit::signatureMatches() || !io_unit::recordFitsTables()) return false;
  std::copy_n(record, io_unit::RECORD_BYTES, c.record);
  c.saved = p[MARK_BYTES] == 1;
  c.changedAt = static_cast<std::int64_t>(getLittle(p + MARK_BYTES + 1, 8));
  c.fileName = std::move(name);
  c.filePath = std::move(path);
  return true;
}

TReadResult readRecoveryFile(const std::string& path, TRecoveryContent& content) {
  std::vector<std::uint8_t> bytes;
  if (!io_unit::readSmallFile(path, HEADER_BYTES + 2 * (4 + MAX_NAME_BYTES), bytes)) {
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
  io_unit::filePath = content.filePath;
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
