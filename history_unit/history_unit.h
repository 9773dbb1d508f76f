// The undo history: every change of the network as one step holding the
// tables before and after it, so undo and redo restore them exactly. Also
// whether the network is modified since it was last saved or opened.
// Plain C++: the main window records the steps and shows their names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

#include "network_unit/network_unit.h"

namespace history_unit {

// The history keeps this many steps; recording one more forgets the oldest.
constexpr std::size_t MAX_STEPS = 200;

// A copy of the network tables: the elements, their count, the contacts
// (free ones with their last positions too) and the ground. The results of a
// calculation are not part of it.
struct TNetworkSnapshot {
  network_unit::TElement elements[network_unit::MAX_ELEMENTS + 1];
  std::uint8_t elementCount = 0;
  network_unit::TContact contacts[network_unit::MAX_CONTACTS + 1];
  std::uint8_t groundContact = 0;
};

TNetworkSnapshot takeSnapshot();
void restoreSnapshot(const TNetworkSnapshot& s);
// Every field equal, values bit for bit and all six label bytes included.
bool sameNetwork(const TNetworkSnapshot& a, const TNetworkSnapshot& b);

// The file a step names: fileName and the window caption as they stood.
struct TFileState {
  std::string fileName;
  std::string caption;
};

struct TStep {
  std::string name;  // shown after "undone: " and "redone: "
  TNetworkSnapshot before;
  TNetworkSnapshot after;
  // Only an open changes the file name and the caption along with the tables.
  bool withFile = false;
  TFileState fileBefore;
  TFileState fileAfter;
};

class THistory {
 public:
  // No steps, not modified (at start).
  void clear();
  // A change that has been made: drops the steps undone before it.
  void record(TStep step);
  // Restore the tables (and for an open the file name) before or after the
  // step and return it; nullptr, changing nothing, when there is none.
  const TStep* undo();
  const TStep* redo();

  bool canUndo() const { return done_ > 0; }
  bool canRedo() const { return done_ < steps_.size(); }
  std::size_t stepCount() const { return steps_.size(); }

  // The network as it stands now is the one saved or opened.
  void markSaved();
  // Not the network last saved or opened (undoing back to it counts).
  bool modified() const;

 private:
  std::deque<TStep> steps_;
  std::size_t done_ = 0;  // steps_[0 .. done_-1] are in effect
  // done_ at the last save or open; negative when no position reaches it.
  long savedAt_ = 0;
};

// The history of the network the program holds.
extern THistory history;

}  // namespace history_unit
