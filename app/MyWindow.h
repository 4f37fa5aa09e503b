// The demo's window: renders each frame into an off-screen frame buffer with
// a colour and a depth texture, then draws one full-window quad through a
// depth-of-field blur program that reads both.
#pragma once

#include "ShaderBuilder.h"

#include <toolkit/render/vy_Window.h>

#include <string>

class MyWindow : public vy_Window {
 public:
  MyWindow(int x, int y, int w, int h, std::string title);
  ~MyWindow() override;

  void preInit() override;
  void preDraw() override;
  void postDraw() override;

  GLuint getFrameBuffer() const { return fbo; }
  GLuint getColorTexture() const { return colorTex; }
  GLuint getDepthTexture() const { return depthTex; }
  const ShaderProgram &getShaderProgram() const { return shader; }
  int getFrameBufferWidth() const { return fboWidth; }
  int getFrameBufferHeight() const { return fboHeight; }

  // Tuning values written by the main loop every frame.
  int size = 5;
  float weight = 1.0f;
  float pintCenter = 0.5f;  // focus depth as a depth-buffer value
  float pintDist = 0.01f;   // focus range around it

 private:
  void setupFrameBuffer();
  void setupShader();
  void releaseGlObjects();
  void drawCompositeQuad();
  void setUniforms();

  GLuint fbo = 0;
  GLuint colorTex = 0;
  GLuint depthTex = 0;
  ShaderProgram shader;
  int fboWidth;
  int fboHeight;
};
