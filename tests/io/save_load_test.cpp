// Saving and loading through the commands: round trips, status texts and
// what each outcome leaves in fileName, loadSucceeded and the tables.
#include <cmath>
#include <optional>

#include "io_support.h"

using namespace io_test;

namespace {

// Answers the dialogs with a fixed path ("" = cancelled) and records the
// status texts shown.
struct FakeDialogs : io_unit::FileDialogs {
  std::string answer;
  // A list and not just the last text, so that a test can tell one message from several.
  std::vector<std::string> shown;
  std::string chooseSavePath() override { return answer; }
  std::string chooseOpenPath() override { return answer; }
  void showStatus(const std::string& text) override { shown.push_back(text); }
};

}  // namespace

TEST_F(IoTest, RoundTripRestoresTheNetwork) {
  // The lambda captures nothing and so converts to a plain function pointer like the two builders.
  // The empty network has its ground on contact 9, which is free: such a ground has to survive the
  // round trip.
  const std::pair<const char*, void (*)()> networks[] = {
      {"sample", buildSampleNetwork},
      {"full", buildFullNetwork},
      {"empty", [] { clearNetwork(); groundContact = 9; }},
  };
  for (const auto& [name, build] : networks) {
    SCOPED_TRACE(name);
    build();
    const Tables saved = Tables::capture();
    ASSERT_EQ(io_unit::saveNetworkTo(path(name)), std::string("saved: ") + name);
    EXPECT_EQ(io_unit::fileName, name);

    // Without different tables in between, a load that did nothing would pass too.
    buildFullNetwork();  // something else on screen, with potentials
    groundContact = 1;
    setPotentials();
    // The two texts differ in form: "saved: " ends with a space, "loaded:" does not.
    ASSERT_EQ(io_unit::loadNetworkFrom(path(name)), std::string("loaded:") + name);
    EXPECT_TRUE(io_unit::loadSucceeded);
    EXPECT_EQ(io_unit::fileName, name);
    // sameTables would be too strict here, as potentials were set after the snapshot and the
    // sample network has a stale position on free contact 3.
    EXPECT_TRUE(sameNetwork(Tables::capture(), saved));
    // The potentials set above belong to the network that was replaced, so a successful load has
    // to clear them.
    for (int k = 1; k <= MAX_CONTACTS; ++k) {
      EXPECT_EQ(potentials[k].known, 0);
      EXPECT_EQ(potentials[k].voltage, 0.0);
    }
  }
}

TEST_F(IoTest, LengthOfTheFile) {
  buildSampleNetwork();
  ASSERT_EQ(io_unit::saveNetworkTo(path("n")), "saved: n");
  const Tables saved = Tables::capture();
  Bytes b = readBytes(path("n"));
  ASSERT_EQ(b.size(), 1000u);

  // Starting from no elements, a count of 0 after the refused load shows that nothing of the short
  // file got into the tables.
  clearNetwork();
  writeBytes(path("short"), Bytes(b.begin(), b.end() - 1));
  EXPECT_EQ(io_unit::loadNetworkFrom(path("short")), "read error");
  EXPECT_EQ(elementCount, 0);

  // With 1001 bytes the file still loads: the extra byte at the end is ignored, while one byte too
  // few is an error.
  b.push_back(0xFF);
  writeBytes(path("long"), b);
  EXPECT_EQ(io_unit::loadNetworkFrom(path("long")), "loaded:long");
  EXPECT_TRUE(sameNetwork(Tables::capture(), saved));
}

// One row per outcome of the two commands.
struct Outcome {
  const char* what;
  bool save;                            // else load
  std::string answer;                   // the dialog's path, "" = cancelled
  std::optional<std::string> status;    // nothing shown when empty
  std::string fileNameAfter;
  bool loadSucceededAfter;
  // When false, the tables must match the earlier snapshot completely, including potentials and
  // stale positions.
  bool networkReplaced;
};

