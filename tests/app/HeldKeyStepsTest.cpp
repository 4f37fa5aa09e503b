// Keys that act while held step by the clock: the same steps for the same
// hold at any frame rate, and a tap steps once.
#include "HeldKeySteps.h"

#include <gtest/gtest.h>

namespace {

// The steps of one hold of `seconds`, polled `fps` times a second from the
// press on (whose event the first poll sees), then once after the release.
int stepsOfHold(double fps, double seconds) {
  HeldKeySteps key;
  const double start = 100.0;
  int steps = 0;
  for (int frame = 0; frame / fps <= seconds + 1e-9; ++frame)
    steps += key.poll(frame == 0 ? 1 : 0, true, start + frame / fps);
  return steps + key.poll(0, false, start + seconds + 1.0 / fps);
}

TEST(HeldKeySteps, AHoldStepsAsOftenAtAnyFrameRate) {
  struct Case {
    double fps;
    double seconds;
    int steps;
  };
  // One step at the press; from a quarter of a second on, 25 a second.
  const Case cases[] = {
      {4, 1.0, 19},   {25, 1.0, 19},  {50, 1.0, 19},  {200, 1.0, 19},
      {3, 3.0, 69},   {60, 3.0, 69},  {25, 0.2, 1},   {200, 0.2, 1},
  };
  for (const Case &c : cases) EXPECT_EQ(stepsOfHold(c.fps, c.seconds), c.steps) << c.fps << " fps, " << c.seconds << " s";
}

TEST(HeldKeySteps, TapsBetweenTwoPollsStepOnceEach) {
  HeldKeySteps key;
  EXPECT_EQ(key.poll(1, false, 0.0), 1);
  EXPECT_EQ(key.poll(3, false, 0.5), 3);
  EXPECT_EQ(key.poll(0, false, 1.0), 0);
  // A tap, then the key pressed again and still held at the poll.
  EXPECT_EQ(key.poll(2, true, 1.5), 2);
  EXPECT_EQ(key.poll(0, true, 1.55), 0);
}

// The keyboard shows the key down one poll before its press event is
// recorded: the late event is the hold's own press, not another tap.
TEST(HeldKeySteps, APressRecordedAfterTheKeyShowsDownIsTheSameHold) {
  HeldKeySteps held;
  EXPECT_EQ(held.poll(0, true, 0.0), 1);
  EXPECT_EQ(held.poll(1, true, 0.05), 0);
  EXPECT_EQ(held.poll(0, false, 0.1), 0);

  // Released before the event came: it comes with the next poll.
  HeldKeySteps quick;
  EXPECT_EQ(quick.poll(0, true, 0.0), 1);
  EXPECT_EQ(quick.poll(0, false, 0.05), 0);
  EXPECT_EQ(quick.poll(1, false, 0.1), 0);
  // A press that never came is not waited for longer: a later tap steps.
  HeldKeySteps lost;
  EXPECT_EQ(lost.poll(0, true, 0.0), 1);
  EXPECT_EQ(lost.poll(0, false, 0.05), 0);
  EXPECT_EQ(lost.poll(0, false, 0.1), 0);
  EXPECT_EQ(lost.poll(1, false, 0.15), 1);
}

}  // namespace
