// The point drawer on face sets and point sets: only live, shown points are
// drawn, in the chosen colours, through vertex arrays where the data allows.
#include <gtest/gtest.h>

#include "vy_EngineTestWindow.h"

#include <toolkit/render/vy_PointDraw.h>
#include <toolkit/scene/vy_Model.h>
#include <toolkit/scene/vy_Scene.h>
#include <toolkit/shape/vy_IndexFaceSet.h>
#include <toolkit/shape/vy_Material.h>
#include <toolkit/shape/vy_Point.h>
#include <toolkit/shape/vy_Sphere.h>

namespace {

using Pixel = vy_EngineTestWindow::Pixel;

// Black is the colour at a point place where nothing is drawn; every drawn point is red unless a
// test sets another colour.
const Pixel kBackground{0, 0, 0};
const Pixel kRed{255, 0, 0};
const Pixel kGreen{0, 255, 0};
const Pixel kBlue{0, 0, 255};

// Points 0 to 3 at x = -3, -1, 1, 3 on the horizontal middle line.
int columnOf(int id) {
  // Worked example for point 0 at x = -3: the view half-width at the camera's distance is 10 *
  // tan(20°) ≈ 3.64, so the column is 32 + (-3 / 3.64) * 32 + 0.5 ≈ 6.1, which truncates to 6;
  // point 3 mirrors it at 58.
  const double halfView = 10.0 * 0.36397023426620234;  // tan(20 degrees)
  return static_cast<int>(32.0 + (-3.0 + 2.0 * id) / halfView * 32.0 + 0.5);
}

class PointDrawTest : public ::testing::Test {
 protected:
  // The camera sits 10 units out on z and looks at the origin, which puts the points on the middle
  // row 32; point size 5 makes each point cover its sampled pixel.
  void SetUp() override {
    camera.glPosition(0.0, 0.0, 10.0);
    camera.glFocus(0.0, 0.0, 0.0);
    scene.setCamera(&camera);
    for (int i = 0; i < 4; ++i) points.pushVertex(vy_Vector(-3.0 + 2.0 * i, 0.0, 0.0));
    model.setMaterial(vy_FlatColor(1.0f, 0.0f, 0.0f));
    model.setPointSize(5.0);
    scene.addModel(&model);
    window.setScene(&scene);
  }

  // The colour at each of the four point places.
  void expectPoints(const Pixel (&expected)[4], const char *what) {
    // A tolerance of 40 lets shading or rounding differences pass while still telling red, green,
    // blue and black apart.
    for (int id = 0; id < 4; ++id) {
      EXPECT_TRUE(vy_PixelNear(window.at(columnOf(id), 32), expected[id], 40))
          << what << ": point " << id;
    }
  }

  // Each expectation is checked in array mode and then in immediate mode, so both draw paths must
  // give the same pixels.
  void renderBothModes(const Pixel (&expected)[4]) {
    for (bool arrays : {true, false}) {
      window.getEngine().setArrayMode(arrays);
      window.render();
      expectPoints(expected, arrays ? "arrays" : "immediate");
    }
  }

