#include "MyWindow.h"

#include <GL/glxew.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Where the context cannot run the depth-of-field passes, why; empty when
// it can. They need frame buffer objects and GLSL 1.30, both of OpenGL 3.0.
std::string openGlFailure() {
  // Some drivers list the entry points only with the experimental flag;
  // with it GLEW takes any context whose entry points load for 3.0, so the
  // version is read from the context itself.
  glewExperimental = GL_TRUE;
  const GLenum status = glewInit();
  if (status != GLEW_OK) {
    const char *error = reinterpret_cast<const char *>(glewGetErrorString(status));
    std::fprintf(stderr, "Error: %s\n", error);
    return std::string("GLEW cannot set up OpenGL: ") + error;
  }
  const char *version = reinterpret_cast<const char *>(glGetString(GL_VERSION));
  int major = 0, minor = 0;
  if (!version || std::sscanf(version, "%d.%d", &major, &minor) != 2) {
    return "OpenGL does not tell its version; the demo needs OpenGL 3.0.";
  }
  if (major < 3) return std::string("OpenGL ") + version + " is older than the 3.0 the demo needs.";
  return {};
}

// No wait for vertical retrace, through whichever swap-control extension
// the GLX implementation offers.
void disableSwapWait() {
  if (GLXEW_EXT_swap_control) {
    Display *display = glXGetCurrentDisplay();
    GLXDrawable drawable = glXGetCurrentDrawable();
    if (display && drawable) glXSwapIntervalEXT(display, drawable, 0);
  } else if (GLXEW_MESA_swap_control) {
    glXSwapIntervalMESA(0);
  }
  // GLX_SGI_swap_control cannot express an interval of 0.
}

vy_GLTexture makeTexture(GLint internalFormat, GLenum format, GLenum type, int width, int height,
                         GLint filter) {
  vy_GLTexture texture = vy_GLTexture::create();
  glBindTexture(GL_TEXTURE_2D, texture.get());
  glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, format, type, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glBindTexture(GL_TEXTURE_2D, 0);
  return texture;
}

// Half-resolution colour with a value in alpha.
vy_GLTexture makeHalfTexture(int width, int height, GLint filter) {
  return makeTexture(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, width, height, filter);
}

// A frame buffer drawing into the colour texture and, when given, a second
// texture at the second attachment point.
vy_GLFrameBuffer makeFrameBuffer(const vy_GLTexture &colour, GLenum secondAttachment = GL_NONE,
                                 GLuint second = 0) {
  vy_GLFrameBuffer frameBuffer = vy_GLFrameBuffer::create();
  glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer.get());
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour.get(), 0);
  if (second) glFramebufferTexture2D(GL_FRAMEBUFFER, secondAttachment, GL_TEXTURE_2D, second, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return frameBuffer;
}

// Blending that replaces the colour and combines alpha by the given
// equation, for its scope; the blend state before it comes back after (the
// attribute stack does not bring back every driver's separate equations).
class ScopedBlend {
 public:
  explicit ScopedBlend(GLenum alphaEquation) {
    enabled_ = glIsEnabled(GL_BLEND);
    for (size_t i = 0; i < kStates.size(); ++i) glGetIntegerv(kStates[i], &saved_[i]);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_ONE, GL_ZERO, GL_ONE, GL_ONE);
    glBlendEquationSeparate(GL_FUNC_ADD, alphaEquation);
  }
  ~ScopedBlend() {
    glBlendEquationSeparate(saved_[0], saved_[1]);
    glBlendFuncSeparate(saved_[2], saved_[3], saved_[4], saved_[5]);
    if (!enabled_) glDisable(GL_BLEND);
  }
  ScopedBlend(const ScopedBlend &) = delete;
  ScopedBlend &operator=(const ScopedBlend &) = delete;

 private:
  static constexpr std::array<GLenum, 6> kStates = {GL_BLEND_EQUATION_RGB, GL_BLEND_EQUATION_ALPHA,
                                                   GL_BLEND_SRC_RGB,      GL_BLEND_DST_RGB,
                                                   GL_BLEND_SRC_ALPHA,    GL_BLEND_DST_ALPHA};
  std::array<GLint, 6> saved_{};
  GLboolean enabled_ = GL_FALSE;
};

void bindTextureUnit(GLenum unit, GLuint texture) {
  glActiveTexture(unit);
  glBindTexture(GL_TEXTURE_2D, texture);
}

void setSampler(GLuint program, const char *name, int unit) {
  glUniform1i(glGetUniformLocation(program, name), unit);
}

}  // namespace

MyWindow::MyWindow(int x, int y, int w, int h, std::string title)
    : vy_Window(x, y, w, h, std::move(title)), fboWidth(w), fboHeight(h) {}

