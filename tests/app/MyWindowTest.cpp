#include "AppTestSupport.h"
#include "MyWindow.h"

#include <FL/Fl.H>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using vy_test::pumpUntil;

// Draws a test pattern into the frame buffer after the engine's frame and
// reads the composited window back before the buffers are swapped.
class PatternWindow : public MyWindow {
 public:
  using MyWindow::MyWindow;

  void postDraw() override {
    if (pattern) {
      glMatrixMode(GL_PROJECTION);
      glLoadIdentity();
      glMatrixMode(GL_MODELVIEW);
      glLoadIdentity();
      glDisable(GL_LIGHTING);
      glEnable(GL_DEPTH_TEST);
      glDepthFunc(GL_LESS);
      pattern();
    }
    MyWindow::postDraw();
    pixels.assign(static_cast<size_t>(w()) * h() * 4, 0);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w(), h(), GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    ++frames;
  }

  // Pixel (x, y) of the last frame, y counted from the top.
  std::array<int, 3> pixel(int x, int y) const {
    const size_t i = (static_cast<size_t>(h() - 1 - y) * w() + x) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2]};
  }

  std::function<void()> pattern;
  std::vector<unsigned char> pixels;
  int frames = 0;
};

// A quad between two x positions in device coordinates, at a window depth.
void drawBand(float x0, float x1, float depth, float r, float g, float b) {
  const float z = depth * 2.0f - 1.0f;
  glColor3f(r, g, b);
  glBegin(GL_QUADS);
  glVertex3f(x0, -1.0f, z);
  glVertex3f(x1, -1.0f, z);
  glVertex3f(x1, 1.0f, z);
  glVertex3f(x0, 1.0f, z);
  glEnd();
}

// One-pixel vertical stripes, alternately white and black, over the window.
void drawStripes(int width, float depth) {
  const float z = depth * 2.0f - 1.0f;
  glBegin(GL_QUADS);
  for (int x = 0; x < width; ++x) {
    const float c = (x % 2 == 0) ? 1.0f : 0.0f;
    const float x0 = -1.0f + 2.0f * x / width;
    const float x1 = -1.0f + 2.0f * (x + 1) / width;
    glColor3f(c, c, c);
    glVertex3f(x0, -1.0f, z);
    glVertex3f(x1, -1.0f, z);
    glVertex3f(x1, 1.0f, z);
    glVertex3f(x0, 1.0f, z);
  }
  glEnd();
}

class MyWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(vy_test::haveTestDisplay());
    ASSERT_TRUE(directory_.ok());
    top_ = std::make_unique<Fl_Window>(960, 540, "VY MYWINDOW TEST");
    window_ = std::make_unique<PatternWindow>(0, 0, 960, 540, "");
    top_->end();
  }
  void TearDown() override {
    window_.reset();
    top_.reset();
  }

  void drawFirstFrame() {
    testing::internal::CaptureStderr();
    top_->show();
    window_->show();
    const bool drawn = pumpUntil([&] { return window_->hasDrawnFrame(); });
    firstFrameErrors_ = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(drawn);
    window_->make_current();
  }

  void drawFrame() {
    const int before = window_->frames;
    window_->redraw();
    ASSERT_TRUE(pumpUntil([&] { return window_->frames > before; }));
    window_->make_current();
  }

  GLint textureLevelValue(GLuint texture, GLenum what) {
    GLint value = 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, what, &value);
    glBindTexture(GL_TEXTURE_2D, 0);
    return value;
  }

  vy_test::ScopedDirectory directory_{vy_test::demoDirectory()};
  std::unique_ptr<Fl_Window> top_;
  std::unique_ptr<PatternWindow> window_;
  std::string firstFrameErrors_;
};

TEST_F(MyWindowTest, ConstructionValues) {
  EXPECT_EQ(window_->getFrameBuffer(), 0u);
  EXPECT_EQ(window_->getColorTexture(), 0u);
  EXPECT_EQ(window_->getDepthTexture(), 0u);
  EXPECT_EQ(window_->getShaderProgram().vertShader.get(), 0u);
  EXPECT_EQ(window_->getShaderProgram().fragShader.get(), 0u);
  EXPECT_EQ(window_->getShaderProgram().program.get(), 0u);
  EXPECT_EQ(window_->getFrameBufferWidth(), 960);
  EXPECT_EQ(window_->getFrameBufferHeight(), 540);
  EXPECT_EQ(window_->size, 5);
  EXPECT_FLOAT_EQ(window_->weight, 1.0f);
  EXPECT_FLOAT_EQ(window_->pintCenter, 0.5f);
  EXPECT_FLOAT_EQ(window_->pintDist, 0.01f);
}

