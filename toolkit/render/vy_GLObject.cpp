#include <toolkit/render/vy_GLObject.h>

#include <GL/glxew.h>

#include <algorithm>
#include <unordered_map>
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

// Contexts forgotten so far, by address: a later context may reuse one.
std::unordered_map<vy_GLContextHandle, unsigned> &forgottenCounts() {
  static std::unordered_map<vy_GLContextHandle, unsigned> counts;
  return counts;
}

void deleteNow(vy_GLObjectType type, GLuint name) {
  switch (type) {
    case VY_GL_TEXTURE: glDeleteTextures(1, &name); break;
    case VY_GL_FRAME_BUFFER: glDeleteFramebuffers(1, &name); break;
    case VY_GL_PROGRAM: glDeleteProgram(name); break;
    case VY_GL_SHADER: glDeleteShader(name); break;
  }
}

// GLEW loads the entry points of frame buffers and programs only when it is
// initialised; before that there is nothing of theirs to make.
bool entryPointsLoaded(vy_GLObjectType type) {
  switch (type) {
    case VY_GL_TEXTURE: return true;
    case VY_GL_FRAME_BUFFER: return glGenFramebuffers != nullptr;
    case VY_GL_PROGRAM: return glCreateProgram != nullptr;
    case VY_GL_SHADER: return glCreateShader != nullptr;
  }
  return false;
}

}  // namespace

vy_GLContextHandle vy_CurrentGLContext() { return glXGetCurrentContext(); }

int vy_DeletePendingGLObjects() {
  std::vector<PendingName> &names = pendingNames();
  if (names.empty()) return 0;
  const vy_GLContextHandle current = vy_CurrentGLContext();
  if (current == nullptr) return 0;
  const auto ours = std::stable_partition(
      names.begin(), names.end(), [current](const PendingName &p) { return p.context != current; });
  const int count = static_cast<int>(names.end() - ours);
  for (auto it = ours; it != names.end(); ++it) deleteNow(it->type, it->name);
  names.erase(ours, names.end());
  return count;
}

void vy_ForgetGLContext(vy_GLContextHandle context) {
  if (context != nullptr) ++forgottenCounts()[context];
  std::vector<PendingName> &names = pendingNames();
  names.erase(std::remove_if(names.begin(), names.end(),
                             [context](const PendingName &p) { return p.context == context; }),
              names.end());
}

int vy_GetPendingGLObjectCount() { return static_cast<int>(pendingNames().size()); }

namespace vy_gl_detail {

GLuint createName(vy_GLObjectType type, GLenum shaderKind) {
  GLuint name = 0;
  if (!entryPointsLoaded(type)) return name;
  switch (type) {
    case VY_GL_TEXTURE: glGenTextures(1, &name); break;
    case VY_GL_FRAME_BUFFER: glGenFramebuffers(1, &name); break;
    case VY_GL_PROGRAM: name = glCreateProgram(); break;
    case VY_GL_SHADER: name = glCreateShader(shaderKind); break;
  }
  return name;
}

unsigned contextGeneration(vy_GLContextHandle context) {
  if (context == nullptr) return 0;
  const auto found = forgottenCounts().find(context);
  return found == forgottenCounts().end() ? 0 : found->second;
}

void releaseName(vy_GLObjectType type, GLuint name, vy_GLContextHandle context,
                 unsigned generation) {
  // The context the name came from is gone, and the name with it.
  if (generation != contextGeneration(context)) return;
  if (context != nullptr && context == vy_CurrentGLContext()) {
    deleteNow(type, name);
  } else if (context != nullptr) {
    pendingNames().push_back({type, name, context});
  }
  // A name taken with no context current belongs to no context: nothing to
  // delete it from.
}

}  // namespace vy_gl_detail
