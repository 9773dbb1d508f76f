// The undo history: each kind of change undone and redone gives back the
// tables byte for byte; new changes drop the steps undone; the limit; and
// whether the network counts as modified.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "history_unit/history_unit.h"
#include "io_unit/io_unit.h"
#include "network_unit/network_unit.h"

namespace {

namespace nu = network_unit;
namespace hu = history_unit;
using Bytes = std::vector<unsigned char>;

template <typename T>
void put(Bytes& out, const T& v) {
  const auto* p = reinterpret_cast<const unsigned char*>(&v);
  out.insert(out.end(), p, p + sizeof v);
}

// Every field of the tables as raw bytes (no padding), so a comparison sees
// a double's sign and the label bytes behind its length too.
Bytes tableBytes() {
  Bytes b;
  for (const nu::TElement& e : nu::elements) {
    put(b, e.kind), put(b, e.ctIn), put(b, e.ctOut), put(b, e.value);
    put(b, e.text.length), put(b, e.text.chars);
  }
  put(b, nu::elementCount);
  for (const nu::TContact& c : nu::contacts) put(b, c.used), put(b, c.x), put(b, c.y);
  put(b, nu::groundContact);
  return b;
}

std::uint8_t add(std::uint8_t kind, int x1, int y1, int x2, int y2, double value = 0.0,
                 const char* text = "") {
  nu::TElement p;
  p.kind = kind;
  p.value = value;
  p.text.assign(text);
  std::int16_t ax = static_cast<std::int16_t>(x1), ay = static_cast<std::int16_t>(y1);
  std::int16_t bx = static_cast<std::int16_t>(x2), by = static_cast<std::int16_t>(y2);
  for (int k = 1; k <= nu::MAX_CONTACTS; ++k) {
    if (!nu::contacts[k].used) continue;
    if (nu::contacts[k].x == ax && nu::contacts[k].y == ay) p.ctIn = static_cast<std::uint8_t>(k);
    if (nu::contacts[k].x == bx && nu::contacts[k].y == by) p.ctOut = static_cast<std::uint8_t>(k);
  }
  return nu::registerElement(p, ax, ay, bx, by);
}

std::uint8_t erase(int x1, int y1, int x2, int y2) {
  const std::uint8_t s = add(nu::ekDelete, x1, y1, x2, y2);
  if (s == nu::rsDeleted) nu::checkGround();
  return s;
}

struct HistoryTest : ::testing::Test {
  void SetUp() override {
    nu::clearNetwork();
    nu::groundContact = 0;
    io_unit::fileName.clear();
    io_unit::filePath.clear();
    hu::history.clear();
  }
  void TearDown() override { SetUp(); }