TEST_F(MyWindowTest, NeverDrawnWindowIsDestroyedCleanly) {
  window_.reset();
  SUCCEED();
}

TEST_F(MyWindowTest, FirstFrameBuildsFrameBufferAndBlurProgram) {
  drawFirstFrame();
  EXPECT_EQ(firstFrameErrors_.find("Link Err."), std::string::npos) << firstFrameErrors_;
  EXPECT_NE(window_->getFrameBuffer(), 0u);
  EXPECT_TRUE(glIsTexture(window_->getColorTexture()));
  EXPECT_TRUE(glIsTexture(window_->getDepthTexture()));
  GLint linked = GL_FALSE;
  glGetProgramiv(window_->getShaderProgram().program.get(), GL_LINK_STATUS, &linked);
  EXPECT_EQ(linked, GL_TRUE);

  EXPECT_EQ(textureLevelValue(window_->getColorTexture(), GL_TEXTURE_WIDTH), 960);
  EXPECT_EQ(textureLevelValue(window_->getColorTexture(), GL_TEXTURE_HEIGHT), 540);
  EXPECT_GT(textureLevelValue(window_->getDepthTexture(), GL_TEXTURE_DEPTH_SIZE), 0);

  glBindFramebuffer(GL_FRAMEBUFFER, window_->getFrameBuffer());
  EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
  GLint attached = 0;
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                        GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &attached);
  EXPECT_EQ(static_cast<GLuint>(attached), window_->getColorTexture());
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                        GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &attached);
  EXPECT_EQ(static_cast<GLuint>(attached), window_->getDepthTexture());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

TEST_F(MyWindowTest, FirstFrameCarriesTheConstructionUniforms) {
  drawFirstFrame();
  const GLuint p = window_->getShaderProgram().program.get();
  GLint intValue = -1;
  GLfloat floatValue = -1.0f;
  glGetUniformiv(p, glGetUniformLocation(p, "size"), &intValue);
  EXPECT_EQ(intValue, 5);
  glGetUniformfv(p, glGetUniformLocation(p, "weight0"), &floatValue);
  EXPECT_EQ(floatValue, 1.0f);
  glGetUniformfv(p, glGetUniformLocation(p, "pintCenter"), &floatValue);
  EXPECT_EQ(floatValue, 0.5f);
  glGetUniformfv(p, glGetUniformLocation(p, "pintDist"), &floatValue);
  EXPECT_EQ(floatValue, 0.01f);
  glGetUniformiv(p, glGetUniformLocation(p, "tex0"), &intValue);
  EXPECT_EQ(intValue, 0);
  glGetUniformiv(p, glGetUniformLocation(p, "depthTex"), &intValue);
  EXPECT_EQ(intValue, 1);
}

TEST_F(MyWindowTest, PostDrawLeavesFixedFunctionStateBehind) {
  drawFirstFrame();
  GLint value = -1;
  glGetIntegerv(GL_CURRENT_PROGRAM, &value);
  EXPECT_EQ(value, 0);
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &value);
  EXPECT_EQ(value, 0);
  glGetIntegerv(GL_ACTIVE_TEXTURE, &value);
  EXPECT_EQ(value, GL_TEXTURE0);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &value);
  EXPECT_EQ(value, 0);
  glActiveTexture(GL_TEXTURE1);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &value);
  EXPECT_EQ(value, 0);
  glActiveTexture(GL_TEXTURE0);
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
  glGetIntegerv(GL_MATRIX_MODE, &value);
  EXPECT_EQ(value, GL_PROJECTION);
}

