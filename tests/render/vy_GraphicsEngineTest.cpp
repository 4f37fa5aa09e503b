// The graphics engine drawing small scenes into a real window, checked by
// reading the pixels back.
#include <gtest/gtest.h>

#include "vy_EngineTestWindow.h"

#include <toolkit/io/vy_Image.h>
#include <toolkit/io/vy_RectTexture.h>
#include <toolkit/render/vy_GraphicsEngine.h>
#include <toolkit/render/vy_TextureDraw.h>
#include <toolkit/scene/vy_Light.h>
#include <toolkit/scene/vy_Model.h>
#include <toolkit/scene/vy_Plane.h>
#include <toolkit/scene/vy_ProjectBase.h>
#include <toolkit/scene/vy_Scene.h>
#include <toolkit/shape/vy_Block.h>
#include <toolkit/shape/vy_Material.h>
#include <toolkit/shape/vy_Sphere.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

using Pixel = vy_EngineTestWindow::Pixel;

const Pixel kBlack{0, 0, 0};

vy_Material diffuseOnly(float r, float g, float b) {
  vy_Material m;
  m.setAmbient(0.0f, 0.0f, 0.0f);
  m.setDiffuse(r, g, b);
  m.setSpecular(0.0f, 0.0f, 0.0f);
  return m;
}

// A window looking from (0, 0, 10) at the origin, a scene and a block of
// 4 x 4 x 1 at the origin facing the camera.
class EngineTest : public ::testing::Test {
 protected:
  // The background 0.2, 0.4, 0.6 reads back as 51, 102, 153 (each times 255), the colour the tests
  // below expect wherever nothing is drawn; the flat white block reads back as 255, 255, 255.
  void SetUp() override {
    camera.glPosition(0.0, 0.0, 10.0);
    camera.glFocus(0.0, 0.0, 0.0);
    scene.setCamera(&camera);
    scene.setBackgroundColor(0.2f, 0.4f, 0.6f);
    block.setShape(&blockShape);
    block.setMaterial(vy_FlatColor(1.0f, 1.0f, 1.0f));
    scene.addModel(&block);
    window.setScene(&scene);
  }

  // A parallel light shining along -Z with the given diffuse colour.
  vy_Model &addLight(float diffuse) {
    // Shapes and models are held through unique_ptr so their addresses stay fixed while the
    // vectors grow, since the scene keeps raw pointers to the models.
    lightShapes.push_back(std::make_unique<vy_Light>(VY_LIGHT_PARALLEL));
    lightModels.push_back(std::make_unique<vy_Model>(lightShapes.back().get()));
    vy_Model &light = *lightModels.back();
    vy_Material m = diffuseOnly(diffuse, diffuse, diffuse);
    m.setAmbient(0.0f, 0.0f, 0.0f);
    light.setMaterial(m);
    light.glFocus(0.0, 0.0, -1.0);
    scene.addModel(&light);
    return light;
  }

  vy_EngineTestWindow window;
  vy_Model camera;
  vy_Scene scene;
  vy_Block blockShape{4.0, 4.0, 1.0};
  vy_Model block;
  std::vector<std::unique_ptr<vy_Light>> lightShapes;
  std::vector<std::unique_ptr<vy_Model>> lightModels;
};

TEST_F(EngineTest, ClearsToTheSceneBackground) {
  window.render();
  // Pixel (1, 1) lies outside the 4 x 4 block, so only the clear colour reaches it.
  EXPECT_TRUE(vy_PixelNear(window.at(1, 1), Pixel{51, 102, 153}));
}

TEST_F(EngineTest, ClearsToBlackWithoutALinkOrForAPlainDisplayLink) {
  // With no scene at all, and with a bare display link that sets no background, the clear colour
  // is expected to be black.
  window.setScene(nullptr);
  window.render();
  EXPECT_EQ(window.at(1, 1), kBlack);
  EXPECT_EQ(window.center(), kBlack);

  vy_DisplayLink link;
  link.setCamera(&camera);
  link.addModel(&block);
  window.setScene(&link);
  window.render();
  EXPECT_EQ(window.at(1, 1), kBlack);
  EXPECT_TRUE(vy_PixelNear(window.center(), Pixel{255, 255, 255}));
}

