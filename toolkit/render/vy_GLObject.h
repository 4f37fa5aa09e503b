// Move-only owners of OpenGL objects: textures, frame buffers, programs and
// shaders.
//
// Every OpenGL object lives in a context. An owner takes its name while a
// context is current (creating or adopting a name needs one) and remembers
// that context. Deleting happens when the owner is reset, reassigned or
// destroyed: at once when the owner's context is current, otherwise the name
// is set aside for that context and deleted by the next
// vy_DeletePendingGLObjects() made under it (the toolkit's window does this
// at the start of every draw). Nothing is ever deleted under a context other
// than the one the name came from, nor with no context current. Once a
// context is forgotten (vy_ForgetGLContext, as the window does when its
// context goes), the names of owners made under it died with it: releasing
// them deletes nothing, even under a later context at the same address.
//
// Frame buffers, programs and shaders go through GLEW's entry points:
// creating one before GLEW is initialised gives an owner of nothing (0).
#pragma once

#include <toolkit/render/vy_GL.h>

#include <utility>

// Identifies an OpenGL context; null when none is current.
using vy_GLContextHandle = const void *;

// The context current on this thread, or null.
vy_GLContextHandle vy_CurrentGLContext();

enum vy_GLObjectType {
  VY_GL_TEXTURE,
  VY_GL_FRAME_BUFFER,
  VY_GL_PROGRAM,
  VY_GL_SHADER
};

// Deletes the names set aside for the current context; the number deleted.
int vy_DeletePendingGLObjects();
// Drops the names set aside for a context that is being destroyed: they go
// with it, and a later context at the same address must not receive them.
void vy_ForgetGLContext(vy_GLContextHandle context);
// Names still waiting for their context.
int vy_GetPendingGLObjectCount();

namespace vy_gl_detail {
GLuint createName(vy_GLObjectType type, GLenum shaderKind);
// How many times a context at this address has been forgotten: an owner
// whose count differs at release belongs to a context that is gone.
unsigned contextGeneration(vy_GLContextHandle context);
void releaseName(vy_GLObjectType type, GLuint name, vy_GLContextHandle context,
                 unsigned generation);
}  // namespace vy_gl_detail

template <vy_GLObjectType Type>
class vy_GLObject {
 public:
  vy_GLObject() = default;
  // Takes over a name made in the current context (0: owns nothing).
  explicit vy_GLObject(GLuint name)
      : name_(name),
        context_(name != 0 ? vy_CurrentGLContext() : nullptr),
        generation_(vy_gl_detail::contextGeneration(context_)) {}
  ~vy_GLObject() { reset(); }

  vy_GLObject(const vy_GLObject &) = delete;
  vy_GLObject &operator=(const vy_GLObject &) = delete;
  vy_GLObject(vy_GLObject &&other) noexcept
      : name_(std::exchange(other.name_, 0u)),
        context_(std::exchange(other.context_, nullptr)),
        generation_(other.generation_) {}
  vy_GLObject &operator=(vy_GLObject &&other) noexcept {
    if (this != &other) {
      reset();
      name_ = std::exchange(other.name_, 0u);
      context_ = std::exchange(other.context_, nullptr);
      generation_ = other.generation_;
    }
    return *this;
  }

  // A new object in the current context. Shaders need their kind
  // (GL_VERTEX_SHADER, GL_FRAGMENT_SHADER); the others ignore it.
  static vy_GLObject create(GLenum shaderKind = 0) {
    return vy_GLObject(vy_gl_detail::createName(Type, shaderKind));
  }

  GLuint get() const { return name_; }
  explicit operator bool() const { return name_ != 0; }
  vy_GLContextHandle context() const { return context_; }

  // Deletes the object (see the header comment for when); owns nothing after.
  void reset() {
    if (name_ != 0) vy_gl_detail::releaseName(Type, name_, context_, generation_);
    name_ = 0;
    context_ = nullptr;
  }
  // Gives the name up without deleting it.
  GLuint release() {
    context_ = nullptr;
    return std::exchange(name_, 0u);
  }

 private:
  GLuint name_ = 0;
  vy_GLContextHandle context_ = nullptr;
  unsigned generation_ = 0;
};

using vy_GLTexture = vy_GLObject<VY_GL_TEXTURE>;
using vy_GLFrameBuffer = vy_GLObject<VY_GL_FRAME_BUFFER>;
using vy_GLProgram = vy_GLObject<VY_GL_PROGRAM>;
using vy_GLShader = vy_GLObject<VY_GL_SHADER>;
