// Test main for the recovery tests: a QCoreApplication, which the lock file
// needs to name its program. Started with --hold-recovery FOLDER it plays
// another running program instead: it keeps a drawn network in a recovery
// file of its own in FOLDER, writes one byte to its output when the file is
// on disk and then waits to be killed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cstring>

#include "recovery_unit/recovery_lock.h"
#include "recovery_unit/recovery_unit.h"
#include "tests/recovery/recovery_support.h"

namespace {

int holdRecovery(const char* folder) {
  recovery_unit::TRecoverySession session;
  if (!session.start(folder)) return 2;
  recovery_test::drawTwoElements();
  recovery_unit::keeper.start(session.ownPath(), nullptr);
  recovery_unit::keeper.networkChanged();
  recovery_unit::keeper.flush();
  if (::write(STDOUT_FILENO, "r", 1) != 1) return 3;
  for (;;) ::pause();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc == 3 && std::strcmp(argv[1], "--hold-recovery") == 0) return holdRecovery(argv[2]);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
