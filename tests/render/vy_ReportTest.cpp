/*
 * These tests cover the report channel: errors, plain messages and formatted texts are sent
 * according to one global report mode, which may drop them, print them to stderr or stdout, queue
 * them for vy_FlushReport, append them to a file, show them in a modal alert, or add them to the
 * error browser window. A flush hands out one queued record at a time, oldest first. The mode and
 * the queue are process-wide, so the fixture sets the mode to none and empties the queue both
 * before and after each test. Tests that show an alert use a timer to close the modal window,
 * because the alert runs its own event loop.
 */
#include "vy_WindowTestSupport.h"

#include <toolkit/render/vy_Report.h>
#include <toolkit/render/internal/vy_BrowserWindow.h>

#include <FL/Fl.H>
#include <FL/Fl_Multi_Browser.H>
#include <FL/Fl_Window.H>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Mode 10 still queues records, but flushing prints nothing, so draining the queue under it leaves
// no output.
constexpr int kOtherMode = 10;  // outside 1 to 9: queued, flushing discards

// Switches to the silent mode, flushes until the queue reports empty, then restores the caller's
// mode, so records left over from a test are discarded instead of printed.
void dropQueue() {
  const int mode = vy_GetReportMode();
  vy_SetReportMode(kOtherMode);
  while (vy_FlushReport()) {}
  vy_SetReportMode(mode);
}

class ReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vy_SetReportMode(VY_REPORT_NONE);
    dropQueue();
  }
  void TearDown() override {
    dropQueue();
    vy_SetReportMode(VY_REPORT_NONE);
  }
};

// This is the text every error record has: "Class::method -- ErrorCode n", a newline, and then the
// message.
const char kScaleError[] = "vy_MatrixAdmin::setScale -- ErrorCode 2\nZero Scale Error.";

void reportScaleError() { vy_ReportError("vy_MatrixAdmin", "setScale", 2, "Zero Scale Error."); }

std::string readFile(const std::string &path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The name is appended directly to the temporary directory path, with no separator added here.
std::string tempPath(const char *name) { return testing::TempDir() + name; }

TEST_F(ReportTest, ModeZeroQueuesNothing) {
  EXPECT_EQ(vy_GetReportMode(), VY_REPORT_NONE);
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  reportScaleError();
  vy_ReportMessage("m");
  vy_ReportFormatted("f %d", 1);
  EXPECT_EQ(vy_GetReportQueueSize(), 0);
  EXPECT_FALSE(vy_FlushReport());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// Any integer is kept as given, including values outside the known modes and negatives; the loop
// ends on 0 so the mode is none again.
TEST_F(ReportTest, ModeIsStored) {
  for (int mode : {1, 5, 9, 42, -3, 0}) {
    vy_SetReportMode(mode);
    EXPECT_EQ(vy_GetReportMode(), mode);
  }
}

// In an immediate mode the record is printed with a trailing newline and never queued, so there is
// nothing to flush.
TEST_F(ReportTest, ImmediateStderr) {
  vy_SetReportMode(VY_REPORT_STDERR);
  testing::internal::CaptureStderr();
  reportScaleError();
  EXPECT_EQ(vy_GetReportQueueSize(), 0);
  EXPECT_FALSE(vy_FlushReport());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string(kScaleError) + "\n");
}

TEST_F(ReportTest, ImmediateStdout) {
  vy_SetReportMode(VY_REPORT_STDOUT);
  testing::internal::CaptureStdout();
  reportScaleError();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string(kScaleError) + "\n");
}

// Nothing reaches stderr until a flush; each flush then prints one record and returns true, and
// the fourth flush finds the queue empty and returns false.
TEST_F(ReportTest, QueuedStderrPrintsInOrderOnFlush) {
  vy_SetReportMode(VY_REPORT_STDERR_QUEUED);
  testing::internal::CaptureStderr();
  reportScaleError();
  vy_ReportMessage("second");
  vy_ReportFormatted("third %d", 3);
  EXPECT_EQ(vy_GetReportQueueSize(), 3);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  testing::internal::CaptureStderr();
  EXPECT_TRUE(vy_FlushReport());
  EXPECT_TRUE(vy_FlushReport());
  EXPECT_TRUE(vy_FlushReport());
  EXPECT_FALSE(vy_FlushReport());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string(kScaleError) + "\nsecond\nthird 3\n");
}