TEST_F(EngineTest, UnlitModelShowsItsAmbientColour) {
  block.setMaterial(vy_FlatColor(1.0f, 0.0f, 0.0f));
  window.render();
  // No light is added, yet the flat red material still shows at full strength in the middle.
  EXPECT_TRUE(vy_PixelNear(window.center(), Pixel{255, 0, 0}));
}

TEST_F(EngineTest, OnlyTheFirstEightLightsCount) {
  // Diffuse only, with zero ambient: the block's colour comes entirely from the lights, so a pixel
  // is black unless a white light reaches it.
  block.setMaterial(diffuseOnly(1.0f, 1.0f, 1.0f));
  // Lit only when the single white light is among the first eight.
  const struct {
    int whiteLight;
    bool lit;
  } cases[] = {{0, true}, {7, true}, {8, false}};
  for (const auto &c : cases) {
    // Each case starts from an empty scene with just the block, then adds nine lights, all black
    // except the one at index whiteLight; index 8 is the ninth light and is expected to have no
    // effect.
    lightModels.clear();
    lightShapes.clear();
    scene.clearModels();
    scene.addModel(&block);
    for (int i = 0; i < 9; ++i) addLight(i == c.whiteLight ? 1.0f : 0.0f);
    window.render();
    const Pixel expected = c.lit ? Pixel{255, 255, 255} : kBlack;
    EXPECT_TRUE(vy_PixelNear(window.center(), expected)) << "white light " << c.whiteLight;
  }
}

TEST_F(EngineTest, ParallelLightShinesAlongItsModelsDirection) {
  block.setMaterial(diffuseOnly(1.0f, 1.0f, 1.0f));
  vy_Model &light = addLight(1.0f);
  window.render();
  EXPECT_TRUE(vy_PixelNear(window.center(), Pixel{255, 255, 255}));
  // Shining along +Z it reaches only the block's far side.
  light.glFocus(0.0, 0.0, 1.0);
  window.render();
  EXPECT_EQ(window.center(), kBlack);
}

TEST_F(EngineTest, FogModeTwoRendersLikeModeOne) {
  scene.setFogColor(1.0f, 0.0f, 0.0f, 1.0f);
  scene.setFogDensity(0.1);
  scene.setFogRange(1.0, 20.0);
  std::vector<std::vector<std::uint8_t>> images;
  // images[0] to images[3] hold modes 3, 0, 1 and 2 in that order, so images[2] and images[3] are
  // the two modes that must match exactly, and each of the other pairs must differ by more than
  // the tolerance of 8.
  for (int mode : {3, 0, 1, 2}) {
    scene.setFogMode(mode);
    window.render();
    images.push_back(window.image());
  }
  EXPECT_EQ(vy_ImageDifference(images[2], images[3]), 0);
  EXPECT_GT(vy_ImageDifference(images[0], images[1], 8), 0);
  EXPECT_GT(vy_ImageDifference(images[0], images[2], 8), 0);
  EXPECT_GT(vy_ImageDifference(images[1], images[2], 8), 0);
  // Exponential fog at 9.5 units with density 0.1 keeps e^-0.95 of the colour.
  const Pixel fogged = window.center();
  // The last render used mode 2. The block's front face is 0.5 from the origin, so 9.5 from the
  // camera at z = 10, and e^-0.95 is about 0.387: green and blue fall to 255 x 0.387, about 99,
  // while red stays 255 because the fog itself is red.
  EXPECT_TRUE(vy_PixelNear(fogged, Pixel{255, 99, 99}, 4));
}

