// Pictures of the running demo's window, grabbed from the X server, and
// where the demo's camera puts points of the scene in them.
#pragma once

#include "DemoProcess.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace vy_test {

constexpr int kWidth = 960;
constexpr int kHeight = 540;

struct Rgb {
  int r = 0, g = 0, b = 0;
};

class Picture {
 public:
  Picture() = default;
  Picture(int width, int height) : width_(width), height_(height), pixels_(static_cast<size_t>(width * height)) {}

  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return pixels_.empty(); }
  const Rgb &at(int x, int y) const { return pixels_[static_cast<size_t>(y * width_ + x)]; }
  Rgb &at(int x, int y) { return pixels_[static_cast<size_t>(y * width_ + x)]; }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<Rgb> pixels_;
};

struct Box {
  int left, top, right, bottom;  // right and bottom excluded
};

// The clear colour is mid grey; every object of the scene, lit or in
// shadow, differs from it clearly (the sphere's shadowed side is the
// darkest, at about 92).
inline bool isBackground(const Rgb &c) {
  const int grey = 128;
  const int noise = 8;
  return std::abs(c.r - grey) <= noise && std::abs(c.g - grey) <= noise && std::abs(c.b - grey) <= noise;
}

inline int objectPixelsIn(const Picture &p, const Box &box) {
  int count = 0;
  for (int y = box.top; y < box.bottom; ++y)
    for (int x = box.left; x < box.right; ++x)
      if (!isBackground(p.at(x, y))) ++count;
  return count;
}

// Bounds (all four inclusive) of the non-background pixels inside the
// box; false when there are none.
inline bool objectBounds(const Picture &p, const Box &box, Box *bounds) {
  *bounds = {box.right, box.bottom, box.left - 1, box.top - 1};
  for (int y = box.top; y < box.bottom; ++y) {
    for (int x = box.left; x < box.right; ++x) {
      if (isBackground(p.at(x, y))) continue;
      bounds->left = std::min(bounds->left, x);
      bounds->right = std::max(bounds->right, x);
      bounds->top = std::min(bounds->top, y);
      bounds->bottom = std::max(bounds->bottom, y);
    }
  }
  return bounds->right >= bounds->left;
}

inline int largestStep(const Rgb &a, const Rgb &b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// The sharpest change between neighbouring pixels inside the box.
inline int largestStepIn(const Picture &p, const Box &box) {
  int best = 0;
  for (int y = box.top; y < box.bottom; ++y) {
    for (int x = box.left; x < box.right; ++x) {
      best = std::max(best, largestStep(p.at(x, y), p.at(x + 1, y)));
      best = std::max(best, largestStep(p.at(x, y), p.at(x, y + 1)));
    }
  }
  return best;
}

// Where the camera of the demo (at (0, 0, 100) looking at the origin, Y up,
// 40 degrees vertical field of view, square pixels) puts a point of the
// plane z = 0, in window pixels with y downwards, as the engine maps
// normalised device coordinates to the viewport.
inline void expectedWindowPosition(double worldX, double worldY, double *x, double *y) {
  const double pi = std::acos(-1.0);
  const double fovy = 40.0 * pi / 180.0;
  const double cameraDistance = 100.0;
  const double aspect = static_cast<double>(kWidth) / kHeight;
  const double focal = 1.0 / std::tan(fovy / 2.0);
  const double ndcX = focal / aspect * worldX / cameraDistance;
  const double ndcY = focal * worldY / cameraDistance;
  *x = kWidth * (ndcX + 1.0) / 2.0;
  *y = kHeight - 1 - kHeight * (ndcY + 1.0) / 2.0;
}

class DemoPictureFixture : public DemoFixture {
 protected:
  Picture grab(int width = kWidth, int height = kHeight) {
    XImage *image = XGetImage(display_, window_, 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr) return Picture();
    Picture picture(width, height);
    const auto channel = [](unsigned long pixel, unsigned long mask) {
      int shift = 0;
      while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++shift;
      }
      return static_cast<int>(((pixel >> shift) & mask) * 255 / (mask == 0 ? 1 : mask));
    };
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const unsigned long pixel = XGetPixel(image, x, y);
        picture.at(x, y) = {channel(pixel, image->red_mask), channel(pixel, image->green_mask),
                            channel(pixel, image->blue_mask)};
      }
    }
    XDestroyImage(image);
    return picture;
  }

  // Waits until the demo has drawn `frames` more frames. A tap of key '7'
  // at its lower bound (where the focus range starts) prints the unchanged
  // value once, in the frame that reads it; a tap sent after that line
  // shows is read by a later frame.
  void waitForFrames(size_t frames) {
    for (size_t frame = 0; frame < frames; ++frame) {
      const size_t seen = demo_->outputLines().size();
      ASSERT_TRUE(xdotool("key 7"));
      for (int i = 0; i < 600 && demo_->outputLines().size() <= seen; ++i) pause(50);
    }
  }

  // Drags with a mouse button (1 left, 2 middle, 3 right) from one window
  // point to another in even steps, each seen by a frame of its own.
  void drag(int button, int fromX, int fromY, int toX, int toY, int steps) {
    const std::string b = std::to_string(button);
    pointerAt(fromX, fromY);
    waitForFrames(1);
    ASSERT_TRUE(xdotool("mousedown " + b));
    waitForFrames(2);
    for (int step = 1; step <= steps; ++step) {
      pointerAt(fromX + (toX - fromX) * step / steps, fromY + (toY - fromY) * step / steps);
      waitForFrames(1);
    }
    waitForFrames(2);
    EXPECT_TRUE(xdotool("mouseup " + b));
  }

  // Grabs the window until the condition holds on a picture; the demo
  // draws slowly under a software renderer, so the wait is long.
  template <typename Condition>
  Picture grabUntil(Condition condition, int turns = 600, int width = kWidth, int height = kHeight) {
    Picture picture;
    for (int i = 0; i < turns; ++i) {
      picture = grab(width, height);
      if (!picture.empty() && condition(picture)) return picture;
      vy_test::pause(100);
    }
    return picture;
  }
};

}  // namespace vy_test
