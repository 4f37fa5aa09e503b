// Helpers for tests that drive real windows under the test's X display.
#pragma once

#include <FL/Fl.H>

#include <cstdlib>
#include <functional>
#include <string>

namespace vy_test {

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
