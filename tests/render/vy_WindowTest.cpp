/*
 * Exercises vy_Window inside a real FLTK window on the test X server. It covers construction
 * state, the order of init and draw hooks, frame pacing under a replaceable clock, resizing, and
 * stereo fallback. It also covers keyboard, mouse, wheel and double-click input sent through
 * xdotool. RecordingWindow logs each hook's name so tests can compare whole sequences. FakeClock
 * replaces the time source through setTimeSource; TearDown restores the source and releases any
 * key or button a failed test left held. Pointer tests place the pointer at GL point (100,50)
 * inside, or at (330,260) outside the 320×240 GL window but still within the top window.
 */
#include "vy_WindowTestSupport.h"

#include <toolkit/render/vy_Window.h>

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <toolkit/render/vy_GL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using vy_test::pumpEvents;
using vy_test::pumpUntil;
using vy_test::xdotool;

// Records the hooks in the order draw calls them.
class RecordingWindow : public vy_Window {
 public:
  using vy_Window::vy_Window;

  // Each hook only appends its name, so the calls vector keeps the exact order in which draw ran
  // them.
  void preInit() override { calls.push_back("preInit"); }
  void postInit() override { calls.push_back("postInit"); }
  void preDraw() override { calls.push_back("preDraw"); }
  void postDraw() override { calls.push_back("postDraw"); }
  void preDrawLeft() override { calls.push_back("preDrawLeft"); }
  void postDrawLeft() override { calls.push_back("postDrawLeft"); }
  void preDrawRight() override { calls.push_back("preDrawRight"); }
  void postDrawRight() override { calls.push_back("postDrawRight"); }

  // Exposes the protected time of the last paced frame, so pacing tests can check which clock read
  // was stored.
  std::uint32_t lastFrameTime() const { return lastTime_; }
  // The display offers no stereo visual; this drives draw's stereo path.
  void forceStereoFlag(bool on) { stereo_ = on; }

  std::vector<std::string> calls;
};

// A clock the test advances by hand; every read also advances it by `step`.
struct FakeClock {
  // The state is static because read is handed to setTimeSource as a plain function pointer, which
  // carries no object.
  static std::uint32_t now;
  static std::uint32_t step;
  static int reads;
  // Advances before returning, so after reset(0, 10) the first read gives 10 and the ninth gives
  // 90. reads counts every call, so tests can check how often the window consults the clock.
  static std::uint32_t read() {
    ++reads;
    now += step;
    return now;
  }
  static void reset(std::uint32_t start, std::uint32_t perRead) {
    now = start;
    step = perRead;
    reads = 0;
  }
};
std::uint32_t FakeClock::now = 0;
std::uint32_t FakeClock::step = 0;
int FakeClock::reads = 0;

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(vy_test::haveTestDisplay());
    // Small enough to leave room around it on any test screen.
    top_ = std::make_unique<Fl_Window>(400, 300, "VY WINDOW TEST");
    // Placed at (20,10) inside the 400×300 top window, leaving a margin where the pointer can sit
    // outside the GL window. The windows are not shown here; tests that need a frame call
    // showAndDrawFirstFrame.
    window_ = std::make_unique<RecordingWindow>(20, 10, 320, 240, "");
    top_->end();
  }
  void TearDown() override {
    // Restores the default time source so later tests use the real clock. The key and button
    // releases are sent even when nothing is held.
    vy_Window::setTimeSource(nullptr);
    xdotool("keyup 1 keyup shift");
    xdotool("mouseup 1");
    window_.reset();
    top_.reset();
  }

  void showAndDrawFirstFrame() {
    top_->show();
    window_->show();
    ASSERT_TRUE(pumpUntil([&] { return window_->hasDrawnFrame(); }));
  }

  // Screen position of a point given in the GL window's coordinates.
  std::string screenPoint(int x, int y) const {
    // Adds the top window's screen origin and the GL window's offset. With the top window at
    // (x0,y0), GL point (100,50) becomes (x0+120, y0+60).
    return std::to_string(top_->x() + window_->getWindowX() + x) + " " +
           std::to_string(top_->y() + window_->getWindowY() + y);
  }
  void movePointerInside() {
    // Waits until the window itself reports the pointer inside, so later queries see the new
    // state.
    ASSERT_TRUE(xdotool("mousemove " + screenPoint(100, 50)));
    ASSERT_TRUE(pumpUntil([&] { return window_->isMouseInside(); }));
  }
  void movePointerOutside() {
    ASSERT_TRUE(xdotool("mousemove " + screenPoint(330, 260)));
    ASSERT_TRUE(pumpUntil([&] { return !window_->isMouseInside(); }));
  }

  // waitForClick with a time limit: when no click comes, the windows are
  // hidden, so that Fl::check() returns 0 and the wait ends. False then.
  bool waitForClickWithin(double seconds, int *x, int *y) {
    expired_ = false;
    // The timer is removed after the wait. A click that ends the wait early therefore leaves no
    // pending timer that would hide the windows during a later step.
    Fl::add_timeout(seconds, &WindowTest::expire, this);
    window_->waitForClick(x, y);
    Fl::remove_timeout(&WindowTest::expire, this);
    return !expired_;
  }
  static void expire(void *data) {
    auto *test = static_cast<WindowTest *>(data);
    test->expired_ = true;
    // Hiding the top window takes its GL child down with it, which ends waitForClick's event loop.
    test->top_->hide();
  }

  std::unique_ptr<Fl_Window> top_;
  std::unique_ptr<RecordingWindow> window_;
  bool expired_ = false;
};

