// File access for the network file. Writing goes through a temporary file in
// the target's folder so that a failed write never destroys a saved network.
#include "io_unit/file_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace io_unit {

int failWriteAfterBytes = -1;

namespace {

constexpr int MAX_LINKS = 40;  // as the kernel's own limit for a path

// Closes the descriptor when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  void release() { fd_ = -1; }
  bool close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

bool isRegularFile(const struct stat& st) { return S_ISREG(st.st_mode); }

std::string folderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Follows symbolic links to the file they finally name (which need not
// exist yet). False for a chain that does not end.
bool resolveLinks(std::string& path) {
  for (int i = 0; i < MAX_LINKS; ++i) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    char target[4096];
    const ssize_t n = ::readlink(path.c_str(), target, sizeof target);
    if (n <= 0 || n == static_cast<ssize_t>(sizeof target)) return false;
    const std::string link(target, static_cast<std::size_t>(n));
    path = link.front() == '/' ? link : folderOf(path) + "/" + link;
  }
  errno = ELOOP;
  return false;
}

bool writeAll(int fd, const std::uint8_t* bytes, int count) {
  int written = 0;
  while (written < count) {
    int chunk = count - written;
    if (failWriteAfterBytes >= 0) {
      if (written >= failWriteAfterBytes) {
        errno = ENOSPC;
        return false;
      }
      if (chunk > failWriteAfterBytes - written) chunk = failWriteAfterBytes - written;
    }
    const ssize_t n = ::write(fd, bytes + written, static_cast<std::size_t>(chunk));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    written += static_cast<int>(n);
  }
  return true;
}

// Creates a new file next to the target; the name is ours alone (O_EXCL).
int createTemporary(const std::string& folder, std::string& name) {
  static std::atomic<unsigned> counter = 0;  // the recovery file is written from a thread of its own
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = folder + "/.voltaro-save-" + std::to_string(::getpid()) + "-" +
           std::to_string(counter++);
    // 0666 lets the umask decide, as for any newly created file.
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

void syncFolder(const std::string& folder) {
  // The rename has happened; a folder that cannot be flushed does not undo it.
  Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() >= 0) ::fsync(fd.get());
}

// The copy gets the old file's owner and group where the user may give
// them (root may; anyone may keep their own, or pick a group they are in).
// Before the permission bits: a change of owner clears set-user-ID bits.
void keepOwner(int fd, const struct stat& old) {
  if (::fchown(fd, old.st_uid, old.st_gid) != 0) (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
}

// Other hard links to the file would keep the old content under their
// names if the file were replaced, so it is written where it is. Unlike a
// replacement this is not all or nothing: a write that fails half way (a
// full disk) leaves the file damaged.
bool writeInPlace(const std::string& target, const struct stat& old, const std::uint8_t* bytes,
                  int count) {
  Descriptor fd(::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) return false;
  struct stat now;
  // Still the file that was checked, not one put in its place since.
  if (::fstat(fd.get(), &now) != 0 || !isRegularFile(now) || now.st_dev != old.st_dev ||
      now.st_ino != old.st_ino)
    return false;
  return writeAll(fd.get(), bytes, count) && ::ftruncate(fd.get(), count) == 0 &&
         ::fsync(fd.get()) == 0 && fd.close();
}

bool writeReplacing(const std::string& target, const struct stat* old,
                    const std::uint8_t* bytes, int count) {
  const std::string folder = folderOf(target);
  std::string temporary;
  Descriptor fd(createTemporary(folder, temporary));
  if (fd.get() < 0) return false;
  if (old) keepOwner(fd.get(), *old);
  const bool written = writeAll(fd.get(), bytes, count) &&
                       (!old || ::fchmod(fd.get(), old->st_mode & 07777) == 0) &&
                       ::fsync(fd.get()) == 0 && fd.close() &&
                       ::rename(temporary.c_str(), target.c_str()) == 0;
  if (!written) {
    ::unlink(temporary.c_str());
    return false;
  }
  syncFolder(folder);
  return true;
}

// Only a regular file is read. Opening a pipe would wait for a writer and
// opening a device can act on it, so both are refused before opening; the
// open itself never waits, and the check is repeated on what it opened.
int openRegularFile(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !isRegularFile(st)) return -1;
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) return -1;
  if (::fstat(fd.get(), &st) != 0 || !isRegularFile(st)) return -1;
  const int kept = fd.get();
  fd.release();
  return kept;
}

// Reads up to count bytes; fewer only where the file ends.
bool readUpTo(int fd, std::uint8_t* bytes, std::size_t count, std::size_t& got) {
  got = 0;
  while (got < count) {
    const ssize_t n = ::read(fd, bytes + got, count - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

bool readRecordFile(const std::string& path, std::uint8_t (&bytes)[RECORD_BYTES]) {
  Descriptor fd(openRegularFile(path));
  std::size_t got = 0;
  return fd.get() >= 0 && readUpTo(fd.get(), bytes, RECORD_BYTES, got) && got == RECORD_BYTES;
}

bool readSmallFile(const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>& bytes) {
  Descriptor fd(openRegularFile(path));
  if (fd.get() < 0) return false;
  bytes.resize(maxBytes + 1);  // one more tells a longer file
  std::size_t got = 0;
  if (!readUpTo(fd.get(), bytes.data(), bytes.size(), got) || got > maxBytes) return false;
  bytes.resize(got);
  return true;
}

bool writeRecordFile(const std::string& path, const std::uint8_t (&bytes)[RECORD_BYTES]) {
  return writeFileSafely(path, bytes, RECORD_BYTES);
}

bool writeFileSafely(const std::string& path, const std::uint8_t* bytes, int count) {
  std::string target = path;
  if (target.empty() || !resolveLinks(target)) return false;
  struct stat old;
  if (::stat(target.c_str(), &old) != 0) {
    if (errno != ENOENT) return false;
    return writeReplacing(target, nullptr, bytes, count);
  }
  // A pipe, a device or a folder is never written: a pipe without a reader
  // would hold the save for ever.
  if (!isRegularFile(old)) return false;
  // A file the user may not write is not replaced: the rename alone would
  // need only the folder to be writable.
  if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return false;
  if (old.st_nlink > 1) return writeInPlace(target, old, bytes, count);
  return writeReplacing(target, &old, bytes, count);
}

}  // namespace io_unit
