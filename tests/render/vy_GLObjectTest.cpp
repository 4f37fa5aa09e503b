// Owners of OpenGL objects in real contexts (run under Xvfb): each name is
// deleted once, and only under the context it was made in.
#include <gtest/gtest.h>  // before X11's macros (None, Bool)

#include <toolkit/render/vy_GLObject.h>
#include <toolkit/render/vy_Window.h>

#include <FL/Fl.H>
#include <FL/x.H>
#include <GL/glx.h>

#include <memory>
#include <utility>

namespace {

class ContextWindow : public Fl_Gl_Window {
 public:
  ContextWindow() : Fl_Gl_Window(0, 0, 32, 32, "gl object test") {
    mode(FL_RGB | FL_DOUBLE | FL_DEPTH);
    end();
    show();
    wait_for_expose();
    Fl::check();
    makeCurrent();
  }
  // Straight through GLX: FLTK skips the switch when it believes the
  // context is still current, which the tests below change behind its back.
  void makeCurrent() {
    glXMakeCurrent(fl_display, fl_xid(this), static_cast<GLXContext>(context()));
  }
  void draw() override {}
};

// A context that shares nothing with FLTK's, on the window's drawable: its
// texture names overlap those of the window's own context.
class UnsharedContext {
 public:
  explicit UnsharedContext(ContextWindow &window) : window_(window) {
    XWindowAttributes attributes;
    XGetWindowAttributes(fl_display, fl_xid(&window), &attributes);
    XVisualInfo wanted;
    wanted.visualid = XVisualIDFromVisual(attributes.visual);
    int count = 0;
    XVisualInfo *info = XGetVisualInfo(fl_display, VisualIDMask, &wanted, &count);
    if (info != nullptr) {
      context_ = glXCreateContext(fl_display, info, nullptr, True);
      XFree(info);
    }
  }
  ~UnsharedContext() {
    window_.makeCurrent();
    if (context_ != nullptr) glXDestroyContext(fl_display, context_);
  }
  bool makeCurrent() {
    return context_ != nullptr && glXMakeCurrent(fl_display, fl_xid(&window_), context_);
  }

 private:
  ContextWindow &window_;
  GLXContext context_ = nullptr;
};

void makeNoContextCurrent() { glXMakeCurrent(fl_display, 0, nullptr); }

class GLObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<ContextWindow>();
    ASSERT_NE(vy_CurrentGLContext(), nullptr);
    ASSERT_EQ(vy_GetPendingGLObjectCount(), 0);
  }
  void TearDown() override {
    window->makeCurrent();
    vy_DeletePendingGLObjects();
    window.reset();
  }

  // A texture object exists for a name only once it has been bound.
  static vy_GLTexture boundTexture() {
    vy_GLTexture texture = vy_GLTexture::create();
    glBindTexture(GL_TEXTURE_2D, texture.get());
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
  }

  std::unique_ptr<ContextWindow> window;
};

TEST_F(GLObjectTest, OwnerDeletesItsObjectOnceUnderItsContext) {
  GLuint name = 0;
  {
    vy_GLTexture first = boundTexture();
    name = first.get();
    ASSERT_TRUE(glIsTexture(name));
    vy_GLTexture second = std::move(first);
    EXPECT_FALSE(first);
    EXPECT_EQ(second.get(), name);
    EXPECT_EQ(second.context(), vy_CurrentGLContext());
    first = std::move(second);  // back again: still exactly one owner
    EXPECT_TRUE(glIsTexture(name));
  }
  EXPECT_FALSE(glIsTexture(name));
  EXPECT_EQ(vy_GetPendingGLObjectCount(), 0);

  vy_GLTexture kept = boundTexture();
  const GLuint keptName = kept.release();
  EXPECT_FALSE(kept);
  EXPECT_TRUE(glIsTexture(keptName));
  glDeleteTextures(1, &keptName);
}