TEST_F(WindowTest, ConstructionState) {
  EXPECT_EQ(window_->getObjectKind(), 36);
  EXPECT_FALSE(window_->hasDrawnFrame());
  EXPECT_EQ(window_->getFrameMode(), VY_FRAME_FREE);
  EXPECT_FALSE(window_->getStereoMode());
  EXPECT_EQ(window_->getWindowX(), 20);
  EXPECT_EQ(window_->getWindowY(), 10);
  EXPECT_EQ(window_->getWindowWidth(), 320);
  EXPECT_EQ(window_->getWindowHeight(), 240);
  EXPECT_EQ(window_->getEngine().getWidth(), 320);
  EXPECT_EQ(window_->getEngine().getHeight(), 240);
  EXPECT_EQ(window_->getSkippedFrames(), 0);
  // The window's parent is top_ because top_ was the current group when the window was built.
  EXPECT_EQ(window_->parent(), top_.get());
  // Only window_ is alive here, since TearDown destroys each test's window.
  EXPECT_EQ(vy_Window::getLiveWindows(), 1);
}

TEST_F(WindowTest, FirstDrawRunsInitHooksThenDrawHooks) {
  showAndDrawFirstFrame();
  // The first frame runs both init hooks before the draw hooks. Fl::flush then draws the redrawn
  // window at once, and this time without init.
  EXPECT_EQ(window_->calls, (std::vector<std::string>{"preInit", "postInit", "preDraw", "postDraw"}));
  window_->calls.clear();
  window_->redraw();
  Fl::flush();
  EXPECT_EQ(window_->calls, (std::vector<std::string>{"preDraw", "postDraw"}));
}

TEST_F(WindowTest, InvalidatedContextRunsInitHooksAgain) {
  showAndDrawFirstFrame();
  window_->calls.clear();
  // Invalidating the context makes the next draw run the init hooks again.
  window_->invalidate();
  window_->redraw();
  Fl::flush();
  EXPECT_EQ(window_->calls, (std::vector<std::string>{"preInit", "postInit", "preDraw", "postDraw"}));
}

TEST_F(WindowTest, RefreshWithoutParentReturnsZeroAndRequestsNoRedraw) {
  // With no current group the orphan gets no parent. refreshWindow then returns 0 and leaves the
  // damage at 0. The live count includes window_ as well.
  Fl_Group::current(nullptr);
  vy_Window orphan(0, 0, 50, 50, "orphan");
  orphan.clear_damage();
  EXPECT_EQ(orphan.refreshWindow(true), 0);
  EXPECT_EQ(orphan.damage(), 0);
  EXPECT_EQ(vy_Window::getLiveWindows(), 2);
}

TEST_F(WindowTest, RefreshWithFalseDoesNothing) {
  showAndDrawFirstFrame();  // an unmapped window ignores redraw requests
  vy_Window::setTimeSource(&FakeClock::read);
  FakeClock::reset(1000, 0);
  // Both pacing rules are on, yet refresh(false) still returns 1 without requesting a redraw or
  // reading the clock.
  window_->setFrameMode(VY_FRAME_SKIP | VY_FRAME_WAIT);
  const int readsBefore = FakeClock::reads;
  window_->clear_damage();
  EXPECT_EQ(window_->refreshWindow(false), 1);
  EXPECT_EQ(window_->damage(), 0);
  EXPECT_EQ(FakeClock::reads, readsBefore);
}

