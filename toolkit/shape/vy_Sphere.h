// Latitude-longitude sphere of triangles about the origin, poles on y.
// The radius is not stored: it is the y of the top vertex.
#pragma once

#include <toolkit/shape/vy_IndexFaceSet.h>

class vy_Sphere : public vy_IndexFaceSet {
 public:
  // A division below 1 builds nothing (the sphere stays empty).
  vy_Sphere(int divide, double radius);
  ~vy_Sphere() override = default;

  bool setDivide(int divide) { return setSphereDivide(divide); }
  // Refused while the top vertex lies at y = 0 (no finite factor).
  bool setRadius(double radius) { return setSphereRadius(radius); }
  bool setScale(double scale) { return setSphereScale(scale); }
};
