/*
 * Checks how vy_Window's static text functions route output by a process-wide mode: into a lazily
 * opened browser window, to stdout or stderr, appended to a file, or nowhere. The browser, its
 * window and the open file are shared vy_TextOutput state, so each test starts and ends by
 * releasing that state and setting window mode again. Window-mode results are read back through
 * browserLines, console modes through gtest's stream capture, and file mode by rereading a
 * per-process temporary file. The last test shows that destroying the last live vy_Window releases
 * the browser and the file together.
 */
#include "vy_WindowTestSupport.h"

#include <toolkit/render/vy_TextOutput.h>
#include <toolkit/render/vy_Window.h>

#include <FL/Fl.H>
#include <FL/Fl_Multi_Browser.H>
#include <FL/Fl_Window.H>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// A missing or unreadable file yields an empty string, which the file tests use to check that
// nothing was written.
std::string readFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// FLTK browser lines are numbered from 1 to size(), and a null line text is kept as an empty
// string. With no browser yet, the result is an empty vector.
std::vector<std::string> browserLines() {
  std::vector<std::string> lines;
  Fl_Multi_Browser *browser = vy_TextOutput::browser();
  if (!browser) return lines;
  for (int i = 1; i <= browser->size(); ++i) lines.emplace_back(browser->text(i) ? browser->text(i) : "");
  return lines;
}

class TextOutputTest : public ::testing::Test {
 protected:
  // Window mode opens a real FLTK window, so a display is required. The path carries the process
  // id so concurrent runs never share a file, and it is removed so the append tests start from
  // known contents.
  void SetUp() override {
    ASSERT_TRUE(vy_test::haveTestDisplay());
    vy_TextOutput::release();
    vy_Window::setTextOutMode(VY_TEXT_WINDOW);
    path_ = std::string("/tmp/vy_textout_") + std::to_string(getpid()) + ".txt";
    std::remove(path_.c_str());
  }
  // Restores the same released state and mode so that no browser window or open file leaks into
  // the next test.
  void TearDown() override {
    vy_TextOutput::release();
    vy_Window::setTextOutMode(VY_TEXT_WINDOW);
    std::remove(path_.c_str());
  }
  std::string path_;
};

TEST_F(TextOutputTest, StartsInWindowMode) { EXPECT_EQ(vy_Window::getTextOutMode(), VY_TEXT_WINDOW); }

TEST_F(TextOutputTest, WindowModeSplitsLinesByTheEmptyLineRules) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  // An inner empty line is kept, as in "a\n\nb" giving three lines. A trailing newline adds no
  // empty line, so "a\n" gives one line and "\n" gives a single empty line.
  const std::vector<Case> cases = {
      {"a\n\nb", {"a", "", "b"}},
      {"a\n", {"a"}},
      {"single", {"single"}},
      {"", {}},
      {"\n", {""}},
      {"x\ny\n", {"x", "y"}},
  };
  for (const Case &c : cases) {
    vy_Window::clearTextWindow();
    vy_Window::putText(c.text);
    // Empty text may not open a browser at all. That case is only checked when a browser already
    // exists from an earlier case, and then the browser must be empty.
    if (c.lines.empty() && !vy_TextOutput::browser()) continue;
    EXPECT_EQ(browserLines(), c.lines) << "text: \"" << c.text << "\"";
  }
}

TEST_F(TextOutputTest, WindowModeOpensTitledBrowserWindowOnFirstOutput) {
  EXPECT_EQ(vy_TextOutput::window(), nullptr);
  vy_Window::putText("hello");
  ASSERT_NE(vy_TextOutput::window(), nullptr);
  EXPECT_STREQ(vy_TextOutput::window()->label(), "VY PutStr Window");
  EXPECT_EQ(vy_TextOutput::window()->w(), 320);
  EXPECT_EQ(vy_TextOutput::window()->h(), 520);
  EXPECT_TRUE(vy_TextOutput::window()->shown());
}

TEST_F(TextOutputTest, WindowModeScrollsToTheLastLine) {
  for (int i = 1; i <= 200; ++i) vy_Window::printText("line %d", i);
  Fl_Multi_Browser *browser = vy_TextOutput::browser();
  ASSERT_NE(browser, nullptr);
  ASSERT_EQ(browser->size(), 200);
  const int scrolled = browser->position();
  EXPECT_GT(scrolled, 0);
  browser->bottomline(200);  // already there: nothing moves
  EXPECT_EQ(browser->position(), scrolled);
}

TEST_F(TextOutputTest, ClearTextWindowRemovesAllLines) {
  vy_Window::clearTextWindow();  // no window yet: nothing happens
  vy_Window::putText("a\nb");
  vy_Window::clearTextWindow();
  ASSERT_NE(vy_TextOutput::browser(), nullptr);
  EXPECT_EQ(vy_TextOutput::browser()->size(), 0);
}

