// Orientation aids for a scene: the three coordinate axes as thick red,
// green and blue lines from the origin, and a square grid of thin lines in
// any of the coordinate planes. The guide owns its line shapes and the
// models that show them; an application enters the models it wants.
#pragma once

#include <toolkit/scene/vy_Model.h>
#include <toolkit/solid/vy_Line.h>

class vy_DisplayLink;

// The models addToScene can enter, as bits.
enum vy_GuidePart : int {
  VY_GUIDE_AXIS_X = 1,
  VY_GUIDE_AXIS_Y = 2,
  VY_GUIDE_AXIS_Z = 4,
  VY_GUIDE_GRID_XZ = 8,
  VY_GUIDE_GRID_XY = 16,
  VY_GUIDE_GRID_YZ = 32,
  VY_GUIDE_AXES = VY_GUIDE_AXIS_X | VY_GUIDE_AXIS_Y | VY_GUIDE_AXIS_Z
};

class vy_AxisGridGuide {
 public:
  // Axes and grids at scale 5 with 20 cells per side: a grid from -50 to
  // 50 with a line every 5 units, and axes reaching its edge.
  vy_AxisGridGuide();
  vy_AxisGridGuide(const vy_AxisGridGuide &) = delete;
  vy_AxisGridGuide &operator=(const vy_AxisGridGuide &) = delete;

  // Size of one grid cell; ignored below 1e-8.
  void setScale(double s);
  // Cells per side; ignored below 1. Rebuilds the grid.
  void setGridCount(int n);
  // Enters the models whose bits are set (vy_GuidePart), X, Y, Z axis, then
  // XZ, XY, YZ grid.
  void addToScene(vy_DisplayLink *link, int parts);

  double getScale() const { return scale; }
  int getGridCount() const { return gridCount; }
  vy_Line &getGridLines() { return gridLines; }
  // 0: XZ (ground), 1: XY, 2: YZ.
  vy_Model &getGridModel(int plane) { return gridModels[plane]; }
  // 0: X, 1: Y, 2: Z.
  vy_Line &getAxisLine(int axis) { return axisLines[axis]; }
  vy_Model &getAxisModel(int axis) { return axisModels[axis]; }

 private:
  // Each axis reaches the grid's edge: half the grid's cells long.
  void scaleAxes();

  // Destroyed in reverse: axis models, axis lines, grid models, grid.
  vy_Line gridLines;
  vy_Model gridModels[3];
  vy_Line axisLines[3];
  vy_Model axisModels[3];
  // The default count from the start: the constructor's first setScale then
  // gives the axes their length instead of a refused zero scale.
  int gridCount = 20;
  double scale = 1.0;
};
