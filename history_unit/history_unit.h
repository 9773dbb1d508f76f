// The undo history: every change of the network as one step holding the
// tables and the file before and after it, so undo and redo restore them
// exactly. Also whether the network is modified: whether it differs from
// what its file holds.
// Plain C++: the main window records the steps and shows their names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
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
// What a network file holds of the two is the same: the elements, the used
// contacts with their positions and the ground (not where free contacts
// were last, nor label bytes behind a label's end).
bool sameContent(const TNetworkSnapshot& a, const TNetworkSnapshot& b);
// No element and no used contact: nothing to lose.
bool emptyNetwork(const TNetworkSnapshot& s);

// The file the network belongs to, and the name the window's caption shows.
struct TFileState {
  std::string fileName;  // io_unit::fileName as it stood
  // The file the network was last saved to or opened from, as it was given;
  // empty when there is none (never saved, or cleared).
  std::string path;
  // The caption names fileName ("Voltaro:" and the name); otherwise it is
  // the bare "Voltaro" of the start and of clear.
  bool named = false;
  // The name in the caption is that of path itself, not of a file that
  // failed to open nor the empty name of a save that failed.
  bool pathNamed = false;
  bool operator==(const TFileState&) const = default;
};

struct TStep {
  std::string name;  // shown after "undone: " and "redone: "
  TNetworkSnapshot before;
  TNetworkSnapshot after;
  // The file before and after the step. Only open and clear change it;
  // for every other step both are the file the network then belonged to.
  bool withFile = false;
  TFileState fileBefore;
  TFileState fileAfter;
};

class THistory {
 public:
  // No steps, no file, nothing known of any file (at start).
  void clear();
  // A change that has been made: drops the steps undone before it. The
  // step's fileBefore is the current file; for a step without a file of its
  // own, fileAfter is too. The step's file becomes the current one.
  void record(TStep step);
  // Restore the tables and the file (io_unit::fileName too) before or after
  // the step and return it; nullptr, changing nothing, when there is none.
  const TStep* undo();
  const TStep* redo();

  bool canUndo() const { return done_ > 0; }
  bool canRedo() const { return done_ < steps_.size(); }
  std::size_t stepCount() const { return steps_.size(); }

  // The file the network belongs to now.
  const TFileState& file() const { return file_; }
  // An open or save that failed: the file changes without a step, until
  // the next step, undo or redo.
  void setFile(const TFileState& file);
  // A save: the file at file.path now holds the network as it stands, and
  // it is the file of every step that shared the file it replaces (those
  // since the last open or clear, up to the next one), so undo and redo
  // keep it.
  void fileSaved(const TFileState& file);
  // The file at path holds the network as it stands (just opened from it).
  void fileHolds(const std::string& path);
  // By content (sameContent): the network differs from what was last saved
  // to or opened from the current file or, with no file, it is not empty.
  bool modified() const;

 private:
  std::deque<TStep> steps_;
  std::size_t done_ = 0;  // steps_[0 .. done_-1] are in effect
  TFileState file_;
  // What each file was last seen to hold, by path.
  std::map<std::string, TNetworkSnapshot> contents_;
};

// The history of the network the program holds.
extern THistory history;

}  // namespace history_unit
