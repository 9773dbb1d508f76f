// Which recovery files belong to a running program and which were left by
// one that ended unexpectedly. Each program holds a lock file beside its
// recovery file for as long as it runs; a lock whose program no longer runs
// is stale. Qt Core only: the lock is Qt's lock-file class, which tells a
// live owner from a dead one across processes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "recovery_unit/recovery_file.h"

class QLockFile;

namespace recovery_unit {

// The folder of the recovery files in the user's application data.
std::string recoveryFolder();

// A recovery file left by a program that no longer runs, locked by us
// while it is offered.
struct TStaleRecovery {
  TStaleRecovery();
  TStaleRecovery(TStaleRecovery&&) noexcept;
  TStaleRecovery& operator=(TStaleRecovery&&) noexcept;
  ~TStaleRecovery();  // unlocks; the file stays (as "Not now")
  std::string path;
  TRecoveryContent content;
  std::unique_ptr<QLockFile> lock;
};

class TRecoverySession {
 public:
  TRecoverySession();
  ~TRecoverySession();  // unlocks; the file itself is the keeper's

  // Makes the folder when missing and locks a recovery file name of this
  // program's own. False when the folder cannot be made or written.
  bool start(const std::string& folder);
  // Empty until started.
  const std::string& ownPath() const { return ownPath_; }

  // The recovery files of programs no longer running whose network has
  // unsaved changes, newest first. A damaged one is renamed aside (not
  // offered again) with one note each in notes; one without unsaved changes
  // is removed. Files of running programs are left alone.
  std::vector<TStaleRecovery> takeStale(std::vector<std::string>& notes) const;

  // Deletes an offered file (Discard, or after it was restored).
  static void discard(TStaleRecovery& stale);

 private:
  std::string folder_;
  std::string ownPath_;
  std::unique_ptr<QLockFile> lock_;
};

}  // namespace recovery_unit
