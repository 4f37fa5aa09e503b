// Drawing of half-edge solids and line shapes: faces (triangulated where
// they are concave), edges and vertices land where the engine projects them.
#include <gtest/gtest.h>

#include "vy_EngineTestWindow.h"

#include <toolkit/scene/vy_Light.h>
#include <toolkit/scene/vy_Model.h>
#include <toolkit/scene/vy_Scene.h>
#include <toolkit/shape/vy_Material.h>
#include <toolkit/solid/vy_Curve.h>
#include <toolkit/solid/vy_Line.h>
#include <toolkit/solid/vy_Solid.h>

#include "solid/vy_SolidTestSupport.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using Pixel = vy_EngineTestWindow::Pixel;

const Pixel kBackground{0, 0, 0};
const Pixel kRed{255, 0, 0};
const Pixel kGreen{0, 255, 0};
const Pixel kBlue{0, 0, 255};

// An element's palette index and material mode, and the colour it shows.
struct PaletteCase {
  int index;
  vy_MaterialUse mode;
  Pixel expected;
};

class SolidDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    camera.glPosition(0.0, 0.0, 20.0);
    camera.glFocus(0.0, 0.0, 0.0);
    scene.setCamera(&camera);
    window.setScene(&scene);
  }

  // The pixel under a world point, as the engine projects it.
  Pixel pixelAt(const vy_Vector &world) {
    vy_Vector screen;
    EXPECT_TRUE(window.worldToScreen(world, &screen));
    return window.at(static_cast<int>(std::lround(screen.x)), static_cast<int>(std::lround(screen.y)));
  }

  // How many pixels of the column through a world point, within rows of
  // a few pixels around it, have a colour.
  int thicknessAt(const vy_Vector &world, const Pixel &color) {
    vy_Vector screen;
    EXPECT_TRUE(window.worldToScreen(world, &screen));
    const int x = static_cast<int>(std::lround(screen.x));
    const int y = static_cast<int>(std::lround(screen.y));
    int count = 0;
    for (int row = y - 8; row <= y + 8; ++row) {
      if (row >= 0 && row < window.h() && vy_PixelNear(window.at(x, row), color, 40)) ++count;
    }
    return count;
  }

  vy_EngineTestWindow window{96, 96};
  vy_Model camera;
  vy_Scene scene;
};

// A U-shaped face (front loop towards the camera, back loop away) whose
// notch lies between x = -1 and 1 above y = -1.
const std::vector<vy_Vector> kUShape = {{-3, -3, 0}, {3, -3, 0}, {3, 3, 0}, {1, 3, 0},
                                        {1, -1, 0},  {-1, -1, 0}, {-1, 3, 0}, {-3, 3, 0}};

TEST_F(SolidDrawTest, ConcaveFaceIsFilledOnlyInsideItsOutline) {
  vy_Solid solid;
  ASSERT_NE(vy_test::makeSheet(solid, kUShape), nullptr);
  vy_Model model(&solid);
  model.setMaterial(vy_FlatColor(1.0f, 0.0f, 0.0f));
  scene.addModel(&model);

  vy_Light light(VY_LIGHT_PARALLEL);
  vy_Model lightModel(&light);
  lightModel.glPosition(0.0, 0.0, 10.0);
  lightModel.glFocus(0.0, 0.0, 0.0);
  const struct {
    bool smooth;
    bool lit;
  } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.smooth ? "smooth" : "flat") + (c.lit ? " lit" : " unlit"));
    model.setSmoothMode(c.smooth);
    if (c.lit) scene.addModel(&lightModel);
    window.render();
    for (const vy_Vector &inside : {vy_Vector(-2, 2, 0), vy_Vector(2, 2, 0), vy_Vector(0, -2, 0),
                                    vy_Vector(-2, -2, 0)}) {
      EXPECT_NE(pixelAt(inside), kBackground) << inside.x << ", " << inside.y;
    }
    for (const vy_Vector &notch : {vy_Vector(0, 0, 0), vy_Vector(0, 2, 0), vy_Vector(0.5, 2.5, 0)}) {
      EXPECT_EQ(pixelAt(notch), kBackground) << notch.x << ", " << notch.y;
    }
    EXPECT_EQ(pixelAt(vy_Vector(4, 0, 0)), kBackground);
    if (c.lit) scene.removeModel(&lightModel);
  }
  scene.removeModel(&model);
}

