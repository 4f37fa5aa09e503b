// Placement of a thing in space: position, orientation (direction, up vector
// and Euler angle kept in step) and uniform and per-axis scale. Operations
// named gl* take global (parent) coordinates, lo* the thing's own local ones.
#pragma once

#include <toolkit/math/vy_Angle.h>
#include <toolkit/math/vy_HVector.h>
#include <toolkit/math/vy_Matrix.h>
#include <toolkit/math/vy_OrthoMatrix.h>
#include <toolkit/math/vy_Vector.h>
#include <toolkit/shape/vy_BaseObject.h>

class vy_MatrixAdmin : public vy_BaseObject {
 public:
  explicit vy_MatrixAdmin(vy_ObjectKind kind = VY_KIND_NONE);
  virtual ~vy_MatrixAdmin() = default;

  vy_MatrixAdmin(const vy_MatrixAdmin &) = default;
  vy_MatrixAdmin &operator=(const vy_MatrixAdmin &) = default;

  // --- getters (copies)
  vy_Vector getPosition() const;
  vy_Vector getVec() const;
  vy_Vector getUpvec() const;
  vy_Angle getAngle() const { return angle; }
  vy_OrthoMatrix getBaseMatrix() const { return baseMatrix; }
  vy_OrthoMatrix getInvBaseMatrix() const;
  // Base matrix times the scaling when any scale differs from 1.
  vy_Matrix getMatrix() const;
  vy_Matrix getInvMatrix() const;
  double getScale() const { return scale; }
  double getScale(vy_AxisId axis) const;
  bool getScaleMode() const { return scaleMode; }

  // --- position
  bool glPosition(const vy_Vector &point);
  bool glPosition(double x, double y, double z);
  bool glShift(const vy_Vector &shift);
  bool glShift(double x, double y, double z);
  bool loShift(const vy_Vector &shift);
  bool loShift(double x, double y, double z);

  // --- orientation
  bool glOrient(const vy_Angle &a);
  bool glOrient(double h, double p, double b);
  bool loOrient(const vy_Angle &a);
  bool loOrient(double h, double p, double b);
  bool glVec(const vy_Vector &direction);
  bool glVec(double x, double y, double z);
  bool glUpvec(const vy_Vector &up);
  bool glUpvec(double x, double y, double z);
  bool loUpvec(const vy_Vector &up);
  bool loUpvec(double x, double y, double z);
  bool glFocus(const vy_Vector &target);
  bool glFocus(double x, double y, double z);
  bool loFocus(const vy_Vector &target);
  bool loFocus(double x, double y, double z);

  // --- rotations of the position only, about a line
  bool glRotate(const vy_Vector &origin, vy_AxisId axis, double theta);
  bool glRotate(double ox, double oy, double oz, vy_AxisId axis, double theta);
  bool glRotate(const vy_Vector &a, const vy_Vector &b, double theta);
  bool glRotate(double ax, double ay, double az, double bx, double by, double bz, double theta);
  bool loRotate(const vy_Vector &origin, vy_AxisId axis, double theta);
  bool loRotate(double ox, double oy, double oz, vy_AxisId axis, double theta);
  bool loRotate(const vy_Vector &a, const vy_Vector &b, double theta);
  bool loRotate(double ax, double ay, double az, double bx, double by, double bz, double theta);

  // --- rotations of position and orientation, about a line
  bool glRotateWithVec(const vy_Vector &origin, vy_AxisId axis, double theta);
  bool glRotateWithVec(double ox, double oy, double oz, vy_AxisId axis, double theta);
  bool glRotateWithVec(const vy_Vector &a, const vy_Vector &b, double theta);
  bool glRotateWithVec(double ax, double ay, double az, double bx, double by, double bz,
                       double theta);
  bool loRotateWithVec(const vy_Vector &origin, vy_AxisId axis, double theta);
  bool loRotateWithVec(double ox, double oy, double oz, vy_AxisId axis, double theta);
  bool loRotateWithVec(const vy_Vector &a, const vy_Vector &b, double theta);
  bool loRotateWithVec(double ax, double ay, double az, double bx, double by, double bz,
                       double theta);

  // --- scale
  bool setScale(double s);
  bool setScale(double s, vy_AxisId axis);
  bool setScale(double x, double y, double z);
  bool prdScale(double s);
  bool prdScale(double s, vy_AxisId axis);
  bool prdScale(double x, double y, double z);

 protected:
  // Sets position and angle together (direction and up follow the angle) and
  // rebuilds; used by derived classes restoring a stored placement.
  void setPlacement(const vy_Vector &newPosition, const vy_Angle &newAngle);
  // The Euler angle of a direction and an up vector; head and pitch keep
  // the values of start when the direction is zero (reported).
  vy_Angle angleOfVectors(const vy_Vector &direction, const vy_Vector &up,
                          const vy_Angle &start) const;

  vy_OrthoMatrix baseMatrix;
  vy_HVector position;
  vy_HVector vec;
  vy_HVector upvec;
  vy_Angle angle;
  double scale = 1.0;
  double xScale = 1.0;
  double yScale = 1.0;
  double zScale = 1.0;
  bool scaleMode = false;

 private:
  void rebuild(bool recompute = false);
  void directionsFromAngle();
  void updateScaleMode();
  bool VectorToHeadPitch(const vy_Vector &direction, vy_Angle &target) const;
  void applyToPlacement(const vy_Matrix &m, bool withDirections);

  // Rotation about the line through a and b; false (reported) when a == b.
  bool lineRotation(const vy_Vector &a, const vy_Vector &b, double theta, vy_Matrix &out) const;
  static vy_Matrix axisRotation(const vy_Vector &origin, vy_AxisId axis, double theta);

  // Applies a rotation given in the parent frame (global) or in the object's
  // own frame (local); positions turned alone use the scaled local frame,
  // undone by the rigid or by the general inverse.
  void turn(const vy_Matrix &rotation, bool local, bool withDirections, bool rigidFrameInverse);
  bool rotateAboutLine(const char *op, int code, const vy_Vector &a, const vy_Vector &b,
                       double theta, bool local, bool withDirections);
  bool rotateAboutAxis(const vy_Vector &origin, vy_AxisId axis, double theta, bool local,
                       bool withDirections);
  bool setUpvecChecked(const char *op, const vy_Vector &up, const char *zeroMessage);
  bool focusDirection(const vy_Vector &d);

  static bool isZeroScale(double s);
  bool reportZeroScale(const char *op, int code) const;
  double *axisScale(vy_AxisId axis);  // null for an axis without a scale
  // Recomputes the scale mode and the matrix; true, for the setters to return.
  bool scaleChanged();
};
