// Helpers for tests that drive real windows: the test program's private X
// server (one per program, so pointer, keyboard and screen contents are not
// shared with programs running in parallel), event pumping with a time limit,
// and input like a user's.
#pragma once

#include <support/vy_DisplayEnvironment.h>
#include <support/vy_WindowWait.h>

#include <FL/Fl.H>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>

namespace vy_test {

// Processes events until the condition holds; gives up after `seconds`.
inline bool pumpUntil(const std::function<bool()> &done, double seconds = 10.0) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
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
