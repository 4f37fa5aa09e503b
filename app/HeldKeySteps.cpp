#include "HeldKeySteps.h"

#include <algorithm>
#include <cmath>

int HeldKeySteps::poll(int presses, bool down, double now) {
  // The keyboard can show a key down before its press event arrives: that
  // press belongs to the hold that has stepped already.
  if (pressUnseen_ && presses > 0) {
    --presses;
    pressUnseen_ = false;
  }
  int steps = 0;
  if (down && !held_) {
    heldSince_ = now;
    holdSteps_ = 1;
    steps = 1;
    if (presses > 0) {
      --presses;
    } else {
      pressUnseen_ = true;
    }
  } else if (down) {
    const double repeating = std::max(0.0, now - heldSince_ - kRepeatDelay);
    const int due = 1 + static_cast<int>(std::floor(repeating * kRepeatRate));
    steps = std::max(0, due - holdSteps_);
    holdSteps_ = std::max(holdSteps_, due);
  } else if (!held_) {
    pressUnseen_ = false;  // a late press comes by the poll after the release
  }
  held_ = down;
  // The rest began and ended between two polls.
  return steps + presses;
}
