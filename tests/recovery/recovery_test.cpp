// The recovery file over a scratch folder: what it holds after each kind of
// change, when it goes, how a save marks it, which files are offered at
// start (stale locks only, unsaved only, newest first), damaged files moved
// aside, and a folder that cannot be written.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>

#include "io_unit/file_record.h"
#include "recovery_unit/recovery_lock.h"
#include "recovery_unit/recovery_unit.h"
#include "tests/recovery/recovery_support.h"

namespace {

using namespace recovery_test;
namespace ru = recovery_unit;
namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

struct RecoveryTest : ::testing::Test {
  void SetUp() override { resetNetwork(); }
  void TearDown() override {
    ru::keeper.stop();
    io_unit::failWriteAfterBytes = -1;
    resetNetwork();
  }

  // Starts keeping the network in folder as the program does.
  void startKeeping(ru::TRecoverySession& session) {
    ASSERT_TRUE(session.start(folder.path()));
    ru::keeper.start(session.ownPath(), [this] { ++failures; });
  }

  ru::TRecoveryContent readBack(const std::string& path) {
    ru::keeper.flush();
    ru::TRecoveryContent c;
    EXPECT_EQ(ru::readRecoveryFile(path, c), ru::TReadResult::Read) << path;
    return c;
  }

  std::vector<std::string> recoveryFiles() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder.path()))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  ScratchFolder folder;
  std::atomic<int> failures = 0;
};

TEST_F(RecoveryTest, ContentRoundTripsAndAnythingElseIsRefused) {
  drawTwoElements();
  ru::TRecoveryContent c = ru::currentContent(1'765'000'000'123);
  c.fileName = "n\xC3\xA4me with\nnewline.vlt";
  c.filePath = "/home/u/n\xC3\xA4me with\nnewline.vlt";
  const Bytes good = ru::toBytes(c);
  ru::TRecoveryContent back;
  ASSERT_TRUE(ru::fromBytes(good, back));
  EXPECT_TRUE(std::equal(std::begin(back.record), std::end(back.record), std::begin(c.record)));
  EXPECT_EQ(back.fileName, c.fileName);
  EXPECT_EQ(back.filePath, c.filePath);
  EXPECT_EQ(back.changedAt, c.changedAt);
  EXPECT_FALSE(back.saved);  // two changes, never saved

  // Offsets behind the 1000-byte record: mark 1000..1015, saved flag 1016,
  // time 1017..1024, name length 1025..1028, name from 1029, then the
  // path's length and the path.
  const std::size_t pathLength = 1029 + c.fileName.size();
  struct Damage {
    const char* what;
    std::function<void(Bytes&)> apply;
  };
  const std::vector<Damage> damages = {
      {"empty file", [](Bytes& b) { b.clear(); }},
      {"the network file alone", [](Bytes& b) { b.resize(1000); }},
      {"cut inside the path", [](Bytes& b) { b.pop_back(); }},
      {"cut inside the path's length", [&](Bytes& b) { b.resize(pathLength + 2); }},
      {"one byte too many", [](Bytes& b) { b.push_back(0); }},
      {"mark changed", [](Bytes& b) { b[1003] ^= 0x20; }},
      {"saved flag neither 0 nor 1", [](Bytes& b) { b[1016] = 2; }},
      {"name longer than the file", [](Bytes& b) { b[1025] += 1; }},
      {"name length beyond the limit", [](Bytes& b) { b[1028] = 0x10; }},
      {"path length beyond the limit", [&](Bytes& b) { b[pathLength + 1] = 0x10; }},
      {"record signature broken", [](Bytes& b) { b[0] = 'V'; }},
      // Offset 32: the element count, at most 30.
      {"record element count beyond the table", [](Bytes& b) { b[32] = 31; }},
  };
  for (const Damage& d : damages) {
    Bytes bad = good;
    d.apply(bad);
    EXPECT_FALSE(ru::fromBytes(bad, back)) << d.what;
  }

  // A name or path longer than the limit is left out, not cut to name
  // another file.
  c.filePath.assign(ru::MAX_NAME_BYTES + 1, 'x');
  ASSERT_TRUE(ru::fromBytes(ru::toBytes(c), back));
  EXPECT_EQ(back.filePath, "");
  EXPECT_EQ(back.fileName, c.fileName);
}

TEST_F(RecoveryTest, QuestionNamesTheTimeAndTheFile) {
  ru::TRecoveryContent c;
  c.changedAt = 0;
  setenv("TZ", "UTC", 1);
  tzset();
  EXPECT_EQ(ru::questionText(c),
            "Voltaro was closed unexpectedly. Restore the network last changed at "
            "1970-01-01 00:00:00 (not saved)?");
  c.changedAt = 1'797'427'205'999;  // 2026-12-16 13:20:05.999 UTC
  c.fileName = "bridge.vlt";
  EXPECT_EQ(ru::questionText(c),
            "Voltaro was closed unexpectedly. Restore the network last changed at "
            "2026-12-16 13:20:05 (bridge.vlt)?");
  unsetenv("TZ");
  tzset();
}

