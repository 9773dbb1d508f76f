// Waits until a top-level window of the given name is mapped and prints
// when it was (microseconds since the epoch). One connection for the whole
// wait: asking the server anew every few milliseconds, as a polling script
// does, opens so many connections that the program being measured was
// sometimes refused its own.
// Usage: wait_mapped NAME TIMEOUT_SECONDS. Prints "listening" once it
// watches the screen, then the time; exit status 1 on timeout.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/select.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

long long microsecondsNow() {
  using namespace std::chrono;
  return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

bool named(Display* d, Window w, const char* name) {
  XTextProperty text;
  if (!XGetWMName(d, w, &text) || !text.value) return false;
  const bool same = std::strcmp(reinterpret_cast<const char*>(text.value), name) == 0;
  XFree(text.value);
  return same;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: wait_mapped NAME TIMEOUT_SECONDS\n");
    return 2;
  }
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "wait_mapped: no display\n");
    return 2;
  }
  XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
  XSync(d, False);
  std::printf("listening\n");
  std::fflush(stdout);
  const long long deadline = microsecondsNow() + std::atoll(argv[2]) * 1000000LL;
  const int fd = ConnectionNumber(d);
  for (;;) {
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type == MapNotify && named(d, e.xmap.window, argv[1])) {
        std::printf("%lld\n", microsecondsNow());
        return 0;
      }
    }
    const long long left = deadline - microsecondsNow();
    if (left <= 0) return 1;
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(fd, &readable);
    timeval wait{static_cast<time_t>(left / 1000000), static_cast<suseconds_t>(left % 1000000)};
    select(fd + 1, &readable, nullptr, nullptr, &wait);
  }
}