// The blur passes blend with their own equation; the next frame's scene
// blends as it set up before them (the shock wave adds its light).
TEST_F(MyWindowTest, BlurPassesLeaveTheSceneBlendingAsItWas) {
  drawFirstFrame();
  window_->pattern = [] {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glBlendEquation(GL_FUNC_ADD);
  };
  window_->pintCenter = 0.2f;
  window_->size = 15;
  drawFrame();
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  const std::pair<GLenum, GLint> expected[] = {
      {GL_BLEND_EQUATION_RGB, GL_FUNC_ADD}, {GL_BLEND_EQUATION_ALPHA, GL_FUNC_ADD},
      {GL_BLEND_SRC_RGB, GL_SRC_ALPHA},     {GL_BLEND_DST_RGB, GL_ONE},
      {GL_BLEND_SRC_ALPHA, GL_SRC_ALPHA},   {GL_BLEND_DST_ALPHA, GL_ONE},
  };
  for (const auto &[name, value] : expected) {
    GLint now = -1;
    glGetIntegerv(name, &now);
    EXPECT_EQ(now, value) << "state 0x" << std::hex << name;
  }
}

TEST_F(MyWindowTest, RepeatedInitReplacesObjectsWithoutLeaking) {
  drawFirstFrame();
  const GLuint oldFbo = window_->getFrameBuffer();
  const GLuint oldColor = window_->getColorTexture();
  const GLuint oldDepth = window_->getDepthTexture();
  const ShaderProgram &shader = window_->getShaderProgram();
  const GLuint oldProgram = shader.program.get();
  const GLuint oldShaders[] = {shader.vertShader.get(), shader.fragShader.get()};

  testing::internal::CaptureStderr();
  window_->invalidate();
  drawFrame();
  EXPECT_EQ(testing::internal::GetCapturedStderr().find("Link Err."), std::string::npos);

  const GLuint newTextures[] = {window_->getColorTexture(), window_->getDepthTexture()};
  auto isNewTexture = [&](GLuint id) { return id == newTextures[0] || id == newTextures[1]; };
  // An old name is either gone or was handed out again for the new object.
  EXPECT_TRUE(isNewTexture(oldColor) || !glIsTexture(oldColor));
  EXPECT_TRUE(isNewTexture(oldDepth) || !glIsTexture(oldDepth));
  EXPECT_TRUE(oldFbo == window_->getFrameBuffer() || !glIsFramebuffer(oldFbo));
  const ShaderProgram &now = window_->getShaderProgram();
  EXPECT_TRUE(oldProgram == now.program.get() || !glIsProgram(oldProgram));
  for (GLuint old : oldShaders) {
    EXPECT_TRUE(old == now.vertShader.get() || old == now.fragShader.get() || !glIsShader(old));
  }
  EXPECT_TRUE(glIsTexture(newTextures[0]));
  EXPECT_TRUE(glIsFramebuffer(window_->getFrameBuffer()));
  GLint linked = GL_FALSE;
  glGetProgramiv(now.program.get(), GL_LINK_STATUS, &linked);
  EXPECT_EQ(linked, GL_TRUE);
}

TEST_F(MyWindowTest, FrameBufferFollowsResizeWindow) {
  drawFirstFrame();
  window_->resizeWindow(0, 0, 480, 270);
  drawFrame();
  EXPECT_EQ(window_->getFrameBufferWidth(), 480);
  EXPECT_EQ(window_->getFrameBufferHeight(), 270);
  EXPECT_EQ(textureLevelValue(window_->getColorTexture(), GL_TEXTURE_WIDTH), 480);
  EXPECT_EQ(textureLevelValue(window_->getDepthTexture(), GL_TEXTURE_HEIGHT), 270);
}

TEST_F(MyWindowTest, InFocusPixelsStaySharp) {
  drawFirstFrame();
  window_->pattern = [] { drawStripes(960, 0.5f); };
  window_->pintCenter = 0.5f;
  window_->pintDist = 0.01f;
  window_->size = 8;
  drawFrame();
  for (int x = 400; x < 410; ++x) {
    const int expected = (x % 2 == 0) ? 255 : 0;
    EXPECT_EQ(window_->pixel(x, 270)[0], expected) << "x " << x;
  }
}

