/*
 * Changes and saves both end in keep(), which hands the writer a full snapshot or a removal.
 * Before start() nothing is written. Failures found here or on the writer's thread share one
 * once-only flag.
 */
#include "recovery_unit/recovery_unit.h"

#include "history_unit/history_unit.h"
#include "network_unit/network_unit.h"

namespace recovery_unit {

TRecoveryKeeper keeper;

void TRecoveryKeeper::start(const std::string& path, std::function<void()> failed) {
  // The old writer must be gone before the callback and flag its thread uses are replaced.
  stop();
  started_ = true;
  path_ = path;
  failed_ = std::move(failed);
  warned_ = false;
  changedAt_ = millisecondsNow();
  if (!path_.empty()) writer_ = std::make_unique<TRecoveryWriter>(path_, [this] { reportFailure(); });
}

void TRecoveryKeeper::stop() {
  writer_.reset();  // finishes the last write first
  started_ = false;
}

void TRecoveryKeeper::reportFailure() {
  if (!warned_.exchange(true) && failed_) failed_();
}

void TRecoveryKeeper::keep() {
  if (!started_) return;
  if (!writer_) {
    reportFailure();
    return;
  }
  if (history_unit::history.modified() || network_unit::elementCount != 0)
    writer_->write(toBytes(currentContent(changedAt_)));
  else
    writer_->remove();
}

void TRecoveryKeeper::networkChanged() {
  changedAt_ = millisecondsNow();
  keep();
}

// changedAt_ stays as it is, so the file still tells when the network last changed, not when it
// was saved.
void TRecoveryKeeper::networkSaved() { keep(); }

void TRecoveryKeeper::normalEnd() {
  if (!writer_) return;
  writer_->remove();
  writer_->flush();
}

bool TRecoveryKeeper::flush() { return writer_ && writer_->flush(); }

}  // namespace recovery_unit
