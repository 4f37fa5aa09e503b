#include <support/vy_WindowWait.h>

// FLTK's per-window X record, with its "waiting for the first expose" flag,
// is visible only with FL_INTERNALS.
#define FL_INTERNALS
#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>

#include <chrono>

namespace vy_test {

bool waitForExpose(Fl_Window &window, double seconds) {
  if (!window.shown()) return false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    // Looked up on every turn: FLTK may replace the window's X record.
    const Fl_X *x = Fl_X::i(&window);
    if (x && !x->wait_for_expose) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    Fl::wait(0.01);
  }
}

}  // namespace vy_test
