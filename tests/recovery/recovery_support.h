// Shared by the recovery tests: networks drawn as the window draws them,
// changes recorded as the window records them, and a scratch folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "history_unit/history_unit.h"
#include "io_unit/file_access.h"
#include "io_unit/io_unit.h"
#include "network_unit/network_unit.h"

namespace recovery_test {

namespace nu = network_unit;
namespace hu = history_unit;

inline std::uint8_t add(std::uint8_t kind, int x1, int y1, int x2, int y2, double value = 0.0,
                        const char* text = "") {
  nu::TElement p;
  p.kind = kind;
  p.value = value;
  p.text.assign(text);
  const auto ax = static_cast<std::int16_t>(x1), ay = static_cast<std::int16_t>(y1);
  const auto bx = static_cast<std::int16_t>(x2), by = static_cast<std::int16_t>(y2);
  for (int k = 1; k <= nu::MAX_CONTACTS; ++k) {
    if (!nu::contacts[k].used) continue;
    if (nu::contacts[k].x == ax && nu::contacts[k].y == ay) p.ctIn = static_cast<std::uint8_t>(k);
    if (nu::contacts[k].x == bx && nu::contacts[k].y == by) p.ctOut = static_cast<std::uint8_t>(k);
  }
  const std::uint8_t status = nu::registerElement(p, ax, ay, bx, by);
  if (status == nu::rsDeleted) nu::checkGround();
  return status;
}

// A change made as the window makes it: the tables before, the change, one
// step in the history.
inline void change(const std::string& name, const std::function<void()>& make, bool withFile = false) {
  hu::TStep step;
  step.name = name;
  step.before = hu::takeSnapshot();
  step.fileBefore.fileName = io_unit::fileName;
  make();
  step.after = hu::takeSnapshot();
  step.withFile = withFile;
  step.fileAfter.fileName = io_unit::fileName;
  hu::history.record(std::move(step));
}

inline void drawTwoElements() {
  change("element added", [] { add(nu::ekResistor, 100, 100, 300, 100, 4700.0, "4K7"); });
  change("element added", [] { add(nu::ekVoltage, 300, 100, 100, 100, 12.0, "12"); });
}

inline void resetNetwork() {
  nu::clearNetwork();
  nu::groundContact = 0;
  io_unit::fileName.clear();
  hu::history.clear();
}

// The bytes a save of the network as it stands writes.
inline std::vector<std::uint8_t> savedBytes(const std::string& folder) {
  const std::string path = folder + "/saved-for-comparison.vlt";
  const std::string name = io_unit::fileName;
  io_unit::saveNetworkTo(path);
  io_unit::fileName = name;
  std::vector<std::uint8_t> bytes;
  io_unit::readSmallFile(path, io_unit::RECORD_BYTES, bytes);
  std::filesystem::remove(path);
  return bytes;
}

// A new empty folder per test, removed afterwards.
class ScratchFolder {
 public:
  ScratchFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = (std::filesystem::temp_directory_path() /
             ("voltaro-recovery-" + std::to_string(::getpid()) + "-" + info->name()))
                .string();
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add);
    std::filesystem::remove_all(path_);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace recovery_test
