// A bounding sphere moving from a start centre to an end centre; models fill
// one each to test intersection and collision along their recent motion.
#pragma once

#include <toolkit/math/vy_Vector.h>

class vy_SphereBoundary {
 public:
  vy_SphereBoundary() = default;
  virtual ~vy_SphereBoundary() = default;

  // A clearly negative radius is stored as 0.
  void setRadius(double r);
  double getRadius() const { return radius; }
  void setStartPos(const vy_Vector &p) { startPos = p; }
  void setEndPos(const vy_Vector &p) { endPos = p; }
  vy_Vector getStartPos() const { return startPos; }
  vy_Vector getEndPos() const { return endPos; }

  // The start spheres overlap (touching counts).
  bool isIntersecting(const vy_SphereBoundary &other) const;
  // The spheres meet somewhere on the line of their relative motion.
  bool isColliding(const vy_SphereBoundary &other) const;
  // Fraction of the motion at first contact; 0 when the spheres never meet.
  double getCollisionTime(const vy_SphereBoundary &other) const;

 private:
  double radius = 0.0;
  vy_Vector startPos;
  vy_Vector endPos;
};
