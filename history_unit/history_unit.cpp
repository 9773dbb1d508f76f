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

void THistory::clear() {
  steps_.clear();
  done_ = 0;
  savedAt_ = 0;
}

void THistory::record(TStep step) {
  steps_.resize(done_);
  if (savedAt_ > static_cast<long>(done_)) savedAt_ = -1;  // that network is gone for good
  steps_.push_back(std::move(step));
  if (steps_.size() > MAX_STEPS) {
    steps_.pop_front();
    if (savedAt_ >= 0) --savedAt_;
  } else {
    ++done_;
  }
}

const TStep* THistory::undo() {
  if (!canUndo()) return nullptr;
  const TStep& s = steps_[--done_];
  restoreSnapshot(s.before);
  if (s.withFile) io_unit::fileName = s.fileBefore.fileName;
  return &s;
}

const TStep* THistory::redo() {
  if (!canRedo()) return nullptr;
  const TStep& s = steps_[done_++];
  restoreSnapshot(s.after);
  if (s.withFile) io_unit::fileName = s.fileAfter.fileName;
  return &s;
}

void THistory::markSaved() { savedAt_ = static_cast<long>(done_); }

bool THistory::modified() const { return savedAt_ != static_cast<long>(done_); }

}  // namespace history_unit
