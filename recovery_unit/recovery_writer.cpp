/*
 * Callers leave one job in a single slot under the mutex and return; one thread takes it out, does
 * the disk work unlocked and records the outcome. wake_ tells that thread of a job or a stop,
 * idle_ tells flush() that slot and disk are both at rest.
 */
#include "recovery_unit/recovery_writer.h"

#include <cerrno>
#include <cstdio>

#include "io_unit/file_access.h"

namespace recovery_unit {

TRecoveryWriter::TRecoveryWriter(std::string path, std::function<void()> failed)
    : path_(std::move(path)), failed_(std::move(failed)), thread_([this] { run(); }) {}

TRecoveryWriter::~TRecoveryWriter() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void TRecoveryWriter::ask(Job job, std::vector<std::uint8_t> bytes) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    job_ = job;  // replaces a job not started yet: only the newest state counts
    bytes_ = std::move(bytes);
  }
  wake_.notify_one();
}

void TRecoveryWriter::write(std::vector<std::uint8_t> bytes) { ask(Job::Write, std::move(bytes)); }
void TRecoveryWriter::remove() { ask(Job::Remove, {}); }

bool TRecoveryWriter::flush() {
  std::unique_lock<std::mutex> lock(mutex_);
  idle_.wait(lock, [this] { return job_ == Job::None && !busy_; });
  return lastSucceeded_;
}

void TRecoveryWriter::run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return job_ != Job::None || stopping_; });
    if (job_ == Job::None) return;  // stopping, nothing left to do
    const Job job = job_;
    const std::vector<std::uint8_t> bytes = std::move(bytes_);
    job_ = Job::None;
    // Set before unlocking: the slot is already empty, so without it flush() would return while
    // the file is still being written.
    busy_ = true;
    lock.unlock();
    const bool done = job == Job::Write
                          ? io_unit::writeFileSafely(path_, bytes.data(), static_cast<int>(bytes.size()))
                          : std::remove(path_.c_str()) == 0 || errno == ENOENT;
    // Runs unlocked, so failed_ may ask for another job; calling flush() from it would wait
    // forever, as busy_ is still true.
    if (!done && failed_) failed_();
    lock.lock();
    busy_ = false;
    lastSucceeded_ = done;
    if (job_ == Job::None) idle_.notify_all();
  }
}

}  // namespace recovery_unit
