/*
 * Holds camera projection parameters and keeps each object's kind in step with its projection
 * mode. vy_Perspective checks field of view and clipping distances one setter at a time.
 * vy_BoxProjection accepts any finite plane value and checks all six together in setAll. Refused
 * values are reported through vy_ReportError and leave the stored value unchanged.
 */
#include <toolkit/scene/vy_ProjectBase.h>

#include <toolkit/math/vy_MathConstants.h>
#include <toolkit/render/vy_Report.h>

#include <cmath>

namespace {

vy_ObjectKind kindOfMode(vy_ProjectMode mode) {
  switch (mode) {
    case VY_PROJECTION_PERSPECTIVE: return VY_KIND_PERSPECTIVE;
    case VY_PROJECTION_FRUSTUM: return VY_KIND_FRUSTUM;
    case VY_PROJECTION_ORTHO: return VY_KIND_ORTHO;
    // VY_PROJECTION_NONE and any unlisted value map to the generic kind.
    default: return VY_KIND_PROJECTBASE;
  }
}

// A clipping plane at or behind the eye would make the projection singular.
// The test is written so that NaN, which fails every comparison, is refused
// too, as is an infinite distance.
bool setPlaneDistance(double distance, double &plane, const char *op, const char *message) {
  if (!(distance > 0.0) || !std::isfinite(distance)) {
    vy_ReportError("vy_Perspective", op, 1, message);
    return false;
  }
  plane = distance;
  return true;
}

}  // namespace

vy_ProjectBase::vy_ProjectBase(vy_ProjectMode mode) : vy_BaseObject(kindOfMode(mode)) {
  // Stores the mode; without this mode_ would stay at its default NONE.
  setMode(mode);
}

void vy_ProjectBase::setMode(vy_ProjectMode mode) {
  mode_ = mode;
  setObjectKind(kindOfMode(mode));
}

// ---------------------------------------------------------------- perspective

vy_Perspective::vy_Perspective(double fovy, double nearDistance, double farDistance)
    : vy_ProjectBase(VY_PROJECTION_PERSPECTIVE) {
  setAll(fovy, nearDistance, farDistance);
}

vy_Perspective::vy_Perspective(const vy_Perspective &other)
    : vy_ProjectBase(VY_PROJECTION_PERSPECTIVE) {
  // Only the three parameters are copied; the base part is built afresh with the perspective mode
  // rather than copied from other.
  setAll(other.fovy_, other.near_, other.far_);
}

vy_Perspective &vy_Perspective::operator=(const vy_Perspective &other) {
  setAll(other.fovy_, other.near_, other.far_);
  return *this;
}

bool vy_Perspective::setFovy(double fovy) {
  // Written so NaN fails too; the default of about 0.698 passes, while 0 and anything above π are
  // refused.
  if (!(fovy > 0.0 && fovy <= vy_Pi)) {
    vy_ReportError("vy_Perspective", "setFovy", 1, "Fovy Angle Error.");
    return false;
  }
  fovy_ = fovy;
  return true;
}

bool vy_Perspective::setNear(double distance) {
  return setPlaneDistance(distance, near_, "setNear", "Near Plane Distance Error.");
}

bool vy_Perspective::setFar(double distance) {
  return setPlaneDistance(distance, far_, "setFar", "Far Plane Distance Error.");
}

// Each setter runs on its own, so one bad value leaves just that field unchanged; near is not
// compared with far.
void vy_Perspective::setAll(double fovy, double nearDistance, double farDistance) {
  setFovy(fovy);
  setNear(nearDistance);
  setFar(farDistance);
}

// ---------------------------------------------------------------- frustum, ortho

vy_BoxProjection::vy_BoxProjection(vy_ProjectMode mode, double left, double right,
                                   double bottom, double top, double nearPlane, double farPlane)
    : vy_ProjectBase(mode),
      left_(left),
      right_(right),
      bottom_(bottom),
      top_(top),
      near_(nearPlane),
      far_(farPlane) {}

const char *vy_BoxProjection::className() const {
  // Used only in reports; any mode other than frustum is named vy_Ortho.
  return getMode() == VY_PROJECTION_FRUSTUM ? "vy_Frustum" : "vy_Ortho";
}

void vy_BoxProjection::setPlane(double value, double &plane, const char *op) {
  if (!std::isfinite(value)) {
    vy_ReportError(className(), op, 1, "Plane Value Error.");
    return;
  }
  plane = value;
}

void vy_BoxProjection::setAll(double left, double right, double bottom, double top,
                              double nearPlane, double farPlane) {
  // All six are checked before any is stored, so one bad value leaves every plane unchanged,
  // unlike vy_Perspective::setAll.
  for (double value : {left, right, bottom, top, nearPlane, farPlane}) {
    if (!std::isfinite(value)) {
      vy_ReportError(className(), "setAll", 1, "Plane Value Error.");
      return;
    }
  }
  left_ = left;
  right_ = right;
  bottom_ = bottom;
  top_ = top;
  near_ = nearPlane;
  far_ = farPlane;
}