TEST_F(MyWindowTest, OutOfFocusPixelsAreBlurredUnlessWeightIsZero) {
  drawFirstFrame();
  window_->pattern = [] { drawStripes(960, 0.9f); };
  window_->pintCenter = 0.2f;
  window_->pintDist = 0.01f;
  window_->size = 8;
  drawFrame();
  for (int x = 400; x < 404; ++x) {
    const int value = window_->pixel(x, 270)[0];
    EXPECT_GT(value, 60) << "x " << x;
    EXPECT_LT(value, 195) << "x " << x;
  }
  window_->weight = 0.0f;
  drawFrame();
  EXPECT_EQ(window_->pixel(400, 270)[0], 255);
  EXPECT_EQ(window_->pixel(401, 270)[0], 0);
}

// Red channel along row 270, from x0 to x1 (excluded).
std::vector<int> rowProfile(const PatternWindow &window, int x0, int x1) {
  std::vector<int> values;
  for (int x = x0; x < x1; ++x) values.push_back(window.pixel(x, 270)[0]);
  return values;
}

// How many pixels of the profile lie strictly between the two ends' levels
// (with a margin of five percent of the step).
int softPixels(const std::vector<int> &profile, int low, int high) {
  const int margin = (high - low) / 20;
  int soft = 0;
  for (int v : profile) {
    if (v > low + margin && v < high - margin) ++soft;
  }
  return soft;
}

TEST_F(MyWindowTest, BlurGrowsWithDistanceFromTheFocusDepth) {
  drawFirstFrame();
  window_->pintCenter = 0.5f;
  window_->pintDist = 0.1f;  // full blur 0.025 away from the focus depth
  window_->size = 8;
  // Width in pixels of the soft edge between a black and a white half.
  auto edgeWidthAtDepth = [&](float depth) {
    window_->pattern = [depth] {
      drawBand(-1.0f, 0.0f, depth, 0.0f, 0.0f, 0.0f);
      drawBand(0.0f, 1.0f, depth, 1.0f, 1.0f, 1.0f);
    };
    drawFrame();
    return softPixels(rowProfile(*window_, 440, 520), 0, 255);
  };
  const int inFocus = edgeWidthAtDepth(0.5f);
  const int halfway = edgeWidthAtDepth(0.5125f);
  const int full = edgeWidthAtDepth(0.6f);
  const int nearSide = edgeWidthAtDepth(0.4f);
  EXPECT_EQ(inFocus, 0);
  EXPECT_GT(halfway, 0);
  EXPECT_GT(full, halfway);
  EXPECT_EQ(nearSide, full);  // the circle grows alike on both sides
  EXPECT_LE(full, 2 * 8 + 2);  // never much wider than the kernel
}

TEST_F(MyWindowTest, SharpForegroundDoesNotBleedOverBlurredBackground) {
  drawFirstFrame();
  // Sharp white foreground on the left, blurred blue background on the right.
  window_->pattern = [] {
    drawBand(-1.0f, 0.0f, 0.5f, 1.0f, 1.0f, 1.0f);
    drawBand(0.0f, 1.0f, 0.95f, 0.0f, 0.0f, 1.0f);
  };
  window_->pintCenter = 0.5f;
  window_->pintDist = 0.01f;
  window_->size = 10;
  drawFrame();
  // The blur is computed at half resolution: the pixels either side of the
  // edge may mix a little, but no halo of the foreground spreads over the
  // background.
  EXPECT_GE(window_->pixel(478, 270)[0], 250);
  EXPECT_GE(window_->pixel(479, 270)[0], 230);
  EXPECT_LT(window_->pixel(480, 270)[0], 128);
  for (int x = 481; x < 500; ++x) {
    EXPECT_EQ(window_->pixel(x, 270), (std::array<int, 3>{0, 0, 255})) << "x " << x;
  }
}

