// Bounded waits for FLTK windows: every wait in a window test ends, with a
// result the test can assert, instead of hanging when an event never comes.
#pragma once

class Fl_Window;

namespace vy_test {

// Waits until the shown window has been exposed (mapped and drawable), like
// Fl_Window::wait_for_expose but for at most `seconds`. False on time-out.
bool waitForExpose(Fl_Window &window, double seconds = 30.0);

}  // namespace vy_test
