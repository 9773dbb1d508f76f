// The window's part of keeping the network on disk: at start it sets up
// the recovery file of this run, asks about those that programs ending
// unexpectedly left behind, and restores the one chosen. What is kept and
// when is recovery_unit's.
#pragma once

#include <string>

namespace recovery_unit {
class TRecoverySession;
}

namespace Unit1 {

class TForm1;

// Keeps form's network in a recovery file in folder from now on (a
// failure is one status-line warning), then offers the stale recovery
// files, newest first, one question each, until one is restored. True when
// one was.
bool startRecovery(TForm1& form, recovery_unit::TRecoverySession& session, const std::string& folder);

}  // namespace Unit1
