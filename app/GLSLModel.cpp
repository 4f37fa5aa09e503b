#include "GLSLModel.h"

namespace {

const char *fragmentFileOf(int shaderType) {
  switch (shaderType) {
    case GLSLModel::PLAIN: return "shader/model_fp.glsl";
    case GLSLModel::TEXTURED: return "shader/modelTex_fp.glsl";
    case GLSLModel::SHOCK_WAVE: return "shader/shockSph_fp.glsl";
    default: return nullptr;  // no source: the program fails to link
  }
}

bool inSelectionPass() {
  GLint mode = GL_RENDER;
  glGetIntegerv(GL_RENDER_MODE, &mode);
  return mode == GL_SELECT;
}

}  // namespace

GLSLModel::GLSLModel() : vy_Model(nullptr) {}

bool GLSLModel::setupShader(int shaderType) {
  useTexture = shaderType == TEXTURED;
  additive = shaderType == SHOCK_WAVE;
  const bool linked = buildShaderProgram("shader/model_vp.glsl", fragmentFileOf(shaderType), shader);

  const GLuint program = shader.program.get();
  if (useTexture) {
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "tex0"), 0);
    glUseProgram(0);
  }
  return linked;
}

void GLSLModel::preDraw() {
  if (additive) glBlendFunc(GL_ONE, GL_ONE);
  // Before GLEW is set up its entry points are null; nothing but the fixed
  // pipeline can be current then. A selection pass needs the positions only,
  // which the program's vertex stage places as the fixed pipeline does;
  // without a program the pass can also leave out the faces far from the
  // pick square.
  if (glUseProgram != nullptr && !inSelectionPass()) glUseProgram(shader.program.get());
}

void GLSLModel::postDraw() {
  if (glUseProgram != nullptr) glUseProgram(0);
  if (additive) glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}