TEST_F(ReportTest, QueuedStdoutPrintsOnFlush) {
  vy_SetReportMode(VY_REPORT_STDOUT_QUEUED);
  testing::internal::CaptureStdout();
  reportScaleError();
  vy_ReportMessage("second");
  const std::string beforeFlush = testing::internal::GetCapturedStdout();
  testing::internal::CaptureStdout();
  EXPECT_TRUE(vy_FlushReport());
  // The first flush printed only the first record, so one record is still waiting.
  EXPECT_EQ(vy_GetReportQueueSize(), 1);
  EXPECT_TRUE(vy_FlushReport());
  EXPECT_FALSE(vy_FlushReport());
  EXPECT_EQ(beforeFlush, "");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string(kScaleError) + "\nsecond\n");
}

// Both 10 and -1 lie outside the named modes and behave the same way: each report is queued, and a
// flush removes it without printing.
TEST_F(ReportTest, OtherModesQueueAndFlushSilently) {
  for (int mode : {kOtherMode, -1}) {
    vy_SetReportMode(mode);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    reportScaleError();
    EXPECT_EQ(vy_GetReportQueueSize(), 1);
    EXPECT_TRUE(vy_FlushReport());
    EXPECT_FALSE(vy_FlushReport());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  }
}

// Switching to an immediate mode with records queued: each new report prints
// the oldest waiting record, one per report.
TEST_F(ReportTest, SwitchingFromQueuedToImmediatePrintsOldestFirst) {
  // Trace: "first" and "second" are queued; after the switch, reporting "third" prints only
  // "first", which leaves "second" and "third" queued, two in all.
  vy_SetReportMode(VY_REPORT_STDERR_QUEUED);
  vy_ReportMessage("first");
  vy_ReportMessage("second");
  vy_SetReportMode(VY_REPORT_STDERR);
  testing::internal::CaptureStderr();
  vy_ReportMessage("third");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "first\n");
  EXPECT_EQ(vy_GetReportQueueSize(), 2);
}

// The three-argument form has an empty message, so the header line is followed by an empty line.
TEST_F(ReportTest, ShortErrorFormHasEmptyMessage) {
  vy_SetReportMode(VY_REPORT_STDERR);
  testing::internal::CaptureStderr();
  vy_ReportError("vy_Model", "setShape", 3);
  vy_ReportError("vy_Model", "setShape", -7, "Negative.");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "vy_Model::setShape -- ErrorCode 3\n\n"
            "vy_Model::setShape -- ErrorCode -7\nNegative.\n");
}

TEST_F(ReportTest, MessageOnlyHasNoOrigin) {
  vy_SetReportMode(VY_REPORT_STDERR);
  testing::internal::CaptureStderr();
  vy_ReportMessage("just this");
  vy_ReportFormatted("%s = %g;", "alpha", 0.5);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "just this\nalpha = 0.5;\n");
}

TEST_F(ReportTest, RecordText) {
  // With hasOrigin set, text() puts the class, method and code header before the message.
  vy_ReportRecord withOrigin{"vy_Window", "DrawTriTextureObj", 1, "Triangle Normal Vector Error.", true};
  EXPECT_EQ(withOrigin.text(), "vy_Window::DrawTriTextureObj -- ErrorCode 1\nTriangle Normal Vector Error.");
  vy_ReportRecord messageOnly;
  messageOnly.message = "m";
  // A default record has code -1 and no origin, so its text is the message alone.
  EXPECT_EQ(messageOnly.code, -1);
  EXPECT_FALSE(messageOnly.hasOrigin);
  EXPECT_EQ(messageOnly.text(), "m");
}

// Formatting is cut at 1023 characters: 2000 'x' come out as 1023, exactly 1023 pass whole, and in
// "%s!" the '!' falls beyond the cut and is lost.
TEST_F(ReportTest, FormattedTextsAreCutAt1023Characters) {
  const std::string longText(2000, 'x');
  EXPECT_EQ(vy_FormatString("%s", longText.c_str()), std::string(1023, 'x'));
  EXPECT_EQ(vy_FormatString("%s", std::string(1023, 'y').c_str()), std::string(1023, 'y'));
  EXPECT_EQ(vy_FormatString("a%db", 42), "a42b");
  EXPECT_EQ(vy_FormatString("%s", ""), "");
  vy_SetReportMode(VY_REPORT_STDERR);
  testing::internal::CaptureStderr();
  vy_ReportFormatted("%s!", longText.c_str());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string(1023, 'x') + "\n");
}

