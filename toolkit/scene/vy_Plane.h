// An infinite plane: a base point, two in-plane directions u and v and a
// normal. Used to turn a picking ray into a point on the plane.
#pragma once

#include <toolkit/math/vy_Vector.h>
#include <toolkit/shape/vy_BaseObject.h>

class vy_Plane : public vy_BaseObject {
 public:
  vy_Plane();
  virtual ~vy_Plane() = default;

  // Setters return false and change nothing for degenerate input.
  bool setFromNormal(const vy_Vector &base, const vy_Vector &normal);
  bool setFromPoints(const vy_Vector &p0, const vy_Vector &p1, const vy_Vector &p2);
  bool setFromAxes(const vy_Vector &base, const vy_Vector &u, const vy_Vector &v);

  vy_Vector getBase() const { return base_; }
  vy_Vector getUAxis() const { return u_; }
  vy_Vector getVAxis() const { return v_; }
  vy_Vector getNormal() const { return normal_; }

  double distanceTo(const vy_Vector &point) const;
  double distanceFromOrigin() const;
  vy_Vector pointAt(double a, double b) const;

  bool isParallelTo(const vy_Vector &direction) const;
  bool isPerpendicularTo(const vy_Vector &direction) const;
  bool isParallelTo(const vy_Plane &other) const;
  bool isPerpendicularTo(const vy_Plane &other) const;

  // Crossing of the line through p1 and p2 (t = 0 at p1, 1 at p2, not
  // limited to that range); false when the line runs parallel to the plane.
  bool intersectParam(const vy_Vector &p1, const vy_Vector &p2, double &t) const;
  bool intersectPoint(const vy_Vector &p1, const vy_Vector &p2, vy_Vector &point) const;
  bool intersectAll(const vy_Vector &p1, const vy_Vector &p2, vy_Vector &point, double &t,
                    double &a, double &b) const;
  bool intersectCoords(const vy_Vector &p1, const vy_Vector &p2, double &a, double &b) const;

 private:
  void store(const vy_Vector &base, const vy_Vector &u, const vy_Vector &v,
             const vy_Vector &normal);
  double cachedDistance() const;
  double normalLength() const;

  vy_Vector base_;
  vy_Vector u_;
  vy_Vector v_;
  vy_Vector normal_;
  // base·normal, computed on first need after each change.
  mutable double distance_ = 0.0;
  mutable bool distanceValid_ = false;
};