// Each call ends with exactly one newline, and printText formats its arguments like printf.
TEST_F(TextOutputTest, ConsoleModesWriteLineAndNewline) {
  vy_Window::setTextOutMode(VY_TEXT_STDOUT);
  testing::internal::CaptureStdout();
  vy_Window::putText("to stdout");
  vy_Window::printText("n=%d", 7);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "to stdout\nn=7\n");

  vy_Window::setTextOutMode(VY_TEXT_STDERR);
  testing::internal::CaptureStderr();
  vy_Window::putText("to stderr");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "to stderr\n");
  // Console output must never open the browser window.
  EXPECT_EQ(vy_TextOutput::window(), nullptr);
}

TEST_F(TextOutputTest, NoneAndUnknownModesWriteNothing) {
  // Besides VY_TEXT_NONE, the values 5 and -1 lie outside the known modes. Both streams are
  // captured so output to either would show.
  for (int mode : {static_cast<int>(VY_TEXT_NONE), 5, -1}) {
    vy_Window::setTextOutMode(mode);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    vy_Window::putText("nothing");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(vy_TextOutput::window(), nullptr);
  }
}

// Without an open file, the text is dropped rather than sent to stdout.
TEST_F(TextOutputTest, FileModeWritesNothingBeforeAFileIsOpen) {
  vy_Window::setTextOutMode(VY_TEXT_FILE);
  testing::internal::CaptureStdout();
  vy_Window::putText("lost");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_FALSE(vy_TextOutput::hasFile());
}

TEST_F(TextOutputTest, FileModeAppendsLines) {
  {
    // Text written before opening shows that the file is opened for appending and not truncated.
    std::ofstream(path_) << "before\n";
  }
  vy_Window::setTextOutMode(VY_TEXT_FILE);
  ASSERT_TRUE(vy_Window::setTextOutFile(path_));
  vy_Window::putText("one");
  vy_Window::printText("%s-%d", "two", 2);
  EXPECT_EQ(readFile(path_), "before\none\ntwo-2\n");
  // Re-opening the same file keeps appending.
  ASSERT_TRUE(vy_Window::setTextOutFile(path_));
  vy_Window::putText("three");
  EXPECT_EQ(readFile(path_), "before\none\ntwo-2\nthree\n");
}

// A failed open also leaves the earlier file closed, so later file-mode text reaches neither file.
TEST_F(TextOutputTest, FailedFileOpenLeavesNoFile) {
  ASSERT_TRUE(vy_Window::setTextOutFile(path_));
  EXPECT_FALSE(vy_Window::setTextOutFile("/nonexistent-dir/vy/out.txt"));
  EXPECT_FALSE(vy_TextOutput::hasFile());
  vy_Window::setTextOutMode(VY_TEXT_FILE);
  vy_Window::putText("dropped");
  EXPECT_EQ(readFile(path_), "");
}

TEST_F(TextOutputTest, PrintTextCutsAtTheLimit) {
  vy_Window::setTextOutMode(VY_TEXT_FILE);
  ASSERT_TRUE(vy_Window::setTextOutFile(path_));
  const std::string longText(70000, 'x');
  vy_Window::printText("%s", longText.c_str());
  // 70000 characters are cut to 65535 before the newline is added.
  EXPECT_EQ(readFile(path_), std::string(65535, 'x') + "\n");
}

TEST_F(TextOutputTest, LastWindowGoneReleasesBrowserAndFile) {
  // Output stays available while one window remains. Only the destruction of the last one releases
  // both the browser and the file.
  ASSERT_EQ(vy_Window::getLiveWindows(), 0);
  auto window = std::make_unique<vy_Window>(0, 0, 100, 100, "w");
  auto second = std::make_unique<vy_Window>(0, 0, 100, 100, "w2");
  EXPECT_EQ(vy_Window::getLiveWindows(), 2);
  vy_Window::putText("kept");
  ASSERT_TRUE(vy_Window::setTextOutFile(path_));

  second.reset();
  EXPECT_NE(vy_TextOutput::window(), nullptr);
  EXPECT_TRUE(vy_TextOutput::hasFile());

  window.reset();
  EXPECT_EQ(vy_Window::getLiveWindows(), 0);
  EXPECT_EQ(vy_TextOutput::window(), nullptr);
  EXPECT_EQ(vy_TextOutput::browser(), nullptr);
  EXPECT_FALSE(vy_TextOutput::hasFile());

  // File mode now writes nothing rather than touching the closed stream.
  vy_Window::setTextOutMode(VY_TEXT_FILE);
  vy_Window::putText("after");
  EXPECT_EQ(readFile(path_), "");

  // The next window-mode output opens a new browser window.
  vy_Window::setTextOutMode(VY_TEXT_WINDOW);
  vy_Window::putText("again");
  ASSERT_NE(vy_TextOutput::window(), nullptr);
  EXPECT_EQ(browserLines(), std::vector<std::string>{"again"});
}

}  // namespace