// The report file is opened for appending, so the existing "earlier" line stays ahead of the new
// records.
TEST_F(ReportTest, FileModeAppendsWhileOpen) {
  const std::string path = tempPath("vy_report_mode9.txt");
  std::remove(path.c_str());
  {
    std::ofstream existing(path);
    existing << "earlier\n";
  }
  ASSERT_TRUE(vy_SetReportFile(path));
  vy_SetReportMode(VY_REPORT_FILE);
  reportScaleError();
  vy_ReportMessage("second");
  EXPECT_EQ(vy_GetReportQueueSize(), 0);
  EXPECT_EQ(readFile(path), "earlier\n" + std::string(kScaleError) + "\nsecond\n");
  std::remove(path.c_str());
}

TEST_F(ReportTest, FileModeWithoutOpenFileDropsReports) {
  const std::string path = tempPath("vy_report_kept.txt");
  std::remove(path.c_str());
  ASSERT_TRUE(vy_SetReportFile(path));
  // A failed open still closes the earlier file, so in file mode the report is taken off the queue
  // and written nowhere.
  EXPECT_FALSE(vy_SetReportFile(tempPath("no_such_dir/sub/file.txt")));  // closes the old one
  vy_SetReportMode(VY_REPORT_FILE);
  reportScaleError();
  EXPECT_EQ(vy_GetReportQueueSize(), 0);  // consumed
  EXPECT_EQ(readFile(path), "");
  std::remove(path.c_str());
}

// --- modes that need a display (run under Xvfb)

// Closes the modal alert once it is up, remembering the labels it showed.
struct AlertCloser {
  // The labels of the alert's child widgets, collected when the alert is closed.
  std::vector<std::string> labels;
  // How many alerts were closed, so a test can check that exactly one was shown.
  int closed = 0;

  // Runs on a timer and polls every 0.01 s until a modal window exists; it then records its labels
  // and hides it.
  static void poll(void *data) {
    auto *self = static_cast<AlertCloser *>(data);
    Fl_Window *alert = Fl::modal();
    if (!alert) {
      Fl::repeat_timeout(0.01, poll, data);
      return;
    }
    for (int i = 0; i < alert->children(); ++i) {
      const char *label = alert->child(i)->label();
      if (label) self->labels.push_back(label);
    }
    ++self->closed;
    alert->hide();  // ends the alert's own event loop
  }

  // This has to be called before the report, since the alert blocks inside its own loop until poll
  // closes it.
  void arm() { Fl::add_timeout(0.01, poll, this); }
  bool showed(const std::string &text) const {
    for (const std::string &label : labels) {
      if (label == text) return true;
    }
    return false;
  }
};

// The report call returns only after the closer has hidden the alert, so the count is already 1
// when it is checked.
TEST_F(ReportTest, AlertModeShowsReportAtOnce) {
  AlertCloser closer;
  closer.arm();
  vy_SetReportMode(VY_REPORT_ALERT);
  reportScaleError();
  EXPECT_EQ(closer.closed, 1);
  EXPECT_TRUE(closer.showed(kScaleError));
  EXPECT_EQ(vy_GetReportQueueSize(), 0);
}

TEST_F(ReportTest, QueuedAlertModeShowsReportOnFlush) {
  vy_SetReportMode(VY_REPORT_ALERT_QUEUED);
  vy_ReportMessage("100% sure");  // shown as text, not as a format
  EXPECT_EQ(vy_GetReportQueueSize(), 1);
  AlertCloser closer;
  closer.arm();
  EXPECT_TRUE(vy_FlushReport());
  EXPECT_EQ(closer.closed, 1);
  EXPECT_TRUE(closer.showed("100% sure"));
}

// Reuses ReportTest's mode and queue reset and reads the error browser's lines directly.
class ErrorWindowTest : public ReportTest {
 protected:
  Fl_Multi_Browser *browser() const { return vy_ErrorBrowser::browser(); }

  // The lines added since `from` (browser lines are numbered from 1).
  std::vector<std::string> linesFrom(int from) const {
    std::vector<std::string> lines;
    for (int i = from; i <= browser()->size(); ++i) lines.push_back(browser()->text(i));
    return lines;
  }
  // The browser may not exist before the first window report; 0 is returned in that case.
  int lineCount() const { return browser() ? browser()->size() : 0; }
};