// A blurred foreground's edge over a sharp background is as soft on the
// background's side as a lens makes it: the blur spreads over the
// background instead of ending at the object's outline.
TEST_F(MyWindowTest, BlurredForegroundSpreadsOverTheSharpBackground) {
  drawFirstFrame();
  constexpr int kRadius = 16;
  window_->pattern = [] {
    drawBand(-1.0f, 0.0f, 0.3f, 1.0f, 1.0f, 1.0f);  // near, far out of focus
    drawBand(0.0f, 1.0f, 0.5f, 0.0f, 0.0f, 0.0f);   // in focus
  };
  window_->pintCenter = 0.5f;
  window_->pintDist = 0.01f;
  window_->size = kRadius;
  drawFrame();
  const std::vector<int> background = rowProfile(*window_, 480, 480 + 2 * kRadius);
  EXPECT_GE(softPixels(background, 0, 255), kRadius / 2);
  EXPECT_GT(background[0], 64);  // about half covered at the outline
  // Well beyond the radius the background is sharp and untouched.
  EXPECT_EQ(window_->pixel(480 + 2 * kRadius + 4, 270)[0], 0);
  // The spread falls off steadily.
  for (size_t i = 1; i < background.size(); ++i) EXPECT_LE(background[i], background[i - 1] + 2) << i;
}

// A bright disc out of focus, at the largest radius the keys reach in ten
// presses and at the cap: its profile falls steadily from the middle to the
// rim, without the rings of a sparse kernel.
TEST_F(MyWindowTest, LargeBlurHasNoRings) {
  drawFirstFrame();
  window_->pattern = [] {
    drawBand(-1.0f, 1.0f, 0.9f, 0.0f, 0.0f, 0.0f);
    const float z = 0.89f * 2.0f - 1.0f;  // just in front of the black
    glColor3f(1.0f, 1.0f, 1.0f);
    glBegin(GL_TRIANGLE_FAN);
    for (int i = 0; i < 64; ++i) {
      const double a = 2.0 * 3.14159265358979 * i / 64;
      // 60 pixels across the middle of the 960 by 540 window.
      glVertex3f(static_cast<float>(60.0 / 480.0 * std::cos(a)), static_cast<float>(60.0 / 270.0 * std::sin(a)), z);
    }
    glEnd();
  };
  window_->pintCenter = 0.2f;
  window_->pintDist = 0.01f;
  for (int size : {15, 64}) {
    window_->size = size;
    drawFrame();
    const std::vector<int> profile = rowProfile(*window_, 480, 480 + 60 + size + 4);
    EXPECT_GT(profile.front(), profile.back() + 30) << "size " << size;
    for (size_t i = 1; i < profile.size(); ++i) {
      EXPECT_LE(profile[i], profile[i - 1] + 1) << "size " << size << " x " << 480 + i;
    }
  }
}

// A white disc of the given radius in pixels, centred on window pixel
// (cx, cy) (y from the top), at a window depth.
void drawDisc(int cx, int cy, float radius, float depth) {
  const float z = depth * 2.0f - 1.0f;
  glColor3f(1.0f, 1.0f, 1.0f);
  glBegin(GL_TRIANGLE_FAN);
  for (int i = 0; i < 64; ++i) {
    const double a = 2.0 * 3.14159265358979 * i / 64;
    glVertex3f(static_cast<float>((cx + radius * std::cos(a)) / 480.0 - 1.0),
               static_cast<float>(1.0 - (cy - radius * std::sin(a)) / 270.0), z);  // counter-clockwise
  }
  glEnd();
}

// Distance from (cx, cy) along (dx, dy) at which the red channel first falls
// below half its value at the centre, interpolated between pixels.
double halfValueDistance(const PatternWindow &window, int cx, int cy, int dx, int dy) {
  const double half = window.pixel(cx, cy)[0] / 2.0;
  double previous = window.pixel(cx, cy)[0];
  for (int k = 1; k < 200; ++k) {
    const double value = window.pixel(cx + k * dx, cy + k * dy)[0];
    if (value < half) {
      const double step = std::hypot(dx, dy);
      return step * ((k - 1) + (previous - half) / (previous - value));
    }
    previous = value;
  }
  return 0.0;
}

