#include "MyWindow.h"

#include <GL/glxew.h>

#include <cstdio>
#include <cstdlib>

namespace {

bool glewReady = false;

void initGlew() {
  // GLEW needs no core-profile workaround here, but some drivers only list
  // the entry points with the experimental flag.
  glewExperimental = GL_TRUE;
  const GLenum status = glewInit();
  if (status != GLEW_OK) {
    std::fprintf(stderr, "Error: %s\n", reinterpret_cast<const char *>(glewGetErrorString(status)));
    std::exit(1);
  }
  // Shaders and frame buffer objects are what the demo draws with.
  if (!GLEW_VERSION_2_0 || !(GLEW_VERSION_3_0 || GLEW_ARB_framebuffer_object)) {
    const GLubyte *version = glGetString(GL_VERSION);
    std::fprintf(stderr, "Error: OpenGL %s lacks shaders or frame buffer objects.\n",
                 version ? reinterpret_cast<const char *>(version) : "(unknown)");
    std::exit(1);
  }
  glewReady = true;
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

GLuint makeTexture(GLint internalFormat, GLenum format, int width, int height) {
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, format, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glBindTexture(GL_TEXTURE_2D, 0);
  return id;
}

}  // namespace

MyWindow::MyWindow(int x, int y, int w, int h, std::string title)
    : vy_Window(x, y, w, h, std::move(title)), fboWidth(w), fboHeight(h) {}

MyWindow::~MyWindow() {
  // Objects exist only if GLEW came up; they can be deleted only in this
  // window's context, which is gone once the window is hidden.
  if (!glewReady || !shown() || !context()) return;
  make_current();
  releaseGlObjects();
}

void MyWindow::preInit() {
  initGlew();
  disableSwapWait();
  // A new or invalidated context re-runs this hook: drop what the previous
  // run made before making it again, at the window's current size.
  releaseGlObjects();
  fboWidth = getWindowWidth();
  fboHeight = getWindowHeight();
  setupFrameBuffer();
  setupShader();
}

void MyWindow::releaseGlObjects() {
  deleteShaderProgram(shader);
  if (fbo) glDeleteFramebuffers(1, &fbo);
  if (colorTex) glDeleteTextures(1, &colorTex);
  if (depthTex) glDeleteTextures(1, &depthTex);
  fbo = colorTex = depthTex = 0;
}

void MyWindow::setupFrameBuffer() {
  colorTex = makeTexture(GL_RGBA, GL_RGBA, fboWidth, fboHeight);
  depthTex = makeTexture(GL_DEPTH_COMPONENT, GL_DEPTH_COMPONENT, fboWidth, fboHeight);
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTex, 0);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depthTex, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void MyWindow::setupShader() {
  buildShaderProgram("shader/fbo_vp.glsl", "shader/fbo_fp_gau.glsl", shader);
}

void MyWindow::preDraw() {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  const GLenum target = GL_COLOR_ATTACHMENT0;
  glDrawBuffers(1, &target);
}

void MyWindow::postDraw() {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDrawBuffer(GL_BACK);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glDisable(GL_LIGHTING);
  glDisable(GL_DEPTH_TEST);

  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, colorTex);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, depthTex);
  glUseProgram(shader.program);
  setUniforms();
  drawCompositeQuad();
  glUseProgram(0);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, 0);

  glEnable(GL_DEPTH_TEST);
  glEnable(GL_LIGHTING);
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glFlush();
}

void MyWindow::setUniforms() {
  const GLuint p = shader.program;
  glUniform1i(glGetUniformLocation(p, "size"), size);
  glUniform1f(glGetUniformLocation(p, "weight0"), weight);
  glUniform1f(glGetUniformLocation(p, "pintCenter"), pintCenter);
  glUniform1f(glGetUniformLocation(p, "pintDist"), pintDist);
  glUniform1i(glGetUniformLocation(p, "tex0"), 0);
  glUniform1i(glGetUniformLocation(p, "depthTex"), 1);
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