  // Makes a change as the window does: tables before, the change, a step.
  static void change(const std::string& name, const std::function<void()>& make,
                     bool withFile = false) {
    hu::TStep step;
    step.name = name;
    step.before = hu::takeSnapshot();
    make();
    step.after = hu::takeSnapshot();
    step.withFile = withFile;
    step.fileAfter = {io_unit::fileName, io_unit::filePath, true};
    hu::history.record(std::move(step));
  }
};

TEST_F(HistoryTest, EveryKindOfChangeUndoneAndRedoneRestoresTheTablesExactly) {
  // A network file to open, written from a network of its own.
  add(nu::ekResistor, 500, 500, 700, 500, 330.0, "330");
  nu::groundContact = 1;
  const std::string path =
      (std::filesystem::temp_directory_path() / ("history-" + std::to_string(getpid()) + ".vlt"))
          .string();
  const std::string name = std::filesystem::path(path).filename().string();
  ASSERT_EQ(io_unit::saveNetworkTo(path), "saved: " + name);
  nu::clearNetwork();
  nu::groundContact = 0;
  io_unit::fileName = "before.vlt";
  hu::history.setFile({"before.vlt", "", true});

  struct Change {
    const char* name;
    std::function<void()> make;
    bool withFile = false;
  };
  const std::vector<Change> changes = {
      {"element added", [] { ASSERT_EQ(add(nu::ekWire, 100, 100, 300, 100), nu::rsAdded); }},
      {"element added",
       [] { ASSERT_EQ(add(nu::ekResistor, 300, 100, 300, 300, 4700.0, "4K7"), nu::rsAdded); }},
      {"element added",
       [] { ASSERT_EQ(add(nu::ekVoltage, 300, 300, 100, 100, -0.0, "0"), nu::rsAdded); }},
      {"ground placed", [] { nu::groundContact = 3; }},
      {"ground moved", [] { nu::groundContact = 2; }},
      // Opposite direction, another kind: only kind, value and text change.
      {"element replaced",
       [] { ASSERT_EQ(add(nu::ekResistor, 300, 100, 100, 100, 1e-300, "tiny"), nu::rsReplaced); }},
      // Frees contact 3 (which keeps its position) and renumbers element 3.
      {"element deleted", [] { ASSERT_EQ(erase(300, 100, 300, 300), nu::rsDeleted); }},
      // Takes the freed number 3 at a new position.
      {"element added", [] { ASSERT_EQ(add(nu::ekWire, 100, 100, 100, 600), nu::rsAdded); }},
      // The ground's contact 2 becomes free: checkGround drops the ground.
      {"element deleted", [] { ASSERT_EQ(erase(300, 100, 100, 100), nu::rsDeleted); }},
      {"ground placed", [] { nu::groundContact = 1; }},
      {"ground removed", [] { nu::groundContact = 0; }},
      {"open", [&] { ASSERT_EQ(io_unit::loadNetworkFrom(path), "loaded:" + name); },
       true},
      {"clear", [] { nu::clearNetwork(); nu::groundContact = 0; }},
  };

  std::vector<Bytes> states{tableBytes()};
  std::vector<std::string> names{io_unit::fileName};
  for (const Change& c : changes) {
    change(c.name, c.make, c.withFile);
    states.push_back(tableBytes());
    names.push_back(io_unit::fileName);
    ASSERT_NE(states.back(), states[states.size() - 2]) << c.name << " changed nothing";
  }
  std::filesystem::remove(path);

  for (std::size_t i = changes.size(); i-- > 0;) {
    const hu::TStep* s = hu::history.undo();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->name, changes[i].name);
    EXPECT_EQ(tableBytes(), states[i]) << "undo of step " << i + 1 << ", " << s->name;
    EXPECT_EQ(io_unit::fileName, names[i]) << s->name;
  }
  EXPECT_EQ(hu::history.undo(), nullptr);
  EXPECT_EQ(tableBytes(), states[0]);

  for (std::size_t i = 0; i < changes.size(); ++i) {
    const hu::TStep* s = hu::history.redo();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(tableBytes(), states[i + 1]) << "redo of step " << i + 1 << ", " << s->name;
    EXPECT_EQ(io_unit::fileName, names[i + 1]) << s->name;
  }
  EXPECT_EQ(hu::history.redo(), nullptr);
}

// A save names the file of every step since the last open or clear, so
// undo and redo keep it; an open restores the file from before it.
TEST_F(HistoryTest, ASaveNamesTheFileOfTheStepsThatShareIt) {
  io_unit::fileName = "a.vlt";
  io_unit::filePath = "/x/a.vlt";
  change("open", [] { add(nu::ekWire, 100, 100, 300, 100); }, true);
  hu::history.fileHolds("/x/a.vlt");
  change("element added", [] { add(nu::ekWire, 300, 100, 300, 300); });
  change("element added", [] { add(nu::ekWire, 300, 300, 100, 300); });
  hu::history.undo();
  const hu::TFileState b{"b.vlt", "/y/b.vlt", true};
  io_unit::fileName = b.fileName;
  hu::history.fileSaved(b);
  const std::vector<std::pair<std::function<const hu::TStep*()>, std::string>> moves = {
      {[] { return hu::history.redo(); }, "b.vlt"},
      {[] { return hu::history.undo(); }, "b.vlt"},
      {[] { return hu::history.undo(); }, "b.vlt"},
      {[] { return hu::history.undo(); }, ""},  // before the open
      {[] { return hu::history.redo(); }, "b.vlt"},
  };
  for (const auto& [move, name] : moves) {
    ASSERT_NE(move(), nullptr);
    EXPECT_EQ(hu::history.file().fileName, name);
    EXPECT_EQ(io_unit::fileName, name);
  }
  // A failed open names its file until the history moves.
  io_unit::fileName = "junk.txt";
  hu::history.setFile({"junk.txt", "", true});
  hu::history.redo();
  EXPECT_EQ(hu::history.file(), b);
}

