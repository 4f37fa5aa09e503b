// The face drawer: culling per draw mode, material choice, per-face palette
// materials, smooth and flat shading, and the vertex-array path.
#include <gtest/gtest.h>

#include "vy_EngineTestWindow.h"

#include <toolkit/render/vy_FaceDraw.h>
#include <toolkit/scene/vy_Light.h>
#include <toolkit/scene/vy_Model.h>
#include <toolkit/scene/vy_Scene.h>
#include <toolkit/shape/vy_IndexFaceSet.h>
#include <toolkit/shape/vy_Material.h>
#include <toolkit/shape/vy_Sphere.h>

#include <vector>

namespace {

using Pixel = vy_EngineTestWindow::Pixel;

// Expected RGB values read back from the window; kBackground is what the window shows where
// nothing lit is drawn.
const Pixel kBackground{0, 0, 0};
const Pixel kRed{255, 0, 0};
const Pixel kGreen{0, 255, 0};
const Pixel kBlue{0, 0, 255};

// One quad of 4 x 4 in the z = 0 plane; counter-clockwise seen from +Z when
// facing the camera, clockwise otherwise.
void makeQuad(vy_IndexFaceSet &faces, bool facingCamera) {
  // The camera sits at z = 10, so the 0,1,2,3 winding is counter-clockwise as seen by the camera
  // and the reversed winding is clockwise.
  const vy_Vector corners[] = {{-2, -2, 0}, {2, -2, 0}, {2, 2, 0}, {-2, 2, 0}};
  const int front[] = {0, 1, 2, 3};
  const int back[] = {0, 3, 2, 1};
  // Builds one face of four indices over four positions and replaces whatever the set held before.
  faces.makeIFSet(1, 4, facingCamera ? front : back, 4, corners, 0);
}

// Four quads of 2 x 2 side by side along X, at x = -3, -1, 1, 3.
void makeStrip(vy_IndexFaceSet &faces) {
  std::vector<vy_Vector> corners;
  std::vector<int> indices;
  for (int q = 0; q < 4; ++q) {
    // With x0 = -4, -2, 0 and 2 the quad centres fall at -3, -1, 1 and 3.
    const double x0 = -4.0 + 2.0 * q;
    // base offsets each quad's indices into the shared corner list, so the 16 indices address 16
    // unshared corners.
    const int base = static_cast<int>(corners.size());
    corners.insert(corners.end(), {{x0, -1, 0}, {x0 + 2, -1, 0}, {x0 + 2, 1, 0}, {x0, 1, 0}});
    for (int c = 0; c < 4; ++c) indices.push_back(base + c);
  }
  faces.makeIFSet(4, 4, indices.data(), static_cast<int>(corners.size()), corners.data(), 0);
}

class FaceDrawTest : public ::testing::Test {
 protected:
  // Camera at z = 10 looking at the origin. The model gets the ambient-only red, so an unlit draw
  // of it shows pure red.
  void SetUp() override {
    camera.glPosition(0.0, 0.0, 10.0);
    camera.glFocus(0.0, 0.0, 0.0);
    scene.setCamera(&camera);
    model.setMaterial(vy_FlatColor(1.0f, 0.0f, 0.0f));
    scene.addModel(&model);
    window.setScene(&scene);
  }

  // The light's material is white diffuse only, and the light is aimed from the origin towards
  // (-1,-0.5,-1), so it adds no ambient of its own.
  void addLight() {
    vy_Material m;
    m.setAmbient(0.0f, 0.0f, 0.0f);
    m.setDiffuse(1.0f, 1.0f, 1.0f);
    m.setSpecular(0.0f, 0.0f, 0.0f);
    lightModel.setMaterial(m);
    lightModel.glPosition(0.0, 0.0, 0.0);
    lightModel.glFocus(-1.0, -0.5, -1.0);
    scene.addModel(&lightModel);
  }

  // Pixel column of the centre of quad q of the strip (x = -3 + 2q at 10 units).
  int stripColumn(int q) const {
    // Maps world x at distance 10 onto the 64-pixel width with a half view of 10·tan 20°. For q =
    // 1, x = -1 and 32 - 8.79 = 23.2, which truncates to column 23. For q = 0 the column is 5.
    const double halfView = 10.0 * 0.36397023426620234;  // tan(20 degrees)
    const double x = -3.0 + 2.0 * q;
    return static_cast<int>(32.0 + x / halfView * 32.0);
  }

