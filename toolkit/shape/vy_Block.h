// Axis-aligned box of six quadrilaterals about the origin. The size is not
// stored: vertex 0 is the corner (x/2, y/2, z/2).
#pragma once

#include <toolkit/shape/vy_IndexFaceSet.h>

class vy_Block : public vy_IndexFaceSet {
 public:
  vy_Block(double x, double y, double z);
  ~vy_Block() override = default;

  // Every adjuster is ignored (false) once the face set holds another
  // layout than the box's 8 vertices and 6 faces.
  bool setSize(double x, double y, double z) { return setBlockSize(x, y, z); }
  bool setSize(double length, vy_AxisId axis) { return setBlockSize(length, axis); }
  bool setScale(double x, double y, double z) { return setBlockScale(x, y, z); }
  bool setScale(double scale, vy_AxisId axis) { return setBlockScale(scale, axis); }
  bool setScale(double scale) { return setBlockScale(scale); }
};
