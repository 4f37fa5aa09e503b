// How often a key that acts while held steps its value, read once per frame:
// once at the press, then, after a short delay, at a fixed rate by the
// clock, so that a held key moves its value equally fast at any frame rate.
// A press that begins and ends between two frames steps once.
#pragma once

class HeldKeySteps {
 public:
  static constexpr double kRepeatDelay = 0.25;  // seconds from the press to the second step
  static constexpr double kRepeatRate = 25.0;   // steps per second after it

  // The steps due now. presses: the key's presses recorded since the
  // previous poll; down: whether it is held now; now: seconds of a steady
  // clock.
  int poll(int presses, bool down, double now);

 private:
  bool held_ = false;          // down at the previous poll
  bool pressUnseen_ = false;   // the hold stepped before its press was recorded
  double heldSince_ = 0.0;     // when the present hold began
  int holdSteps_ = 0;          // steps the present hold has taken
};