TEST_F(WindowTest, RefreshWithoutPacingRequestsRedrawAndReadsNoClock) {
  showAndDrawFirstFrame();  // an unmapped window ignores redraw requests
  vy_Window::setTimeSource(&FakeClock::read);
  // A step of 1 means any read would show up in the count; free mode must read none.
  FakeClock::reset(0, 1);
  window_->clear_damage();
  EXPECT_EQ(window_->refreshWindow(true), 1);
  EXPECT_NE(window_->damage(), 0);
  EXPECT_EQ(FakeClock::reads, 0);
}

TEST_F(WindowTest, SetFrameModeStampsTheTimeOnlyWhenPacing) {
  // Switching to FREE reads nothing. Switching to SKIP stamps the current time once, and with step
  // 0 that time is the 500 set here.
  vy_Window::setTimeSource(&FakeClock::read);
  FakeClock::reset(500, 0);
  window_->setFrameMode(VY_FRAME_FREE);
  EXPECT_EQ(FakeClock::reads, 0);
  window_->setFrameMode(VY_FRAME_SKIP);
  EXPECT_EQ(FakeClock::reads, 1);
  EXPECT_EQ(window_->lastFrameTime(), 500u);
  EXPECT_EQ(window_->getFrameMode(), VY_FRAME_SKIP);
}

TEST_F(WindowTest, NegativeFrameIntervalIsIgnored) {
  // A negative interval leaves the previous value in place, while 0 is accepted.
  window_->setFrameInterval(40);
  window_->setFrameInterval(-5);
  EXPECT_EQ(window_->getFrameInterval(), 40);
  window_->setFrameInterval(0);
  EXPECT_EQ(window_->getFrameInterval(), 0);
}

TEST_F(WindowTest, SkipRuleSkipsFramesThatAreLateAndCountsThem) {
  showAndDrawFirstFrame();  // an unmapped window ignores redraw requests
  vy_Window::setTimeSource(&FakeClock::read);
  FakeClock::reset(1000, 0);
  window_->setFrameInterval(10);
  window_->setFrameMode(VY_FRAME_SKIP);  // last frame at 1000

  struct Step {
    std::uint32_t now;
    bool drawn;
    int skipped;
    std::uint32_t lastTime;
  };
  // By these rows, a frame is late when lastTime + interval × (skipped + 1) < now. A drawn frame
  // stores now and resets skipped to 0; a skipped frame keeps lastTime.
  const Step steps[] = {
      {1005, true, 0, 1005},   // 1000 + 10 >= 1005: in time
      {1030, false, 1, 1005},  // 1005 + 10 < 1030: skipped
      {1030, false, 2, 1005},  // 1005 + 20 < 1030: skipped again
      {1034, true, 0, 1034},   // 1005 + 30 >= 1034: drawn, count reset
  };
  for (const Step &s : steps) {
    // With step 0, each read returns exactly the time set here.
    FakeClock::now = s.now;
    window_->clear_damage();
    EXPECT_EQ(window_->refreshWindow(true), 1);
    // Nonzero damage means the refresh requested a redraw.
    EXPECT_EQ(window_->damage() != 0, s.drawn) << "at " << s.now;
    EXPECT_EQ(window_->getSkippedFrames(), s.skipped) << "at " << s.now;
    EXPECT_EQ(window_->lastFrameTime(), s.lastTime) << "at " << s.now;
  }
}

TEST_F(WindowTest, WaitRuleWaitsUntilShortlyBeforeTheDeadline) {
  showAndDrawFirstFrame();  // an unmapped window ignores redraw requests
  vy_Window::setTimeSource(&FakeClock::read);
  FakeClock::reset(0, 10);
  window_->setFrameInterval(100);
  window_->setFrameMode(VY_FRAME_WAIT);  // reads 10: deadline 110
  window_->clear_damage();
  EXPECT_EQ(window_->refreshWindow(true), 1);
  // Reads 20, 30, ..., 90: the first time within 25 ms of the deadline.
  EXPECT_EQ(FakeClock::reads, 1 + 8);
  // The stored time is the read that ended the wait, 90, not the deadline of 110.
  EXPECT_EQ(window_->lastFrameTime(), 90u);
  EXPECT_NE(window_->damage(), 0);
}

