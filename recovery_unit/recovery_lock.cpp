#include "recovery_unit/recovery_lock.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QStandardPaths>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace recovery_unit {

namespace {

constexpr char SUFFIX[] = ".recovery";
constexpr char LOCK_SUFFIX[] = ".lock";
constexpr char DAMAGED_SUFFIX[] = ".damaged";

std::unique_ptr<QLockFile> lockFor(const std::string& recoveryPath) {
  auto lock = std::make_unique<QLockFile>(QFile::decodeName((recoveryPath + LOCK_SUFFIX).c_str()));
  // A lock is stale only when its program is gone, never because it is old:
  // a program may run for days.
  lock->setStaleLockTime(0);
  return lock;
}

bool endsWith(const std::string& s, const std::string& end) {
  return s.size() > end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

std::string recoveryFolder() {
  return QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
                           QStringLiteral("/recovery"))
      .toStdString();
}

TStaleRecovery::TStaleRecovery() = default;
TStaleRecovery::TStaleRecovery(TStaleRecovery&&) noexcept = default;
TStaleRecovery& TStaleRecovery::operator=(TStaleRecovery&&) noexcept = default;
TStaleRecovery::~TStaleRecovery() = default;

TRecoverySession::TRecoverySession() = default;
TRecoverySession::~TRecoverySession() = default;

bool TRecoverySession::start(const std::string& folder) {
  folder_ = folder;
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return false;
  // The process number is unique among running programs; the time keeps a
  // later program with a reused number apart from a stale file.
  const std::string path = folder + "/" + std::to_string(::getpid()) + "-" +
                           std::to_string(millisecondsNow()) + SUFFIX;
  auto lock = lockFor(path);
  if (!lock->tryLock(0)) return false;
  lock_ = std::move(lock);
  ownPath_ = path;
  return true;
}

std::vector<TStaleRecovery> TRecoverySession::takeStale(std::vector<std::string>& notes) const {
  std::vector<TStaleRecovery> offered;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder_, error)) {
    const std::string path = entry.path().string();
    if (!endsWith(path, SUFFIX) || path == ownPath_) continue;
    TStaleRecovery stale;
    stale.lock = lockFor(path);
    if (!stale.lock->tryLock(0)) continue;  // its program runs (or the folder is not ours to change)
    stale.path = path;
    switch (readRecoveryFile(path, stale.content)) {
      case TReadResult::Missing:
        break;  // gone meanwhile
      case TReadResult::Damaged:
        if (std::rename(path.c_str(), (path + DAMAGED_SUFFIX).c_str()) == 0)
          notes.push_back("damaged recovery file moved aside: " + path + DAMAGED_SUFFIX);
        else
          notes.push_back("damaged recovery file: " + path);
        break;
      case TReadResult::Read:
        if (stale.content.saved)
          std::remove(path.c_str());  // its network is in its own file: nothing to offer
        else
          offered.push_back(std::move(stale));
        break;
    }
  }
  std::stable_sort(offered.begin(), offered.end(), [](const TStaleRecovery& a, const TStaleRecovery& b) {
    return a.content.changedAt > b.content.changedAt;
  });
  return offered;
}

void TRecoverySession::discard(TStaleRecovery& stale) {
  std::remove(stale.path.c_str());
  stale.lock.reset();
}

}  // namespace recovery_unit