TEST_F(HistoryTest, ANewChangeDropsTheStepsUndone) {
  change("element added", [] { add(nu::ekWire, 100, 100, 300, 100); });
  change("element added", [] { add(nu::ekWire, 300, 100, 300, 300); });
  change("element added", [] { add(nu::ekWire, 300, 300, 100, 300); });
  hu::history.undo();
  hu::history.undo();
  const Bytes afterFirst = tableBytes();
  change("ground placed", [] { nu::groundContact = 1; });
  EXPECT_FALSE(hu::history.canRedo());
  EXPECT_EQ(hu::history.redo(), nullptr);
  EXPECT_EQ(hu::history.stepCount(), 2u);
  ASSERT_NE(hu::history.undo(), nullptr);
  EXPECT_EQ(tableBytes(), afterFirst);
  ASSERT_NE(hu::history.undo(), nullptr);
  EXPECT_EQ(nu::elementCount, 0);
  EXPECT_EQ(hu::history.undo(), nullptr);
}

TEST_F(HistoryTest, KeepsTheLatest200Steps) {
  add(nu::ekWire, 100, 100, 300, 100);
  std::vector<Bytes> states{tableBytes()};
  // The ground hops between the two contacts: 250 changes.
  for (int i = 0; i < 250; ++i) {
    change("ground moved", [i] { nu::groundContact = static_cast<std::uint8_t>(1 + i % 2); });
    states.push_back(tableBytes());
  }
  EXPECT_EQ(hu::history.stepCount(), hu::MAX_STEPS);
  for (int i = 0; i < 200; ++i) ASSERT_NE(hu::history.undo(), nullptr) << i;
  EXPECT_EQ(hu::history.undo(), nullptr);
  EXPECT_EQ(tableBytes(), states[50]);  // the oldest 50 steps are forgotten
  for (int i = 0; i < 200; ++i) ASSERT_NE(hu::history.redo(), nullptr) << i;
  EXPECT_EQ(tableBytes(), states[250]);
  EXPECT_LE(sizeof(hu::TStep) * hu::MAX_STEPS, 1'000'000u);
}

// Modified means: the network differs from what its file holds or, with no
// file, is not empty; however the history got there.
TEST_F(HistoryTest, ModifiedByContent) {
  const auto wire = [] { add(nu::ekWire, 100, 100, 300, 100); };
  const auto unwire = [] { erase(100, 100, 300, 100); };
  const hu::TFileState a{"a.vlt", "/x/a.vlt", true};
  struct Case {
    const char* what;
    std::function<void()> make;
    bool modified;
  };
  const std::vector<Case> cases = {
      {"at start", [] {}, false},
      {"drawn, no file", [&] { change("element added", wire); }, true},
      {"erased again", [&] { change("element deleted", unwire); }, false},
      {"drawn and saved", [&] { change("element added", wire); hu::history.fileSaved(a); }, false},
      {"erased after the save", [&] { change("element deleted", unwire); }, true},
      {"drawn again as saved", [&] { change("element added", wire); }, false},
      {"undone to the erased one", [] { hu::history.undo(); }, true},
      {"undone to the saved one", [] { hu::history.undo(); }, false},
      // The save named the file of the steps before it too.
      {"undone to the erased one before the save", [] { hu::history.undo(); }, true},
      {"undone to the first wire", [] { hu::history.undo(); }, false},
      {"undone to the empty start", [] { hu::history.undo(); }, true},
      {"a file never read", [] { hu::history.setFile({"r.vlt", "/x/r.vlt", true}); }, true},
      {"a failed save", [] { hu::history.setFile({"", "", true}); }, false},
  };
  for (const Case& c : cases) {
    c.make();
    EXPECT_EQ(hu::history.modified(), c.modified) << c.what;
  }
}