TEST_F(WindowTest, WaitRuleDoesNotWaitWhenAlreadyLate) {
  vy_Window::setTimeSource(&FakeClock::read);
  FakeClock::reset(0, 0);
  window_->setFrameInterval(30);
  window_->setFrameMode(VY_FRAME_WAIT);
  FakeClock::now = 200;
  EXPECT_EQ(window_->refreshWindow(true), 1);
  // One read in setFrameMode and one in refreshWindow. At 200 the deadline 0 + 30 has already
  // passed, so no waiting loop runs.
  EXPECT_EQ(FakeClock::reads, 2);
  EXPECT_EQ(window_->lastFrameTime(), 200u);
}

TEST_F(WindowTest, ResizeWindowStoresRectangleAndResizes) {
  showAndDrawFirstFrame();
  // Updates the stored rectangle, the FLTK geometry and the engine's size together.
  window_->resizeWindow(10, 20, 160, 120);
  EXPECT_EQ(window_->getWindowX(), 10);
  EXPECT_EQ(window_->getWindowY(), 20);
  EXPECT_EQ(window_->getWindowWidth(), 160);
  EXPECT_EQ(window_->getWindowHeight(), 120);
  EXPECT_EQ(window_->x(), 10);
  EXPECT_EQ(window_->y(), 20);
  EXPECT_EQ(window_->w(), 160);
  EXPECT_EQ(window_->h(), 120);
  EXPECT_EQ(window_->getEngine().getWidth(), 160);
  EXPECT_EQ(window_->getEngine().getHeight(), 120);
  // The size change invalidates the GL state: the next draw re-runs the init hooks.
  window_->calls.clear();
  window_->redraw();
  ASSERT_TRUE(pumpUntil([&] { return !window_->calls.empty(); }));
  EXPECT_EQ(window_->calls.front(), "preInit");
}

TEST_F(WindowTest, StereoFallsBackToMonoWithoutStereoVisual) {
  showAndDrawFirstFrame();
  // Without a stereo visual the request leaves stereo off and FL_STEREO out of the mode, and the
  // window stays shown. The next frame calls no eye hooks.
  window_->setStereoMode(true);
  EXPECT_FALSE(window_->getStereoMode());
  EXPECT_EQ(window_->mode() & FL_STEREO, 0);
  EXPECT_TRUE(window_->shown());
  window_->calls.clear();
  window_->redraw();
  ASSERT_TRUE(pumpUntil([&] { return !window_->calls.empty(); }));
  for (const std::string &call : window_->calls) {
    EXPECT_EQ(call.find("Left"), std::string::npos);
    EXPECT_EQ(call.find("Right"), std::string::npos);
  }
  window_->setStereoMode(false);
  EXPECT_FALSE(window_->getStereoMode());
  EXPECT_TRUE(window_->shown());
}

TEST_F(WindowTest, StereoDrawCallsTheEyeHooksInOrder) {
  showAndDrawFirstFrame();
  // Setting stereo_ directly makes draw take its stereo path, which nests each eye's pair of hooks
  // between preDraw and postDraw.
  window_->forceStereoFlag(true);
  window_->calls.clear();
  window_->redraw();
  Fl::flush();
  EXPECT_EQ(window_->calls, (std::vector<std::string>{"preDraw", "preDrawLeft", "postDrawLeft", "preDrawRight",
                                                      "postDrawRight", "postDraw"}));
  window_->forceStereoFlag(false);
  glDrawBuffer(GL_BACK);
}

TEST_F(WindowTest, KeyQueriesFollowTheInsideRule) {
  showAndDrawFirstFrame();
  movePointerOutside();
  ASSERT_TRUE(xdotool("keydown 1"));
  // With false the key is reported from anywhere. With true it is reported only while the pointer
  // is inside, so here it reads false.
  EXPECT_TRUE(pumpUntil([&] { return window_->isKeyDown('1', false); }));
  EXPECT_FALSE(window_->isKeyDown('1', true));
  // A held key reads as down on every call.
  EXPECT_TRUE(window_->isKeyDown('1', false));
  EXPECT_TRUE(window_->isKeyDown('1', false));
  movePointerInside();
  // Once the pointer is inside, the same held key is reported under the inside rule, while an
  // unpressed key still reads up.
  EXPECT_TRUE(window_->isKeyDown('1', true));
  EXPECT_FALSE(window_->isKeyDown('2', true));
  ASSERT_TRUE(xdotool("keyup 1"));
  EXPECT_TRUE(pumpUntil([&] { return !window_->isKeyDown('1', false); }));
}