TEST_F(SolidDrawTest, LoopsTakeTheirPaletteMaterials) {
  // A square split along its diagonal y = x into two triangles with their
  // own palette entries; the back loop is culled.
  vy_Solid solid;
  vy_Half *inner = vy_test::makeWirePolygon(solid, {{-3, -3, 0}, {3, -3, 0}, {3, 3, 0}, {-3, 3, 0}});
  ASSERT_NE(inner, nullptr);
  vy_Loop *upperLeft = solid.makeLoop(inner);
  ASSERT_NE(upperLeft, nullptr);
  // The new edge runs from (3, 3) to (-3, -3); the part inner ... (3, 3)
  // gets the new loop.
  ASSERT_NE(solid.separateLoop(inner->getNext(), inner), nullptr);
  vy_Loop *lowerRight = inner->getLoop();
  ASSERT_NE(lowerRight, upperLeft);

  solid.pushPalette(vy_FlatColor(0.0f, 1.0f, 0.0f));
  solid.pushPalette(vy_FlatColor(0.0f, 0.0f, 1.0f));
  solid.setMaterialMode(VY_MATERIAL_PALETTE);
  vy_Model model(&solid);
  model.setMaterial(vy_FlatColor(1.0f, 0.0f, 0.0f));
  model.setMaterialMode(VY_MATERIAL_PALETTE);
  scene.addModel(&model);

  const PaletteCase cases[] = {
      {1, VY_MATERIAL_OWN, kBlue},
      {0, VY_MATERIAL_OWN, kGreen},
      {7, VY_MATERIAL_OWN, kRed},          // outside the palette: the model's
      {1, VY_MATERIAL_PALETTE, kRed},      // no index of its own: the model's
      {1, VY_MATERIAL_NONE, kBackground},  // not drawn
  };
  upperLeft->setMaterialIndex(0);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.index);
    lowerRight->setMaterialIndex(c.index);
    lowerRight->setMaterialMode(c.mode);
    window.render();
    EXPECT_EQ(pixelAt(vy_Vector(1.5, -1.5, 0)), c.expected);
    EXPECT_EQ(pixelAt(vy_Vector(-1.5, 1.5, 0)), kGreen);
  }
  scene.removeModel(&model);
}

class LineShapeDrawTest : public SolidDrawTest {
 protected:
  void SetUp() override {
    SolidDrawTest::SetUp();
    horizontal = line.pushLine(vy_Vector(-4, 2, 0), vy_Vector(4, 2, 0));
    vertical = line.pushLine(vy_Vector(-2, -4, 0), vy_Vector(-2, 0, 0));
    model.setShape(&line);
    model.setMaterial(vy_FlatColor(1.0f, 0.0f, 0.0f));
    model.setLineWidth(1.0);
    scene.addModel(&model);
  }
  void TearDown() override { scene.removeModel(&model); }

  vy_Line line;
  vy_Edge *horizontal = nullptr;
  vy_Edge *vertical = nullptr;
  vy_Model model;
};

TEST_F(LineShapeDrawTest, EdgesLieWhereTheEngineProjectsThem) {
  EXPECT_EQ(model.getDrawMode(), VY_DRAW_LINE);
  window.render();
  for (const vy_Vector &on : {vy_Vector(0, 2, 0), vy_Vector(3, 2, 0), vy_Vector(-2, -2, 0)}) {
    EXPECT_TRUE(vy_PixelNear(pixelAt(on), kRed, 60)) << on.x << ", " << on.y;
  }
  for (const vy_Vector &off : {vy_Vector(0, 0, 0), vy_Vector(0, -2, 0), vy_Vector(2, 3, 0)}) {
    EXPECT_EQ(pixelAt(off), kBackground) << off.x << ", " << off.y;
  }
  // Moving a segment end shows at once: the drawer reads the new position.
  ASSERT_TRUE(line.changeLine(1, 1, vy_Vector(-2, -1, 0)));
  ASSERT_TRUE(line.changeLine(1, 0, vy_Vector(4, -1, 0)));
  window.render();
  EXPECT_EQ(pixelAt(vy_Vector(-2, -2, 0)), kBackground);
  EXPECT_TRUE(vy_PixelNear(pixelAt(vy_Vector(1, -1, 0)), kRed, 60));
}

TEST_F(LineShapeDrawTest, EdgeWidthOrTheModelsWidth) {
  // Rasterised widths may gain a row where a line falls between two rows.
  auto width = [this](double edgeWidth, double modelWidth) {
    horizontal->setLineWidth(edgeWidth);
    model.setLineWidth(modelWidth);
    window.render();
    return thicknessAt(vy_Vector(0, 2, 0), kRed);
  };
  EXPECT_NEAR(width(-1.0, 1.0), 1, 1);
  EXPECT_NEAR(width(5.0, 1.0), 5, 1);
  EXPECT_NEAR(width(5.0, 3.0), 5, 1);  // the edge's own width wins
  EXPECT_NEAR(width(-1.0, 3.0), 3, 1);
  EXPECT_LT(width(-1.0, 3.0), width(5.0, 3.0));
  EXPECT_LT(width(-1.0, 1.0), width(-1.0, 3.0));
}