  vy_EngineTestWindow window;
  vy_Model camera;
  vy_Scene scene;
  vy_IndexFaceSet faces;
  // faces and light are declared before the models built from their addresses, so each model is
  // constructed after the shape it points at.
  vy_Model model{&faces};
  vy_Light light{VY_LIGHT_PARALLEL};
  vy_Model lightModel{&light};
};

// Plain FACE shows only front faces. BACK flips culling so only the clockwise quad shows. BOTH
// shows either winding, even together with BACK.
TEST_F(FaceDrawTest, CullingFollowsTheDrawMode) {
  const struct {
    bool facingCamera;
    int drawMode;
    bool visible;
  } cases[] = {
      {true, VY_DRAW_FACE, true},
      {false, VY_DRAW_FACE, false},
      {true, VY_DRAW_FACE | VY_DRAW_BACK, false},
      {false, VY_DRAW_FACE | VY_DRAW_BACK, true},
      {true, VY_DRAW_FACE | VY_DRAW_BOTH, true},
      {false, VY_DRAW_FACE | VY_DRAW_BOTH, true},
      {false, VY_DRAW_FACE | VY_DRAW_BACK | VY_DRAW_BOTH, true},
  };
  for (const auto &c : cases) {
    // Each case rebuilds the quad and renders a new frame, so no case sees an earlier case's
    // geometry.
    makeQuad(faces, c.facingCamera);
    model.setDrawMode(c.drawMode);
    window.render();
    EXPECT_TRUE(vy_PixelNear(window.center(), c.visible ? kRed : kBackground))
        << "facing " << c.facingCamera << " mode " << c.drawMode;
  }
}

TEST_F(FaceDrawTest, BothSidesDisablesCulling) {
  makeQuad(faces, true);
  model.setDrawMode(VY_DRAW_FACE | VY_DRAW_BOTH);
  window.render();
  // GL queries read the current context, so the window's context is made current before the state
  // left by the drawer is inspected.
  window.make_current();
  EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
  GLint modes[2] = {0, 0};
  glGetIntegerv(GL_POLYGON_MODE, modes);
  EXPECT_EQ(modes[0], GL_FILL);
  EXPECT_EQ(modes[1], GL_FILL);
}

// The model's own red wins whenever the model mode is OWN. PALETTE shows the shape's blue only
// when the shape also uses OWN, and otherwise the centre is black, as it is under model mode NONE.
TEST_F(FaceDrawTest, MaterialChoiceFromModelModeAndShapeUse) {
  makeQuad(faces, true);
  faces.pushPalette(vy_FlatColor(0.0f, 0.0f, 1.0f));
  faces.setMaterialMode(VY_MATERIAL_OWN);  // the shape brings palette entry 0
  const struct {
    vy_MaterialUse modelMode;
    vy_MaterialUse shapeUse;
    Pixel expected;
  } cases[] = {
      {VY_MATERIAL_OWN, VY_MATERIAL_OWN, kRed},
      {VY_MATERIAL_OWN, VY_MATERIAL_NONE, kRed},
      {VY_MATERIAL_PALETTE, VY_MATERIAL_OWN, kBlue},
      {VY_MATERIAL_PALETTE, VY_MATERIAL_NONE, kBackground},
      {VY_MATERIAL_NONE, VY_MATERIAL_OWN, kBackground},
  };
  for (const auto &c : cases) {
    model.setMaterialMode(c.modelMode);
    faces.setMaterialMode(c.shapeUse);
    window.render();
    EXPECT_TRUE(vy_PixelNear(window.center(), c.expected))
        << "model " << c.modelMode << " shape " << c.shapeUse;
  }
}

TEST_F(FaceDrawTest, PerFacePaletteMaterialsFallBackToTheModelOutsideThePalette) {
  makeStrip(faces);
  faces.pushPalette(vy_FlatColor(0.0f, 0.0f, 1.0f));
  faces.pushPalette(vy_FlatColor(0.0f, 1.0f, 0.0f));
  // 0 and 1 index the two palette entries. 5 is past the end and -1 is negative, so those faces
  // must take the model's red.
  const int ids[] = {0, 1, 5, -1};
  // setElemMaterialID must accept out-of-range IDs too; ASSERT stops the test if it refuses any of
  // them.
  for (int f = 0; f < 4; ++f) ASSERT_TRUE(faces.setElemMaterialID(f, ids[f]));
  model.setMaterialMode(VY_MATERIAL_PALETTE);
  window.render();
  const Pixel expected[] = {kBlue, kGreen, kRed, kRed};
  for (int q = 0; q < 4; ++q) {
    EXPECT_TRUE(vy_PixelNear(window.at(stripColumn(q), 32), expected[q])) << "face " << q;
  }
}

// A palette exists but no face has an ID, so palette mode still gives every quad the model's red.
TEST_F(FaceDrawTest, PerFaceFormWithoutFaceMaterialsUsesTheModelMaterial) {
  makeStrip(faces);
  faces.pushPalette(vy_FlatColor(0.0f, 0.0f, 1.0f));
  model.setMaterialMode(VY_MATERIAL_PALETTE);
  window.render();
  for (int q = 0; q < 4; ++q) {
    EXPECT_TRUE(vy_PixelNear(window.at(stripColumn(q), 32), kRed)) << "face " << q;
  }
}

// The palette material has only a blue diffuse term, so blue above 100 with red and green at
// exactly 0 can only come from lighting the per-face material.
TEST_F(FaceDrawTest, PerFaceMaterialsAreLitWhenTheSceneHasLights) {
  makeStrip(faces);
  vy_Material lit;
  lit.setAmbient(0.0f, 0.0f, 0.0f);
  lit.setDiffuse(0.0f, 0.0f, 1.0f);
  lit.setSpecular(0.0f, 0.0f, 0.0f);
  faces.pushPalette(lit);
  for (int f = 0; f < 4; ++f) faces.setElemMaterialID(f, 0);
  model.setMaterialMode(VY_MATERIAL_PALETTE);
  addLight();
  window.render();
  const Pixel p = window.at(stripColumn(1), 32);
  EXPECT_EQ(p[0], 0);
  EXPECT_EQ(p[1], 0);
  EXPECT_GT(p[2], 100);
}

// makeIFSet is never called here, so both shading paths must draw nothing from an empty face set.
TEST_F(FaceDrawTest, UndefinedFaceSetDrawsNothing) {
  model.setDrawMode(VY_DRAW_FACE);
  for (bool smooth : {false, true}) {
    model.setSmoothMode(smooth);
    window.render();
    EXPECT_TRUE(vy_PixelNear(window.center(), kBackground));
  }
}

// With zero ambient, the green can only come from diffuse light.
TEST_F(FaceDrawTest, LitModelUsesItsMaterialsDiffuseColour) {
  makeQuad(faces, true);
  vy_Material m;
  m.setAmbient(0.0f, 0.0f, 0.0f);
  m.setDiffuse(0.0f, 1.0f, 0.0f);
  m.setSpecular(0.0f, 0.0f, 0.0f);
  model.setMaterial(m);
  addLight();
  // Overrides the direction set in addLight so the light falls along -Z, straight onto the quad
  // facing the camera.
  lightModel.glFocus(0.0, 0.0, -1.0);
  window.render();
  EXPECT_TRUE(vy_PixelNear(window.center(), kGreen));
}

class ShadingTest : public FaceDrawTest {
 protected:
  void SetUp() override {
    FaceDrawTest::SetUp();
    // Swaps the model's shape to the sphere and gives it a grey material with some ambient, so
    // unlit parts still show.
    model.setShape(&sphere);
    vy_Material m;
    m.setAmbient(0.1f, 0.1f, 0.1f);
    m.setDiffuse(0.9f, 0.9f, 0.9f);
    m.setSpecular(0.0f, 0.0f, 0.0f);
    model.setMaterial(m);
    addLight();
  }

