// A real GL window for renderer tests: it draws through the window's own
// draw (engine defaults, scene, hooks) and keeps the back buffer's pixels
// of the last frame.
#pragma once

#include "vy_WindowTestSupport.h"

#include <FL/Fl.H>
#include <toolkit/render/vy_GL.h>

#include <toolkit/render/vy_Window.h>
#include <toolkit/shape/vy_Material.h>

#include <array>
#include <cstdint>
#include <vector>

class vy_EngineTestWindow : public vy_Window {
 public:
  using Pixel = std::array<int, 3>;

  explicit vy_EngineTestWindow(int w = 64, int h = 64) : vy_Window(0, 0, w, h, "engine test") {
    end();
    show();
    if (!vy_test::waitForExpose(*this)) ADD_FAILURE() << "the window was never exposed";
    Fl::check();
  }

  // Draws one frame through vy_Window::draw and keeps its pixels.
  void render() {
    redraw();
    Fl::flush();
  }

  // The pixel at window column x and row y (row 0 at the top).
  Pixel at(int x, int y) const {
    const int row = h() - 1 - y;
    const std::size_t i = (static_cast<std::size_t>(row) * w() + x) * 3;
    return {pixels[i], pixels[i + 1], pixels[i + 2]};
  }
  Pixel center() const { return at(w() / 2, h() / 2); }
  const std::vector<std::uint8_t> &image() const { return pixels; }

  void postDraw() override {
    pixels.assign(static_cast<std::size_t>(w()) * h() * 3, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w(), h(), GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  }

 private:
  std::vector<std::uint8_t> pixels;
};

// Pixels equal within a tolerance per channel.
inline bool vy_PixelNear(const vy_EngineTestWindow::Pixel &a,
                         const vy_EngineTestWindow::Pixel &b, int tolerance = 2) {
  for (int i = 0; i < 3; ++i) {
    const int d = a[i] - b[i];
    if (d > tolerance || d < -tolerance) return false;
  }
  return true;
}

// Number of bytes in which two images differ by more than a tolerance.
inline int vy_ImageDifference(const std::vector<std::uint8_t> &a,
                              const std::vector<std::uint8_t> &b, int tolerance = 0) {
  if (a.size() != b.size()) return -1;
  int count = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const int d = static_cast<int>(a[i]) - static_cast<int>(b[i]);
    if (d > tolerance || d < -tolerance) ++count;
  }
  return count;
}

// A material that shows its colour whatever the lights: ambient only.
inline vy_Material vy_FlatColor(float r, float g, float b) {
  vy_Material m;
  m.setAmbient(r, g, b);
  m.setDiffuse(0.0f, 0.0f, 0.0f);
  m.setSpecular(0.0f, 0.0f, 0.0f);
  return m;
}