// At the largest radius a thin bright line blurs into a peak that falls
// smoothly on both sides, as a lens spreads it: no flat top and no hard
// sides, which a uniform (box) kernel gives.
TEST_F(MyWindowTest, LargestBlurOfAThinLineHasNoFlatTopAndSoftSides) {
  drawFirstFrame();
  window_->pattern = [] {
    drawBand(-1.0f, 1.0f, 0.9f, 0.0f, 0.0f, 0.0f);
    drawBand(-8.0f / 480.0f, 8.0f / 480.0f, 0.89f, 1.0f, 1.0f, 1.0f);  // 16 pixels wide
  };
  window_->pintCenter = 0.2f;
  window_->pintDist = 0.01f;
  window_->size = 64;
  drawFrame();
  const std::vector<int> profile = rowProfile(*window_, 480 - 160, 480 + 160);
  const int peak = *std::max_element(profile.begin(), profile.end());
  ASSERT_GT(peak, 20);
  // Pixels at or above a share of the peak.
  auto widthAbove = [&](double share) {
    return std::count_if(profile.begin(), profile.end(), [&](int v) { return v >= share * peak; });
  };
  const auto top = widthAbove(0.95);
  const auto foot = widthAbove(0.05);
  EXPECT_LT(top * 4, foot) << "top " << top << " foot " << foot;
  // Each side falls from 90 to 10 percent of the peak over many pixels,
  // without a step larger than a tenth of the peak.
  EXPECT_GE(widthAbove(0.1) - widthAbove(0.9), 2 * 24);
  for (size_t i = 1; i < profile.size(); ++i) EXPECT_LE(std::abs(profile[i] - profile[i - 1]) * 10, peak) << i;
  // And it falls steadily: no rings.
  const size_t middle = 160;
  for (size_t i = middle + 2; i < profile.size(); ++i) EXPECT_LE(profile[i], profile[i - 1] + 1) << i;
  for (size_t i = middle - 2; i > 0; --i) EXPECT_LE(profile[i - 1], profile[i] + 1) << i;
}

// A small bright disc out of focus spreads alike in every direction: its
// half-value distance along the diagonals matches that along the axes
// (a square kernel would reach 41 percent further along the diagonals).
TEST_F(MyWindowTest, BlurredPointIsRound) {
  drawFirstFrame();
  struct Case {
    int size;
    float discRadius;
  };
  for (const Case c : {Case{15, 6.0f}, Case{64, 16.0f}}) {
    window_->pattern = [c] {
      drawBand(-1.0f, 1.0f, 0.9f, 0.0f, 0.0f, 0.0f);
      drawDisc(480, 270, c.discRadius, 0.89f);
    };
    window_->pintCenter = 0.2f;
    window_->pintDist = 0.01f;
    window_->size = c.size;
    drawFrame();
    ASSERT_GT(window_->pixel(480, 270)[0], 20) << "size " << c.size;
    double axes = 0.0, diagonals = 0.0;
    for (int sx : {-1, 1}) {
      for (int sy : {-1, 1}) diagonals += halfValueDistance(*window_, 480, 270, sx, sy) / 4.0;
      axes += (halfValueDistance(*window_, 480, 270, sx, 0) + halfValueDistance(*window_, 480, 270, 0, sx)) / 4.0;
    }
    EXPECT_GT(axes, c.discRadius + c.size / 8.0) << "size " << c.size;
    EXPECT_NEAR(diagonals / axes, 1.0, 0.1) << "size " << c.size << ": axes " << axes << ", diagonals " << diagonals;
  }
}

// Resized by FLTK, as when the user drags the window's frame: the viewport
// and the frame buffer follow, and the picture fills the window.
TEST_F(MyWindowTest, FltkResizeIsFollowedByViewportAndFrameBuffer) {
  drawFirstFrame();
  window_->pattern = [] { drawBand(-1.0f, 1.0f, 0.5f, 1.0f, 0.0f, 0.0f); };
  window_->weight = 0.0f;
  top_->resize(top_->x(), top_->y(), 1100, 600);
  window_->resize(0, 0, 1100, 600);
  drawFrame();
  EXPECT_EQ(window_->getWindowWidth(), 1100);
  EXPECT_EQ(window_->getFrameBufferWidth(), 1100);
  EXPECT_EQ(window_->getFrameBufferHeight(), 600);
  EXPECT_EQ(textureLevelValue(window_->getColorTexture(), GL_TEXTURE_WIDTH), 1100);
  EXPECT_EQ(window_->pixel(1095, 5), (std::array<int, 3>{255, 0, 0}));
  EXPECT_EQ(window_->pixel(5, 595), (std::array<int, 3>{255, 0, 0}));
}

}  // namespace