// After every kind of change the file holds exactly what a save would
// write, the file name, and whether anything is unsaved.
TEST_F(RecoveryTest, EveryKindOfChangeIsKeptAsASaveWouldWriteIt) {
  // A file to open.
  add(nu::ekResistor, 500, 500, 700, 500, 330.0, "330");
  nu::groundContact = 1;
  const std::string openPath = folder.path() + "/to-open.vlt";
  ASSERT_EQ(io_unit::saveNetworkTo(openPath), "saved: to-open.vlt");
  resetNetwork();

  ru::TRecoverySession session;
  startKeeping(session);
  enum Expect { Unsaved, Saved, Removed };
  struct Change {
    const char* name;
    std::function<void()> make;
    Expect expect;
    std::string filePath;  // the file the network belongs to
  };
  const std::vector<Change> changes = {
      {"element added", [] { change("add", [] { add(nu::ekWire, 100, 100, 300, 100); }); }, Unsaved, ""},
      {"second element added",
       [] { change("add", [] { add(nu::ekResistor, 300, 100, 300, 300, 4700.0, "4K7"); }); }, Unsaved,
       ""},
      {"element replaced",
       [] { change("replace", [] { add(nu::ekVoltage, 300, 300, 300, 100, 9.0, "9"); }); }, Unsaved,
       ""},
      {"ground placed", [] { change("ground", [] { nu::groundContact = 2; }); }, Unsaved, ""},
      {"element deleted", [] { change("delete", [] { add(nu::ekDelete, 100, 100, 300, 100); }); },
       Unsaved, ""},
      {"undo", [] { hu::history.undo(); }, Unsaved, ""},
      {"redo", [] { hu::history.redo(); }, Unsaved, ""},
      // An open is where the network is saved.
      {"open",
       [&] {
         change("open", [&] { io_unit::loadNetworkFrom(openPath); }, true);
         hu::history.fileSaved({io_unit::fileName, io_unit::filePath, true, true});
       },
       Saved, openPath},
      // The network before the open belongs to no file, although the open
      // was the last file used.
      {"undo of the open", [] { hu::history.undo(); }, Unsaved, ""},
      {"redo of the open", [] { hu::history.redo(); }, Saved, openPath},
      {"element added after the open",
       [] { change("add", [] { add(nu::ekWire, 700, 500, 700, 700); }); }, Unsaved, openPath},
      {"undo back to the opened network", [] { hu::history.undo(); }, Saved, openPath},
      // Clearing leaves an empty network with nothing to lose, as at start.
      {"clear",
       [] {
         change("clear", [] { nu::clearNetwork(); nu::groundContact = 0; });
         hu::history.setFile({});
       },
       Removed, ""},
      // Back to the network as opened: nothing unsaved.
      {"undo of the clear", [] { hu::history.undo(); }, Saved, openPath},
  };
  for (const Change& c : changes) {
    c.make();
    ru::keeper.networkChanged();
    ru::keeper.flush();
    const std::string& path = session.ownPath();
    if (c.expect == Removed) {
      EXPECT_FALSE(fs::exists(path)) << c.name;
      continue;
    }
    const ru::TRecoveryContent kept = readBack(path);
    EXPECT_EQ(Bytes(std::begin(kept.record), std::end(kept.record)), savedBytes(folder.path())) << c.name;
    EXPECT_EQ(kept.fileName, io_unit::fileName) << c.name;
    EXPECT_EQ(kept.filePath, c.filePath) << c.name;
    EXPECT_EQ(kept.saved, c.expect == Saved) << c.name;
  }
  EXPECT_EQ(failures, 0);
}

TEST_F(RecoveryTest, RestoreGivesTheNetworkBackAsASaveWritesIt) {
  ru::TRecoverySession session;
  startKeeping(session);
  drawTwoElements();
  change("ground", [] { nu::groundContact = 2; });
  // Opened as "voltaro drawn.vlt" from the folder the program started in.
  io_unit::fileName = "drawn.vlt";
  hu::history.setFile({"drawn.vlt", "drawn.vlt", true, true});
  ru::keeper.networkChanged();
  const Bytes drawn = savedBytes(folder.path());
  const ru::TRecoveryContent kept = readBack(session.ownPath());
  const std::string absolute = (fs::current_path() / "drawn.vlt").string();
  EXPECT_EQ(kept.filePath, absolute);
  resetNetwork();
  ru::restoreContent(kept);
  EXPECT_EQ(io_unit::fileName, "drawn.vlt");
  EXPECT_EQ(io_unit::filePath, absolute);
  EXPECT_EQ(savedBytes(folder.path()), drawn);
}

