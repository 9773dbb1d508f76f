/*
 * Keeps undo and redo by copying the global network tables whole: a step carries one snapshot from
 * before its change and one from after, and moving through the history copies one of them back
 * over the live tables. The steps before done_ are in effect, those from done_ on have been
 * undone. The current file moves with the steps, but what each path holds is kept apart from them,
 * so undoing back to the saved content makes the network unmodified again. The caller fills in
 * both snapshots before record, which takes none itself.
 */
#include "history_unit/history_unit.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>

#include "io_unit/io_unit.h"

namespace history_unit {

namespace nu = network_unit;

THistory history;

TNetworkSnapshot takeSnapshot() {
  TNetworkSnapshot s;
  std::copy(std::begin(nu::elements), std::end(nu::elements), s.elements);
  s.elementCount = nu::elementCount;
  std::copy(std::begin(nu::contacts), std::end(nu::contacts), s.contacts);
  s.groundContact = nu::groundContact;
  return s;
}

void restoreSnapshot(const TNetworkSnapshot& s) {
  std::copy(std::begin(s.elements), std::end(s.elements), nu::elements);
  nu::elementCount = s.elementCount;
  std::copy(std::begin(s.contacts), std::end(s.contacts), nu::contacts);
  nu::groundContact = s.groundContact;
}

namespace {

// Values are compared by their bits, because == would call 0.0 and -0.0 equal and a NaN different
// from itself.
bool sameElement(const nu::TElement& a, const nu::TElement& b) {
  return a.kind == b.kind && a.ctIn == b.ctIn && a.ctOut == b.ctOut &&
         std::bit_cast<std::uint64_t>(a.value) == std::bit_cast<std::uint64_t>(b.value) &&
         a.text.length == b.text.length &&
         std::memcmp(a.text.chars, b.text.chars, sizeof a.text.chars) == 0;
}

bool sameContact(const nu::TContact& a, const nu::TContact& b) {
  return a.used == b.used && a.x == b.x && a.y == b.y;
}

}  // namespace

bool sameNetwork(const TNetworkSnapshot& a, const TNetworkSnapshot& b) {
  return a.elementCount == b.elementCount && a.groundContact == b.groundContact &&
         std::equal(std::begin(a.elements), std::end(a.elements), std::begin(b.elements),
                    sameElement) &&
         std::equal(std::begin(a.contacts), std::end(a.contacts), std::begin(b.contacts),
                    sameContact);
}

bool sameContent(const TNetworkSnapshot& a, const TNetworkSnapshot& b) {
  if (a.elementCount != b.elementCount || a.groundContact != b.groundContact) return false;
  // Entries count from 1; the second bound keeps a count beyond the table from reading past the
  // array.
  for (int k = 1; k <= a.elementCount && k <= nu::MAX_ELEMENTS; ++k) {
    const nu::TElement& x = a.elements[k];
    const nu::TElement& y = b.elements[k];
    if (x.kind != y.kind || x.ctIn != y.ctIn || x.ctOut != y.ctOut ||
        std::bit_cast<std::uint64_t>(x.value) != std::bit_cast<std::uint64_t>(y.value) ||
        x.text.str() != y.text.str())
      return false;
  }
  for (int n = 1; n <= nu::MAX_CONTACTS; ++n) {
    const nu::TContact& x = a.contacts[n];
    const nu::TContact& y = b.contacts[n];
    if ((x.used != 0) != (y.used != 0) || (x.used && (x.x != y.x || x.y != y.y))) return false;
  }
  return true;
}

bool emptyNetwork(const TNetworkSnapshot& s) {
  // A ground sits on a used contact: without one there is none to lose.
  return s.elementCount == 0 &&
         std::none_of(std::begin(s.contacts), std::end(s.contacts),
                      [](const nu::TContact& c) { return c.used != 0; });
}

void THistory::clear() {
  steps_.clear();
  done_ = 0;
  file_ = {};
  contents_.clear();
}

void THistory::record(TStep step) {
  steps_.resize(done_);
  // Must be read before file_ is overwritten below, or the step would lose the file that undo
  // returns to.
  step.fileBefore = file_;
  if (!step.withFile) step.fileAfter = file_;
  file_ = step.fileAfter;
  steps_.push_back(std::move(step));
  // At the limit the new step is the 201st: dropping the oldest moves the others down one index,
  // so done_ stays at 200 and still equals the size.
  if (steps_.size() > MAX_STEPS)
    steps_.pop_front();
  else
    ++done_;
}

const TStep* THistory::undo() {
  if (!canUndo()) return nullptr;
  // The pointer returned is into steps_, so it holds only until record or clear drops that step.
  const TStep& s = steps_[--done_];
  restoreSnapshot(s.before);
  file_ = s.fileBefore;
  io_unit::fileName = file_.fileName;
  return &s;
}

const TStep* THistory::redo() {
  if (!canRedo()) return nullptr;
  const TStep& s = steps_[done_++];
  restoreSnapshot(s.after);
  file_ = s.fileAfter;
  io_unit::fileName = file_.fileName;
  return &s;
}

void THistory::setFile(const TFileState& file) { file_ = file; }

void THistory::fileSaved(const TFileState& file) {
  file_ = file;
  fileHolds(file.path);
  // Back to the step that set the file we replace...
  for (std::size_t i = done_; i-- > 0;) {
    // With done_ at 3 and steps_[1] the last open, steps_[2] gets the file on both sides but
    // steps_[1] only after it, since its fileBefore belongs to the network before the open.
    steps_[i].fileAfter = file;
    if (steps_[i].withFile) break;
    steps_[i].fileBefore = file;
  }
  // ...and on to the next one that sets another.
  for (std::size_t i = done_; i < steps_.size(); ++i) {
    steps_[i].fileBefore = file;
    if (steps_[i].withFile) break;
    steps_[i].fileAfter = file;
  }
}

void THistory::fileHolds(const std::string& path) { contents_[path] = takeSnapshot(); }

bool THistory::modified() const {
  const TNetworkSnapshot now = takeSnapshot();
  if (file_.path.empty()) return !emptyNetwork(now);
  const auto known = contents_.find(file_.path);
  // A path with no known content counts as modified.
  return known == contents_.end() || !sameContent(now, known->second);
}

}  // namespace history_unit
