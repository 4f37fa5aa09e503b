// Per-window renderer. This minimal form only keeps the window size and
// clears the frame; the scene drawing replaces it.
#pragma once

class vy_DisplayLink;

class vy_GraphicsEngine {
 public:
  vy_GraphicsEngine() = default;
  virtual ~vy_GraphicsEngine() = default;

  void initWindowSize(int width, int height);
  void setWindowSize(int width, int height);
  void setScene(vy_DisplayLink *link) { link_ = link; }
  vy_DisplayLink *getScene() const { return link_; }

  void initOpenGL();
  void selectDrawBuffer(int eye);
  void drawScene(bool pick);
  void drawStereo(int eye);
  void clearTextureCache();

  int getWidth() const { return width_; }
  int getHeight() const { return height_; }

 private:
  void clearFrame();

  vy_DisplayLink *link_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};