TEST_F(EngineTest, FogIsAppliedAgainAfterSwitchingBackToASceneWithoutChange) {
  scene.setFogColor(1.0f, 0.0f, 0.0f, 1.0f);
  scene.setFogMode(1);
  scene.setFogDensity(0.1);
  window.render();
  const Pixel fogged = window.center();

  vy_Scene other;
  // The second scene sets no fog, so the block must come out plain white there.
  other.setCamera(&camera);
  other.addModel(&block);
  window.setScene(&other);
  window.render();
  EXPECT_TRUE(vy_PixelNear(window.center(), Pixel{255, 255, 255}));

  window.setScene(&scene);  // its fog reports no change any more
  window.render();
  EXPECT_TRUE(vy_PixelNear(window.center(), fogged));
}

TEST_F(EngineTest, OverlayIsDrawnOverNearerModels) {
  // A green 20 x 20 block 5 behind the origin fills the view around the white block; as an
  // ordinary model it stays hidden behind the white block in the middle.
  vy_Block farShape(20.0, 20.0, 1.0);
  vy_Model far(&farShape);
  far.setMaterial(vy_FlatColor(0.0f, 1.0f, 0.0f));
  far.glPosition(0.0, 0.0, -5.0);

  scene.addModel(&far);
  window.render();
  EXPECT_TRUE(vy_PixelNear(window.center(), Pixel{255, 255, 255}));
  EXPECT_TRUE(vy_PixelNear(window.at(1, 1), Pixel{0, 255, 0}));

  scene.removeModel(&far);
  // Moved to the overlay list, the same far block must cover the nearer white block in the middle.
  scene.addOverlayModel(&far);
  window.render();
  EXPECT_TRUE(vy_PixelNear(window.center(), Pixel{0, 255, 0}));
}

TEST_F(EngineTest, ModelMatrixFollowsTheParentChain) {
  vy_Model parent;
  // Shifted 100 along x through its parent, the block leaves the view and the middle shows
  // background.
  parent.glPosition(100.0, 0.0, 0.0);
  block.setParent(&parent, false);
  window.render();
  EXPECT_TRUE(vy_PixelNear(window.center(), Pixel{51, 102, 153}));
  parent.glPosition(0.0, 0.0, 0.0);
  window.render();
  EXPECT_TRUE(vy_PixelNear(window.center(), Pixel{255, 255, 255}));
  // The block lives on in the fixture while parent is local to this test, so the link is cleared
  // before parent goes out of scope.
  block.clearParent(false);
}

TEST_F(EngineTest, CameraUnderAParentIsPlacedInWorldCoordinates) {
  vy_Model rig;
  rig.glPosition(0.0, 0.0, 100.0);
  // Rig at z = 100 plus camera offset -90 puts the camera at world z = 10, the same spot as in the
  // other tests.
  camera.glPosition(0.0, 0.0, -90.0);  // 10 in front of the block, through the rig
  camera.setParent(&rig, false);
  window.render();
  EXPECT_TRUE(vy_PixelNear(window.center(), Pixel{255, 255, 255}));
  // Moving the rig 50 along x carries the camera with it, and the block drops out of the middle of
  // the view.
  rig.glPosition(50.0, 0.0, 100.0);
  window.render();
  EXPECT_TRUE(vy_PixelNear(window.center(), Pixel{51, 102, 153}));
  camera.clearParent(false);
}

TEST_F(EngineTest, ScaledModelGrowsOnScreen) {
  block.setMaterial(vy_FlatColor(1.0f, 1.0f, 1.0f));
  window.render();
  // Column 3 of row 32 lies just outside the unscaled block and inside the block at twice its
  // size.
  EXPECT_TRUE(vy_PixelNear(window.at(3, 32), Pixel{51, 102, 153}));
  block.setScale(2.0);
  window.render();
  EXPECT_TRUE(vy_PixelNear(window.at(3, 32), Pixel{255, 255, 255}));
}

