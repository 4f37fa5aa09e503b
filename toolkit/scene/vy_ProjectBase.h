// Projection descriptions for a scene's camera: plain parameter holders that
// the graphics engine turns into the OpenGL projection matrix.
#pragma once

#include <toolkit/shape/vy_BaseObject.h>

#include <cstdint>

enum vy_ProjectMode : int32_t {
  VY_PROJECTION_NONE = 0,
  VY_PROJECTION_PERSPECTIVE = 1,
  VY_PROJECTION_FRUSTUM = 2,
  VY_PROJECTION_ORTHO = 3
};

class vy_ProjectBase : public vy_BaseObject {
 public:
  explicit vy_ProjectBase(vy_ProjectMode mode = VY_PROJECTION_NONE);
  virtual ~vy_ProjectBase() = default;
  vy_ProjectBase(const vy_ProjectBase &) = default;
  vy_ProjectBase &operator=(const vy_ProjectBase &) = default;

  vy_ProjectMode getMode() const { return mode_; }

 protected:
  // The object kind follows the mode.
  void setMode(vy_ProjectMode mode);

 private:
  vy_ProjectMode mode_ = VY_PROJECTION_NONE;
};

// Perspective by vertical field of view (radians, in (0, π]) and the two
// clipping distances (> 0). Refused values are reported and not stored.
class vy_Perspective : public vy_ProjectBase {
 public:
  static constexpr double kDefaultFovy = 0.6981317007977318;  // 40 degrees
  static constexpr double kDefaultNear = 1.0;
  static constexpr double kDefaultFar = 6000.0;

  vy_Perspective(double fovy = kDefaultFovy, double nearDistance = kDefaultNear,
                 double farDistance = kDefaultFar);
  vy_Perspective(const vy_Perspective &other);
  vy_Perspective &operator=(const vy_Perspective &other);
  ~vy_Perspective() override = default;

  bool setFovy(double fovy);
  bool setNear(double distance);
  bool setFar(double distance);
  void setAll(double fovy, double nearDistance, double farDistance);
  double getFovy() const { return fovy_; }
  double getNear() const { return near_; }
  double getFar() const { return far_; }

 private:
  double fovy_ = kDefaultFovy;
  double near_ = kDefaultNear;
  double far_ = kDefaultFar;
};

// The six planes shared by vy_Frustum and vy_Ortho. Any finite value is
// stored; NaN and infinities, which would make the whole projection matrix
// NaN, are reported and leave the planes unchanged.
class vy_BoxProjection : public vy_ProjectBase {
 public:
  void setLeft(double v) { setPlane(v, left_, "setLeft"); }
  void setRight(double v) { setPlane(v, right_, "setRight"); }
  void setBottom(double v) { setPlane(v, bottom_, "setBottom"); }
  void setTop(double v) { setPlane(v, top_, "setTop"); }
  void setNear(double v) { setPlane(v, near_, "setNear"); }
  void setFar(double v) { setPlane(v, far_, "setFar"); }
  void setAll(double left, double right, double bottom, double top, double nearPlane,
              double farPlane);
  double getLeft() const { return left_; }
  double getRight() const { return right_; }
  double getBottom() const { return bottom_; }
  double getTop() const { return top_; }
  double getNear() const { return near_; }
  double getFar() const { return far_; }

 protected:
  vy_BoxProjection(vy_ProjectMode mode, double left, double right, double bottom, double top,
                   double nearPlane, double farPlane);
  // Copies only between objects of one concrete class (the mode stays).
  vy_BoxProjection(const vy_BoxProjection &) = default;
  vy_BoxProjection &operator=(const vy_BoxProjection &) = default;

 private:
  void setPlane(double value, double &plane, const char *op);
  const char *className() const;

  double left_;
  double right_;
  double bottom_;
  double top_;
  double near_;
  double far_;
};

class vy_Frustum : public vy_BoxProjection {
 public:
  vy_Frustum(double left = -10.0, double right = 10.0, double bottom = -10.0, double top = 10.0,
             double nearPlane = 1.0, double farPlane = 6000.0)
      : vy_BoxProjection(VY_PROJECTION_FRUSTUM, left, right, bottom, top, nearPlane, farPlane) {}
};

class vy_Ortho : public vy_BoxProjection {
 public:
  vy_Ortho(double left = -500.0, double right = 500.0, double bottom = -500.0,
           double top = 500.0, double nearPlane = 0.0, double farPlane = 10000.0)
      : vy_BoxProjection(VY_PROJECTION_ORTHO, left, right, bottom, top, nearPlane, farPlane) {}
};
