/*
 * Builds the axis lines from the origin to unit tips and one grid of unit cells in the XZ plane,
 * and shows them through six models. Sizes are applied as model scales, not by rebuilding lines:
 * the grids take scale, and the axes take half the cell count times scale. setGridCount rebuilds
 * the shared grid lines.
 */
#include "vy_AxisGridGuide.h"

#include <toolkit/scene/vy_DisplayLink.h>

namespace {

constexpr double kHalfPi = 1.5707963267948966;
constexpr double kAxisWidth = 4.0;
constexpr double kGridWidth = 1.0;
constexpr double kSmallestScale = 1e-8;

}  // namespace

vy_AxisGridGuide::vy_AxisGridGuide() {
  const vy_Vector tips[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  const vy_Color colors[3] = {vy_Color(1, 0, 0), vy_Color(0, 1, 0), vy_Color(0, 0, 1)};
  for (int i = 0; i < 3; ++i) {
    axisLines[i].pushLine(vy_Vector(0, 0, 0), tips[i]);
    axisModels[i].setLineColor(colors[i]);
    axisModels[i].setShape(&axisLines[i]);
    // All three grid models share one line shape, so setGridCount changes every plane at once.
    gridModels[i].setShape(&gridLines);
  }
  // The grid is built in the XZ plane; turned for the other two.
  gridModels[1].glOrient(0.0, kHalfPi, 0.0);
  gridModels[2].glOrient(0.0, 0.0, kHalfPi);
  for (int i = 0; i < 3; ++i) {
    axisModels[i].setLineWidth(kAxisWidth);
    gridModels[i].setLineWidth(kGridWidth);
  }
  setScale(5.0);
  setGridCount(20);
}

void vy_AxisGridGuide::scaleAxes() {
  // Integer division: 20 cells at scale 5 give 10 * 5 = 50, the grid's edge.
  for (vy_Model &axis : axisModels) axis.setScale((gridCount / 2) * scale);
}

void vy_AxisGridGuide::setScale(double s) {
  // Zero and negative scales are refused too.
  if (s < kSmallestScale) return;
  scale = s;
  scaleAxes();
  for (vy_Model &grid : gridModels) grid.setScale(s);
}

void vy_AxisGridGuide::setGridCount(int n) {
  if (n < 1) return;
  gridCount = n;
  gridLines.clearAll(true);
  const int a = n / 2;
  // With n = 20, a = 10: 21 lines run along Z at x = -10 to 10, and 21 run along X at z = 10 down
  // to -10.
  for (int i = 0; i <= n; ++i) {
    gridLines.pushLine(vy_Vector(i - a, 0, a), vy_Vector(i - a, 0, -a));
    gridLines.pushLine(vy_Vector(-a, 0, a - i), vy_Vector(a, 0, a - i));
  }
  scaleAxes();
}

void vy_AxisGridGuide::addToScene(vy_DisplayLink *link, int parts) {
  if (link == nullptr) return;
  vy_Model *models[6] = {&axisModels[0], &axisModels[1], &axisModels[2],
                         &gridModels[0], &gridModels[1], &gridModels[2]};
  for (int bit = 0; bit < 6; ++bit) {
    // Bit order follows the array, which matches vy_GuidePart; for example, parts = 9 enters the X
    // axis and the XZ grid.
    if ((parts & (1 << bit)) != 0) link->addModel(models[bit]);
  }
}
