// The line drawer on face sets: unlit edges in the chosen colour, through
// vertex arrays or immediate mode.
#include <gtest/gtest.h>

#include "vy_EngineTestWindow.h"

#include <toolkit/scene/vy_Light.h>
#include <toolkit/scene/vy_Model.h>
#include <toolkit/scene/vy_Scene.h>
#include <toolkit/shape/vy_IndexFaceSet.h>
#include <toolkit/shape/vy_Material.h>
#include <toolkit/shape/vy_Sphere.h>

#include <vector>

namespace {

using Pixel = vy_EngineTestWindow::Pixel;

// The scene sets no background colour, so undrawn pixels are expected to be black.
const Pixel kBackground{0, 0, 0};

// Number of pixels close to a colour.
int countPixels(const std::vector<std::uint8_t> &image, const Pixel &color, int tolerance) {
  int count = 0;
  // Steps one RGB pixel, 3 bytes, at a time; the i + 2 bound keeps a trailing partial pixel from
  // being read.
  for (std::size_t i = 0; i + 2 < image.size(); i += 3) {
    const Pixel p{image[i], image[i + 1], image[i + 2]};
    if (vy_PixelNear(p, color, tolerance)) ++count;
  }
  return count;
}

class LineDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    camera.glPosition(0.0, 0.0, 10.0);
    camera.glFocus(0.0, 0.0, 0.0);
    scene.setCamera(&camera);
    // A 4 x 4 quad split into two triangles: five edges, one diagonal.
    const vy_Vector corners[] = {{-2, -2, 0}, {2, -2, 0}, {2, 2, 0}, {-2, 2, 0}};
    const int indices[] = {0, 1, 2, 0, 2, 3};
    // Two faces of three indices over four corners; the shared edge 0 to 2 is the diagonal.
    faces.makeIFSet(2, 3, indices, 4, corners, 0);
    model.setMaterial(vy_FlatColor(1.0f, 0.0f, 0.0f));
    model.setDrawMode(VY_DRAW_LINE);
    model.setLineWidth(3.0);
    scene.addModel(&model);
    window.setScene(&scene);
  }

  int redPixels() { return countPixels(window.image(), Pixel{255, 0, 0}, 40); }

  vy_EngineTestWindow window;
  vy_Model camera;
  vy_Scene scene;
  vy_IndexFaceSet faces;
  vy_Model model{&faces};
};

TEST_F(LineDrawTest, DrawsTheEdgesNotTheFaces) {
  window.render();
  EXPECT_GT(redPixels(), 50);
  // The diagonal from (-2, -2) to (2, 2) passes through the middle pixel; pixel (26, 32) lies left
  // of it, inside a triangle and away from all edges.
  EXPECT_TRUE(vy_PixelNear(window.at(32, 32), Pixel{255, 0, 0}, 60));  // on the diagonal
  EXPECT_TRUE(vy_PixelNear(window.at(26, 32), kBackground));           // inside a triangle
}

TEST_F(LineDrawTest, LineColourOfTheModelWinsOverItsMaterial) {
  model.setLineColor(0.0f, 0.0f, 1.0f);
  window.render();
  EXPECT_EQ(redPixels(), 0);
  EXPECT_GT(countPixels(window.image(), Pixel{0, 0, 255}, 40), 50);
}

TEST_F(LineDrawTest, LineColourIsInheritedFromTheParent) {
  vy_Model parent;
  parent.setLineColor(0.0f, 1.0f, 0.0f);
  model.setParent(&parent, false);
  window.render();
  EXPECT_GT(countPixels(window.image(), Pixel{0, 255, 0}, 40), 50);
  // parent is local to this test, so the link is cleared before it goes out of scope.
  model.clearParent(false);
}