TEST_F(LineShapeDrawTest, EdgesTakeTheirPaletteColours) {
  line.pushPalette(vy_FlatColor(0.0f, 1.0f, 0.0f));
  line.pushPalette(vy_FlatColor(0.0f, 0.0f, 1.0f));
  line.setMaterialMode(VY_MATERIAL_PALETTE);
  model.setMaterialMode(VY_MATERIAL_PALETTE);
  const vy_Vector onHorizontal(0, 2, 0), onVertical(-2, -2, 0);
  const PaletteCase cases[] = {
      {1, VY_MATERIAL_OWN, kBlue},
      {0, VY_MATERIAL_OWN, kGreen},
      {9, VY_MATERIAL_OWN, kRed},
      {0, VY_MATERIAL_NONE, kBackground},
  };
  vertical->setMaterialIndex(0);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.index);
    horizontal->setMaterialIndex(c.index);
    horizontal->setMaterialMode(c.mode);
    window.render();
    EXPECT_TRUE(vy_PixelNear(pixelAt(onHorizontal), c.expected, 60));
    EXPECT_TRUE(vy_PixelNear(pixelAt(onVertical), kGreen, 60));
  }
  // A shape that brings one material: palette entry 0 for every edge.
  line.setMaterialMode(VY_MATERIAL_OWN);
  window.render();
  EXPECT_TRUE(vy_PixelNear(pixelAt(onHorizontal), kGreen, 60));
  // A shape without material use under a palette model: nothing.
  line.setMaterialMode(VY_MATERIAL_NONE);
  window.render();
  EXPECT_EQ(pixelAt(onHorizontal), kBackground);
  EXPECT_EQ(pixelAt(onVertical), kBackground);
}

// A half circle over the parameter range, for an edge that is not straight.
class HalfCircle : public vy_Curve {
 public:
  vy_Vector getPosition(double t) const override {
    const double a = t * 3.14159265358979;
    return vy_Vector(3.0 * std::cos(a), 3.0 * std::sin(a), 0.0);
  }
  vy_Vector getDerivative(double t) const override {
    const double a = t * 3.14159265358979;
    return vy_Vector(-3.0 * std::sin(a), 3.0 * std::cos(a), 0.0) * 3.14159265358979;
  }
};

TEST_F(LineShapeDrawTest, CurvedEdgeFollowsItsSamples) {
  HalfCircle arc;
  horizontal->setCurve(&arc);
  window.render();  // no divisions yet: the edge draws nothing
  EXPECT_EQ(pixelAt(vy_Vector(0, 2, 0)), kBackground);
  EXPECT_EQ(pixelAt(vy_Vector(0, 3, 0)), kBackground);

  arc.setDivideNumber(64);
  window.render();
  EXPECT_TRUE(vy_PixelNear(pixelAt(vy_Vector(0, 3, 0)), kRed, 60));
  EXPECT_EQ(pixelAt(vy_Vector(0, 2, 0)), kBackground);
  EXPECT_EQ(arc.getPositionCache().size(), 65u);
  horizontal->setCurve(nullptr);
}

TEST_F(SolidDrawTest, VerticesAreDrawnAtTheirSizes) {
  vy_Solid solid;
  vy_Vertex *a = solid.MakeVertex(vy_Vector(-3, 0, 0));
  vy_Vertex *b = solid.MakeVertex(vy_Vector(3, 0, 0));
  ASSERT_NE(solid.MakeEdge1(a, b), nullptr);
  vy_Model model(&solid);
  model.setMaterial(vy_FlatColor(0.0f, 0.0f, 1.0f));
  model.setDrawMode(VY_DRAW_POINT);
  model.setPointSize(3.0);
  b->setPointSize(9.0);
  scene.addModel(&model);
  window.render();
  EXPECT_TRUE(vy_PixelNear(pixelAt(a->getPosition()), kBlue, 60));
  EXPECT_TRUE(vy_PixelNear(pixelAt(b->getPosition()), kBlue, 60));
  EXPECT_EQ(pixelAt(vy_Vector(0, 0, 0)), kBackground);  // the edge is not drawn
  EXPECT_NEAR(thicknessAt(a->getPosition(), kBlue), 3, 1);
  EXPECT_NEAR(thicknessAt(b->getPosition(), kBlue), 9, 1);
  scene.removeModel(&model);
}

}  // namespace
