// A save replaces the file whole or not at all, keeps its permission bits
// and owner, refuses a file the user may not write, writes through symbolic
// links and into a file with other hard links.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "io_support.h"

using namespace io_test;

namespace {

// Saves the sample network over a file that holds the full one, then checks bytes, mode, owner,
// inode and folder contents. SetUp keeps both possible contents: finding old means the file was
// left alone, finding fresh means the save went through. It also leaves the sample network in the
// tables, so a test can save at once. Root is not held back by permission bits, so the tests that
// expect a refusal because of them run the save through asOrdinaryUser.
class SafeWrite : public IoTest {
 protected:
  void SetUp() override {
    IoTest::SetUp();
    buildFullNetwork();
    ASSERT_EQ(io_unit::saveNetworkTo(path("net")), "saved: net");
    old = readBytes(path("net"));
    buildSampleNetwork();  // what the next save writes
    // Has to follow buildSampleNetwork(), since it encodes whatever the tables hold at that
    // moment.
    fresh = encodedTables();
  }
  Bytes old, fresh;
};

// Serves as both user and group id. chown() and setuid() take plain numbers, so no account of that
// id has to exist.
constexpr uid_t NOBODY = 65534;

// Runs `save` as an ordinary user and returns its result: as we are when we
// are one, else in a child process that has become "nobody".
std::string asOrdinaryUser(const std::function<std::string()>& save) {
  if (::geteuid() != 0) return save();
  int out[2];
  if (::pipe(out) != 0) return "no pipe";
  const pid_t child = ::fork();
  // The child works on a copy of the memory: what the save does to fileName or other globals is
  // lost to the parent, and only the returned text comes back, through the pipe.
  if (child == 0) {
    ::close(out[0]);
    // The group has to change first, because after setuid() the process no longer has the right to
    // change it. If either call fails, the save is not run and "still root" fails the caller's
    // comparison.
    const std::string result =
        ::setgid(NOBODY) == 0 && ::setuid(NOBODY) == 0 ? save() : "still root";
    (void)!::write(out[1], result.data(), result.size());
    ::_exit(0);
  }
  ::close(out[1]);
  std::string result;
  char buffer[256];
  // read() returns 0 only once every write end is closed, which is why the parent closes its own
  // before this loop.
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
    result.append(buffer, static_cast<std::size_t>(n));
  ::close(out[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return result;
}

struct stat statOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st;
}

}  // namespace

TEST_F(SafeWrite, FailedWriteLeavesTheOldFile) {
  // The record has 1000 bytes, so the failure strikes before the first byte, after one, halfway,
  // and with a single byte left to write.
  for (int after : {0, 1, 500, 999}) {
    SCOPED_TRACE(after);
    io_unit::failWriteAfterBytes = after;
    // Set anew in each round, so that the empty name below shows that the failed save cleared it.
    io_unit::fileName = "net";
    EXPECT_EQ(io_unit::saveNetworkTo(path("net")), "write error");
    EXPECT_EQ(io_unit::fileName, "");
    EXPECT_EQ(readBytes(path("net")), old);
    EXPECT_EQ(folderListing(), std::vector<std::string>{"net"});  // no leftovers
  }
  // Ends the simulated failure; the next error comes from the missing folder alone.
  io_unit::failWriteAfterBytes = -1;
  EXPECT_EQ(io_unit::saveNetworkTo(path("nowhere/net")), "write error");
  EXPECT_EQ(readBytes(path("net")), old);
  EXPECT_EQ(io_unit::saveNetworkTo(path("net")), "saved: net");
  EXPECT_EQ(readBytes(path("net")), fresh);
  EXPECT_EQ(folderListing(), std::vector<std::string>{"net"});
}

TEST_F(SafeWrite, PermissionBitsAreKept) {
  // Under the common umask 022 a new file would get 0644, which is none of these, so a match means
  // that the old bits were carried over.
  for (mode_t mode : {0600, 0640, 0751}) {
    SCOPED_TRACE(mode);
    ASSERT_EQ(::chmod(path("net").c_str(), mode), 0);
    EXPECT_EQ(io_unit::saveNetworkTo(path("net")), "saved: net");
    EXPECT_EQ(modeOf(path("net")), mode);
  }
  EXPECT_EQ(readBytes(path("net")), fresh);
}

TEST_F(SafeWrite, NewFileFollowsTheUmask) {
  // The mask belongs to the whole process, so it is put back right after the save.
  const mode_t saved = ::umask(027);
  EXPECT_EQ(io_unit::saveNetworkTo(path("new")), "saved: new");
  ::umask(saved);
  // 0666 without the bits of 027 leaves 0640.
  EXPECT_EQ(modeOf(path("new")), 0640u);
}

TEST_F(SafeWrite, SymbolicLinkLeadsToTheFileReplaced) {
  std::filesystem::create_directory(path("sub"));
  ASSERT_EQ(::chmod(path("net").c_str(), 0604), 0);
  // The target counts from the link's own folder, sub. Taken from the folder of chain instead,
  // "../net" would point outside the scratch folder.
  ASSERT_EQ(::symlink("../net", path("sub/relative").c_str()), 0);  // relative
  ASSERT_EQ(::symlink(path("sub/relative").c_str(), path("chain").c_str()), 0);
  ASSERT_EQ(::symlink("later", path("dangling").c_str()), 0);

  EXPECT_EQ(io_unit::saveNetworkTo(path("chain")), "saved: chain");
  EXPECT_EQ(readBytes(path("net")), fresh);
  EXPECT_EQ(modeOf(path("net")), 0604u);
  // Both links still hold their old targets, so the save replaced the file at the end of the chain
  // and not a link on the way.
  EXPECT_EQ(std::filesystem::read_symlink(path("chain")), path("sub/relative"));
  EXPECT_EQ(std::filesystem::read_symlink(path("sub/relative")), "../net");

  EXPECT_EQ(io_unit::saveNetworkTo(path("dangling")), "saved: dangling");
  EXPECT_TRUE(std::filesystem::is_symlink(path("dangling")));
  EXPECT_EQ(readBytes(path("later")), fresh);

  // A link to itself leads to no file, so there is nothing to replace or create.
  ASSERT_EQ(::symlink("loop", path("loop").c_str()), 0);
  EXPECT_EQ(io_unit::saveNetworkTo(path("loop")), "write error");
  EXPECT_TRUE(std::filesystem::is_symlink(path("loop")));
}

// The folder lets anyone replace any file in it: only the file's own
// permission decides.
TEST_F(SafeWrite, AFileTheUserMayNotWriteIsAWriteError) {
  // mkdtemp() makes the folder with mode 0700, which would keep the other user out before the
  // file's own mode came into play.
  ASSERT_EQ(::chmod(dir.c_str(), 0777), 0);
  const struct {
    const char* name;
    mode_t mode;
    const char* status;
  } cases[] = {
      {"writable", 0666, "saved: writable"},
      {"read-only", 0444, "write error"},
      {"no access", 0000, "write error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    writeBytes(path(c.name), old);
    if (::geteuid() == 0) {
      ASSERT_EQ(::chown(path(c.name).c_str(), NOBODY, NOBODY), 0);
    }
    // The mode comes last, as an ordinary user could not fill a file that is already read-only.
    ASSERT_EQ(::chmod(path(c.name).c_str(), c.mode), 0);
    EXPECT_EQ(asOrdinaryUser([&] { return io_unit::saveNetworkTo(path(c.name)); }), c.status);
    EXPECT_EQ(readBytes(path(c.name)), c.mode == 0666 ? fresh : old);
    EXPECT_EQ(modeOf(path(c.name)), c.mode);
  }
  EXPECT_EQ(folderListing(), (std::vector<std::string>{"net", "no access", "read-only", "writable"}));
}

TEST_F(SafeWrite, OwnerIsKeptWhereTheUserMayGiveIt) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "only root may give a file to another user";
  }
  ASSERT_EQ(::chown(path("net").c_str(), NOBODY, NOBODY), 0);
  ASSERT_EQ(::chmod(path("net").c_str(), 0640), 0);
  EXPECT_EQ(io_unit::saveNetworkTo(path("net")), "saved: net");
  const struct stat st = statOf(path("net"));
  EXPECT_EQ(st.st_uid, NOBODY);
  EXPECT_EQ(st.st_gid, NOBODY);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(readBytes(path("net")), fresh);
}