TEST_F(WindowTest, SpecialKeysMapToTheirKeyCodes) {
  showAndDrawFirstFrame();
  movePointerInside();
  ASSERT_TRUE(xdotool("keydown shift"));
  // The shift key shows as VY_KEY_LEFT_SHIFT. The right control key, 32 and -1 all read as not
  // down.
  EXPECT_TRUE(pumpUntil([&] { return window_->isSpecialKeyDown(VY_KEY_LEFT_SHIFT, true); }));
  EXPECT_FALSE(window_->isSpecialKeyDown(VY_KEY_RIGHT_CONTROL, true));
  EXPECT_FALSE(window_->isSpecialKeyDown(32, false));
  EXPECT_FALSE(window_->isSpecialKeyDown(-1, false));
  movePointerOutside();
  EXPECT_FALSE(window_->isSpecialKeyDown(VY_KEY_LEFT_SHIFT, true));
  // Outside the window the held shift is reported only when the inside rule is off.
  EXPECT_TRUE(window_->isSpecialKeyDown(VY_KEY_LEFT_SHIFT, false));
  ASSERT_TRUE(xdotool("keyup shift"));
}

TEST_F(WindowTest, MousePositionIsRelativeToTheWindow) {
  showAndDrawFirstFrame();
  movePointerInside();
  int x = 0, y = 0;
  // Polls until the reported position catches up with the pointer move.
  EXPECT_TRUE(pumpUntil([&] {
    window_->getMousePosition(&x, &y, true);
    return x == 100 && y == 50;
  }));
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 50);
  movePointerOutside();
  window_->getMousePosition(&x, &y, true);
  // Outside the window the position reads as -1,-1.
  EXPECT_EQ(x, -1);
  EXPECT_EQ(y, -1);
}

TEST_F(WindowTest, MouseButtonsReadFromTheEventState) {
  showAndDrawFirstFrame();
  movePointerInside();
  ASSERT_TRUE(xdotool("mousedown 1"));
  EXPECT_TRUE(pumpUntil([&] { return window_->isMouseButtonDown(VY_MOUSE_LEFT, true); }));
  EXPECT_FALSE(window_->isMouseButtonDown(VY_MOUSE_RIGHT, true));
  // Asking for button 3 without the inside rule still reads false while only the left button is
  // down.
  EXPECT_FALSE(window_->isMouseButtonDown(3, false));
  ASSERT_TRUE(xdotool("mouseup 1"));
  EXPECT_TRUE(pumpUntil([&] { return !window_->isMouseButtonDown(VY_MOUSE_LEFT, true); }));
}

TEST_F(WindowTest, WheelStepIsTakenOnce) {
  showAndDrawFirstFrame();
  movePointerInside();
  // Drains any wheel steps left from earlier, so the count starts at zero.
  window_->takeWheelDelta();
  ASSERT_TRUE(xdotool("click 5"));
  int delta = 0;
  EXPECT_TRUE(pumpUntil([&] { return (delta = window_->takeWheelDelta()) != 0; }));
  // One click of button 5 is one step of +1, and taking it leaves 0.
  EXPECT_EQ(delta, 1);
  EXPECT_EQ(window_->takeWheelDelta(), 0);
}

