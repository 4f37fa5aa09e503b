#include "MyWindow.h"

#include "DepthOfField.h"

#include <GL/glxew.h>

#include <FL/Fl.H>
#include <FL/gl.h>

#include <algorithm>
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

// Half resolution in floats, for values packed finer than a byte.
vy_GLTexture makeHalfFloatTexture(int width, int height) {
  return makeTexture(GL_RGBA32F, GL_RGBA, GL_FLOAT, width, height, GL_NEAREST);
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

void bindTextureUnit(GLenum unit, GLuint texture) {
  glActiveTexture(unit);
  glBindTexture(GL_TEXTURE_2D, texture);
}

void setSampler(GLuint program, const char *name, int unit) {
  glUniform1i(glGetUniformLocation(program, name), unit);
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "%2F" and the like back to their bytes; a '%' without two hex digits
// stays as it is.
std::string decodeEscapes(const std::string &text) {
  std::string decoded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
      decoded += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
      i += 2;
    } else {
      decoded += text[i];
    }
  }
  return decoded;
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

int MyWindow::handle(int event) {
  switch (event) {
    case FL_DND_ENTER:
    case FL_DND_DRAG:
    case FL_DND_RELEASE:
      return 1;  // accepting these is what makes FLTK paste the drop here
    case FL_PASTE: {
      const std::vector<std::string> files = droppedFileNames(std::string(Fl::event_text(), Fl::event_length()));
      droppedFiles.insert(droppedFiles.end(), files.begin(), files.end());
      return 1;
    }
    default:
      return vy_Window::handle(event);
  }
}

MyWindow::Capture MyWindow::takeCapture(std::string *file) {
  const Capture result = captured;
  captured = Capture::NONE;
  if (result != Capture::NONE && file) *file = capturedFile;
  return result;
}

std::vector<std::string> MyWindow::takeDroppedFiles() {
  std::vector<std::string> files;
  files.swap(droppedFiles);
  return files;
}

std::vector<std::string> MyWindow::droppedFileNames(const std::string &text) {
  std::vector<std::string> files;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;  // a uri-list's comment
    if (line.compare(0, 7, "file://") == 0) {
      // file:///path, or file://host/path of this host
      const std::size_t path = line.find('/', 7);
      if (path != std::string::npos) files.push_back(decodeEscapes(line.substr(path)));
    } else if (line[0] == '/') {
      files.push_back(line);
    }
  }
  return files;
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
  prepared = Target();
  rows = Target();
  rowsNear.reset();
  blurred = Target();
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
  // The row pass writes its two layers side by side.
  rows.texture = makeHalfTexture(halfWidth, halfHeight, GL_NEAREST);
  rowsNear = makeHalfFloatTexture(halfWidth, halfHeight);
  rows.frameBuffer = makeFrameBuffer(rows.texture, GL_COLOR_ATTACHMENT1, rowsNear.get());
  // Read back at full resolution: filtered.
  blurred.texture = makeHalfTexture(halfWidth, halfHeight, GL_LINEAR);
  blurred.frameBuffer = makeFrameBuffer(blurred.texture);
}

// The composite and the prepare pass, and the blur passes of the tuning
// values the window starts with, so that every shader file is read now.
bool MyWindow::setupShader() {
  const std::string shared = dof::shaderPreamble();
  bool built = buildShaderProgram("shader/fbo_vp.glsl", "shader/fbo_fp_gau.glsl", shared, shader);
  built = buildShaderProgram("shader/fbo_vp.glsl", "shader/dof_prepare_fp.glsl", shared, prepareShader) && built;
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
  std::string defines = dof::shaderPreamble();
  defines += direction == BlurDirection::Rows ? "#define ROWS\n" : "#define COLUMNS\n";
  if (unrolled) defines += "#define REACH " + std::to_string(unrolled) + "\n";
  BlurProgram &program = blurShaders[key];
  program.linked = buildShaderProgram("shader/fbo_vp.glsl", "shader/dof_blur_fp.glsl", defines, program.ids);
  return program;
}

// Circles are stored at half size, and each blurs as a Gaussian whose
// standard deviation is half its radius: the taps reach three of those of
// the largest circle.
int MyWindow::blurReach(float radius) { return std::max(1, static_cast<int>(std::ceil(radius * 0.75f))); }

float MyWindow::blurRadius() const {
  return std::clamp(static_cast<float>(size) * weight, 0.0f, dof::kMaxBlurRadius);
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
  if (radius >= dof::kSkipRadius) runBlurPasses(radius);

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
  drawOverlay();
  if (!captureFile.empty()) {
    captured = captureToFile(captureFile, VY_CAPTURE_PNG, VY_CAPTURE_BACK) ? Capture::WRITTEN : Capture::FAILED;
    capturedFile.swap(captureFile);
    captureFile.clear();
  }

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
    setSampler(p, "farTex", 0);
    setSampler(p, "nearTex", 1);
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
  bindTextureUnit(GL_TEXTURE1, rowsNear.get());
  bindTextureUnit(GL_TEXTURE0, rows.texture.get());
  useBlurProgram(BlurDirection::Columns);
  drawCompositeQuad();

  glUseProgram(0);
  bindTextureUnit(GL_TEXTURE1, 0);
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

// In window pixels, y up, over the composited picture; the matrices are
// postDraw's to restore, the blending and colour are restored here.
void MyWindow::drawOverlay() {
  if (overlay.empty()) return;
  constexpr int kFontSize = 14;
  constexpr int kMargin = 8;
  constexpr int kPadding = 6;
  const int width = w(), height = h();
  glPushAttrib(GL_COLOR_BUFFER_BIT | GL_CURRENT_BIT);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0.0, width, 0.0, height, -1.0, 1.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  gl_font(FL_HELVETICA, kFontSize);
  const int lineHeight = gl_height();
  int widest = 0;
  for (const std::string &line : overlay) widest = std::max(widest, static_cast<int>(gl_width(line.c_str())));
  const int top = height - kMargin;
  const int bottom = top - 2 * kPadding - lineHeight * static_cast<int>(overlay.size());
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glColor4f(0.0f, 0.0f, 0.0f, 0.65f);
  glRecti(kMargin, bottom, kMargin + widest + 2 * kPadding, top);
  glDisable(GL_BLEND);
  glColor3f(1.0f, 1.0f, 1.0f);
  // Word by word, the raster position moved on by a space between them:
  // the bitmap fonts FLTK falls back on for OpenGL may draw no spaces.
  const float space = static_cast<float>(gl_width(' '));
  int baseline = top - kPadding - lineHeight + gl_descent();
  for (const std::string &line : overlay) {
    glRasterPos2i(kMargin + kPadding, baseline);
    std::size_t start = 0;
    while (start < line.size()) {
      std::size_t end = line.find(' ', start);
      if (end == std::string::npos) end = line.size();
      if (end > start) gl_draw(line.c_str() + start, static_cast<int>(end - start));
      if (end < line.size()) glBitmap(0, 0, 0.0f, 0.0f, space, 0.0f, nullptr);
      start = end + 1;
    }
    baseline -= lineHeight;
  }
  glPopAttrib();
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