// Every name of a file with hard links sees what was saved; a read-only one
// is refused all the same.
TEST_F(SafeWrite, HardLinksAreWrittenInPlace) {
  ASSERT_EQ(::link(path("net").c_str(), path("other name").c_str()), 0);
  // Replacing the file by a rename would give "net" a new inode and leave "other name" with the
  // old content.
  const ino_t inode = statOf(path("net")).st_ino;
  EXPECT_EQ(io_unit::saveNetworkTo(path("net")), "saved: net");
  EXPECT_EQ(readBytes(path("other name")), fresh);
  EXPECT_EQ(statOf(path("net")).st_ino, inode);
  EXPECT_EQ(statOf(path("net")).st_nlink, 2u);
  EXPECT_EQ(folderListing(), (std::vector<std::string>{"net", "other name"}));

  // A longer file is cut to the new length.
  writeBytes(path("net"), Bytes(1500, 7));
  EXPECT_EQ(io_unit::saveNetworkTo(path("other name")), "saved: other name");
  EXPECT_EQ(readBytes(path("net")), fresh);

  ASSERT_EQ(::chmod(dir.c_str(), 0777), 0);
  // Puts the old bytes back under both names, so that a refused save can be told from one that
  // wrote.
  writeBytes(path("net"), old);
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(path("net").c_str(), NOBODY, NOBODY), 0);
  }
  // Owner and mode belong to the inode, so setting them through "net" also closes "other name".
  ASSERT_EQ(::chmod(path("net").c_str(), 0444), 0);
  EXPECT_EQ(asOrdinaryUser([&] { return io_unit::saveNetworkTo(path("other name")); }),
            "write error");
  EXPECT_EQ(readBytes(path("net")), old);
}
