// The axis and grid guide: its segments and scales, the models it enters,
// and the colours its axes show in a real window.
#include <gtest/gtest.h>

#include "vy_AxisGridGuide.h"

#include "../render/vy_EngineTestWindow.h"
#include "support/vy_Near.h"
#include "support/vy_ReportCapture.h"

#include <toolkit/scene/vy_Scene.h>

#include <cmath>
#include <vector>

namespace {

using vy_test::Same;

// The two ends of segment i of a line shape.
std::vector<vy_Vector> segment(const vy_Line &line, int i) {
  return {line.getVertex(2 * i + 1)->getPosition(), line.getVertex(2 * i + 2)->getPosition()};
}

TEST(vy_AxisGridGuide, DefaultsSpanAHundredUnitGridWithAxesToItsEdge) {
  vy_AxisGridGuide guide;
  EXPECT_EQ(guide.getGridCount(), 20);
  EXPECT_DOUBLE_EQ(guide.getScale(), 5.0);
  EXPECT_EQ(guide.getGridLines().getEdgeCount(), 42);
  // Segment 0 runs across z at x = -10; segment 1 across x at z = 10.
  EXPECT_TRUE(Same(segment(guide.getGridLines(), 0)[0], vy_Vector(-10, 0, 10)));
  EXPECT_TRUE(Same(segment(guide.getGridLines(), 0)[1], vy_Vector(-10, 0, -10)));
  EXPECT_TRUE(Same(segment(guide.getGridLines(), 1)[0], vy_Vector(-10, 0, 10)));
  EXPECT_TRUE(Same(segment(guide.getGridLines(), 41)[1], vy_Vector(10, 0, -10)));
  const vy_Vector tips[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(guide.getAxisModel(i).getScale(), 50.0);
    EXPECT_DOUBLE_EQ(guide.getGridModel(i).getScale(), 5.0);
    EXPECT_EQ(guide.getAxisModel(i).getShape(), &guide.getAxisLine(i));
    EXPECT_EQ(guide.getGridModel(i).getShape(), &guide.getGridLines());
    EXPECT_DOUBLE_EQ(guide.getAxisModel(i).getLineWidth(), 4.0);
    EXPECT_DOUBLE_EQ(guide.getGridModel(i).getLineWidth(), 1.0);
    EXPECT_TRUE(Same(segment(guide.getAxisLine(i), 0)[1], tips[i]));
  }
  // The grid is built in XZ; models 1 and 2 turn it into the XY and YZ planes.
  const vy_HVector corner(vy_Vector(3, 0, 4), 1.0);
  const vy_HVector xy = guide.getGridModel(1).getGlobalBaseMatrix() * corner;
  EXPECT_NEAR(xy.z, 0.0, 1e-12);
  EXPECT_NEAR(std::fabs(xy.x) + std::fabs(xy.y), 7.0, 1e-12);
  const vy_HVector yz = guide.getGridModel(2).getGlobalBaseMatrix() * corner;
  EXPECT_NEAR(yz.x, 0.0, 1e-12);
  EXPECT_NEAR(std::fabs(yz.y) + std::fabs(yz.z), 7.0, 1e-12);
}

TEST(vy_AxisGridGuide, AddToSceneEntersTheChosenModelsInOrder) {
  vy_AxisGridGuide guide;
  vy_Scene scene;
  guide.addToScene(&scene, 0);
  EXPECT_TRUE(scene.getModelList().empty());
  guide.addToScene(&scene, VY_GUIDE_AXES | VY_GUIDE_GRID_XZ);
  const std::vector<vy_Model *> expected = {&guide.getAxisModel(0), &guide.getAxisModel(1),
                                            &guide.getAxisModel(2), &guide.getGridModel(0)};
  EXPECT_EQ(scene.getModelList(), expected);
  for (vy_Model *model : expected) scene.removeModel(model);
}

TEST(vy_AxisGridGuide, OddCountGrowsTowardsPlusXAndMinusZ) {
  vy_AxisGridGuide guide;
  guide.setGridCount(5);
  const vy_Line &grid = guide.getGridLines();
  ASSERT_EQ(grid.getEdgeCount(), 12);
  EXPECT_TRUE(Same(segment(grid, 0)[0], vy_Vector(-2, 0, 2)));
  EXPECT_TRUE(Same(segment(grid, 10)[0], vy_Vector(3, 0, 2)));
  EXPECT_TRUE(Same(segment(grid, 10)[1], vy_Vector(3, 0, -2)));
  EXPECT_TRUE(Same(segment(grid, 11)[0], vy_Vector(-2, 0, -3)));
  EXPECT_TRUE(Same(segment(grid, 11)[1], vy_Vector(2, 0, -3)));
  // The vertex numbering starts again after the rebuild.
  EXPECT_EQ(grid.getVertexCount(), 24);
  EXPECT_DOUBLE_EQ(guide.getAxisModel(0).getScale(), 10.0);  // 5 / 2 cells of 5
}

TEST(vy_AxisGridGuide, RefusedCountsAndScalesChangeNothing) {
  vy_AxisGridGuide guide;
  const std::string reported = vy_test::reportedBy([&] {
    guide.setScale(0.0);
    guide.setGridCount(0);
  });
  EXPECT_EQ(reported, "");
  EXPECT_DOUBLE_EQ(guide.getScale(), 5.0);
  EXPECT_EQ(guide.getGridCount(), 20);
  EXPECT_EQ(guide.getGridLines().getEdgeCount(), 42);

  // One cell: the half count is 0, so every segment has no length and the
  // axes refuse the zero scale (keeping 50).
  const std::string zero = vy_test::reportedBy([&] { guide.setGridCount(1); });
  EXPECT_NE(zero.find("Zero Scale Error."), std::string::npos);
  EXPECT_EQ(guide.getGridLines().getEdgeCount(), 4);
  EXPECT_DOUBLE_EQ(guide.getAxisModel(0).getScale(), 50.0);
}

TEST(vy_AxisGridGuide, AxesShowTheirColoursWhereTheyAreProjected) {
  vy_EngineTestWindow window(240, 240);
  vy_Model camera;
  camera.glPosition(90.0, 70.0, 150.0);
  camera.glFocus(0.0, 0.0, 0.0);
  vy_Scene scene;
  scene.setCamera(&camera);
  vy_AxisGridGuide guide;
  guide.addToScene(&scene, VY_GUIDE_AXES | VY_GUIDE_GRID_XZ);
  window.setScene(&scene);
  window.render();

  // Whether a colour shows within a few pixels of a world point: the X and
  // Z axes lie on grid lines, which win some of their middle pixels.
  auto showsNear = [&window](const vy_Vector &world, const vy_EngineTestWindow::Pixel &color) {
    vy_Vector screen;
    EXPECT_TRUE(window.worldToScreen(world, &screen));
    const int cx = static_cast<int>(std::lround(screen.x));
    const int cy = static_cast<int>(std::lround(screen.y));
    for (int y = cy - 2; y <= cy + 2; ++y) {
      for (int x = cx - 2; x <= cx + 2; ++x) {
        if (x < 0 || y < 0 || x >= window.w() || y >= window.h()) continue;
        if (vy_PixelNear(window.at(x, y), color, 40)) return true;
      }
    }
    return false;
  };
  const vy_EngineTestWindow::Pixel red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255}, black{0, 0, 0};
  for (double along : {10.0, 30.0, 45.0}) {
    EXPECT_TRUE(showsNear(vy_Vector(along, 0, 0), red)) << along;
    EXPECT_TRUE(showsNear(vy_Vector(0, along, 0), green)) << along;
    EXPECT_TRUE(showsNear(vy_Vector(0, 0, along), blue)) << along;
    EXPECT_FALSE(showsNear(vy_Vector(-along, 0, 0), red)) << "axes start at the origin";
  }
  EXPECT_FALSE(showsNear(vy_Vector(0, 54, 0), green)) << "the axes end at the grid's edge";
  // The ground grid: its lines show, the middle of a cell does not.
  auto pixelAt = [&window](const vy_Vector &world) {
    vy_Vector screen;
    EXPECT_TRUE(window.worldToScreen(world, &screen));
    return window.at(static_cast<int>(std::lround(screen.x)), static_cast<int>(std::lround(screen.y)));
  };
  EXPECT_FALSE(vy_PixelNear(pixelAt(vy_Vector(-20, 0, 32)), black, 10));
  EXPECT_TRUE(vy_PixelNear(pixelAt(vy_Vector(-22.5, 0, 32.5)), black, 10));
  EXPECT_TRUE(vy_PixelNear(pixelAt(vy_Vector(-60, 0, 0)), black, 10)) << "outside the grid";
  for (vy_Model *model : std::vector<vy_Model *>(scene.getModelList())) scene.removeModel(model);
}

}  // namespace
