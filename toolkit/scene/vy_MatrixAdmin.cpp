/*
 * Keeps an object's placement as a position, a unit direction vec (initially -z), an up vector
 * (initially +y) and Euler angles (head, pitch, bank), and builds baseMatrix =
 * T(position)·R(angle) from them in rebuild. Setters come in gl forms, which use world axes, and
 * lo forms, which first rotate their input by R(angle) into the object's own axes. Some setters
 * change the angles and then rederive the vectors with directionsFromAngle; others change the
 * vectors and then rederive the angles with rebuild(true). Scale is held apart as one uniform
 * factor and three axis factors, and getMatrix appends it only when scaleMode is set. Each setter
 * that returns false has reported through vy_ReportError and changed nothing.
 */
#include <toolkit/scene/vy_MatrixAdmin.h>

#include <toolkit/render/vy_Report.h>

#include <algorithm>
#include <cmath>

namespace {

const char *const kClassName = "vy_MatrixAdmin";
const char *const kZeroVectorDefined = "Zero-Vector Defined.";
const char *const kZeroScale = "Zero Scale Error.";
const char *const kUpParallel = "Up Vector Parallel Error.";

// Tolerance below which a scale or a direction component counts as zero.
constexpr double kDegenerate = 1e-8;
// An up vector this close to the direction is refused.
constexpr double kParallelLimit = 0.99999999;

// w = 1 makes the translation column apply, so points move with the matrix.
vy_Vector applyToPoint(const vy_OrthoMatrix &m, const vy_Vector &p) {
  return (m * vy_HVector(p, 1.0)).getVector();
}

// w = 0 cancels the translation column, so only the rotation and scale part acts on a direction.
vy_Vector applyToDirection(const vy_OrthoMatrix &m, const vy_Vector &d) {
  return (m * vy_HVector(d, 0.0)).getVector();
}

vy_Matrix translation(const vy_Vector &t) {
  vy_Matrix m;
  m.setTranslation(t);
  return m;
}

vy_Matrix euler(const vy_Angle &a) {
  vy_Matrix m;
  m.setEuler(a);
  return m;
}

}  // namespace

vy_MatrixAdmin::vy_MatrixAdmin(vy_ObjectKind kind)
    : vy_BaseObject(kind),
      position(vy_Vector(0.0, 0.0, 0.0), 1.0),
      vec(vy_Vector(0.0, 0.0, -1.0), 0.0),
      upvec(vy_Vector(0.0, 1.0, 0.0), 0.0),
      angle(0.0, 0.0, 0.0) {
  // Derives the angles from the default vectors before the first matrix is built.
  rebuild(true);
}

// ---------------------------------------------------------------- getters

vy_Vector vy_MatrixAdmin::getPosition() const { return position.getVector(); }
vy_Vector vy_MatrixAdmin::getVec() const { return vec.getVector(); }
vy_Vector vy_MatrixAdmin::getUpvec() const { return upvec.getVector(); }

vy_OrthoMatrix vy_MatrixAdmin::getInvBaseMatrix() const { return baseMatrix.getInverse(); }

// The scaling is applied on the right, so it acts along the object's own axes before rotation and
// translation. For example, scale 2 with xScale 3 gives an x factor of 6.
vy_Matrix vy_MatrixAdmin::getMatrix() const {
  vy_Matrix m(baseMatrix);
  if (!scaleMode) return m;
  vy_Matrix s;
  s.setScaling(scale * xScale, scale * yScale, scale * zScale);
  return m * s;
}

vy_Matrix vy_MatrixAdmin::getInvMatrix() const { return getMatrix().getInverse(); }

double vy_MatrixAdmin::getScale(vy_AxisId axis) const {
  switch (axis) {
    case vy_AxisX: return xScale;
    case vy_AxisY: return yScale;
    case vy_AxisZ: return zScale;
  }
  // Reached only for an axis value outside the three cases.
  return 0.0;
}

// ---------------------------------------------------------------- internals

void vy_MatrixAdmin::rebuild(bool recompute) {
  // Without recompute the stored angles are kept, which is how callers that change only position
  // or scale leave the orientation alone. start only matters when the direction is zero:
  // VectorToHeadPitch then refuses it, and head and pitch keep start's values.
  if (recompute) angle = angleOfVectors(vec.getVector(), upvec.getVector(), angle);
  // T(position)·R(angle): the rotation with the position in column 3.
  baseMatrix.setEuler(angle);
  // The position goes in column 3 after setEuler, so the rotation is applied first and the
  // translation second.
  baseMatrix.setCol(3, vy_HVector(position.getVector(), 1.0));
}

