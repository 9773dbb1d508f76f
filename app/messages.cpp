#include "app/messages.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace app {

namespace {

int outputErrno = 0;  // the first failure writing standard output
bool wrote = false;

void remember(int error) {
  if (outputErrno == 0) outputErrno = error != 0 ? error : EIO;
}

}  // namespace

void printOut(const std::string& text) {
  if (text.empty()) return;
  wrote = true;
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) remember(errno);
}

bool finishOutput() {
  errno = 0;
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) remember(errno);
  // The descriptor's own close reports what the last write left (NFS);
  // stdio is done with it after the flush. A command that wrote nothing
  // there does not mind that it was closed.
  errno = 0;
  if (::close(STDOUT_FILENO) != 0 && errno != EINTR && (wrote || errno != EBADF)) remember(errno);
  if (outputErrno == 0) return true;
  complain(std::string("write error: ") + std::strerror(outputErrno));
  return false;
}

void complain(const std::string& text) {
  const std::string line = "voltaro: " + text + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
}

std::string shown(const std::string& name) {
  static const char HEX[] = "0123456789abcdef";
  std::string out;
  for (const char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '\\')
      out += "\\\\";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\t')
      out += "\\t";
    else if (u < 0x20 || u == 0x7f)
      out += std::string("\\x") + HEX[u >> 4] + HEX[u & 15];
    else
      out += c;
  }
  return out;
}

}  // namespace app
