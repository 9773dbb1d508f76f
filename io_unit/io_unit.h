// The network file: a 1000-byte record, its writer and its reader.
// Plain C++; the dialogs reach it through FileDialogs, which the main window
// provides. The record codec is in file_record.h, the file access in
// file_access.h (with a test hook for a failing write).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace io_unit {

constexpr int RECORD_WORDS = 250;
constexpr int RECORD_BYTES = 1000;

extern std::uint32_t fileRecord[RECORD_WORDS];
extern std::string fileName;     // last file's name without folder
extern std::string filePath;     // the same with its folder, as it was given
extern bool loadSucceeded;       // the last load replaced the network
extern bool saveSucceeded;       // the last save wrote the file

// Runs the platform's file dialogs; an empty result means cancelled.
class FileDialogs {
 public:
  virtual ~FileDialogs() = default;
  virtual std::string chooseSavePath() = 0;
  virtual std::string chooseOpenPath() = 0;
  virtual void showStatus(const std::string& text) = 0;  // the status line
};
void installFileDialogs(FileDialogs* dialogs);

// Everything save and load do once a path has been chosen; the result is
// the status-line text.
std::string saveNetworkTo(const std::string& path);
std::string loadNetworkFrom(const std::string& path);
// The same for a file's bytes read elsewhere (standard input); `name`
// becomes fileName. Fewer than RECORD_BYTES bytes are a "read error".
std::string loadNetworkFromBytes(const std::uint8_t* bytes, std::size_t count, const std::string& name);

// The commands: run the dialog, then the above, then show the status text.
// A cancelled dialog changes nothing (they still clear loadSucceeded and
// saveSucceeded).
void saveNetwork();
void loadNetwork();

}  // namespace io_unit