TEST_F(EngineTest, OrthographicAndFrustumProjectionsAreUsed) {
  // The orthographic view spans only -1 to 1 in x and y, and the 4 x 4 block covers all of it,
  // even at the corner pixel.
  vy_Ortho ortho(-1.0, 1.0, -1.0, 1.0, 0.0, 100.0);
  scene.setProjection(&ortho);
  window.render();
  // The block fills the whole 2 x 2 view.
  EXPECT_TRUE(vy_PixelNear(window.at(1, 1), Pixel{255, 255, 255}));

  vy_Frustum frustum(-1.0, 1.0, -1.0, 1.0, 1.0, 100.0);  // 9.5 wide at the block
  scene.setProjection(&frustum);
  window.render();
  EXPECT_TRUE(vy_PixelNear(window.at(1, 1), Pixel{51, 102, 153}));
  EXPECT_TRUE(vy_PixelNear(window.center(), Pixel{255, 255, 255}));

  // The far plane at 5 lies before the block's front face at 9.5 from the camera, so the block is
  // clipped away.
  vy_Perspective nearFar(0.6981317007977318, 1.0, 5.0);  // far plane before the block
  scene.setProjection(&nearFar);
  window.render();
  EXPECT_TRUE(vy_PixelNear(window.center(), Pixel{51, 102, 153}));
}

TEST_F(EngineTest, ANewSceneWithTheIdOfADestroyedOneGetsItsOwnProjection) {
  vy_Ortho ortho(-1.0, 1.0, -1.0, 1.0, 0.0, 100.0);
  auto first = std::make_unique<vy_Scene>();
  first->setCamera(&camera);
  first->addModel(&block);
  first->setProjection(&ortho);
  window.setScene(first.get());
  window.render();
  ASSERT_TRUE(vy_PixelNear(window.at(1, 1), Pixel{255, 255, 255}));  // fills the view
  // The second scene is checked to have the same id and revision as the destroyed one, so it would
  // look unchanged to anything keyed only on those two values; its frustum must still be used
  // rather than the first scene's ortho projection.
  const int id = first->getID();
  const int revision = first->getRevision();
  window.setScene(nullptr);
  first.reset();

  vy_Frustum frustum(-1.0, 1.0, -1.0, 1.0, 1.0, 100.0);  // 9.5 wide at the block
  vy_Scene second;
  second.setCamera(&camera);
  second.addModel(&block);
  second.setProjection(&frustum);
  ASSERT_EQ(second.getID(), id);
  ASSERT_EQ(second.getRevision(), revision);
  window.setScene(&second);
  window.render();
  // The second scene sets no background colour, so its corner is expected black, not the fixture's
  // blue.
  EXPECT_TRUE(vy_PixelNear(window.at(1, 1), kBlack));
  EXPECT_TRUE(vy_PixelNear(window.center(), Pixel{255, 255, 255}));
}

TEST_F(EngineTest, StereoEyeWithoutEyeCamerasDrawsFromTheMainCamera) {
  window.render();
  const std::vector<std::uint8_t> mono = window.image();

  // Drawing the stereo eyes directly goes past window.render(), so the context is made current
  // first and each image is read straight from the back buffer.
  window.make_current();
  vy_GraphicsEngine &engine = window.getEngine();
  engine.selectDrawBuffer(2);
  for (int eye = 0; eye < 2; ++eye) {
    engine.drawStereo(eye);
    std::vector<std::uint8_t> pixels(mono.size());
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, window.w(), window.h(), GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    EXPECT_EQ(vy_ImageDifference(mono, pixels), 0) << "eye " << eye;
  }
}