MyWindow::~MyWindow() {
  // The owners delete their objects at once while this window's context is
  // current; once the window is hidden its context, and they, are gone.
  if (shown() && context()) make_current();
  releaseGlObjects();
}

void MyWindow::resize(int x, int y, int w, int h) {
  vy_Window::resize(x, y, w, h);
  posX_ = x;
  posY_ = y;
  width_ = w;
  height_ = h;
  engine_.setWindowSize(w, h);
}

void MyWindow::preInit() {
  startupFailure = openGlFailure();
  if (!startupFailure.empty()) return;
  disableSwapWait();
  // A new or invalidated context re-runs this hook: drop what the previous
  // run made before making it again, at the window's current size.
  releaseGlObjects();
  fboWidth = getWindowWidth();
  fboHeight = getWindowHeight();
  setupFrameBuffer();
  if (!setupShader()) startupFailure = "The depth-of-field shaders do not build.";
}

void MyWindow::releaseFrameBuffers() {
  for (Target *t : {&prepared, &rows, &blurred}) *t = Target();
  fbo.reset();
  colorTex.reset();
  depthTex.reset();
}

void MyWindow::releaseGlObjects() {
  deleteShaderProgram(shader);
  deleteShaderProgram(prepareShader);
  blurShaders.clear();
  releaseFrameBuffers();
}

void MyWindow::setupFrameBuffer() {
  colorTex = makeTexture(GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, fboWidth, fboHeight, GL_LINEAR);
  depthTex = makeTexture(GL_DEPTH_COMPONENT, GL_DEPTH_COMPONENT, GL_UNSIGNED_BYTE, fboWidth, fboHeight, GL_LINEAR);
  fbo = makeFrameBuffer(colorTex, GL_DEPTH_ATTACHMENT, depthTex.get());
  setupBlurTargets();
}

void MyWindow::setupBlurTargets() {
  const int halfWidth = (fboWidth + 1) / 2;
  const int halfHeight = (fboHeight + 1) / 2;
  prepared.texture = makeHalfTexture(halfWidth, halfHeight, GL_NEAREST);
  prepared.frameBuffer = makeFrameBuffer(prepared.texture);
  // Read back at full resolution: filtered.
  blurred.texture = makeHalfTexture(halfWidth, halfHeight, GL_LINEAR);
  blurred.frameBuffer = makeFrameBuffer(blurred.texture);
  // The row pass leaves the share it covered in the final target's alpha,
  // where the column pass takes the larger of it and its own.
  rows.texture = makeHalfTexture(halfWidth, halfHeight, GL_NEAREST);
  rows.frameBuffer = makeFrameBuffer(rows.texture, GL_COLOR_ATTACHMENT1, blurred.texture.get());
}

// The composite and the prepare pass, and the blur passes of the tuning
// values the window starts with, so that every shader file is read now.
bool MyWindow::setupShader() {
  bool built = buildShaderProgram("shader/fbo_vp.glsl", "shader/fbo_fp_gau.glsl", shader);
  built = buildShaderProgram("shader/fbo_vp.glsl", "shader/dof_prepare_fp.glsl", prepareShader) && built;
  const int reach = blurReach(std::max(blurRadius(), 1.0f));
  for (BlurDirection direction : {BlurDirection::Rows, BlurDirection::Columns})
    built = blurProgramFor(direction, reach).linked && built;
  return built;
}

const MyWindow::BlurProgram &MyWindow::blurProgramFor(BlurDirection direction, int reach) {
  const int unrolled = reach <= kLargestUnrolledReach ? reach : 0;
  const auto key = std::make_pair(direction, unrolled);
  auto found = blurShaders.find(key);
  if (found != blurShaders.end()) return found->second;
  std::string defines = direction == BlurDirection::Rows ? "#define ROWS\n" : "#define COLUMNS\n";
  if (unrolled) defines += "#define REACH " + std::to_string(unrolled) + "\n";
  BlurProgram &program = blurShaders[key];
  program.linked = buildShaderProgram("shader/fbo_vp.glsl", "shader/dof_blur_fp.glsl", defines, program.ids);
  return program;
}

// Circles are stored at half size; a tap counts while its distance is
// below the circle's radius plus half a pixel.
int MyWindow::blurReach(float radius) { return std::max(1, static_cast<int>(std::ceil(radius * 0.5f - 0.5f))); }

float MyWindow::blurRadius() const {
  return std::clamp(static_cast<float>(size) * weight, 0.0f, kMaxBlurRadius);
}

