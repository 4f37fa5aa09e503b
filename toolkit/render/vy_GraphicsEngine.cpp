#include <toolkit/render/vy_GraphicsEngine.h>

#include <GL/gl.h>

void vy_GraphicsEngine::initWindowSize(int width, int height) {
  width_ = width;
  height_ = height;
  link_ = nullptr;
}

void vy_GraphicsEngine::setWindowSize(int width, int height) {
  width_ = width;
  height_ = height;
}

void vy_GraphicsEngine::initOpenGL() {
  glEnable(GL_DEPTH_TEST);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
}

void vy_GraphicsEngine::selectDrawBuffer(int eye) {
  glDrawBuffer(eye == 0 ? GL_BACK_LEFT : eye == 1 ? GL_BACK_RIGHT : GL_BACK);
}

void vy_GraphicsEngine::drawScene(bool) { clearFrame(); }

void vy_GraphicsEngine::drawStereo(int) { clearFrame(); }

void vy_GraphicsEngine::clearTextureCache() {}

void vy_GraphicsEngine::clearFrame() {
  glViewport(0, 0, width_, height_);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glFlush();
}
