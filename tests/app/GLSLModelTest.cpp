// The shaded model: program building per shader type, the program and the
// additive blend function around its draw, and clean-up of its GL objects.
#include <gtest/gtest.h>

#include <toolkit/render/vy_GL.h>

#include "AppTestSupport.h"

#include "../render/vy_EngineTestWindow.h"
#include "GLSLModel.h"

#include <toolkit/scene/vy_Model.h>
#include <toolkit/scene/vy_Scene.h>
#include <toolkit/shape/vy_Material.h>
#include <toolkit/shape/vy_Sphere.h>

#include <unistd.h>

#include <string>

namespace {

using Pixel = vy_EngineTestWindow::Pixel;

// Records the program current when the engine calls its preDraw.
class ProgramProbe : public vy_Model {
 public:
  using vy_Model::vy_Model;
  void preDraw() override {
    GLint current = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    programAtDraw = current;
  }
  GLint programAtDraw = -1;
};

// A GLSLModel that records the program and blend function in use between
// its preDraw and postDraw.
class ShadedProbe : public GLSLModel {
 public:
  // Calls the base first so the readings show the program and blend function GLSLModel itself sets
  // for the draw; reading before that call would record the engine's state instead.
  void preDraw() override {
    GLSLModel::preDraw();
    glGetIntegerv(GL_CURRENT_PROGRAM, &programAtDraw);
    glGetIntegerv(GL_BLEND_SRC_RGB, &blendSource);
    glGetIntegerv(GL_BLEND_DST_RGB, &blendDestination);
  }
  // All three start at -1, which no query returns, so a test can tell a model that was never drawn
  // from one drawn with program 0.
  GLint programAtDraw = -1;
  GLint blendSource = -1;
  GLint blendDestination = -1;
};

class GLSLModelTest : public ::testing::Test {
 protected:
  // GLEW is initialised on the window's context only after make_current, and before any gl call
  // the tests make. The camera at z 10 looks at the origin, so the sphere fills the middle pixel
  // that window.center() reads.
  void SetUp() override {
    ASSERT_TRUE(directory.ok());
    window.make_current();
    ASSERT_EQ(glewInit(), static_cast<GLenum>(GLEW_OK));
    camera.glPosition(0.0, 0.0, 10.0);
    camera.glFocus(0.0, 0.0, 0.0);
    scene.setCamera(&camera);
    scene.setBackgroundColor(0.5f, 0.5f, 0.5f);
    window.setScene(&scene);
  }

