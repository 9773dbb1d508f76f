// A save replaces the file whole or not at all, keeps its permission bits,
// and writes through symbolic links.
#include <sys/stat.h>
#include <unistd.h>

#include "io_support.h"

using namespace io_test;

namespace {

class SafeWrite : public IoTest {
 protected:
  void SetUp() override {
    IoTest::SetUp();
    buildFullNetwork();
    ASSERT_EQ(io_unit::saveNetworkTo(path("net")), "saved: net");
    old = readBytes(path("net"));
    buildSampleNetwork();  // what the next save writes
    fresh = encodedTables();
  }
  Bytes old, fresh;
};

}  // namespace

TEST_F(SafeWrite, FailedWriteLeavesTheOldFile) {
  for (int after : {0, 1, 500, 999}) {
    SCOPED_TRACE(after);
    io_unit::failWriteAfterBytes = after;
    io_unit::fileName = "net";
    EXPECT_EQ(io_unit::saveNetworkTo(path("net")), "write error");
    EXPECT_EQ(io_unit::fileName, "");
    EXPECT_EQ(readBytes(path("net")), old);
    EXPECT_EQ(folderListing(), std::vector<std::string>{"net"});  // no leftovers
  }
  io_unit::failWriteAfterBytes = -1;
  EXPECT_EQ(io_unit::saveNetworkTo(path("nowhere/net")), "write error");
  EXPECT_EQ(readBytes(path("net")), old);
  EXPECT_EQ(io_unit::saveNetworkTo(path("net")), "saved: net");
  EXPECT_EQ(readBytes(path("net")), fresh);
  EXPECT_EQ(folderListing(), std::vector<std::string>{"net"});
}

TEST_F(SafeWrite, PermissionBitsAreKept) {
  for (mode_t mode : {0600, 0640, 0751}) {
    SCOPED_TRACE(mode);
    ASSERT_EQ(::chmod(path("net").c_str(), mode), 0);
    EXPECT_EQ(io_unit::saveNetworkTo(path("net")), "saved: net");
    EXPECT_EQ(modeOf(path("net")), mode);
  }
  EXPECT_EQ(readBytes(path("net")), fresh);
}

TEST_F(SafeWrite, NewFileFollowsTheUmask) {
  const mode_t saved = ::umask(027);
  EXPECT_EQ(io_unit::saveNetworkTo(path("new")), "saved: new");
  ::umask(saved);
  EXPECT_EQ(modeOf(path("new")), 0640u);
}

TEST_F(SafeWrite, SymbolicLinkLeadsToTheFileReplaced) {
  std::filesystem::create_directory(path("sub"));
  ASSERT_EQ(::chmod(path("net").c_str(), 0604), 0);
  ASSERT_EQ(::symlink("../net", path("sub/relative").c_str()), 0);  // relative
  ASSERT_EQ(::symlink(path("sub/relative").c_str(), path("chain").c_str()), 0);
  ASSERT_EQ(::symlink("later", path("dangling").c_str()), 0);

  EXPECT_EQ(io_unit::saveNetworkTo(path("chain")), "saved: chain");
  EXPECT_EQ(readBytes(path("net")), fresh);
  EXPECT_EQ(modeOf(path("net")), 0604u);
  EXPECT_EQ(std::filesystem::read_symlink(path("chain")), path("sub/relative"));
  EXPECT_EQ(std::filesystem::read_symlink(path("sub/relative")), "../net");

  EXPECT_EQ(io_unit::saveNetworkTo(path("dangling")), "saved: dangling");
  EXPECT_TRUE(std::filesystem::is_symlink(path("dangling")));
  EXPECT_EQ(readBytes(path("later")), fresh);

  ASSERT_EQ(::symlink("loop", path("loop").c_str()), 0);
  EXPECT_EQ(io_unit::saveNetworkTo(path("loop")), "write error");
  EXPECT_TRUE(std::filesystem::is_symlink(path("loop")));
}
