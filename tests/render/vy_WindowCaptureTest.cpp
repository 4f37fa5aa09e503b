/*
 * Checks that a vy_Window can copy its picture into a vy_Image or into an image file. The test
 * window clears itself blue and paints a red band over its top kBandRows rows. Each test's fixture
 * opens a top-level FLTK window holding a BandWindow of the same size, then waits until the window
 * has drawn a frame. drawFrame hands an action to the next postDraw, so back-buffer captures run
 * while the finished frame is still unswapped. expectBandPicture then probes pixels on both sides
 * of the band's edge. Files are written under /tmp with the process id in their names and are
 * removed in TearDown.
 */
#include "vy_WindowTestSupport.h"

#include <toolkit/io/vy_Image.h>
#include <toolkit/render/vy_Window.h>

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <toolkit/render/vy_GL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include <unistd.h>

namespace {

using vy_test::pumpUntil;

constexpr int kWidth = 960;
constexpr int kHeight = 540;
constexpr int kBandRows = 16;  // a whole JPEG block row, so the edge stays clean

// Shows blue with a red band over its top rows; can capture its back buffer
// while the frame is still unswapped.
class BandWindow : public vy_Window {
 public:
  using vy_Window::vy_Window;

  // Clears the whole buffer blue, then clears only the scissor box red. GL counts scissor y from
  // the bottom, so y = 540 - 16 = 524 with height 16 covers the window's top 16 rows. The scissor
  // test is switched off again so nothing drawn later is clipped to the band.
  void postDraw() override {
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, kHeight - kBandRows, kWidth, kBandRows);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    // The action sees the complete picture. It is cleared after one run, so later frames do not
    // repeat a capture.
    if (duringFrame) duringFrame();
    duringFrame = nullptr;
    // Counted after the action, so a waiter that sees frames grow knows the action has already
    // run.
    ++frames;
  }

  std::function<void()> duringFrame;
  int frames = 0;
};

std::array<int, 4> rgba(const vy_Image &image, int x, int y) {
  return {image.getR(x, y), image.getG(x, y), image.getB(x, y), image.getA(x, y)};
}

const std::array<int, 4> kRed{255, 0, 0, 255};
const std::array<int, 4> kBlue{0, 0, 255, 255};

class WindowCaptureTest : public ::testing::Test {
 protected:
  // The GL window is created while top_ is the current group, so it becomes top_'s child. end()
  // closes that group before either window is shown.
  void SetUp() override {
    ASSERT_TRUE(vy_test::haveTestDisplay());
    top_ = std::make_unique<Fl_Window>(0, 0, kWidth, kHeight, "VY CAPTURE TEST");
    window_ = std::make_unique<BandWindow>(0, 0, kWidth, kHeight, "");
    top_->end();
    top_->show();
    window_->show();
    ASSERT_TRUE(pumpUntil([&] { return window_->hasDrawnFrame(); }));
    // The process id keeps file names apart when several test programs run at once.
    base_ = "/tmp/vy_capture_" + std::to_string(getpid());
  }
  void TearDown() override {
    // Removes the file of every format. std::remove only returns an error for a file this test
    // never wrote.
    for (const char *suffix : {".png", ".jpg", ".bmp"}) std::remove((base_ + suffix).c_str());
    window_.reset();
    top_.reset();
  }

  // Runs the action inside the next frame, before its buffers are swapped.
  void drawFrame(std::function<void()> action = nullptr) {
    // Waits on the frame counter rather than on damage, so it returns only after postDraw has
    // really run. On timeout the ASSERT returns from this helper.
    window_->duringFrame = std::move(action);
    const int before = window_->frames;
    window_->redraw();
    ASSERT_TRUE(pumpUntil([&] { return window_->frames > before; }));
  }

  void expectBandPicture(const vy_Image &image, int tolerance = 0) {
    ASSERT_EQ(image.getWidth(), kWidth);
    ASSERT_EQ(image.getHeight(), kHeight);
    struct Probe {
      int x, y;
      std::array<int, 4> color;
    };
    // (0,0) and (959,15) lie in the band's first and last rows, and (5,18) lies two rows below the
    // band. The centre (480,270) and the far corner (959,539) are deep in the blue. Row 0 is the
    // top, so a capture stored bottom row first fails the first probe.
    const Probe probes[] = {{0, 0, kRed},           {kWidth - 1, kBandRows - 1, kRed},
                            {5, kBandRows + 2, kBlue}, {kWidth / 2, kHeight / 2, kBlue},
                            {kWidth - 1, kHeight - 1, kBlue}};
    for (const Probe &p : probes) {
      // A lossy format smears colour across the band's edge rows.
      const bool edgeRow = p.y == kBandRows - 1 || p.y == kBandRows + 2;
      // With a nonzero tolerance, the probes at y=15 and y=18 are skipped, leaving three probes.
      if (tolerance > 0 && edgeRow) continue;
      const std::array<int, 4> got = rgba(image, p.x, p.y);
      for (int c = 0; c < 4; ++c) EXPECT_NEAR(got[c], p.color[c], tolerance) << "at " << p.x << "," << p.y;
    }
  }