TEST_F(EngineTest, StereoEyeUsesItsOwnCamera) {
  vy_Model eyeCamera;
  eyeCamera.glPosition(50.0, 0.0, 10.0);
  eyeCamera.glFocus(50.0, 0.0, 0.0);
  // Only eye 1 gets its own camera, placed 50 to the side, so eye 1 sees background in the middle
  // while eye 0 falls back to the main camera and sees the block.
  scene.setStereoCamera(1, &eyeCamera);

  window.make_current();
  vy_GraphicsEngine &engine = window.getEngine();
  // Nothing has been rendered yet in this test, so the engine's OpenGL state is set up explicitly
  // before drawing.
  engine.initOpenGL();
  engine.selectDrawBuffer(2);
  engine.drawStereo(1);
  GLubyte rgb[3];
  glReadBuffer(GL_BACK);
  glReadPixels(32, 32, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
  EXPECT_TRUE(vy_PixelNear(Pixel{rgb[0], rgb[1], rgb[2]}, Pixel{51, 102, 153}));
  engine.drawStereo(0);
  glReadPixels(32, 32, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
  EXPECT_TRUE(vy_PixelNear(Pixel{rgb[0], rgb[1], rgb[2]}, Pixel{255, 255, 255}));
}

TEST_F(EngineTest, DrawingStateIsRestoredForTheNextFrame) {
  window.render();
  window.make_current();
  GLint matrixMode = 0;
  glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
  // Hooks may leave the projection stack current; the engine must still
  // place the camera on the model-view stack.
  glMatrixMode(GL_PROJECTION);
  window.render();
  EXPECT_TRUE(vy_PixelNear(window.center(), Pixel{255, 255, 255}));
  GLint depth = 0;
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
  // A depth of 1 means every matrix the frame pushed onto the model-view stack was popped again.
  EXPECT_EQ(depth, 1);
}

TEST_F(EngineTest, TextureShapesGoToTheTextureDrawerWithTexturingOn) {
  vy_Image image;
  // A 64 x 64 RGBA image of solid blue, so an upload takes 64 x 64 x 4 = 16384 bytes of texture
  // memory.
  image.newImage(64, 64, true);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) image.setRGBA(x, y, 0, 0, 255, 255);
  }
  vy_RectTexture rect;
  rect.setImage(&image);
  rect.setTextureMode(1);  // replace: the texel colour alone
  rect.setTextureSize(2.0, 2.0);
  vy_Model picture(&rect);
  // The block's front face is at z = 0.5, so at z = 1 the picture is nearer to the camera.
  picture.glPosition(0.0, 0.0, 1.0);  // in front of the block
  EXPECT_EQ(picture.getDrawMode(), VY_DRAW_TEXTURE);

  // Last in the list: texturing stays on after the frame.
  scene.addModel(&picture);
  window.render();
  EXPECT_TRUE(vy_PixelNear(window.center(), Pixel{0, 0, 255}));
  EXPECT_TRUE(vy_PixelNear(window.at(20, 20), Pixel{255, 255, 255}));  // block around it
  window.make_current();
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_EQ(window.getTextureMemory(), 64 * 64 * 4);

  // A face set after it turns texturing off again.
  scene.removeModel(&block);
  scene.addModel(&block);
  window.render();
  EXPECT_TRUE(vy_PixelNear(window.center(), Pixel{0, 0, 255}));
  window.make_current();
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));

  const int counter = vy_GraphicsEngine::getEngineCounter();
  // Clearing the cache empties texture memory and advances the engine counter by exactly one; the
  // next render uploads the image again.
  window.clearTextureCache();
  EXPECT_EQ(window.getTextureMemory(), 0);
  EXPECT_EQ(vy_GraphicsEngine::getEngineCounter(), counter + 1);
  window.render();  // made anew
  EXPECT_EQ(window.getTextureMemory(), 64 * 64 * 4);
  EXPECT_TRUE(vy_PixelNear(window.center(), Pixel{0, 0, 255}));
  // The cache is cleared before the test ends.
  window.clearTextureCache();
}

TEST_F(EngineTest, SetUpTurnsTheTextureDrawersBindCacheOn) {
  EXPECT_TRUE(window.getTextureBindCache());
  window.setTextureBindCache(false);
  EXPECT_FALSE(window.getTextureBindCache());
}

