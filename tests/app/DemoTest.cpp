// The demo program end to end: started as a process on the test's own X
// server, driven with real pointer and key events, closed like a user would.
#include "DemoProcess.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <sys/wait.h>

namespace {

class DemoE2E : public vy_test::DemoFixture {};

TEST_F(DemoE2E, StartedElsewhereFindsItsShadersAndClosesWithStatusZero) {
  start("/");
  const XWindowAttributes a = attributes();
  EXPECT_EQ(a.width, 960);
  EXPECT_EQ(a.height, 540);
  pointerAt(480, 270);
  EXPECT_EQ(firstReactionToKey2(), "Size: 6");
  const std::string errors = demo_->errors();
  EXPECT_EQ(errors.find("Link Err."), std::string::npos) << errors;
  EXPECT_EQ(errors.find("InfoLog:"), std::string::npos) << errors;
  expectCleanExitAfterClose();
}

TEST_F(DemoE2E, NumberKeysTuneTheBlurAndPrintTheValues) {
  start(vy_test::demoDirectory());
  pointerAt(300, 200);
  ASSERT_EQ(firstReactionToKey2(), "Size: 6");
  size_t seen = demo_->outputLines().size();

  // Edge keys: one line per press, however long the key is held.
  EXPECT_EQ(pressUntilPrinted('1', seen, 600), std::vector<std::string>{"Size: 5"});
  seen = demo_->outputLines().size();

  // Level keys: a line every frame while held; the first step is exact.
  struct LevelKey {
    char key;
    std::string firstLine;
  };
  const LevelKey levelKeys[] = {
      {'5', "PintCenter: 1"},   // already at the near bound: printed unchanged
      {'7', "PintDist: 0.01"},  // already at the lower bound
      {'6', "PintCenter: 2"},
      {'8', "PintDist: 0.02"},
      {'3', "Weight: 0.9"},
  };
  for (const LevelKey &k : levelKeys) {
    const std::vector<std::string> lines = pressUntilPrinted(k.key, seen, 0);
    ASSERT_FALSE(lines.empty()) << "key " << k.key;
    EXPECT_EQ(lines.front(), k.firstLine) << "key " << k.key;
    const std::string label = k.firstLine.substr(0, k.firstLine.find(' ') + 1);
    for (const std::string &line : lines) EXPECT_EQ(line.rfind(label, 0), 0u) << line;
    seen += lines.size();
  }
  const std::vector<std::string> lines = pressUntilPrinted('4', seen, 0);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front().rfind("Weight: ", 0), 0u);
  expectCleanExitAfterClose();
}

TEST_F(DemoE2E, KeysWithThePointerOutsideDoNothing) {
  start(vy_test::demoDirectory());
  pointerAt(300, 200);
  ASSERT_EQ(firstReactionToKey2(), "Size: 6");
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
  ASSERT_EQ(firstReactionToKey2(), "Size: 6");
  size_t seen = demo_->outputLines().size();

  ASSERT_TRUE(vy_test::xdotool("key --delay 12 2 2 2"));
  std::vector<std::string> lines;
  for (int i = 0; i < 100 && lines.size() < 3; ++i) lines = linesAfter(seen);
  EXPECT_EQ(lines, (std::vector<std::string>{"Size: 7", "Size: 8", "Size: 9"}));
  seen += lines.size();

  // A level key tapped between frames steps once per tap too.
  ASSERT_TRUE(vy_test::xdotool("key --delay 12 6 6"));
  lines.clear();
  for (int i = 0; i < 100 && lines.size() < 2; ++i) lines = linesAfter(seen);
  EXPECT_EQ(lines, (std::vector<std::string>{"PintCenter: 2", "PintCenter: 3"}));
  expectCleanExitAfterClose();
}

}  // namespace