// The first report in window mode creates and shows the window with this fixed geometry, and the
// error's header and message become two browser lines.
TEST_F(ErrorWindowTest, ImmediateWindowModeOpensWindowAndAddsLines) {
  vy_SetReportMode(VY_REPORT_WINDOW);
  const int before = lineCount();
  reportScaleError();
  Fl_Window *window = vy_ErrorBrowser::window();
  ASSERT_NE(window, nullptr);
  ASSERT_NE(browser(), nullptr);
  EXPECT_STREQ(window->label(), "VY Error Window");
  EXPECT_EQ(window->w(), 320);
  EXPECT_EQ(window->h(), 520);
  EXPECT_TRUE(window->shown());
  EXPECT_EQ(window->resizable(), browser());
  EXPECT_EQ(browser()->parent(), window);
  EXPECT_EQ(browser()->x(), 10);
  EXPECT_EQ(browser()->y(), 10);
  EXPECT_EQ(browser()->w(), 300);
  EXPECT_EQ(browser()->h(), 500);
  EXPECT_EQ(browser()->label(), nullptr);
  EXPECT_EQ(linesFrom(before + 1),
            (std::vector<std::string>{"vy_MatrixAdmin::setScale -- ErrorCode 2", "Zero Scale Error."}));
}

// Trace: "a\n\nb" gives three lines, with an empty one in the middle; "c\n" gives one line, since
// a trailing newline adds nothing; "" adds no line; "\n" adds a single empty line.
TEST_F(ErrorWindowTest, NewlineRules) {
  vy_SetReportMode(VY_REPORT_WINDOW);
  vy_ReportMessage("start");
  const int before = lineCount();
  vy_ReportMessage("a\n\nb");
  EXPECT_EQ(linesFrom(before + 1), (std::vector<std::string>{"a", "", "b"}));
  vy_ReportMessage("c\n");
  EXPECT_EQ(lineCount(), before + 4);
  EXPECT_EQ(browser()->text(before + 4), std::string("c"));
  vy_ReportMessage("");
  EXPECT_EQ(lineCount(), before + 4);
  vy_ReportMessage("\n");
  EXPECT_EQ(lineCount(), before + 5);
  EXPECT_EQ(browser()->text(before + 5), std::string(""));
}

// The first message, sent in immediate mode, makes sure the window and browser exist before
// queuing starts.
TEST_F(ErrorWindowTest, QueuedWindowModeAddsOnFlush) {
  vy_SetReportMode(VY_REPORT_WINDOW);
  vy_ReportMessage("open");
  vy_SetReportMode(VY_REPORT_WINDOW_QUEUED);
  const int before = lineCount();
  vy_ReportMessage("one");
  vy_ReportMessage("two");
  EXPECT_EQ(lineCount(), before);
  EXPECT_TRUE(vy_FlushReport());
  EXPECT_EQ(linesFrom(before + 1), (std::vector<std::string>{"one"}));
  // Back to immediate output: the next report shows the oldest waiting one.
  vy_SetReportMode(VY_REPORT_WINDOW);
  vy_ReportMessage("three");
  // "three" caused the oldest waiting record, "two", to be shown, so "three" is now the only one
  // still queued.
  EXPECT_EQ(linesFrom(before + 1), (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(vy_GetReportQueueSize(), 1);
}

// 200 lines are far more than the 500-pixel browser can show at once, so only the end of the list
// can be on screen.
TEST_F(ErrorWindowTest, ScrollsToLastLine) {
  vy_SetReportMode(VY_REPORT_WINDOW);
  for (int i = 0; i < 200; ++i) vy_ReportFormatted("line %d", i);
  // The browser works out its top line when it draws.
  ASSERT_TRUE(vy_test::waitForExpose(*vy_ErrorBrowser::window()));
  Fl::check();
  EXPECT_GT(browser()->size(), 100);
  EXPECT_TRUE(browser()->displayed(browser()->size()));
  EXPECT_FALSE(browser()->displayed(1));
  EXPECT_EQ(browser()->text(browser()->size()), std::string("line 199"));
}

// Hiding the window does not reopen or replace it; later reports still go into the same browser
// while it stays hidden.
TEST_F(ErrorWindowTest, ClosedWindowStaysHiddenButCollectsLines) {
  vy_SetReportMode(VY_REPORT_WINDOW);
  vy_ReportMessage("visible");
  Fl_Window *window = vy_ErrorBrowser::window();
  ASSERT_NE(window, nullptr);
  window->hide();
  const int before = lineCount();
  vy_ReportMessage("while hidden");
  EXPECT_EQ(vy_ErrorBrowser::window(), window);
  EXPECT_FALSE(window->shown());
  EXPECT_EQ(linesFrom(before + 1), (std::vector<std::string>{"while hidden"}));
  window->show();  // leave it as the other tests expect
}

}  // namespace