TEST_F(RecoveryTest, NormalEndRemovesTheFile) {
  ru::TRecoverySession session;
  startKeeping(session);
  drawTwoElements();
  ru::keeper.networkChanged();
  ru::keeper.flush();
  ASSERT_TRUE(fs::exists(session.ownPath()));
  ru::keeper.normalEnd();
  EXPECT_FALSE(fs::exists(session.ownPath()));
  // Ending without ever having written a file is fine too.
  ru::keeper.normalEnd();
  EXPECT_EQ(failures, 0);
}

// A save keeps the file but marks it saved, with the saved file's name and
// the time of the last change (not of the save): a stale saved file is not
// offered, and removed. A change after the save is offered again.
TEST_F(RecoveryTest, SaveMarksTheFileSaved) {
  std::string ownPath;
  std::int64_t changedAt = 0;
  {
    ru::TRecoverySession session;
    startKeeping(session);
    ownPath = session.ownPath();
    drawTwoElements();
    ru::keeper.networkChanged();
    changedAt = readBack(ownPath).changedAt;
    ::usleep(5000);
    ASSERT_EQ(io_unit::saveNetworkTo(folder.path() + "/mine.vlt"), "saved: mine.vlt");
    hu::history.fileSaved({io_unit::fileName, io_unit::filePath, true, true});
    ru::keeper.networkSaved();
    const ru::TRecoveryContent kept = readBack(ownPath);
    EXPECT_TRUE(kept.saved);
    EXPECT_EQ(kept.fileName, "mine.vlt");
    EXPECT_EQ(kept.changedAt, changedAt);
    ru::keeper.stop();  // the program is killed: file and lock stay, the lock goes stale
  }
  ASSERT_TRUE(fs::exists(ownPath));
  auto next = std::make_unique<ru::TRecoverySession>();
  ASSERT_TRUE(next->start(folder.path()));
  std::vector<std::string> notes;
  EXPECT_TRUE(next->takeStale(notes).empty());
  EXPECT_TRUE(notes.empty());
  EXPECT_FALSE(fs::exists(ownPath)) << "a saved file is left behind";

  // Changed after the save, then killed: offered.
  ru::keeper.start(next->ownPath(), nullptr);
  change("ground", [] { nu::groundContact = 1; });
  ru::keeper.networkChanged();
  ru::keeper.stop();
  const std::string nextPath = next->ownPath();
  next.reset();  // its lock goes with it
  ru::TRecoverySession third;
  ASSERT_TRUE(third.start(folder.path()));
  const auto offered = third.takeStale(notes);
  ASSERT_EQ(offered.size(), 1u);
  EXPECT_EQ(offered[0].path, nextPath);
  EXPECT_FALSE(offered[0].content.saved);
  EXPECT_EQ(offered[0].content.fileName, "mine.vlt");
}