bool vy_MatrixAdmin::VectorToHeadPitch(const vy_Vector &direction, vy_Angle &target) const {
  vy_Vector d(direction);
  if (!d.normalize()) {
    vy_ReportError(kClassName, "VectorToHeadPitch", 1, "Zero Vector Error.");
    return false;
  }
  // Rounding can push a unit component just past 1, outside asin's domain.
  target.p = std::asin(std::clamp(d.y, -1.0, 1.0));
  // Heading is read from x and -z because the unturned direction is -z; (0, 0, -1) passes (0, 1).
  target.h = vy_AngleFromAxis(d.x, -d.z, kDegenerate);
  return true;
}

vy_Angle vy_MatrixAdmin::angleOfVectors(const vy_Vector &direction, const vy_Vector &up,
                                        const vy_Angle &start) const {
  vy_Angle a = start;
  VectorToHeadPitch(direction, a);
  // Undo head, then pitch; what is left of the up vector gives the bank.
  vy_OrthoMatrix unpitch;
  vy_OrthoMatrix unhead;
  unpitch.setRotation(-a.p, vy_AxisX);
  unhead.setRotation(a.h, vy_AxisY);
  const vy_Vector u = applyToDirection(unpitch * unhead, up);
  a.b = vy_AngleFromAxis(u.x, u.y, kDegenerate);
  return a;
}

// Rotates the unturned axes (-z forward, +y up) by R(angle), so the vectors follow the angles
// exactly.
void vy_MatrixAdmin::directionsFromAngle() {
  const vy_Matrix r = euler(angle);
  vec = vy_HVector(applyToDirection(r, vy_Vector(0.0, 0.0, -1.0)), 0.0);
  upvec = vy_HVector(applyToDirection(r, vy_Vector(0.0, 1.0, 0.0)), 0.0);
}

// The angles are taken as given, so rebuild runs without recompute.
void vy_MatrixAdmin::setPlacement(const vy_Vector &newPosition, const vy_Angle &newAngle) {
  position = vy_HVector(newPosition, 1.0);
  angle = newAngle;
  directionsFromAngle();
  rebuild();
}

// With withDirections false only the position moves. The angles are kept and the object travels
// around the centre without turning.
void vy_MatrixAdmin::applyToPlacement(const vy_Matrix &m, bool withDirections) {
  position = vy_HVector(applyToPoint(m, position.getVector()), 1.0);
  if (withDirections) {
    vec = vy_HVector(applyToDirection(m, vec.getVector()), 0.0);
    upvec = vy_HVector(applyToDirection(m, upvec.getVector()), 0.0);
  }
  rebuild(withDirections);
}

// ---------------------------------------------------------------- position

bool vy_MatrixAdmin::glPosition(const vy_Vector &point) {
  position = vy_HVector(point, 1.0);
  rebuild();
  return true;
}

bool vy_MatrixAdmin::glPosition(double x, double y, double z) {
  return glPosition(vy_Vector(x, y, z));
}

bool vy_MatrixAdmin::glShift(const vy_Vector &shift) {
  position = vy_HVector(position.getVector() + shift, 1.0);
  rebuild();
  return true;
}

bool vy_MatrixAdmin::glShift(double x, double y, double z) { return glShift(vy_Vector(x, y, z)); }

// The shift is rotated by R(angle) only, with no scale. Since vec = R·(0, 0, -1), a shift of (0,
// 0, -1) moves one unit along the current direction.
bool vy_MatrixAdmin::loShift(const vy_Vector &shift) {
  return glShift(applyToDirection(euler(angle), shift));
}

bool vy_MatrixAdmin::loShift(double x, double y, double z) { return loShift(vy_Vector(x, y, z)); }

// ---------------------------------------------------------------- orientation

bool vy_MatrixAdmin::glOrient(const vy_Angle &a) {
  angle = a;
  directionsFromAngle();
  rebuild();
  return true;
}

bool vy_MatrixAdmin::glOrient(double h, double p, double b) { return glOrient(vy_Angle(h, p, b)); }

// Composes rather than adds: new vec = R(current)·R(a)·(0, 0, -1), and likewise for up. The angles
// are then rederived from the vectors, because Euler angles do not add.
bool vy_MatrixAdmin::loOrient(const vy_Angle &a) {
  const vy_Matrix given = euler(a);
  const vy_Matrix current = euler(angle);
  const vy_Vector d = applyToDirection(given, vy_Vector(0.0, 0.0, -1.0));
  const vy_Vector u = applyToDirection(given, vy_Vector(0.0, 1.0, 0.0));
  vec = vy_HVector(applyToDirection(current, d), 0.0);
  upvec = vy_HVector(applyToDirection(current, u), 0.0);
  rebuild(true);
  return true;
}

