// The demo's window: renders each frame into an off-screen frame buffer with
// a colour and a depth texture, then composites one full-window quad through
// a depth-of-field program that reads both. The blur itself is computed at
// half resolution in three passes (prepare, rows, columns) before the
// composite; with a kernel below half a pixel they are skipped. The frame
// buffer follows the window's size.
#pragma once

#include "ShaderBuilder.h"

#include <toolkit/render/vy_Window.h>

#include <map>
#include <string>

class MyWindow : public vy_Window {
 public:
  MyWindow(int x, int y, int w, int h, std::string title);
  ~MyWindow() override;

  void preInit() override;
  void preDraw() override;
  void postDraw() override;
  // FLTK resizes (the user dragging the window's frame) reach the engine's
  // viewport and the frame buffer too.
  void resize(int x, int y, int w, int h) override;

  GLuint getFrameBuffer() const { return fbo.get(); }
  GLuint getColorTexture() const { return colorTex.get(); }
  GLuint getDepthTexture() const { return depthTex.get(); }
  const ShaderProgram &getShaderProgram() const { return shader; }
  int getFrameBufferWidth() const { return fboWidth; }
  int getFrameBufferHeight() const { return fboHeight; }
  // The half-resolution result of the blur passes: blurred colour, and in
  // alpha the share of each pixel that nearer blurred objects cover.
  GLuint getBlurTexture() const { return blurred.texture.get(); }

  // Why the window cannot show the depth-of-field picture, empty while it
  // can: GLEW, an OpenGL older than 3.0, or shaders that do not build, found
  // when its context was set up. The window then draws only the scene.
  const std::string &getStartupFailure() const { return startupFailure; }

  // Blur radius in pixels that the tuning values give, capped so that the
  // passes' cost stays bounded.
  float blurRadius() const;
  static constexpr float kMaxBlurRadius = 64.0f;

  // Tuning values written by the main loop every frame.
  int size = 5;
  float weight = 1.0f;
  float pintCenter = 0.5f;  // focus depth as a depth-buffer value
  float pintDist = 0.01f;   // focus range around it

 private:
  // A texture and the frame buffer that draws into it.
  struct Target {
    vy_GLTexture texture;
    vy_GLFrameBuffer frameBuffer;
  };

  void setupFrameBuffer();
  void setupBlurTargets();
  bool setupShader();
  void releaseFrameBuffers();
  void releaseGlObjects();
  void runBlurPasses(float radius);
  enum class BlurDirection { Rows, Columns };
  struct BlurProgram {
    ShaderProgram ids;
    bool linked = false;
  };
  static int blurReach(float radius);
  const BlurProgram &blurProgramFor(BlurDirection direction, int reach);
  void drawCompositeQuad();
  void setUniforms();

  // Declared before the frame buffer, so that it goes first.
  vy_GLTexture colorTex;
  vy_GLTexture depthTex;
  vy_GLFrameBuffer fbo;
  ShaderProgram shader;
  std::string startupFailure;
  int fboWidth;
  int fboHeight;

  Target prepared;  // half resolution: colour and signed circle of confusion
  Target rows;      // after the row pass; it also draws into blurred's alpha
  Target blurred;   // after the column pass
  ShaderProgram prepareShader;
  // The blur programs for each direction and reach met so far, built on
  // first use: with the direction and tap count fixed at compile time each
  // pass does only its own work and the tap loop unrolls. Beyond
  // kLargestUnrolledReach one program per direction takes the count as a
  // uniform (key reach 0), which bounds the programs compiled.
  std::map<std::pair<BlurDirection, int>, BlurProgram> blurShaders;
  static constexpr int kLargestUnrolledReach = 16;
};