// Another program (a second process) keeps its file locked while it runs;
// once it is killed its file is offered, to one program at a time.
TEST_F(RecoveryTest, OnlyFilesOfProgramsNoLongerRunningAreOffered) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t other = ::fork();
  ASSERT_GE(other, 0);
  if (other == 0) {
    ::dup2(ready[1], STDOUT_FILENO);
    ::close(ready[0]);
    ::execl("/proc/self/exe", "test_recovery", "--hold-recovery", folder.path().c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(ready[1]);
  char byte = 0;
  const bool started = ::read(ready[0], &byte, 1) == 1;
  ::close(ready[0]);
  auto killOther = [&] {
    ::kill(other, SIGKILL);
    ::waitpid(other, nullptr, 0);
  };
  if (!started) {
    killOther();
    FAIL() << "the other program did not start";
  }

  ru::TRecoverySession first;
  ASSERT_TRUE(first.start(folder.path()));
  std::vector<std::string> notes;
  EXPECT_TRUE(first.takeStale(notes).empty()) << "the running program's file was offered";
  const std::vector<std::string> files = recoveryFiles();
  ASSERT_EQ(files.size(), 3u);  // its file and lock, our lock
  // However long it has been running.
  for (const std::string& name : files)
    fs::last_write_time(folder.path() + "/" + name, fs::file_time_type::clock::now() - std::chrono::hours(50));
  EXPECT_TRUE(first.takeStale(notes).empty()) << "the file of a program running for long was offered";

  killOther();
  auto offered = first.takeStale(notes);
  ASSERT_EQ(offered.size(), 1u);
  EXPECT_FALSE(offered[0].content.saved);
  resetNetwork();
  drawTwoElements();
  const Bytes drawn = savedBytes(folder.path());
  resetNetwork();
  ru::restoreContent(offered[0].content);
  EXPECT_EQ(savedBytes(folder.path()), drawn);

  // While the first program offers it, a second one started meanwhile
  // does not.
  ru::TRecoverySession second;
  ASSERT_TRUE(second.start(folder.path()));
  EXPECT_TRUE(second.takeStale(notes).empty());
  // "Not now": the first lets go, the file stays for the next start.
  const std::string path = offered[0].path;
  offered.clear();
  ASSERT_TRUE(fs::exists(path));
  auto again = second.takeStale(notes);
  ASSERT_EQ(again.size(), 1u);
  // "Discard": gone for good.
  ru::TRecoverySession::discard(again[0]);
  EXPECT_FALSE(fs::exists(path));
  EXPECT_TRUE(second.takeStale(notes).empty());
  EXPECT_TRUE(notes.empty());
}

TEST_F(RecoveryTest, StaleFilesAreOfferedNewestFirst) {
  const std::vector<std::int64_t> times = {1'700'000'000'000, 1'800'000'000'000, 1'750'000'000'000};
  drawTwoElements();
  for (std::size_t i = 0; i < times.size(); ++i) {
    ru::TRecoveryContent c = ru::currentContent(times[i]);
    c.fileName = std::vector<std::string>{"n0", "n1", "n2"}[i];
    const Bytes b = ru::toBytes(c);
    ASSERT_TRUE(io_unit::writeFileSafely(folder.path() + "/" + std::to_string(i) + ".recovery", b.data(),
                                         static_cast<int>(b.size())));
  }
  ru::TRecoverySession session;
  ASSERT_TRUE(session.start(folder.path()));
  std::vector<std::string> notes;
  const auto offered = session.takeStale(notes);
  ASSERT_EQ(offered.size(), 3u);
  EXPECT_EQ(offered[0].content.fileName, "n1");
  EXPECT_EQ(offered[1].content.fileName, "n2");
  EXPECT_EQ(offered[2].content.fileName, "n0");
}

// A file the reader refuses is renamed aside with a note, never offered and
// never deleted; the next start says nothing more of it.
TEST_F(RecoveryTest, DamagedFileIsMovedAsideWithANote) {
  const std::string path = folder.path() + "/123-456.recovery";
  { std::ofstream(path) << "not a recovery file"; }
  ru::TRecoverySession session;
  ASSERT_TRUE(session.start(folder.path()));
  std::vector<std::string> notes;
  EXPECT_TRUE(session.takeStale(notes).empty());
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0], "damaged recovery file moved aside: " + path + ".damaged");
  EXPECT_FALSE(fs::exists(path));
  std::ifstream aside(path + ".damaged");
  std::string text;
  std::getline(aside, text);
  EXPECT_EQ(text, "not a recovery file");
  notes.clear();
  EXPECT_TRUE(session.takeStale(notes).empty());
  EXPECT_TRUE(notes.empty());
}

// A folder that cannot be used costs the protection only: one warning at
// the first change that is not kept, none after, and a file already kept
// stays whole.
TEST_F(RecoveryTest, UnwritableFolderWarnsOnce) {
  // A file where the folder should be: it can be neither made nor used.
  const std::string blocked = folder.path() + "/file";
  { std::ofstream(blocked) << "x"; }
  ru::TRecoverySession session;
  EXPECT_FALSE(session.start(blocked + "/recovery"));
  ru::keeper.start("", [this] { ++failures; });
  drawTwoElements();
  ru::keeper.networkChanged();
  ru::keeper.networkChanged();
  ru::keeper.networkSaved();
  EXPECT_EQ(failures, 1);

  if (::geteuid() != 0) {  // permissions do not stop root
    const std::string readOnly = folder.path() + "/read-only";
    fs::create_directories(readOnly);
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec);
    ru::TRecoverySession s2;
    EXPECT_FALSE(s2.start(readOnly));
  }

  // A full disk after the file was kept once.
  failures = 0;
  ru::TRecoverySession good;
  startKeeping(good);
  ru::keeper.networkChanged();
  const Bytes before = ru::toBytes(readBack(good.ownPath()));
  io_unit::failWriteAfterBytes = 10;
  change("ground", [] { nu::groundContact = 1; });
  ru::keeper.networkChanged();
  ru::keeper.flush();
  ru::keeper.networkChanged();
  ru::keeper.flush();
  EXPECT_EQ(failures, 1);
  io_unit::failWriteAfterBytes = -1;
  EXPECT_EQ(ru::toBytes(readBack(good.ownPath())), before);
}

}  // namespace
