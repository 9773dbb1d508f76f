// Keeping the network on disk as it changes, so that it can be offered
// back after the program ended unexpectedly. The window reports its
// changes, saves and normal end here; what goes into the file and when
// the file goes away is decided here. Plain C++: finding the folder and the
// lock that marks the file in use are in recovery_lock.h.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "recovery_unit/recovery_file.h"
#include "recovery_unit/recovery_writer.h"

namespace recovery_unit {

class TRecoveryKeeper {
 public:
  // From now on the network is kept in the file at path; an empty path
  // means the folder could not be used. failed runs once, at the first
  // change that could not be kept, on any thread.
  void start(const std::string& path, std::function<void()> failed);
  // Waits for the last write and keeps nothing from then on; the file stays.
  void stop();
  bool started() const { return started_; }
  const std::string& path() const { return path_; }

  // After every change of the network (the events that make an undo step):
  // the file holds the new network, or goes when the network is empty and
  // unmodified, so there is nothing to lose.
  void networkChanged();
  // After a successful save: the network is marked saved in the file.
  void networkSaved();
  // The program ends normally: the file is removed.
  void normalEnd();
  // Waits until what was asked is on disk; true when it is.
  bool flush();

 private:
  void keep();
  void reportFailure();

  bool started_ = false;
  std::string path_;
  std::function<void()> failed_;
  std::atomic<bool> warned_ = false;  // also set from the writer's thread
  std::unique_ptr<TRecoveryWriter> writer_;
  std::int64_t changedAt_ = 0;
};

// The keeper of the program's one network; does nothing until started.
extern TRecoveryKeeper keeper;

}  // namespace recovery_unit