// The name records of a selection-mode pass over the whole view:
// (model index, element name) per hit.
std::vector<std::pair<GLuint, GLuint>> selectAll(vy_EngineTestWindow &window) {
  window.make_current();
  // A hit record is a name count, the minimum and maximum depth, then that many names; 2560 words
  // leave room for many records.
  std::vector<GLuint> buffer(2560, 0);
  glSelectBuffer(static_cast<GLsizei>(buffer.size()), buffer.data());
  glRenderMode(GL_SELECT);
  glInitNames();
  // One name is pushed so the name stack is not empty when the engine draws.
  glPushName(0);
  window.getEngine().drawScene(true);
  const GLint hits = glRenderMode(GL_RENDER);
  std::vector<std::pair<GLuint, GLuint>> names;
  std::size_t i = 0;
  for (GLint h = 0; h < hits; ++h) {
    const GLuint count = buffer[i];
    // Only records with exactly two names are kept, the first read as the model index and the
    // second as the element name.
    if (count == 2) names.emplace_back(buffer[i + 3], buffer[i + 4]);
    // Skip the three header words and the names to reach the next record.
    i += 3 + count;
  }
  return names;
}

TEST_F(EngineTest, PickPassNamesPickableModelsAndTheirElements) {
  vy_Block hiddenShape(1.0, 1.0, 1.0);
  vy_Model notPickable(&hiddenShape);
  notPickable.glPosition(0.0, 0.0, 2.0);
  scene.clearModels();
  // Drawn first but left out of picking; the block is expected to get index 0.
  scene.addModel(&notPickable);  // drawn first, but takes no pick index
  scene.addModel(&block);
  block.setPickMode(true);
  block.setDrawMode(VY_DRAW_FACE | VY_DRAW_LINE | VY_DRAW_POINT);
  window.render();

  const auto names = selectAll(window);
  ASSERT_FALSE(names.empty());
  bool face0 = false;
  int edges = 0;
  int vertices = 0;
  for (const auto &n : names) {
    EXPECT_EQ(n.first, 0u);  // the block is the first pickable model
    if (n.second == 0) face0 = true;
    // Element names are grouped by their remainder mod 3: 0 for faces, 1 for edges, 2 for
    // vertices, so a block should give 12 edges and 8 vertices.
    if (n.second % 3 == 1) ++edges;
    if (n.second % 3 == 2) ++vertices;
  }
  EXPECT_TRUE(face0);  // the +Z face, facing the camera; the others are culled
  EXPECT_EQ(edges, 12);
  EXPECT_EQ(vertices, 8);
}

TEST_F(EngineTest, PickPassSkipsModelsWithPickModeOff) {
  window.render();
  // The block never had pick mode turned on, so the pass must produce no two-name records.
  EXPECT_TRUE(selectAll(window).empty());
}

// --- coordinate conversions

class ConversionTest : public EngineTest {};

TEST_F(ConversionTest, WorldToScreenPutsTheLookedAtPointInTheMiddle) {
  window.render();
  window.make_current();
  vy_Vector screen;
  ASSERT_TRUE(window.getEngine().worldToScreen(vy_Vector(0.0, 0.0, 0.0), &screen));
  // On the 64-pixel window the looked-at point maps to x = 32 and y = 31, with depth strictly
  // between 0 and 1.
  EXPECT_NEAR(screen.x, 32.0, 1e-9);
  EXPECT_NEAR(screen.y, 31.0, 1e-9);
  EXPECT_GT(screen.z, 0.0);
  EXPECT_LT(screen.z, 1.0);
}