bool vy_MatrixAdmin::loOrient(double h, double p, double b) { return loOrient(vy_Angle(h, p, b)); }

// The up vector is left as it is, so the new bank comes from the old up vector measured against
// the new direction.
bool vy_MatrixAdmin::glVec(const vy_Vector &direction) {
  vy_Vector d(direction);
  if (!d.normalize()) {
    vy_ReportError(kClassName, "glVec", 1, kZeroVectorDefined);
    return false;
  }
  vec = vy_HVector(d, 0.0);
  rebuild(true);
  return true;
}

bool vy_MatrixAdmin::glVec(double x, double y, double z) { return glVec(vy_Vector(x, y, z)); }

bool vy_MatrixAdmin::setUpvecChecked(const char *op, const vy_Vector &up,
                                     const char *zeroMessage) {
  vy_Vector u(up);
  if (!u.normalize()) {
    vy_ReportError(kClassName, op, 1, zeroMessage);
    return false;
  }
  // With both vectors unit, this refuses up vectors within about 1.4e-4 radians of the direction
  // or its opposite, since cos θ = 0.99999999 gives θ ≈ 1.4e-4.
  if (std::fabs(u * vec.getVector()) > kParallelLimit) {
    vy_ReportError(kClassName, op, 2, kUpParallel);
    return false;
  }
  upvec = vy_HVector(u, 0.0);
  rebuild(true);
  return true;
}

bool vy_MatrixAdmin::glUpvec(const vy_Vector &up) {
  return setUpvecChecked("glUpvec", up, kZeroVectorDefined);
}

bool vy_MatrixAdmin::glUpvec(double x, double y, double z) { return glUpvec(vy_Vector(x, y, z)); }

bool vy_MatrixAdmin::loUpvec(const vy_Vector &up) {
  // The up vector, given in object axes, is turned into world axes first, and then the same checks
  // apply.
  return setUpvecChecked("loUpvec", applyToDirection(euler(angle), up),
                         "UpVector Undefined Error.");
}

bool vy_MatrixAdmin::loUpvec(double x, double y, double z) { return loUpvec(vy_Vector(x, y, z)); }

bool vy_MatrixAdmin::focusDirection(const vy_Vector &d) {
  vy_Angle a = angle;
  if (!VectorToHeadPitch(d, a)) return false;
  // Head and pitch come from the new direction. The vectors are then rebuilt from the angles, and
  // rebuild(true) rederives the angles from them.
  angle = a;  // the bank stays
  directionsFromAngle();
  rebuild(true);
  return true;
}

bool vy_MatrixAdmin::glFocus(const vy_Vector &target) {
  // A target equal to the position gives no direction and is refused.
  const vy_Vector d = target - position.getVector();
  if (d.isZero()) {
    vy_ReportError(kClassName, "glFocus", 1, kZeroVectorDefined);
    return false;
  }
  return focusDirection(d);
}

bool vy_MatrixAdmin::glFocus(double x, double y, double z) { return glFocus(vy_Vector(x, y, z)); }

bool vy_MatrixAdmin::loFocus(const vy_Vector &target) {
  if (target.isZero()) {
    vy_ReportError(kClassName, "loFocus", 1, kZeroVectorDefined);
    return false;
  }
  // The target, given in object axes, is rotated into world axes, and the result is checked again
  // with normalize before it is used.
  const vy_Vector d = applyToDirection(euler(angle), target);
  vy_Vector unit(d);
  if (!unit.normalize()) {
    vy_ReportError(kClassName, "loFocus", 2, "Vector Undefined Error.");
    return false;
  }
  return focusDirection(d);
}

bool vy_MatrixAdmin::loFocus(double x, double y, double z) { return loFocus(vy_Vector(x, y, z)); }

// ---------------------------------------------------------------- rotations

bool vy_MatrixAdmin::lineRotation(const vy_Vector &a, const vy_Vector &b, double theta,
                                  vy_Matrix &out) const {
  // With a equal to b there is no line and so no axis.
  if (a == b) return false;
  vy_Angle axis(0.0, 0.0, 0.0);
  if (!VectorToHeadPitch(b - a, axis)) return false;
  // euler(h, p, θ)·euler(h, p, 0)⁻¹ differs from the identity only by a bank of θ, which is a turn
  // about the line's own direction. The outer translations move point a to the origin and back.
  const vy_Matrix turned = euler(vy_Angle(axis.h, axis.p, theta));
  const vy_Matrix unturned = vy_Matrix(euler(vy_Angle(axis.h, axis.p, 0.0)).getInverse());
  out = translation(a) * turned * unturned * translation(-a);
  return true;
}