TEST_F(LineDrawTest, LinesAreUnlitEvenWithLights) {
  // The light's material is black, so a lit line would come out dark; the red count shows lines
  // ignore lighting.
  vy_Light light(VY_LIGHT_PARALLEL);
  vy_Model lightModel(&light);
  vy_Material dark;
  dark.setAmbient(0.0f, 0.0f, 0.0f);
  dark.setDiffuse(0.0f, 0.0f, 0.0f);
  lightModel.setMaterial(dark);
  scene.addModel(&lightModel);
  window.render();
  EXPECT_GT(redPixels(), 50);
  scene.removeModel(&lightModel);
}

TEST_F(LineDrawTest, ColourChoiceFromModelModeAndShapeUse) {
  faces.pushPalette(vy_FlatColor(0.0f, 0.0f, 1.0f));
  const struct {
    vy_MaterialUse modelMode;
    vy_MaterialUse shapeUse;
    Pixel expected;
    bool drawn;
  } cases[] = {
      {VY_MATERIAL_OWN, VY_MATERIAL_PALETTE, {255, 0, 0}, true},
      {VY_MATERIAL_PALETTE, VY_MATERIAL_OWN, {0, 0, 255}, true},
      // Face-set edges carry no material: the per-element form uses the model's.
      {VY_MATERIAL_PALETTE, VY_MATERIAL_PALETTE, {255, 0, 0}, true},
      {VY_MATERIAL_PALETTE, VY_MATERIAL_NONE, {0, 0, 0}, false},
      {VY_MATERIAL_NONE, VY_MATERIAL_OWN, {0, 0, 0}, false},
  };
  for (const auto &c : cases) {
    model.setMaterialMode(c.modelMode);
    faces.setMaterialMode(c.shapeUse);
    window.render();
    // Exact black pixels; when nothing is drawn, all 64 x 64 pixels must be background.
    const int background = countPixels(window.image(), kBackground, 0);
    if (c.drawn) {
      EXPECT_GT(countPixels(window.image(), c.expected, 40), 50)
          << "model " << c.modelMode << " shape " << c.shapeUse;
    } else {
      EXPECT_EQ(background, 64 * 64) << "model " << c.modelMode << " shape " << c.shapeUse;
    }
  }
}

TEST_F(LineDrawTest, VertexArraysAndImmediateModeGiveTheSameImage) {
  window.getEngine().setArrayMode(true);
  window.render();
  const auto arrays = window.image();
  window.getEngine().setArrayMode(false);
  window.render();
  // Immediate mode must match the vertex-array image within 1 per channel.
  EXPECT_EQ(vy_ImageDifference(arrays, window.image(), 1), 0);
}

TEST_F(LineDrawTest, LinesAfterASmoothFaceSetIgnoreItsNormalArray) {
  // A large smooth sphere leaves its normal array enabled; the line draw of
  // a smaller face set right after must not read normals through it.
  vy_Sphere sphere(16, 1.0);
  vy_Model ball(&sphere);
  ball.setSmoothMode(true);
  // The sphere sits far behind the quad and is drawn first, so the quad's lines come right after
  // the sphere's smooth face draw.
  ball.glPosition(0.0, 0.0, -50.0);
  scene.clearModels();
  scene.addModel(&ball);
  scene.addModel(&model);
  window.getEngine().setArrayMode(true);
  window.render();
  EXPECT_GT(redPixels(), 50);
  scene.clearModels();
}

TEST_F(LineDrawTest, FacesAndLinesTogether) {
  model.setDrawMode(VY_DRAW_FACE | VY_DRAW_LINE);
  model.setLineColor(0.0f, 0.0f, 1.0f);
  window.render();
  // Pixel (26, 32) is inside a triangle, so it shows the red face; the blue line colour only
  // covers the edges.
  EXPECT_TRUE(vy_PixelNear(window.at(26, 32), Pixel{255, 0, 0}));  // face
  EXPECT_GT(countPixels(window.image(), Pixel{0, 0, 255}, 40), 50);  // edges over it
}

}  // namespace
