// Saving and loading the network: status texts, fileName, loadSucceeded.
#include "io_unit/io_unit.h"

#include <algorithm>

#include "io_unit/file_access.h"
#include "io_unit/file_record.h"

namespace io_unit {

std::string fileName;
std::string filePath;
bool loadSucceeded = false;
bool saveSucceeded = false;

namespace {

FileDialogs* dialogs = nullptr;

std::string withoutFolder(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

void installFileDialogs(FileDialogs* d) { dialogs = d; }

std::string saveNetworkTo(const std::string& path) {
  encodeRecord();
  // Tables the reader would refuse are never written: such a file could not
  // be opened again, and writing it would replace a file that can.
  std::uint8_t bytes[RECORD_BYTES];
  recordToBytes(bytes);
  saveSucceeded = recordFitsTables() && writeRecordFile(path, bytes);
  if (!saveSucceeded) {
    fileName.clear();
    filePath.clear();
    return "write error";
  }
  fileName = withoutFolder(path);
  filePath = path;
  return "saved: " + fileName;
}

namespace {

std::string loadRecord(const std::uint8_t (&bytes)[RECORD_BYTES]) {
  recordFromBytes(bytes);
  if (!signatureMatches() || !recordFitsTables()) return "format error";
  decodeRecord();
  loadSucceeded = true;
  return "loaded:" + fileName;
}

}  // namespace

std::string loadNetworkFrom(const std::string& path) {
  loadSucceeded = false;
  fileName = withoutFolder(path);
  filePath = path;
  std::uint8_t bytes[RECORD_BYTES];
  if (!readRecordFile(path, bytes)) return "read error";
  return loadRecord(bytes);
}

std::string loadNetworkFromBytes(const std::uint8_t* bytes, std::size_t count, const std::string& name) {
  loadSucceeded = false;
  fileName = name;
  filePath.clear();  // no file to write back to
  if (count < RECORD_BYTES) return "read error";
  std::uint8_t record[RECORD_BYTES];
  std::copy(bytes, bytes + RECORD_BYTES, record);
  return loadRecord(record);
}

void saveNetwork() {
  saveSucceeded = false;
  if (!dialogs) return;
  const std::string path = dialogs->chooseSavePath();
  if (path.empty()) return;
  dialogs->showStatus(saveNetworkTo(path));
}

void loadNetwork() {
  loadSucceeded = false;
  if (!dialogs) return;
  const std::string path = dialogs->chooseOpenPath();
  if (path.empty()) return;
  dialogs->showStatus(loadNetworkFrom(path));
}

}  // namespace io_unit