TEST_F(ConversionTest, WorldToScreenGrowsDownwardsInY) {
  window.render();
  window.make_current();
  vy_Vector up;
  vy_Vector down;
  ASSERT_TRUE(window.getEngine().worldToScreen(vy_Vector(0.0, 1.0, 0.0), &up));
  ASSERT_TRUE(window.getEngine().worldToScreen(vy_Vector(0.0, -1.0, 0.0), &down));
  // A point above the origin gets a smaller screen y than one below it, so screen rows count down
  // from the top.
  EXPECT_LT(up.y, down.y);
}

TEST_F(ConversionTest, ScreenToWorldInvertsWorldToScreen) {
  camera.glPosition(3.0, 4.0, 20.0);
  camera.glFocus(0.5, -1.0, 0.0);
  window.render();
  const vy_Vector points[] = {{1.0, 2.0, -3.0}, {-2.0, 0.5, 4.0}, {0.0, 0.0, 0.0}};
  for (const vy_Vector &p : points) {
    vy_Vector screen;
    ASSERT_TRUE(window.worldToScreen(p, &screen));
    vy_Vector back;
    // screenToWorld takes a distance from the camera, so each point's own distance is passed to
    // land back on it.
    const double distance = (p - camera.getGlobalPosition()).length();
    ASSERT_TRUE(window.screenToWorld(screen.x, screen.y, distance, &back));
    EXPECT_NEAR(back.x, p.x, 1e-6);
    EXPECT_NEAR(back.y, p.y, 1e-6);
    EXPECT_NEAR(back.z, p.z, 1e-6);
  }
}

TEST_F(ConversionTest, ScreenToPlaneMeetsThePlaneUnderTheScreenPoint) {
  camera.glPosition(3.0, 4.0, 20.0);
  camera.glFocus(0.0, 0.0, 0.0);
  window.render();
  window.make_current();
  vy_GraphicsEngine &engine = window.getEngine();
  vy_Plane ground;
  // The plane y = -2 with an upward normal; p lies on it, so the ray through p's screen point must
  // meet the plane at p.
  ASSERT_TRUE(ground.setFromNormal(vy_Vector(0.0, -2.0, 0.0), vy_Vector(0.0, 1.0, 0.0)));
  const vy_Vector p(1.5, -2.0, -3.0);
  vy_Vector screen;
  ASSERT_TRUE(engine.worldToScreen(p, &screen));
  vy_Vector hit;
  ASSERT_TRUE(engine.screenToPlane(screen.x, screen.y, &ground, &hit));
  EXPECT_NEAR(hit.x, p.x, 1e-6);
  EXPECT_NEAR(hit.y, p.y, 1e-6);
  EXPECT_NEAR(hit.z, p.z, 1e-6);
}

TEST_F(ConversionTest, WindowForwardsToItsEngine) {
  window.render();
  vy_Plane plane;
  vy_Vector viaWindow;
  vy_Vector viaEngine;
  ASSERT_TRUE(window.screenToPlane(20.0, 40.0, &plane, &viaWindow));
  window.make_current();
  ASSERT_TRUE(window.getEngine().screenToPlane(20.0, 40.0, &plane, &viaEngine));
  // The window's screenToPlane and the engine's must give the same point, and the window's mode
  // setters and memory reading must match the engine's.
  EXPECT_EQ(viaWindow, viaEngine);
  window.setArrayMode(false);
  EXPECT_FALSE(window.getEngine().getArrayMode());
  EXPECT_FALSE(window.getArrayMode());
  window.setTextureBindCache(false);
  EXPECT_FALSE(window.getEngine().getTextureBindCache());
  EXPECT_EQ(window.getTextureMemory(), window.getEngine().getTextureMemory());
}

TEST(ConversionWithoutContextTest, WindowNeverShownAnswersFalse) {
  vy_Window window(0, 0, 32, 32, "");
  window.end();
  vy_Plane plane;
  vy_Vector out;
  // A window that was never shown has no context, so every conversion returns false.
  EXPECT_FALSE(window.worldToScreen(vy_Vector(0.0, 0.0, -5.0), &out));
  EXPECT_FALSE(window.screenToWorld(1.0, 1.0, 1.0, &out));
  EXPECT_FALSE(window.screenToPlane(1.0, 1.0, &plane, &out));
}

