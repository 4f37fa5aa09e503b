#include <toolkit/render/vy_GLObject.h>

#include <GL/glxew.h>

#include <algorithm>
#include <vector>

namespace {

struct PendingName {
  vy_GLObjectType type;
  GLuint name;
  vy_GLContextHandle context;
};

std::vector<PendingName> &pendingNames() {
  static std::vector<PendingName> names;
  return names;
}

void deleteNow(vy_GLObjectType type, GLuint name) {
  switch (type) {
    case VY_GL_TEXTURE: glDeleteTextures(1, &name); break;
    case VY_GL_FRAME_BUFFER: glDeleteFramebuffers(1, &name); break;
    case VY_GL_PROGRAM: glDeleteProgram(name); break;
    case VY_GL_SHADER: glDeleteShader(name); break;
  }
}

}  // namespace

vy_GLContextHandle vy_CurrentGLContext() { return glXGetCurrentContext(); }

int vy_DeletePendingGLObjects() {
  std::vector<PendingName> &names = pendingNames();
  const vy_GLContextHandle current = vy_CurrentGLContext();
  if (names.empty() || current == nullptr) return 0;
  const auto ours = std::stable_partition(
      names.begin(), names.end(), [current](const PendingName &p) { return p.context != current; });
  const int count = static_cast<int>(names.end() - ours);
  for (auto it = ours; it != names.end(); ++it) deleteNow(it->type, it->name);
  names.erase(ours, names.end());
  return count;
}

void vy_ForgetGLContext(vy_GLContextHandle context) {
  std::vector<PendingName> &names = pendingNames();
  names.erase(std::remove_if(names.begin(), names.end(),
                             [context](const PendingName &p) { return p.context == context; }),
              names.end());
}

int vy_GetPendingGLObjectCount() { return static_cast<int>(pendingNames().size()); }

namespace vy_gl_detail {

GLuint createName(vy_GLObjectType type, GLenum shaderKind) {
  GLuint name = 0;
  switch (type) {
    case VY_GL_TEXTURE: glGenTextures(1, &name); break;
    case VY_GL_FRAME_BUFFER: glGenFramebuffers(1, &name); break;
    case VY_GL_PROGRAM: name = glCreateProgram(); break;
    case VY_GL_SHADER: name = glCreateShader(shaderKind); break;
  }
  return name;
}

void releaseName(vy_GLObjectType type, GLuint name, vy_GLContextHandle context) {
  if (context != nullptr && context == vy_CurrentGLContext()) {
    deleteNow(type, name);
  } else if (context != nullptr) {
    pendingNames().push_back({type, name, context});
  }
  // A name taken with no context current belongs to no context: nothing to
  // delete it from.
}

}  // namespace vy_gl_detail