  // Members are built in declaration order, so the directory is entered before the window and
  // models exist and is destroyed after them.
  vy_test::ScopedDirectory directory{vy_test::demoDirectory()};
  vy_EngineTestWindow window;
  vy_Model camera;
  vy_Scene scene;
  // Shared by each test's models, which hold only a pointer to it; as a fixture member it outlives
  // every model a test declares.
  vy_Sphere sphere{4, 3.0};
};

TEST_F(GLSLModelTest, NewModelHasNothingBuilt) {
  GLSLModel model;
  EXPECT_EQ(model.getShape(), nullptr);
  EXPECT_EQ(model.getDrawMode(), VY_DRAW_NONE);
  EXPECT_EQ(model.getProgram(), 0u);
  EXPECT_EQ(model.getVertShader(), 0u);
  EXPECT_EQ(model.getFragShader(), 0u);
  EXPECT_EQ(model.getTextureID(), 0);
  EXPECT_FALSE(model.getUseTexture());
  EXPECT_FALSE(model.getAdditive());
}

// Renders the same red sphere twice, first through a plain vy_Model and then through a GLSLModel
// with no program; a difference of zero means the unbuilt GLSLModel adds nothing to the draw.
TEST_F(GLSLModelTest, WithoutSetupShaderItDrawsLikeAPlainModel) {
  vy_Model plain(&sphere);
  plain.setMaterial(vy_FlatColor(1.0f, 0.0f, 0.0f));
  scene.addModel(&plain);
  window.render();
  const auto expected = window.image();
  scene.clearModels();

  GLSLModel shaded;
  shaded.setShape(&sphere);
  shaded.setMaterial(vy_FlatColor(1.0f, 0.0f, 0.0f));
  scene.addModel(&shaded);
  window.render();
  EXPECT_EQ(vy_ImageDifference(expected, window.image()), 0);
  EXPECT_TRUE(vy_PixelNear(window.center(), Pixel{255, 0, 0}));
}

// Each type's expected texture and additive flags. Each iteration builds a fresh model, whose
// destructor frees its GL objects when the iteration ends.
TEST_F(GLSLModelTest, SetupShaderBuildsAProgramForEachType) {
  const struct {
    int type;
    bool useTexture;
    bool additive;
  } cases[] = {{GLSLModel::PLAIN, false, false},
               {GLSLModel::TEXTURED, true, false},
               {GLSLModel::SHOCK_WAVE, false, true}};
  for (const auto &c : cases) {
    GLSLModel model;
    model.setupShader(c.type);
    ASSERT_NE(model.getProgram(), 0u) << c.type;
    EXPECT_NE(model.getVertShader(), 0u);
    EXPECT_NE(model.getFragShader(), 0u);
    GLint linked = GL_FALSE;
    glGetProgramiv(model.getProgram(), GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, GL_TRUE) << c.type;
    EXPECT_EQ(model.getUseTexture(), c.useTexture) << c.type;
    EXPECT_EQ(model.getAdditive(), c.additive) << c.type;
  }
}

// A location of 0 or more shows "tex0" is an active uniform. The current-program query then checks
// that setupShader unbinds its program when it finishes.
TEST_F(GLSLModelTest, TexturedTypeReadsTextureUnitZeroAndLeavesNoProgramCurrent) {
  GLSLModel model;
  model.setupShader(GLSLModel::TEXTURED);
  const GLint location = glGetUniformLocation(model.getProgram(), "tex0");
  ASSERT_GE(location, 0);
  GLint unit = -1;
  glGetUniformiv(model.getProgram(), location, &unit);
  EXPECT_EQ(unit, 0);
  GLint current = -1;
  glGetIntegerv(GL_CURRENT_PROGRAM, &current);
  EXPECT_EQ(current, 0);
}

// Type 7 matches none of the three named types. The captured stderr must be collected before any
// assertion can return early. A program name is still created even though linking fails.
TEST_F(GLSLModelTest, UnknownTypeLoadsNoFragmentSourceAndFailsToLink) {
  GLSLModel model;
  testing::internal::CaptureStderr();
  model.setupShader(7);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Link Err.\n"), std::string::npos) << err;
  EXPECT_NE(model.getProgram(), 0u);
  EXPECT_FALSE(model.getUseTexture());
  EXPECT_FALSE(model.getAdditive());
}

// Added after the shaded model, so its reading shows what the shaded model left current: 0 means
// the program was released once its draw ended.
TEST_F(GLSLModelTest, ProgramIsInUseOnlyWhileItsModelIsDrawn) {
  ShadedProbe shaded;
  shaded.setShape(&sphere);
  shaded.setupShader(GLSLModel::PLAIN);
  ProgramProbe after(&sphere);
  after.glPosition(100.0, 0.0, 0.0);
  scene.addModel(&shaded);
  scene.addModel(&after);
  window.render();
  EXPECT_EQ(shaded.programAtDraw, static_cast<GLint>(shaded.getProgram()));
  EXPECT_EQ(after.programAtDraw, 0);
}

// The scene's blend mode uses SRC_ALPHA and ONE_MINUS_SRC_ALPHA. The shock wave must switch to
// ONE, ONE only while it draws and restore the scene's pair afterwards, which the queries after
// render check.
TEST_F(GLSLModelTest, ShockWaveBlendsAdditivelyThenRestoresTheDefaultFunction) {
  scene.setBlendMode(true);
  ShadedProbe shock;
  shock.setShape(&sphere);
  shock.setupShader(GLSLModel::SHOCK_WAVE);
  scene.addModel(&shock);
  window.render();
  EXPECT_EQ(shock.blendSource, GL_ONE);
  EXPECT_EQ(shock.blendDestination, GL_ONE);
  GLint source = -1;
  GLint destination = -1;
  glGetIntegerv(GL_BLEND_SRC_RGB, &source);
  glGetIntegerv(GL_BLEND_DST_RGB, &destination);
  EXPECT_EQ(source, GL_SRC_ALPHA);
  EXPECT_EQ(destination, GL_ONE_MINUS_SRC_ALPHA);
  // Adding never darkens the grey behind it.
  const Pixel p = window.center();
  // The 0.5 grey background reads back as about 127 or 128. The bound of 126 leaves room for
  // rounding, since adding can only raise each channel.
  for (int c = 0; c < 3; ++c) EXPECT_GE(p[c], 126) << c;
}

TEST_F(GLSLModelTest, PlainTypeKeepsTheEnginesBlendFunction) {
  scene.setBlendMode(true);
  ShadedProbe plain;
  plain.setShape(&sphere);
  plain.setupShader(GLSLModel::PLAIN);
  scene.addModel(&plain);
  window.render();
  EXPECT_EQ(plain.blendSource, GL_SRC_ALPHA);
  EXPECT_EQ(plain.blendDestination, GL_ONE_MINUS_SRC_ALPHA);
}

// After render the id is still 0, as a sphere gives no texture. setTextureID only stores the
// value, which the getter returns unchanged.
TEST_F(GLSLModelTest, TextureIdIsOnlyStored) {
  GLSLModel model;
  model.setShape(&sphere);
  model.setupShader(GLSLModel::PLAIN);
  scene.addModel(&model);
  window.render();
  EXPECT_EQ(model.getTextureID(), 0);  // a sphere is no texture shape
  model.setTextureID(42);
  EXPECT_EQ(model.getTextureID(), 42);
}

// The inner scope ends the model's life. Its three names are kept outside so the checks can
// confirm the destructor deleted each object.
TEST_F(GLSLModelTest, DestructionDeletesTheShadersAndTheProgram) {
  GLuint program = 0;
  GLuint vert = 0;
  GLuint frag = 0;
  {
    GLSLModel model;
    model.setupShader(GLSLModel::PLAIN);
    program = model.getProgram();
    vert = model.getVertShader();
    frag = model.getFragShader();
    ASSERT_TRUE(glIsProgram(program));
  }
  EXPECT_FALSE(glIsProgram(program));
  EXPECT_FALSE(glIsShader(vert));
  EXPECT_FALSE(glIsShader(frag));
}

// Rebuilding must delete the shock-wave program, and the additive flag must follow the new PLAIN
// type rather than stay set.
TEST_F(GLSLModelTest, BuildingAgainReplacesThePreviousProgram) {
  GLSLModel model;
  model.setupShader(GLSLModel::SHOCK_WAVE);
  const GLuint first = model.getProgram();
  model.setupShader(GLSLModel::PLAIN);
  EXPECT_FALSE(glIsProgram(first));
  EXPECT_TRUE(glIsProgram(model.getProgram()));
  EXPECT_FALSE(model.getAdditive());
}

}  // namespace