// Between two polls the window keeps what happened: every tap of a key and
// every wheel step, even when the key is up again and the wheel still.
TEST_F(WindowTest, TapsAndWheelStepsBetweenPollsAreEachTakenOnce) {
  showAndDrawFirstFrame();
  movePointerInside();
  window_->takeWheelDelta();
  ASSERT_TRUE(xdotool("key --delay 12 1 1 1"));
  ASSERT_TRUE(xdotool("click --repeat 4 --delay 12 5"));
  int wheel = 0;
  // Steps can arrive across several polls, so they are summed until all four are in.
  pumpUntil([&] { return (wheel += window_->takeWheelDelta()) >= 4; });
  EXPECT_EQ(wheel, 4);
  EXPECT_EQ(window_->takeKeyPresses('1', true), 3);
  EXPECT_EQ(window_->takeKeyPresses('1', true), 0);
  EXPECT_EQ(window_->takeWheelDelta(), 0);

  // Held past the keyboard's auto-repeat delay, a key is still one press.
  ASSERT_TRUE(xdotool("keydown 1"));
  vy_test::pumpEvents(120);  // 1.2 s
  ASSERT_TRUE(xdotool("keyup 1"));
  vy_test::pumpEvents(10);
  // The window counts one press, even if the key auto-repeated while held.
  EXPECT_EQ(window_->takeKeyPresses('1', true), 1);

  // With the pointer outside, presses are dropped, not kept for later.
  movePointerOutside();
  ASSERT_TRUE(xdotool("key 1"));
  vy_test::pumpEvents(10);
  // A press made outside is dropped, not stored until the pointer comes back.
  EXPECT_EQ(window_->takeKeyPresses('1', true), 0);
  movePointerInside();
  EXPECT_EQ(window_->takeKeyPresses('1', true), 0);
}

TEST_F(WindowTest, WaitForClickReturnsPositionOfTheClick) {
  showAndDrawFirstFrame();
  movePointerInside();
  ASSERT_TRUE(xdotool("mousedown 1"));
  int x = 0, y = 0;
  // The button is already down: nothing is recorded.
  pumpUntil([&] { return window_->isMouseButtonDown(VY_MOUSE_LEFT, true); });
  ASSERT_TRUE(waitForClickWithin(10.0, &x, &y));
  EXPECT_EQ(x, -1);
  EXPECT_EQ(y, -1);
  ASSERT_TRUE(xdotool("mouseup 1"));
  pumpUntil([&] { return !window_->isMouseButtonDown(VY_MOUSE_LEFT, true); });
  // The right button ends the wait with the last position seen.
  ASSERT_TRUE(xdotool("mousedown 3"));
  // The wait gives false only when the time limit hid the windows, so true here means the
  // right-button press ended it.
  ASSERT_TRUE(waitForClickWithin(10.0, &x, &y));
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 50);
  ASSERT_TRUE(xdotool("mouseup 3"));
}

// Double-clicks are recorded between polls like key presses: only the left
// button's, only inside the window, each taken once.
TEST_F(WindowTest, LeftDoubleClickInsideIsRecordedWithItsPosition) {
  showAndDrawFirstFrame();
  movePointerInside();
  int x = 0, y = 0;
  // Polls takeDoubleClick until it reports a double-click or the time runs out, leaving its
  // position in x and y.
  const auto takeWithin = [&](double seconds) {
    return pumpUntil([&] { return window_->takeDoubleClick(&x, &y); }, seconds);
  };
  // Two left clicks 80 ms apart on the same spot make one double-click at (100,50).
  ASSERT_TRUE(xdotool("click --repeat 2 --delay 80 1"));
  ASSERT_TRUE(takeWithin(10.0));
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 50);
  EXPECT_FALSE(window_->takeDoubleClick(&x, &y));

  // A third click in the same run, a single click, a right double-click,
  // and a double-click on the top window outside the GL window are none.
  // (Pauses longer than FLTK's multiple-click time of a second keep the
  // clicks apart.)
  ASSERT_TRUE(xdotool("click 1"));
  // A third click right after the pair is not reported as another double-click.
  EXPECT_FALSE(takeWithin(1.2));
  ASSERT_TRUE(xdotool("click 1"));
  pumpEvents(120);
  ASSERT_TRUE(xdotool("click --repeat 2 --delay 80 3"));
  pumpEvents(120);
  movePointerOutside();
  ASSERT_TRUE(xdotool("click --repeat 2 --delay 80 1"));
  // Neither the right-button pair nor the left pair outside the GL window is reported.
  EXPECT_FALSE(takeWithin(1.5));
}

TEST_F(WindowTest, DestroyingTheWindowUpdatesTheLiveCount) {
  EXPECT_EQ(vy_Window::getLiveWindows(), 1);
  // Destroying the only window brings the live count from 1 to 0.
  window_.reset();
  EXPECT_EQ(vy_Window::getLiveWindows(), 0);
}

}  // namespace