  // The smooth and array settings are applied before each frame, and the pixels come back by
  // value, so earlier images survive later renders.
  std::vector<std::uint8_t> renderSphere(bool smooth, bool arrays) {
    model.setSmoothMode(smooth);
    window.getEngine().setArrayMode(arrays);
    window.render();
    return window.image();
  }

  vy_Sphere sphere{4, 3.0};
};

TEST_F(ShadingTest, SmoothAndFlatShadingDiffer) {
  const auto smooth = renderSphere(true, true);
  const auto flat = renderSphere(false, true);
  // More than 100 bytes must differ by over 4 for the two shading modes to count as different.
  EXPECT_GT(vy_ImageDifference(smooth, flat, 4), 100);
}

TEST_F(ShadingTest, VertexArraysAndImmediateModeGiveTheSameImage) {
  const auto arrays = renderSphere(true, true);
  const auto immediate = renderSphere(true, false);
  // Smooth shading may differ by at most 1 per byte between the two paths.
  EXPECT_EQ(vy_ImageDifference(arrays, immediate, 1), 0);
  // The sphere is really there, lit and shaded.
  EXPECT_GT(vy_ImageDifference(arrays, std::vector<std::uint8_t>(arrays.size(), 0), 8), 1000);
}

TEST_F(ShadingTest, FlatShadingDoesNotDependOnArrayMode) {
  const auto arrays = renderSphere(false, true);
  const auto immediate = renderSphere(false, false);
  // Flat shading must match byte for byte across the two paths.
  EXPECT_EQ(vy_ImageDifference(arrays, immediate), 0);
}

TEST_F(ShadingTest, MovedVerticesAreShadedWithUpdatedNormals) {
  const auto before = renderSphere(true, true);
  for (int v = 0; v < sphere.getPosSize(); ++v) {
    vy_Vector p = sphere.getPosVec(v);
    // Only z is scaled, so every vertex moves and the surface normals change with it.
    p.z *= 0.2;  // flatten towards the view
    sphere.moveVPosition(v, p);
  }
  const auto after = renderSphere(true, true);
  EXPECT_GT(vy_ImageDifference(before, after, 8), 100);
  const auto immediate = renderSphere(true, false);
  // After the move, the array image must still match immediate mode, so both paths shade the moved
  // positions the same way.
  EXPECT_EQ(vy_ImageDifference(after, immediate, 1), 0);
}

// A freshly built vy_FaceDraw reports array mode off until setArrayMode(true) is called.
TEST(FaceDrawKindTest, ArrayModeIsOffUntilSet) {
  vy_FaceDraw draw;
  EXPECT_FALSE(draw.getArrayMode());
  draw.setArrayMode(true);
  EXPECT_TRUE(draw.getArrayMode());
}

}  // namespace
