// Pipes and devices are neither read nor written: both commands refuse them
// at once instead of waiting on a pipe that nobody serves.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "io_support.h"

using namespace io_test;

namespace {

// Runs work on a thread of its own. A command that waits on a pipe would
// never end; after a generous grace the rescue serves the pipe so that the
// thread does end, and the answer is false.
bool endsByItself(const std::function<void()>& work, const std::function<void()>& rescue) {
  std::mutex m;
  std::condition_variable cv;
  bool done = false;
  std::thread worker([&] {
    work();
    std::lock_guard<std::mutex> lock(m);
    done = true;
    cv.notify_one();
  });
  bool byItself;
  {
    std::unique_lock<std::mutex> lock(m);
    byItself = cv.wait_for(lock, std::chrono::seconds(30), [&] { return done; });
  }
  if (!byItself) rescue();
  worker.join();
  return byItself;
}

class SpecialFiles : public IoTest {
 protected:
  void SetUp() override {
    IoTest::SetUp();
    ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("pipe", path("link").c_str()), 0);
    // Devices of the test's own in its folder (as root, which CI is), so
    // that a save that replaced its target could never replace the
    // machine's /dev/null. Without the right to make them, the machine's
    // devices are safe to try: their folder is not writable then.
    for (const auto& [name, minor] : {std::pair{"null", 3u}, std::pair{"zero", 5u}}) {
      if (::mknod(path(name).c_str(), S_IFCHR | 0666, makedev(1, minor)) == 0)
        devices.emplace_back(path(name), name);
      else if (::geteuid() != 0 && std::filesystem::is_character_file("/dev/" + std::string(name)))
        devices.emplace_back("/dev/" + std::string(name), name);
    }
    buildSampleNetwork();
    setPotentials();
    before = Tables::capture();
  }
  // The special files to try, with the name the caption then shows.
  std::vector<std::pair<std::string, std::string>> targets() const {
    std::vector<std::pair<std::string, std::string>> t = {{path("pipe"), "pipe"},
                                                          {path("link"), "link"}};
    t.insert(t.end(), devices.begin(), devices.end());
    return t;
  }
  // The names in the test's folder: the pipe, the link and the devices made there.
  std::vector<std::string> madeFiles() const {
    std::vector<std::string> names = {"link", "pipe"};
    for (const auto& [target, name] : devices)
      if (target == path(name)) names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
  }
  std::vector<std::pair<std::string, std::string>> devices;
  Tables before;
};

}  // namespace

TEST_F(SpecialFiles, LoadReadsOnlyRegularFiles) {
  for (const auto& [target, name] : targets()) {
    SCOPED_TRACE(target);
    io_unit::loadSucceeded = true;
    std::string status;
    const bool ended = endsByItself([&, t = target] { status = io_unit::loadNetworkFrom(t); },
                                    [&] { ::close(::open(path("pipe").c_str(), O_WRONLY)); });
    EXPECT_TRUE(ended) << "the load waited for a writer";
    EXPECT_EQ(status, "read error");
    EXPECT_FALSE(io_unit::loadSucceeded);
    EXPECT_EQ(io_unit::fileName, name);
    EXPECT_TRUE(sameTables(Tables::capture(), before));
  }
  EXPECT_TRUE(std::filesystem::is_fifo(path("pipe")));
}

TEST_F(SpecialFiles, SaveWritesOnlyRegularOrNewFiles) {
  for (const auto& [target, name] : targets()) {
    SCOPED_TRACE(target);
    io_unit::fileName = "before";
    std::string status;
    int reader = -1;
    const bool ended = endsByItself(
        [&, t = target] { status = io_unit::saveNetworkTo(t); },
        [&] { reader = ::open(path("pipe").c_str(), O_RDONLY | O_NONBLOCK); });
    if (reader >= 0) ::close(reader);
    EXPECT_TRUE(ended) << "the save waited for a reader";
    EXPECT_EQ(status, "write error");
    EXPECT_EQ(io_unit::fileName, "");
    EXPECT_TRUE(sameTables(Tables::capture(), before));
  }
  EXPECT_TRUE(std::filesystem::is_fifo(path("pipe")));
  EXPECT_EQ(std::filesystem::read_symlink(path("link")), "pipe");
  for (const auto& [target, name] : devices) EXPECT_TRUE(std::filesystem::is_character_file(target)) << target;
  EXPECT_EQ(folderListing(), madeFiles());
}