// The tables a file holds are kept by their path: a file saved long ago in
// the history still counts, steps forgotten past the limit or not.
TEST_F(HistoryTest, ASavedNetworkForgottenPastTheLimitIsStillKnown) {
  hu::history.fileSaved({"a.vlt", "/x/a.vlt", true});
  for (int i = 0; i < static_cast<int>(hu::MAX_STEPS) + 1; ++i)
    change("ground moved", [i] { nu::groundContact = static_cast<std::uint8_t>(1 + i % 2); });
  EXPECT_TRUE(hu::history.modified());
  change("ground removed", [] { nu::groundContact = 0; });
  EXPECT_FALSE(hu::history.modified());
}

TEST_F(HistoryTest, UndoAndRedoLeaveTheResultsAlone) {
  add(nu::ekWire, 100, 100, 300, 100);
  nu::circuitValid = 1;
  nu::potentials[1] = {1, 4.5};
  nu::equations[0][1] = 0.25;
  change("clear", [] { nu::clearNetwork(); });
  nu::potentials[1] = {1, 7.0};
  hu::history.undo();
  hu::history.redo();
  hu::history.undo();
  EXPECT_EQ(nu::circuitValid, 1);
  EXPECT_EQ(nu::potentials[1].known, 1);
  EXPECT_EQ(nu::potentials[1].voltage, 7.0);
  EXPECT_EQ(nu::equations[0][1], 0.25);
  nu::circuitValid = 0;
  nu::potentials[1] = {};
  nu::equations[0][1] = 0.0;
}

// The window records a change only when the tables differ, so the
// comparison must see every field; whether the network is modified compares
// only what a file holds.
TEST_F(HistoryTest, SameNetworkSeesEveryFieldSameContentWhatAFileHolds) {
  add(nu::ekResistor, 100, 100, 300, 100, 0.0, "0");
  add(nu::ekWire, 300, 100, 300, 300);
  erase(300, 100, 300, 300);  // contact 3 free, its position kept
  const hu::TNetworkSnapshot base = hu::takeSnapshot();
  const struct {
    const char* what;
    std::function<void(hu::TNetworkSnapshot&)> edit;
    bool inFile;
  } edits[] = {
      {"kind", [](auto& s) { s.elements[1].kind = nu::ekVoltage; }, true},
      {"ctIn", [](auto& s) { s.elements[1].ctIn = 3; }, true},
      {"ctOut", [](auto& s) { s.elements[1].ctOut = 3; }, true},
      {"value sign", [](auto& s) { s.elements[1].value = -0.0; }, true},
      {"label length", [](auto& s) { s.elements[1].text.length = 0; }, true},
      {"label byte behind its length", [](auto& s) { s.elements[1].text.chars[5] = 'x'; }, false},
      {"empty slot", [](auto& s) { s.elements[30].value = 1.0; }, false},
      {"element count", [](auto& s) { s.elementCount = 2; }, true},
      {"used flag", [](auto& s) { s.contacts[3].used = 1; }, true},
      {"free contact's x", [](auto& s) { s.contacts[3].x = 301; }, false},
      {"contact y", [](auto& s) { s.contacts[1].y = 99; }, true},
      {"ground", [](auto& s) { s.groundContact = 1; }, true},
  };
  EXPECT_TRUE(hu::sameNetwork(base, hu::takeSnapshot()));
  for (const auto& e : edits) {
    hu::TNetworkSnapshot s = base;
    e.edit(s);
    EXPECT_FALSE(hu::sameNetwork(base, s)) << e.what;
    EXPECT_EQ(hu::sameContent(base, s), !e.inFile) << e.what;
  }
}

}  // namespace
