// Helpers for tests that drive real windows: a private X server per test
// process, so that pointer, keyboard and screen contents are not shared with
// tests running in parallel, and event pumping with a bounded number of turns.
#pragma once

#include <FL/Fl.H>

#include <cstdlib>
#include <functional>
#include <string>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace vy_test {

// Starts an Xvfb of its own on first use and points DISPLAY at it; the
// server ends with the test process. Must run before FLTK opens the display.
inline bool usePrivateDisplay() {
  static const bool ready = [] {
    int fds[2];
    if (pipe(fds) != 0) return false;
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      if (getppid() != parent) _exit(1);
      close(fds[0]);
      const int devNull = open("/dev/null", O_WRONLY);
      if (devNull >= 0) {
        dup2(devNull, 1);
        dup2(devNull, 2);
      }
      const std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten",
             "tcp", static_cast<char *>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    if (pid < 0) {
      close(fds[0]);
      return false;
    }
    std::string number;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) return false;
    setenv("DISPLAY", (":" + number).c_str(), 1);
    return true;
  }();
  return ready;
}

// Processes events until the condition holds; gives up after a bounded
// number of short waits.
inline bool pumpUntil(const std::function<bool()> &done, int turns = 300) {
  for (int i = 0; i < turns; ++i) {
    if (done()) return true;
    Fl::wait(0.01);
  }
  return done();
}

inline void pumpEvents(int turns = 10) {
  for (int i = 0; i < turns; ++i) Fl::wait(0.01);
}

// Drives the X server's pointer and keyboard like a user would.
inline bool xdotool(const std::string &args) {
  return std::system(("xdotool " + args + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace vy_test
