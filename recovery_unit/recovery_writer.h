// Writes one file in the background, so that a change never waits for the
// disk: each write goes through the network file's safe write (a complete,
// flushed copy renamed over the old one). Asked faster than the disk
// follows, it writes only the newest bytes. Plain C++.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace recovery_unit {

class TRecoveryWriter {
 public:
  // failed runs on the writer's own thread after every write or removal
  // that did not succeed.
  TRecoveryWriter(std::string path, std::function<void()> failed);
  ~TRecoveryWriter();  // finishes what was asked, then stops
  TRecoveryWriter(const TRecoveryWriter&) = delete;
  TRecoveryWriter& operator=(const TRecoveryWriter&) = delete;

  void write(std::vector<std::uint8_t> bytes);
  void remove();
  // Waits until everything asked before is on disk or has failed; true
  // when the last write or removal succeeded.
  bool flush();

  const std::string& path() const { return path_; }

 private:
  enum class Job { None, Write, Remove };
  void run();
  void ask(Job job, std::vector<std::uint8_t> bytes);

  const std::string path_;
  const std::function<void()> failed_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  Job job_ = Job::None;
  std::vector<std::uint8_t> bytes_;
  bool busy_ = false;
  bool lastSucceeded_ = true;
  bool stopping_ = false;
  std::thread thread_;  // last: starts once the rest is set
};

}  // namespace recovery_unit
