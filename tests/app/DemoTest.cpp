// The demo program end to end: started as a process on the test's own X
// server, driven with real pointer and key events, closed like a user would.
#include "DemoProcess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace {

using vy_test::pause;

double valueOf(const std::string &line) { return std::atof(line.c_str() + line.find(' ') + 1); }

class DemoE2E : public vy_test::DemoFixture {
 protected:
  // Lines from `from` on that begin with the label.
  std::vector<std::string> linesWith(const std::string &label, size_t from) {
    std::vector<std::string> found;
    const std::vector<std::string> lines = demo_->outputLines();
    for (size_t i = from; i < lines.size(); ++i)
      if (lines[i].rfind(label, 0) == 0) found.push_back(lines[i]);
    return found;
  }
};

// The demo starts with the robot, some 100 units ahead, in focus, and
// prints where each value starts.
TEST_F(DemoE2E, StartedElsewhereFindsItsShadersPrintsItsStartAndClosesWithStatusZero) {
  start("/");
  const XWindowAttributes a = attributes();
  EXPECT_EQ(a.width, 960);
  EXPECT_EQ(a.height, 540);
  const std::vector<std::string> lines = demo_->outputLines();
  ASSERT_GE(lines.size(), kStartLines);
  EXPECT_EQ(lines[0], "Size: 5");
  EXPECT_EQ(lines[1], "Weight: 1");
  EXPECT_EQ(lines[2].rfind("PintCenter: ", 0), 0u);
  EXPECT_NEAR(startFocus(), 100.0, 1.5) << lines[2];
  EXPECT_EQ(lines[3], "PintDist: 0.01");
  pointerAt(480, 270);
  EXPECT_EQ(pressUntilPrinted('2', kStartLines), std::vector<std::string>{"Size: 6"});
  const std::string errors = demo_->errors();
  EXPECT_EQ(errors.find("Link Err."), std::string::npos) << errors;
  EXPECT_EQ(errors.find("InfoLog:"), std::string::npos) << errors;
  expectCleanExitAfterClose();
}

TEST_F(DemoE2E, NumberKeysTuneTheBlurAndPrintTheValues) {
  start(vy_test::demoDirectory());
  pointerAt(300, 200);
  const double focus = startFocus();
  ASSERT_EQ(pressUntilPrinted('2', kStartLines), std::vector<std::string>{"Size: 6"});
  size_t seen = demo_->outputLines().size();

  // Edge keys: one line per press, however long the key is held.
  EXPECT_EQ(pressUntilPrinted('1', seen, 600), std::vector<std::string>{"Size: 5"});
  seen = demo_->outputLines().size();

  // Level keys: a line every step while held; the first step is exact.
  struct LevelKey {
    char key;
    std::string label;
    double firstValue;
  };
  const LevelKey levelKeys[] = {
      {'5', "PintCenter: ", focus - 1.0},
      {'7', "PintDist: ", 0.01},  // already at the lower bound: printed unchanged
      {'6', "PintCenter: ", focus},
      {'8', "PintDist: ", 0.02},
      {'3', "Weight: ", 0.9},
  };
  for (const LevelKey &k : levelKeys) {
    const std::vector<std::string> lines = pressUntilPrinted(k.key, seen, 0);
    ASSERT_FALSE(lines.empty()) << "key " << k.key;
    EXPECT_EQ(lines.front().rfind(k.label, 0), 0u) << "key " << k.key << ": " << lines.front();
    EXPECT_NEAR(valueOf(lines.front()), k.firstValue, 2e-3) << "key " << k.key << ": " << lines.front();
    for (const std::string &line : lines) EXPECT_EQ(line.rfind(k.label, 0), 0u) << line;
    seen += lines.size();
  }
  const std::vector<std::string> lines = pressUntilPrinted('4', seen, 0);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front().rfind("Weight: ", 0), 0u);
  expectCleanExitAfterClose();
}

// A held key steps by the clock, not once per frame: a second and a half
// of '8' gives one step, then 25 a second after a quarter of a second, some
// 32 in all, at the few frames a second of a software renderer too.
TEST_F(DemoE2E, AHeldKeyStepsByTheClock) {
  start(vy_test::demoDirectory());
  pointerAt(300, 200);
  const size_t seen = demo_->outputLines().size();
  holdKey('8', 1500);
  const std::vector<std::string> lines = linesWith("PintDist: ", seen);
  EXPECT_GE(lines.size(), 20u);
  EXPECT_LE(lines.size(), 42u);
  expectCleanExitAfterClose();
}

TEST_F(DemoE2E, KeysWithThePointerOutsideDoNothing) {
  start(vy_test::demoDirectory());
  pointerAt(300, 200);
  ASSERT_EQ(pressUntilPrinted('2', kStartLines), std::vector<std::string>{"Size: 6"});
  const size_t seen = demo_->outputLines().size();
  pointerAt(1100, 700);  // beside the window on the 1280 by 1024 screen
  for (char key : std::string("12345678")) holdKey(key, 600);
  EXPECT_TRUE(linesAfter(seen).empty());
  // Back inside, the keys work again.
  pointerAt(300, 200);
  EXPECT_EQ(pressUntilPrinted('2', seen), std::vector<std::string>{"Size: 7"});
  expectCleanExitAfterClose();
}

// At a few frames per second a tap can begin and end between two frames;
// the window records it, so each tap acts exactly once.
TEST_F(DemoE2E, QuickTapsEachActOnce) {
  start(vy_test::demoDirectory());
  pointerAt(300, 200);
  const double focus = startFocus();
  size_t seen = demo_->outputLines().size();

  ASSERT_TRUE(vy_test::xdotool("key --delay 12 2 2 2"));
  std::vector<std::string> lines;
  for (int i = 0; i < 100 && lines.size() < 3; ++i) lines = linesAfter(seen);
  EXPECT_EQ(lines, (std::vector<std::string>{"Size: 6", "Size: 7", "Size: 8"}));
  seen += lines.size();

  // A level key tapped between frames steps once per tap too.
  ASSERT_TRUE(vy_test::xdotool("key --delay 12 6 6"));
  lines.clear();
  for (int i = 0; i < 100 && lines.size() < 2; ++i) lines = linesAfter(seen);
  pause(500);
  lines = linesAfter(seen);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NEAR(valueOf(lines[0]), focus + 1.0, 2e-3) << lines[0];
  EXPECT_NEAR(valueOf(lines[1]), focus + 2.0, 2e-3) << lines[1];
  expectCleanExitAfterClose();
}

}  // namespace