vy_Matrix vy_MatrixAdmin::axisRotation(const vy_Vector &origin, vy_AxisId axis, double theta) {
  vy_Matrix r;
  r.setRotation(theta, axis);
  // Conjugating by the translation makes the turn pivot on origin instead of the world origin.
  return translation(origin) * r * translation(-origin);
}

void vy_MatrixAdmin::turn(const vy_Matrix &rotation, bool local, bool withDirections,
                          bool rigidFrameInverse) {
  if (!local) {
    applyToPlacement(rotation, withDirections);
    return;
  }
  // baseMatrix carries no scale, so its inverse undoes only the rigid frame.
  const vy_Matrix rigidInverse(baseMatrix.getInverse());
  if (withDirections) {
    // The frame of the turning rotations carries no scale.
    applyToPlacement(vy_Matrix(baseMatrix) * rotation * rigidInverse, true);
    return;
  }
  // Without directions the rotation is taken in the scaled object frame. Line rotations pass
  // rigidFrameInverse and undo only the rigid part, while axis rotations undo the full scaled
  // matrix.
  applyToPlacement(getMatrix() * rotation * (rigidFrameInverse ? rigidInverse : getInvMatrix()),
                   false);
}

bool vy_MatrixAdmin::rotateAboutLine(const char *op, int code, const vy_Vector &a,
                                     const vy_Vector &b, double theta, bool local,
                                     bool withDirections) {
  // code tells the vector overload (1) from the component overload (2) in the report.
  vy_Matrix line;
  if (!lineRotation(a, b, theta, line)) {
    vy_ReportError(kClassName, op, code, kZeroVectorDefined);
    return false;
  }
  turn(line, local, withDirections, true);
  return true;
}

bool vy_MatrixAdmin::rotateAboutAxis(const vy_Vector &origin, vy_AxisId axis, double theta,
                                     bool local, bool withDirections) {
  turn(axisRotation(origin, axis, theta), local, withDirections, false);
  return true;
}

// In the sixteen wrappers below, the gl forms pass local false and the lo forms pass true. WithVec
// passes withDirections true, so the object also turns its facing.
bool vy_MatrixAdmin::glRotate(const vy_Vector &origin, vy_AxisId axis, double theta) {
  return rotateAboutAxis(origin, axis, theta, false, false);
}
bool vy_MatrixAdmin::glRotate(double ox, double oy, double oz, vy_AxisId axis, double theta) {
  return rotateAboutAxis(vy_Vector(ox, oy, oz), axis, theta, false, false);
}
bool vy_MatrixAdmin::glRotate(const vy_Vector &a, const vy_Vector &b, double theta) {
  return rotateAboutLine("glRotate", 1, a, b, theta, false, false);
}
bool vy_MatrixAdmin::glRotate(double ax, double ay, double az, double bx, double by, double bz,
                              double theta) {
  return rotateAboutLine("glRotate", 2, vy_Vector(ax, ay, az), vy_Vector(bx, by, bz), theta,
                         false, false);
}

bool vy_MatrixAdmin::loRotate(const vy_Vector &origin, vy_AxisId axis, double theta) {
  return rotateAboutAxis(origin, axis, theta, true, false);
}
bool vy_MatrixAdmin::loRotate(double ox, double oy, double oz, vy_AxisId axis, double theta) {
  return rotateAboutAxis(vy_Vector(ox, oy, oz), axis, theta, true, false);
}
bool vy_MatrixAdmin::loRotate(const vy_Vector &a, const vy_Vector &b, double theta) {
  return rotateAboutLine("loRotate", 1, a, b, theta, true, false);
}
bool vy_MatrixAdmin::loRotate(double ax, double ay, double az, double bx, double by, double bz,
                              double theta) {
  return rotateAboutLine("loRotate", 2, vy_Vector(ax, ay, az), vy_Vector(bx, by, bz), theta,
                         true, false);
}

bool vy_MatrixAdmin::glRotateWithVec(const vy_Vector &origin, vy_AxisId axis, double theta) {
  return rotateAboutAxis(origin, axis, theta, false, true);
}
bool vy_MatrixAdmin::glRotateWithVec(double ox, double oy, double oz, vy_AxisId axis,
                                     double theta) {
  return rotateAboutAxis(vy_Vector(ox, oy, oz), axis, theta, false, true);
}
bool vy_MatrixAdmin::glRotateWithVec(const vy_Vector &a, const vy_Vector &b, double theta) {
  return rotateAboutLine("glRotateWithVec", 1, a, b, theta, false, true);
}
bool vy_MatrixAdmin::glRotateWithVec(double ax, double ay, double az, double bx, double by,
                                     double bz, double theta) {
  return rotateAboutLine("glRotateWithVec", 2, vy_Vector(ax, ay, az), vy_Vector(bx, by, bz),
                         theta, false, true);
}