TEST_F(ConversionTest, ScreenToPlaneFailsForARayAlongThePlane) {
  window.render();
  window.make_current();
  vy_Plane sideways;  // contains the viewing ray through the middle
  // The plane x = 0 contains the camera at (0, 0, 10) and the origin, so the ray through the
  // centre runs inside it and never crosses it.
  ASSERT_TRUE(sideways.setFromNormal(vy_Vector(0.0, 0.0, 0.0), vy_Vector(1.0, 0.0, 0.0)));
  vy_Vector hit(7.0, 7.0, 7.0);
  vy_Vector centre;
  ASSERT_TRUE(window.getEngine().worldToScreen(vy_Vector(0.0, 0.0, 0.0), &centre));
  EXPECT_FALSE(window.getEngine().screenToPlane(centre.x, centre.y, &sideways, &hit));
}

TEST_F(ConversionTest, ConversionsNeedALink) {
  window.setScene(nullptr);
  window.render();
  window.make_current();
  vy_Plane plane;
  vy_Vector out;
  // Without a scene, screen-to-world and screen-to-plane both fail, while world-to-screen still
  // works.
  EXPECT_FALSE(window.getEngine().screenToWorld(10.0, 10.0, 5.0, &out));
  EXPECT_FALSE(window.getEngine().screenToPlane(10.0, 10.0, &plane, &out));
  // Without a link the default perspective still maps world points.
  EXPECT_TRUE(window.getEngine().worldToScreen(vy_Vector(0.0, 0.0, -10.0), &out));
}

TEST_F(ConversionTest, WorldToScreenFailsForAPointInTheEyePlane) {
  window.render();
  window.make_current();
  vy_Vector out;
  // w of the clip coordinates is the distance in front of the eye: 0 here.
  EXPECT_FALSE(window.getEngine().worldToScreen(vy_Vector(5.0, 0.0, 10.0), &out));
}

// --- engine counter and modes

TEST(EngineSetupTest, EachSetUpTakesTheNextEngineId) {
  vy_GraphicsEngine a;
  vy_GraphicsEngine b;
  // Before initWindowSize the first engine's id reads 0.
  EXPECT_EQ(a.getEngineID(), 0);
  a.initWindowSize(10, 10);
  b.initWindowSize(10, 10);
  // Each initWindowSize takes the next value of a shared counter, so b's id is one above a's and
  // the counter then stands one above b's id.
  EXPECT_EQ(b.getEngineID(), a.getEngineID() + 1);
  EXPECT_EQ(vy_GraphicsEngine::getEngineCounter(), b.getEngineID() + 1);
  // Clearing the texture cache also advances the shared counter.
  a.clearTextureCache();
  EXPECT_EQ(vy_GraphicsEngine::getEngineCounter(), b.getEngineID() + 2);
}

TEST(EngineSetupTest, SetUpTurnsArrayModeAndBindCacheOn) {
  vy_GraphicsEngine engine;
  // Array mode and the bind cache are off on a new engine and are turned on by initWindowSize,
  // which also records the size.
  EXPECT_FALSE(engine.getArrayMode());
  EXPECT_FALSE(engine.getTextureBindCache());
  engine.initWindowSize(32, 16);
  EXPECT_TRUE(engine.getArrayMode());
  EXPECT_TRUE(engine.getTextureBindCache());
  EXPECT_EQ(engine.getWidth(), 32);
  EXPECT_EQ(engine.getHeight(), 16);
  EXPECT_EQ(engine.getScene(), nullptr);
  engine.setArrayMode(false);
  EXPECT_FALSE(engine.getArrayMode());
  engine.setTextureBindCache(false);
  EXPECT_FALSE(engine.getTextureBindCache());
}

}  // namespace