  vy_EngineTestWindow window;
  vy_Model camera;
  vy_Scene scene;
  // The point set starts empty and is filled in SetUp; it is declared before `model` because the
  // model is built from its address.
  vy_Point points{nullptr};
  vy_Model model{&points};
};

TEST_F(PointDrawTest, PointSetDrawsEveryLivePoint) {
  EXPECT_EQ(model.getDrawMode(), VY_DRAW_POINT);
  renderBothModes({kRed, kRed, kRed, kRed});
  // Row 20 lies 12 pixels above the middle line, well outside a 5-pixel point, so it must stay
  // background.
  EXPECT_TRUE(vy_PixelNear(window.at(columnOf(0), 20), kBackground));
}

TEST_F(PointDrawTest, RemovedPointLeavesAHoleEvenInArrayMode) {
  ASSERT_TRUE(points.removeVertex(2));
  renderBothModes({kRed, kRed, kBackground, kRed});
}

TEST_F(PointDrawTest, HiddenPointIsNotDrawnEvenInArrayMode) {
  points.setDrawMode(1, false);
  renderBothModes({kRed, kBackground, kRed, kRed});
  points.setDrawMode(1, true);
  renderBothModes({kRed, kRed, kRed, kRed});
}

TEST_F(PointDrawTest, PerPointPaletteColoursFallBackToTheModelColour) {
  points.pushPalette(vy_FlatColor(0.0f, 1.0f, 0.0f));
  points.pushPalette(vy_FlatColor(0.0f, 0.0f, 1.0f));
  points.setColorID(0, 1);
  points.setColorID(1, 0);
  // Colour ID 7 has no palette entry and point 3 has no ID set, so both fall back to the model's
  // red.
  points.setColorID(2, 7);  // outside the palette
  model.setMaterialMode(VY_MATERIAL_PALETTE);
  renderBothModes({kBlue, kGreen, kRed, kRed});
}

TEST_F(PointDrawTest, ModelPointColourWinsOverItsMaterial) {
  model.setPointColor(0.0f, 0.0f, 1.0f);
  renderBothModes({kBlue, kBlue, kBlue, kBlue});
}

// The model's mode and the shape's use decide together: the model's own material ignores the
// palette, and NONE on either side leaves the point places background.
TEST_F(PointDrawTest, ColourChoiceFromModelModeAndShapeUse) {
  points.pushPalette(vy_FlatColor(0.0f, 1.0f, 0.0f));
  const struct {
    vy_MaterialUse modelMode;
    vy_MaterialUse shapeUse;
    Pixel expected;
  } cases[] = {
      {VY_MATERIAL_OWN, VY_MATERIAL_PALETTE, kRed},
      {VY_MATERIAL_PALETTE, VY_MATERIAL_OWN, kGreen},
      {VY_MATERIAL_PALETTE, VY_MATERIAL_NONE, kBackground},
      {VY_MATERIAL_NONE, VY_MATERIAL_PALETTE, kBackground},
  };
  for (const auto &c : cases) {
    model.setMaterialMode(c.modelMode);
    points.setMaterialMode(c.shapeUse);
    renderBothModes({c.expected, c.expected, c.expected, c.expected});
  }
}

TEST_F(PointDrawTest, FaceSetVerticesAreDrawnAsPoints) {
  vy_IndexFaceSet faces;
  const vy_Vector corners[] = {{-3, 0, 0}, {-1, 0, 0}, {1, 0, 0}, {3, 0, 0}};
  // The two triangles share vertices 0 and 2, yet each of the four places should show a single
  // point.
  const int indices[] = {0, 1, 2, 0, 2, 3};
  faces.makeIFSet(2, 3, indices, 4, corners, 0);
  model.setShape(&faces);
  model.setDrawMode(VY_DRAW_POINT);
  renderBothModes({kRed, kRed, kRed, kRed});
}

TEST_F(PointDrawTest, PointsAfterASmoothFaceSetIgnoreItsNormalArray) {
  // Many more points than the sphere has normals: with the sphere's normal
  // array still on, an array draw would read past it.
  vy_Sphere sphere(1, 1.0);
  vy_Model ball(&sphere);
  ball.setSmoothMode(true);
  ball.glPosition(0.0, 0.0, -50.0);
  // The extra points sit at y = -100, off screen, so the sampled pixels stay the same while the
  // array grows far past the sphere's normals.
  for (int i = 0; i < 5000; ++i) points.pushVertex(vy_Vector(0.0, -100.0, 0.0));
  scene.clearModels();
  scene.addModel(&ball);
  scene.addModel(&model);
  renderBothModes({kRed, kRed, kRed, kRed});
  window.getEngine().setArrayMode(true);
  window.render();
  // Clears the fixture's scene so it does not keep pointers to `ball` and `sphere` after they go
  // out of scope.
  scene.clearModels();
}

}  // namespace
