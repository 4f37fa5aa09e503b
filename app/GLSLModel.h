// A model that draws its shape through its own GLSL program: the drawers
// still send the geometry, materials and textures, the program replaces the
// fixed-function stages for it. The shock-wave kind blends additively.
#pragma once

#include "ShaderBuilder.h"

#include <toolkit/scene/vy_Model.h>

class GLSLModel : public vy_Model {
 public:
  // Fragment stages selectable by setupShader.
  enum ShaderType { PLAIN = 0, TEXTURED = 1, SHOCK_WAVE = 2 };

  GLSLModel();
  GLSLModel(const GLSLModel &) = delete;
  GLSLModel &operator=(const GLSLModel &) = delete;

  // Builds the program from "shader/model_vp.glsl" and the fragment file of
  // the type; needs the window's context current and GLEW initialised. Any
  // program built before is deleted first. False when it does not link.
  bool setupShader(int shaderType);

  void preDraw() override;
  void postDraw() override;
  void setTextureID(int id) override { textureId = id; }

  int getTextureID() const { return textureId; }
  unsigned int getProgram() const { return shader.program.get(); }
  unsigned int getVertShader() const { return shader.vertShader.get(); }
  unsigned int getFragShader() const { return shader.fragShader.get(); }
  bool getUseTexture() const { return useTexture; }
  bool getAdditive() const { return additive; }

 private:
  int textureId = 0;
  ShaderProgram shader;
  bool useTexture = false;
  bool additive = false;
};