  std::string fileStart(const std::string &path, size_t n) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes(n, '\0');
    in.read(&bytes[0], static_cast<std::streamsize>(n));
    // A missing or short file yields fewer than n bytes, so the comparison with the expected
    // signature fails instead of reading unset bytes.
    bytes.resize(static_cast<size_t>(in.gcount()));
    return bytes;
  }

  std::unique_ptr<Fl_Window> top_;
  std::unique_ptr<BandWindow> window_;
  std::string base_;
};

TEST_F(WindowCaptureTest, NullImageIsRefused) {
  EXPECT_FALSE(window_->captureImage(nullptr, VY_CAPTURE_BACK));
  EXPECT_FALSE(window_->captureImage(nullptr, VY_CAPTURE_SCREEN));
}

TEST_F(WindowCaptureTest, BackBufferIntoEmptyImageHasTopRowFirst) {
  vy_Image image;
  bool captured = false;
  // The image starts empty, so the capture must size it to 960×540 as well as fill it.
  drawFrame([&] { captured = window_->captureImage(&image, VY_CAPTURE_BACK); });
  EXPECT_TRUE(captured);
  expectBandPicture(image);
}

// The software driver keeps no readable front buffer, so only the sizing
// of the image can be checked here.
TEST_F(WindowCaptureTest, FrontBufferResizesTheImage) {
  // Starts at 4×4 to show that the capture replaces the image's size.
  vy_Image image(4, 4);
  drawFrame();
  ASSERT_TRUE(window_->captureImage(&image, VY_CAPTURE_FRONT));
  EXPECT_EQ(image.getWidth(), kWidth);
  EXPECT_EQ(image.getHeight(), kHeight);
  EXPECT_EQ(image.getA(0, 0), 255);
}

TEST_F(WindowCaptureTest, ScreenCopyShowsTheWindowArea) {
  drawFrame();
  // Lets the drawn frame reach the screen before the screen area is copied.
  vy_test::pumpEvents();
  vy_Image image;
  ASSERT_TRUE(window_->captureImage(&image, VY_CAPTURE_SCREEN));
  expectBandPicture(image);
}

TEST_F(WindowCaptureTest, ScreenCopyOfHiddenWindowFails) {
  vy_Image image;
  window_->hide();
  EXPECT_FALSE(window_->captureImage(&image, VY_CAPTURE_SCREEN));
  EXPECT_FALSE(window_->captureToFile(base_ + ".png", VY_CAPTURE_PNG, VY_CAPTURE_SCREEN));
}

TEST_F(WindowCaptureTest, CaptureToFileWritesEachFormat) {
  struct Case {
    std::string path;
    int format;
    std::string magic;
    int tolerance;
  };
  // The JPEG case allows 40 per channel and skips the edge rows. The BMP case passes its format as
  // a plain number.
  const Case cases[] = {
      {base_ + ".png", VY_CAPTURE_PNG, "\x89PNG", 0},
      {base_ + ".jpg", VY_CAPTURE_JPEG, "\xFF\xD8\xFF", 40},
      {base_ + ".bmp", 7, "BM", 0},
  };
  for (const Case &c : cases) {
    bool written = false;
    drawFrame([&] { written = window_->captureToFile(c.path, c.format, VY_CAPTURE_BACK); });
    ASSERT_TRUE(written) << c.path;
    EXPECT_EQ(fileStart(c.path, c.magic.size()), c.magic) << c.path;
    vy_Image back;
    // Picks the reader that matches the written format; any format other than PNG or JPEG is read
    // back as BMP.
    const bool read = c.format == VY_CAPTURE_PNG    ? back.readPNG(c.path)
                      : c.format == VY_CAPTURE_JPEG ? back.readJPG(c.path)
                                                    : back.readBMP(c.path);
    ASSERT_TRUE(read) << c.path;
    expectBandPicture(back, c.tolerance);
  }
  // After the file writes, the window's snap image must hold the exact band picture, with zero
  // tolerance.
  expectBandPicture(window_->getSnapImage());
}

TEST_F(WindowCaptureTest, CaptureToUnwritableFileFails) {
  drawFrame();
  EXPECT_FALSE(window_->captureToFile("/nonexistent-dir/x.png", VY_CAPTURE_PNG, VY_CAPTURE_FRONT));
}

}  // namespace