void MyWindow::preDraw() {
  if (!startupFailure.empty()) return;
  // The window was resized since the frame buffer was made.
  if (fboWidth != getWindowWidth() || fboHeight != getWindowHeight()) {
    releaseFrameBuffers();
    fboWidth = getWindowWidth();
    fboHeight = getWindowHeight();
    setupFrameBuffer();
  }
  glBindFramebuffer(GL_FRAMEBUFFER, fbo.get());
  const GLenum target = GL_COLOR_ATTACHMENT0;
  glDrawBuffers(1, &target);
}

void MyWindow::postDraw() {
  if (!startupFailure.empty()) return;
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  // The passes replace what they draw over, whatever the alpha they write.
  glPushAttrib(GL_ENABLE_BIT);
  glDisable(GL_LIGHTING);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_ALPHA_TEST);
  glDisable(GL_CULL_FACE);

  const float radius = blurRadius();
  if (radius >= 0.5f) runBlurPasses(radius);

  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDrawBuffer(GL_BACK);
  bindTextureUnit(GL_TEXTURE2, blurred.texture.get());
  bindTextureUnit(GL_TEXTURE1, depthTex.get());
  bindTextureUnit(GL_TEXTURE0, colorTex.get());
  glUseProgram(shader.program.get());
  setUniforms();
  drawCompositeQuad();
  glUseProgram(0);
  bindTextureUnit(GL_TEXTURE2, 0);
  bindTextureUnit(GL_TEXTURE1, 0);
  bindTextureUnit(GL_TEXTURE0, 0);

  glPopAttrib();
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_LIGHTING);
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glFlush();
}

// Prepare (colour and circle of confusion at half size), then the blur
// along rows and along columns, each into its own half-size target.
void MyWindow::runBlurPasses(float radius) {
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  glViewport(0, 0, (fboWidth + 1) / 2, (fboHeight + 1) / 2);
  const GLenum first = GL_COLOR_ATTACHMENT0;
  const GLenum both[] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};

  glBindFramebuffer(GL_FRAMEBUFFER, prepared.frameBuffer.get());
  glDrawBuffers(1, &first);
  bindTextureUnit(GL_TEXTURE1, depthTex.get());
  bindTextureUnit(GL_TEXTURE0, colorTex.get());
  glUseProgram(prepareShader.program.get());
  glUniform1f(glGetUniformLocation(prepareShader.program.get(), "pintCenter"), pintCenter);
  glUniform1f(glGetUniformLocation(prepareShader.program.get(), "pintDist"), pintDist);
  setSampler(prepareShader.program.get(), "tex0", 0);
  setSampler(prepareShader.program.get(), "depthTex", 1);
  drawCompositeQuad();

  const int reach = blurReach(radius);
  auto useBlurProgram = [&](BlurDirection direction) {
    const GLuint p = blurProgramFor(direction, reach).ids.program.get();
    glUseProgram(p);
    setSampler(p, "cocTex", 0);
    glUniform1f(glGetUniformLocation(p, "halfRadius"), radius * 0.5f);
    glUniform1i(glGetUniformLocation(p, "reach"), reach);  // none where compiled in
  };

  glBindFramebuffer(GL_FRAMEBUFFER, rows.frameBuffer.get());
  glDrawBuffers(2, both);
  bindTextureUnit(GL_TEXTURE0, prepared.texture.get());
  useBlurProgram(BlurDirection::Rows);
  drawCompositeQuad();

  glBindFramebuffer(GL_FRAMEBUFFER, blurred.frameBuffer.get());
  glDrawBuffers(1, &first);
  bindTextureUnit(GL_TEXTURE0, rows.texture.get());
  useBlurProgram(BlurDirection::Columns);
  {
    const ScopedBlend keepLargerAlpha(GL_MAX);
    drawCompositeQuad();
  }

  glUseProgram(0);
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

void MyWindow::setUniforms() {
  const GLuint p = shader.program.get();
  glUniform1i(glGetUniformLocation(p, "size"), size);
  glUniform1f(glGetUniformLocation(p, "weight0"), weight);
  glUniform1f(glGetUniformLocation(p, "pintCenter"), pintCenter);
  glUniform1f(glGetUniformLocation(p, "pintDist"), pintDist);
  setSampler(p, "tex0", 0);
  setSampler(p, "depthTex", 1);
  setSampler(p, "blurTex", 2);
}

void MyWindow::drawCompositeQuad() {
  glColor3f(1.0f, 1.0f, 1.0f);
  glBegin(GL_TRIANGLE_FAN);
  glTexCoord2f(0.0f, 0.0f);
  glVertex2f(-1.0f, -1.0f);
  glTexCoord2f(1.0f, 0.0f);
  glVertex2f(1.0f, -1.0f);
  glTexCoord2f(1.0f, 1.0f);
  glVertex2f(1.0f, 1.0f);
  glTexCoord2f(0.0f, 1.0f);
  glVertex2f(-1.0f, 1.0f);
  glEnd();
}