TEST_F(IoTest, EveryOutcomeOfSaveAndLoad) {
  buildFullNetwork();
  ASSERT_EQ(io_unit::saveNetworkTo(path("full.net")), "saved: full.net");
  writeBytes(path("short.net"), Bytes(999, 0));
  Bytes wrong = readBytes(path("full.net"));
  // The rest of the file remains a valid record, so only the signature can cause the refusal.
  wrong[0] = 'V';
  writeBytes(path("wrong.net"), wrong);
  std::filesystem::create_directory(path("folder"));

  // The rows show how the commands differ. A failed save clears fileName, a failed load keeps the
  // name it tried, and a cancelled dialog leaves the name alone. Saving does not touch
  // loadSucceeded, but a load resets it even when cancelled.
  const Outcome outcomes[] = {
      {"save cancelled", true, "", std::nullopt, "before", true, false},
      {"save", true, path("new.net"), "saved: new.net", "new.net", true, false},
      {"save into a missing folder", true, path("nowhere/x.net"), "write error", "", true, false},
      {"save onto a folder", true, path("folder"), "write error", "", true, false},
      {"load cancelled", false, "", std::nullopt, "before", false, false},
      {"load", false, path("full.net"), "loaded:full.net", "full.net", true, true},
      {"load a missing file", false, path("missing.net"), "read error", "missing.net", false, false},
      {"load 999 bytes", false, path("short.net"), "read error", "short.net", false, false},
      {"load a folder", false, path("folder"), "read error", "folder", false, false},
      {"load a wrong signature", false, path("wrong.net"), "format error", "wrong.net", false, false},
  };
  FakeDialogs dialogs;
  // Only the address is handed over, so dialogs has to live until the last command of the loop.
  io_unit::installFileDialogs(&dialogs);
  for (const Outcome& o : outcomes) {
    SCOPED_TRACE(o.what);
    // Rebuilt for each row, because a successful load replaces the tables.
    buildSampleNetwork();
    setPotentials();
    const Tables before = Tables::capture();
    // Neither value is a default: "before" shows whether the name was touched, and true lets a
    // failed or cancelled load be seen resetting the flag.
    io_unit::fileName = "before";
    io_unit::loadSucceeded = true;
    dialogs.answer = o.answer;
    dialogs.shown.clear();

    if (o.save)
      io_unit::saveNetwork();
    else
      io_unit::loadNetwork();

    // Comparing the whole list also demands that the text was shown exactly once.
    if (o.status)
      EXPECT_EQ(dialogs.shown, std::vector<std::string>{*o.status});
    else
      EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(io_unit::fileName, o.fileNameAfter);
    EXPECT_EQ(io_unit::loadSucceeded, o.loadSucceededAfter);
    // The full network has 30 elements and the sample only 6, so the count alone tells which one
    // is in the tables.
    if (o.networkReplaced)
      EXPECT_EQ(elementCount, 30);
    else
      EXPECT_TRUE(sameTables(Tables::capture(), before));
  }
  EXPECT_EQ(readBytes(path("new.net")).size(), 1000u);
}

// Tables that no drawing can make must not reach the disk as a file the
// reader would then refuse: the save fails and the old file stays.
TEST_F(IoTest, TablesTheReaderWouldRefuseAreNotSaved) {
  // Each entry spoils one thing in the sample network. Contact 7, for example, is an end of
  // elements 5 and 6, and 61 is the first number above the 60 contacts.
  const std::pair<const char*, void (*)()> faults[] = {
      {"both ends on one contact", [] { elements[2].ctOut = elements[2].ctIn; }},
      {"element on a free contact", [] { contacts[7].used = 0; }},
      {"contact number 0", [] { elements[4].ctIn = 0; }},
      {"contact number 61", [] { elements[1].ctOut = 61; }},
      {"eraser stored", [] { elements[3].kind = ekDelete; }},
      {"NaN value", [] { elements[1].value = std::nan(""); }},
      {"negative resistance", [] { elements[2].value = -1.0; }},
      {"ground 61", [] { groundContact = 61; }},
      {"element count above the table", [] { elementCount = MAX_ELEMENTS + 1; }},
  };
  buildSampleNetwork();
  ASSERT_EQ(io_unit::saveNetworkTo(path("net")), "saved: net");
  const Bytes old = readBytes(path("net"));
  for (const auto& [what, damage] : faults) {
    SCOPED_TRACE(what);
    // Undoes the previous damage, so that each refusal has a single cause.
    buildSampleNetwork();
    damage();
    io_unit::fileName = "net";
    EXPECT_EQ(io_unit::saveNetworkTo(path("net")), "write error");
    EXPECT_EQ(io_unit::fileName, "");
    // The second target does not exist yet: the folder listing below shows that a refused save
    // creates no file either.
    EXPECT_EQ(io_unit::saveNetworkTo(path("new")), "write error");
    EXPECT_EQ(readBytes(path("net")), old);
    EXPECT_EQ(folderListing(), std::vector<std::string>{"net"});
  }
}