bool vy_MatrixAdmin::loRotateWithVec(const vy_Vector &origin, vy_AxisId axis, double theta) {
  return rotateAboutAxis(origin, axis, theta, true, true);
}
bool vy_MatrixAdmin::loRotateWithVec(double ox, double oy, double oz, vy_AxisId axis,
                                     double theta) {
  return rotateAboutAxis(vy_Vector(ox, oy, oz), axis, theta, true, true);
}
bool vy_MatrixAdmin::loRotateWithVec(const vy_Vector &a, const vy_Vector &b, double theta) {
  return rotateAboutLine("loRotateWithVec", 1, a, b, theta, true, true);
}
bool vy_MatrixAdmin::loRotateWithVec(double ax, double ay, double az, double bx, double by,
                                     double bz, double theta) {
  return rotateAboutLine("loRotateWithVec", 2, vy_Vector(ax, ay, az), vy_Vector(bx, by, bz),
                         theta, true, true);
}

// ---------------------------------------------------------------- scale

bool vy_MatrixAdmin::isZeroScale(double s) { return std::fabs(s) < kDegenerate; }

bool vy_MatrixAdmin::reportZeroScale(const char *op, int code) const {
  vy_ReportError(kClassName, op, code, kZeroScale);
  return false;
}

void vy_MatrixAdmin::updateScaleMode() {
  auto isOne = [](double s) { return std::fabs(s - 1.0) < 1e-12; };
  // Each factor is compared on its own: scale 2 with all axis factors 0.5 has an effective scale
  // of 1, yet scaleMode stays true.
  scaleMode = !(isOne(scale) && isOne(xScale) && isOne(yScale) && isOne(zScale));
}

bool vy_MatrixAdmin::setScale(double s) {
  // Only magnitudes below 1e-8 are refused, so a negative factor, which mirrors the object, is
  // accepted.
  if (isZeroScale(s)) return reportZeroScale("setScale", 1);
  scale = s;
  updateScaleMode();
  rebuild();
  return true;
}

bool vy_MatrixAdmin::setScale(double s, vy_AxisId axis) {
  if (isZeroScale(s)) return reportZeroScale("setScale", 2);
  switch (axis) {
    case vy_AxisX: xScale = s; break;
    case vy_AxisY: yScale = s; break;
    case vy_AxisZ: zScale = s; break;
    // An axis outside the three cases changes nothing and still reports success.
    default: return true;
  }
  updateScaleMode();
  rebuild();
  return true;
}

bool vy_MatrixAdmin::setScale(double x, double y, double z) {
  if (isZeroScale(x) || isZeroScale(y) || isZeroScale(z)) return reportZeroScale("setScale", 3);
  xScale = x;
  yScale = y;
  zScale = z;
  updateScaleMode();
  rebuild();
  return true;
}

bool vy_MatrixAdmin::prdScale(double s) {
  const double product = s * scale;
  // The check is on the product, so 1e-5 applied to a scale of 1e-4 gives 1e-9 and is refused.
  if (isZeroScale(product)) return reportZeroScale("prdScale", 1);
  scale = product;
  updateScaleMode();
  rebuild();
  return true;
}

bool vy_MatrixAdmin::prdScale(double s, vy_AxisId axis) {
  double *target = nullptr;
  switch (axis) {
    case vy_AxisX: target = &xScale; break;
    case vy_AxisY: target = &yScale; break;
    case vy_AxisZ: target = &zScale; break;
    default: return true;  // no such axis scale: nothing to multiply
  }
  const double product = s * *target;
  if (isZeroScale(product)) return reportZeroScale("prdScale", 2);
  *target = product;
  updateScaleMode();
  rebuild();
  return true;
}

bool vy_MatrixAdmin::prdScale(double x, double y, double z) {
  const double px = x * xScale;
  const double py = y * yScale;
  const double pz = z * zScale;
  // All three products are checked before any factor is written, so a refusal leaves every axis as
  // it was.
  if (isZeroScale(px) || isZeroScale(py) || isZeroScale(pz)) return reportZeroScale("prdScale", 3);
  xScale = px;
  yScale = py;
  zScale = pz;
  updateScaleMode();
  rebuild();
  return true;
}
