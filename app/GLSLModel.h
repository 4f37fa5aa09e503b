// A model that draws its shape through its own GLSL program: the drawers
// still send the geometry, materials and textures, the program replaces the
// fixed-function stages for it. The shock-wave kind blends additively.
#pragma once

#include <toolkit/scene/vy_Model.h>

class GLSLModel : public vy_Model {
 public:
  // Fragment stages selectable by setupShader.
  enum ShaderType { PLAIN = 0, TEXTURED = 1, SHOCK_WAVE = 2 };

  GLSLModel();
  ~GLSLModel() override;
  GLSLModel(const GLSLModel &) = delete;
  GLSLModel &operator=(const GLSLModel &) = delete;

  // Builds the program from "shader/model_vp.glsl" and the fragment file of
  // the type; needs the window's context current and GLEW initialised. Any
  // program built before is deleted first.
  void setupShader(int shaderType);

  void preDraw() override;
  void postDraw() override;
  void setTextureID(int id) override { textureId = id; }

  int getTextureID() const { return textureId; }
  unsigned int getProgram() const { return program; }
  unsigned int getVertShader() const { return vertShader; }
  unsigned int getFragShader() const { return fragShader; }
  bool getUseTexture() const { return useTexture; }
  bool getAdditive() const { return additive; }

 private:
  void releaseShader();

  int textureId = 0;
  unsigned int vertShader = 0;
  unsigned int fragShader = 0;
  unsigned int program = 0;
  bool useTexture = false;
  bool additive = false;
};