TEST_F(GLObjectTest, ReleasedWithoutContextWaitsForItsContext) {
  vy_GLTexture texture = boundTexture();
  const GLuint name = texture.get();
  makeNoContextCurrent();
  texture.reset();
  EXPECT_EQ(vy_GetPendingGLObjectCount(), 1);
  EXPECT_EQ(vy_DeletePendingGLObjects(), 0);  // still no context

  window->makeCurrent();
  EXPECT_TRUE(glIsTexture(name));
  EXPECT_EQ(vy_DeletePendingGLObjects(), 1);
  EXPECT_FALSE(glIsTexture(name));
  EXPECT_EQ(vy_GetPendingGLObjectCount(), 0);
}

TEST_F(GLObjectTest, ReleasedUnderAnotherContextLeavesThatContextsObjectAlone) {
  vy_GLTexture texture = boundTexture();
  const GLuint name = texture.get();

  UnsharedContext other(*window);
  ASSERT_TRUE(other.makeCurrent());
  // The other context's first texture takes the same name as ours.
  vy_GLTexture theirs = boundTexture();
  ASSERT_EQ(theirs.get(), name);

  texture.reset();
  EXPECT_TRUE(glIsTexture(name)) << "deleted under a context it does not belong to";
  EXPECT_EQ(vy_DeletePendingGLObjects(), 0);

  theirs.reset();
  EXPECT_FALSE(glIsTexture(name));
  window->makeCurrent();
  EXPECT_TRUE(glIsTexture(name));
  EXPECT_EQ(vy_DeletePendingGLObjects(), 1);
  EXPECT_FALSE(glIsTexture(name));
}

TEST_F(GLObjectTest, ForgottenContextReceivesNoDeletes) {
  vy_GLTexture texture = boundTexture();
  const GLuint name = texture.get();
  makeNoContextCurrent();
  texture.reset();
  vy_ForgetGLContext(window->context());
  EXPECT_EQ(vy_GetPendingGLObjectCount(), 0);
  window->makeCurrent();
  EXPECT_EQ(vy_DeletePendingGLObjects(), 0);
  EXPECT_TRUE(glIsTexture(name));
  glDeleteTextures(1, &name);
}

// An owner that outlives its context (a model kept after its window closed)
// must not delete anything in a new context that took the old one's
// address, where its name may belong to an object of the new context.
TEST_F(GLObjectTest, OwnerOfAForgottenContextDeletesNothingUnderItsSuccessor) {
  vy_GLTexture survivor = boundTexture();
  const GLuint name = survivor.get();
  vy_ForgetGLContext(window->context());  // as the window does when its context goes
  // The same address now stands for a successor context whose own texture
  // has the survivor's name.
  ASSERT_TRUE(glIsTexture(name));
  survivor.reset();
  EXPECT_TRUE(glIsTexture(name)) << "deleted an object of the successor context";
  EXPECT_EQ(vy_GetPendingGLObjectCount(), 0);

  vy_GLTexture successors = boundTexture();  // made after the forget: deleted as usual
  const GLuint successorName = successors.get();
  successors.reset();
  EXPECT_FALSE(glIsTexture(successorName));
  glDeleteTextures(1, &name);
}

TEST_F(GLObjectTest, FrameBufferProgramAndShaderOwnersDeleteTheirObjects) {
  glewExperimental = GL_TRUE;
  ASSERT_EQ(glewInit(), static_cast<GLenum>(GLEW_OK));
  GLuint frameBuffer = 0;
  GLuint program = 0;
  GLuint shader = 0;
  {
    vy_GLFrameBuffer fbo = vy_GLFrameBuffer::create();
    glBindFramebuffer(GL_FRAMEBUFFER, fbo.get());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    vy_GLProgram prog = vy_GLProgram::create();
    vy_GLShader vert = vy_GLShader::create(GL_VERTEX_SHADER);
    frameBuffer = fbo.get();
    program = prog.get();
    shader = vert.get();
    ASSERT_TRUE(glIsFramebuffer(frameBuffer));
    ASSERT_TRUE(glIsProgram(program));
    ASSERT_TRUE(glIsShader(shader));
  }
  EXPECT_FALSE(glIsFramebuffer(frameBuffer));
  EXPECT_FALSE(glIsProgram(program));
  EXPECT_FALSE(glIsShader(shader));
}

}  // namespace
