/*
 * Tests vy_Quaternion, which holds a scalar part s and a vector part v. The tests cover
 * constructors, axis-angle rotation, length and normalisation, conjugate and inverse, arithmetic
 * and the Hamilton product, and tolerant equality. They check Euler conversion in both directions
 * against vy_Matrix::setEuler, then linear and spherical interpolation. They also test
 * VectorToHeadPitch and VectorsToAngle, which turn view and up vectors into head, pitch and bank.
 * Converting a quaternion back goes through a view direction, so a zero quaternion triggers the
 * zero-vector report of VectorToHeadPitch.
 */
#include <toolkit/math/vy_Quaternion.h>

#include <support/vy_Near.h>
#include <support/vy_ReportCapture.h>

#include <cmath>

using vy_test::kPi;
using vy_test::kTight;
using vy_test::Near;
using vy_test::reportedBy;
using vy_test::reportText;
using vy_test::Same;

namespace {

// Each helper starts from the default quaternion, so only the setter under test fills it.
vy_Quaternion rotation(double theta, const vy_Vector &axis) {
  vy_Quaternion q;
  q.setRotation(theta, axis);
  return q;
}

vy_Quaternion euler(double h, double p, double b) {
  vy_Quaternion q;
  q.setEuler(h, p, b);
  return q;
}

vy_Matrix matrixEuler(double h, double p, double b) {
  vy_Matrix m;
  m.setEuler(h, p, b);
  return m;
}

// Transforms v as a point, so a quaternion result can be compared with the matrix result.
vy_Vector transformed(const vy_OrthoMatrix &m, vy_Vector v) { return v *= m; }

const vy_Vector kX(1, 0, 0), kY(0, 1, 0), kZ(0, 0, 1);

}  // namespace

TEST(vy_QuaternionTest, DefaultIsZeroAndResetIsIdentity) {
  vy_Quaternion q;
  // Unlike the matrices, a default quaternion is all zeros rather than the identity rotation;
  // reset is what sets s = 1.
  EXPECT_EQ(q.s, 0.0);
  EXPECT_TRUE(Same(q.v, vy_Vector(0, 0, 0)));
  q.reset();
  EXPECT_EQ(q.s, 1.0);
  EXPECT_TRUE(Same(q.v, vy_Vector(0, 0, 0)));
}

TEST(vy_QuaternionTest, ConstructorsAndSetters) {
  // The four-number form is (s, x, y, z), with the scalar first.
  const vy_Quaternion a(1, 2, 3, 4), b(1, vy_Vector(2, 3, 4));
  EXPECT_EQ(a.s, 1.0);
  EXPECT_TRUE(Same(a.v, vy_Vector(2, 3, 4)));
  EXPECT_TRUE(a == b);
  vy_Quaternion c(a);
  c.set(5, 6, 7, 8);
  EXPECT_TRUE(c == vy_Quaternion(5, 6, 7, 8));
  c.set(9, vy_Vector(1, 1, 1));
  EXPECT_TRUE(c == vy_Quaternion(9, 1, 1, 1));
}

struct AxisCase {
  vy_AxisId axis;
  vy_Vector axisVector;
};

TEST(vy_QuaternionTest, RotationAgreesWithMatrixAboutEachAxis) {
  const AxisCase cases[] = {{vy_AxisX, kX}, {vy_AxisY, kY}, {vy_AxisZ, kZ}};
  const vy_Vector probe(0.3, -1.2, 2.5);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.axis);
    vy_OrthoMatrix m;
    m.setRotation(0.7, c.axis);
    // q * vector rotates the vector, and it must land where the matrix rotation about the same
    // axis puts it.
    EXPECT_TRUE(Near(rotation(0.7, c.axisVector) * probe, transformed(m, probe), kTight));
  }
  // A quarter turn about Z sends X to Y, counter-clockwise as with the matrices.
  EXPECT_TRUE(Near(rotation(kPi / 2, kZ) * kX, kY, kTight));
}

TEST(vy_QuaternionTest, RotationNormalisesTheAxis) {
  // Axis (0,0,5) is scaled to unit length. The result is (cos(theta/2), sin(theta/2) times the
  // axis), here the cosine and sine of pi/6.
  const vy_Quaternion q = rotation(kPi / 3, vy_Vector(0, 0, 5));
  EXPECT_TRUE(Near(q, vy_Quaternion(std::cos(kPi / 6), 0, 0, std::sin(kPi / 6)), kTight));
  vy_Quaternion fromComponents;
  fromComponents.setRotation(kPi / 3, 0, 0, 5);
  EXPECT_TRUE(fromComponents == q);
}

TEST(vy_QuaternionTest, ZeroAxisLeavesQuaternionUnchanged) {
  vy_Quaternion q(2, 3, 4, 5);
  // Axes of length 0 and 5e-13 both count as zero, so neither call changes the quaternion.
  q.setRotation(1.0, vy_Vector(0, 0, 0));
  q.setRotation(1.0, 5e-13, 0, 0);
  EXPECT_EQ(q.s, 2.0);
  EXPECT_TRUE(Same(q.v, vy_Vector(3, 4, 5)));
}

TEST(vy_QuaternionTest, LengthAndNormalize) {
  vy_Quaternion q(1, 2, 2, 4);
  // Squares sum as 1 + 4 + 4 + 16 = 25, giving length 5, and normalize divides every component by
  // 5.
  EXPECT_EQ(q.squaredLength(), 25.0);
  EXPECT_EQ(q.length(), 5.0);
  EXPECT_TRUE(q.normalize());
  EXPECT_TRUE(Near(q, vy_Quaternion(0.2, 0.4, 0.4, 0.8), kTight));
  vy_Quaternion tiny(5e-7, 5e-7, 0, 0);  // squared length 5e-13
  // Below the threshold normalize returns false and leaves the components as they were.
  EXPECT_FALSE(tiny.normalize());
  EXPECT_EQ(tiny.s, 5e-7);
}

TEST(vy_QuaternionTest, ConjugateAndInverse) {
  vy_Quaternion q(1, 2, 3, 4);
  EXPECT_TRUE(q.getConjugate() == vy_Quaternion(1, -2, -3, -4));
  vy_Quaternion c(q);
  c.conjugate();
  EXPECT_TRUE(c == q.getConjugate());
  const vy_Quaternion inverse = q.getInverse();
  // The inverse is the conjugate divided by the squared length, which is 1 + 4 + 9 + 16 = 30.
  EXPECT_TRUE(Near(inverse, vy_Quaternion(1.0 / 30, -2.0 / 30, -3.0 / 30, -4.0 / 30), kTight));
  EXPECT_TRUE(Near(q * inverse, vy_Quaternion(1, 0, 0, 0), 1e-15));
  EXPECT_TRUE(Near(inverse * q, vy_Quaternion(1, 0, 0, 0), 1e-15));
  EXPECT_TRUE(q.invert());
  EXPECT_TRUE(q == inverse);
}

TEST(vy_QuaternionTest, InverseOfNearZeroFailsAndKeepsIt) {
  // With squared length 5e-13, the same near-zero case as in normalize, invert refuses and keeps
  // q, and getInverse returns q unchanged.
  vy_Quaternion q(5e-7, 0, 5e-7, 0);
  EXPECT_FALSE(q.invert());
  EXPECT_EQ(q.s, 5e-7);
  EXPECT_EQ(q.v.y, 5e-7);
  const vy_Quaternion same = q.getInverse();
  EXPECT_EQ(same.s, q.s);
  EXPECT_TRUE(Same(same.v, q.v));
}

TEST(vy_QuaternionTest, ScalarAndComponentArithmetic) {
  const vy_Quaternion a(1, 2, 3, 4), b(0.5, -1, 0, 2);
  EXPECT_TRUE(-a == vy_Quaternion(-1, -2, -3, -4));
  EXPECT_TRUE(a + b == vy_Quaternion(1.5, 1, 3, 6));
  EXPECT_TRUE(a - b == vy_Quaternion(0.5, 3, 3, 2));
  EXPECT_TRUE(a * 2.0 == vy_Quaternion(2, 4, 6, 8));
  EXPECT_TRUE(2.0 * a == vy_Quaternion(2, 4, 6, 8));
  EXPECT_TRUE(a / 2.0 == vy_Quaternion(0.5, 1, 1.5, 2));
  // (q *= 3) /= 1.5 doubles a, then adding b and subtracting a leaves a + b; the compound
  // operators chain because each returns the quaternion.
  vy_Quaternion q(a);
  (q *= 3.0) /= 1.5;
  (q += b) -= a;
  EXPECT_TRUE(q == a + b);
  // The dot product sums over all four components: 0.5 - 2 + 0 + 8 = 6.5.
  EXPECT_EQ(vy_Dot(a, b), 0.5 - 2 + 0 + 8);
}

TEST(vy_QuaternionTest, HamiltonProduct) {
  const vy_Quaternion i(0, 1, 0, 0), j(0, 0, 1, 0), k(0, 0, 0, 1);
  // The basis units obey ij = k, ji = -k and ii = -1.
  EXPECT_TRUE(i * j == k);
  EXPECT_TRUE(j * i == -k);
  EXPECT_TRUE(i * i == vy_Quaternion(-1, 0, 0, 0));
  const vy_Quaternion a(1, 2, 3, 4), b(5, 6, 7, 8);
  // The scalar part is 5 - 12 - 21 - 32 = -60. The vector part is (6,7,8) + (10,15,20) +
  // (2,3,4)x(6,7,8) = (6,7,8) + (10,15,20) + (-4,8,-4) = (12,30,24).
  EXPECT_TRUE(a * b == vy_Quaternion(-60, 12, 30, 24));
  vy_Quaternion c(a);
  c *= b;
  EXPECT_TRUE(c == a * b);
}

TEST(vy_QuaternionTest, ProductComposesRotationsRightFirst) {
  const vy_Quaternion qa = rotation(0.8, vy_Vector(1, 2, 3)), qb = rotation(-1.3, vy_Vector(0, 1, -1));
  const vy_Vector p(0.5, 1.5, -2);
  // The right factor acts first, as with matrix products.
  EXPECT_TRUE(Near((qa * qb) * p, qa * (qb * p), kTight));
}

TEST(vy_QuaternionTest, EqualityTolerances) {
  const vy_Quaternion q(1, 2, 3, 4);
  // The scalar parts must agree within a bound between 5e-13 and 2e-12. The vector parts are
  // compared by squared distance, so an offset of 5e-7 squares to 2.5e-13 and passes, while 2e-6
  // squares to 4e-12 and fails.
  EXPECT_TRUE(q == vy_Quaternion(1 + 5e-13, 2, 3, 4));
  EXPECT_FALSE(q == vy_Quaternion(1 + 2e-12, 2, 3, 4));
  EXPECT_TRUE(q == vy_Quaternion(1, 2, 3, 4 + 5e-7));  // vector part: squared distance
  EXPECT_TRUE(q != vy_Quaternion(1, 2, 3, 4 + 2e-6));
}

struct EulerCase {
  double h, p, b;
};

// Every pitch here is smaller in size than a quarter turn, away from gimbal lock, so getEuler can
// give back each triple.
const EulerCase kRegularAngles[] = {
    {0, 0, 0}, {0.4, 0, 0}, {0, 0.7, 0}, {0, 0, -1.1}, {0.4, 0.7, 0.9}, {-2.5, -1.2, 3.0}, {3.0, 1.5, -0.2},
};

TEST(vy_QuaternionTest, EulerMatchesMatrixEuler) {
  const vy_Vector probes[] = {vy_Vector(0, 0, -1), vy_Vector(0, 1, 0), vy_Vector(1, 2, 3)};
  for (const auto &c : kRegularAngles) {
    SCOPED_TRACE(testing::Message() << c.h << " " << c.p << " " << c.b);
    const vy_Quaternion q = euler(c.h, c.p, c.b);
    // setEuler produces a unit quaternion.
    EXPECT_NEAR(q.length(), 1.0, 1e-15);
    for (const auto &probe : probes)
      EXPECT_TRUE(Near(q * probe, transformed(matrixEuler(c.h, c.p, c.b), probe), kTight));
    vy_Quaternion fromAngle;
    fromAngle.setEuler(vy_Angle(c.h, c.p, c.b));
    EXPECT_TRUE(fromAngle == q);
  }
}

TEST(vy_QuaternionTest, GetEulerRecoversRegularAngles) {
  for (const auto &c : kRegularAngles) {
    SCOPED_TRACE(testing::Message() << c.h << " " << c.p << " " << c.b);
    EXPECT_TRUE(Near(euler(c.h, c.p, c.b).getEuler(), vy_Angle(c.h, c.p, c.b), 1e-9));
    // Scaling by 3 changes the length but not the recovered angles, so getEuler needs no
    // normalised input.
    EXPECT_TRUE(Near((euler(c.h, c.p, c.b) * 3.0).getEuler(), vy_Angle(c.h, c.p, c.b), 1e-9));
  }
}

TEST(vy_QuaternionTest, GetEulerAtGimbalLockKeepsTheRotation) {
  // Pitch of plus or minus pi/2 looks straight up or down, where head and bank turn about the same
  // axis.
  const EulerCase locked[] = {{0.6, kPi / 2, 0.2}, {-1.0, -kPi / 2, 0.5}, {0.0, kPi / 2, 0.0}};
  for (const auto &c : locked) {
    SCOPED_TRACE(testing::Message() << c.h << " " << c.p << " " << c.b);
    const vy_Angle a = euler(c.h, c.p, c.b).getEuler();
    EXPECT_EQ(a.h, 0.0);  // head is folded into bank
    EXPECT_NEAR(a.p, c.p, 1e-7);
    // The angles differ, but the matrices built from them must agree, so the rotation itself is
    // kept.
    EXPECT_TRUE(Near(matrixEuler(a.h, a.p, a.b), matrixEuler(c.h, c.p, c.b), 1e-7));
  }
}

TEST(vy_QuaternionTest, GetMatrixGoesThroughEulerAngles) {
  for (const auto &c : kRegularAngles) {
    SCOPED_TRACE(testing::Message() << c.h << " " << c.p << " " << c.b);
    EXPECT_TRUE(Near(euler(c.h, c.p, c.b).getMatrix(), matrixEuler(c.h, c.p, c.b), 1e-9));
    // Even a factor of -2 yields the same matrix, because the matrix is rebuilt from recovered
    // angles and length and sign drop out.
    EXPECT_TRUE(Near((euler(c.h, c.p, c.b) * -2.0).getMatrix(), matrixEuler(c.h, c.p, c.b), 1e-9));
  }
}

TEST(vy_QuaternionTest, ZeroQuaternionHasNoViewDirection) {
  const vy_Quaternion zero;
  vy_Angle a(1, 1, 1);
  // A zero quaternion has no view direction, so the report names VectorToHeadPitch and the angles
  // come back as zeros.
  EXPECT_EQ(reportedBy([&] { a = zero.getEuler(); }),
            reportText("vy_Quaternion", "VectorToHeadPitch", 1, "Zero Vector Error."));
  EXPECT_TRUE(Near(a, vy_Angle(0, 0, 0), 0));
  vy_Matrix m;
  m.setTranslation(1, 1, 1);
  reportedBy([&] { m = zero.getMatrix(); });
  // getMatrix then returns the identity, overwriting the translation set above.
  EXPECT_TRUE(m == vy_Matrix());
}

TEST(vy_QuaternionTest, RotationOfVectorWithoutNormalisation) {
  const vy_Quaternion q = rotation(kPi / 2, kZ) * 2.0;  // scales by |q|^2
  // Length 2 squares to 4, so X lands at (0,4,0) instead of (0,1,0).
  EXPECT_TRUE(Near(q * kX, vy_Vector(0, 4, 0), kTight));
}

TEST(vy_QuaternionTest, LinearInterpolation) {
  const vy_Quaternion q1 = rotation(0, kZ), q2 = rotation(kPi / 2, kZ);
  EXPECT_TRUE(Near(vy_InterpolateLinear(q1, q2, 0), q1, kTight));
  EXPECT_TRUE(Near(vy_InterpolateLinear(q1, q2, 1), q2, kTight));
  const vy_Quaternion mid = vy_InterpolateLinear(q1, q2, 0.5);
  // The blend is normalised, so halfway between the identity and a quarter turn lies the unit
  // eighth turn.
  EXPECT_NEAR(mid.length(), 1.0, 1e-15);
  EXPECT_TRUE(Near(mid, rotation(kPi / 4, kZ), kTight));
  // (2,0,0,0) and (4,0,0,0) average to (3,0,0,0), which normalises to (1,0,0,0).
  EXPECT_TRUE(Near(vy_InterpolateLinear(vy_Quaternion(2, 0, 0, 0), vy_Quaternion(4, 0, 0, 0), 0.5),
                   vy_Quaternion(1, 0, 0, 0), kTight));
}

TEST(vy_QuaternionTest, LinearInterpolationTooShortIsReturnedAsIs) {
  // The opposite endpoints average to zero, which cannot be normalised, so the zero blend comes
  // back unscaled.
  const vy_Quaternion r = vy_InterpolateLinear(vy_Quaternion(1, 0, 0, 0), vy_Quaternion(-1, 0, 0, 0), 0.5);
  EXPECT_EQ(r.s, 0.0);
  EXPECT_TRUE(Same(r.v, vy_Vector(0, 0, 0)));
}

TEST(vy_QuaternionTest, SphericalInterpolationEndpointsAndMidpoint) {
  const vy_Quaternion q1 = rotation(0.2, vy_Vector(1, 1, 0)), q2 = rotation(1.4, vy_Vector(1, 1, 0));
  EXPECT_TRUE(Near(vy_InterpolateSpherical(q1, q2, 0), q1, kTight));
  EXPECT_TRUE(Near(vy_InterpolateSpherical(q1, q2, 1), q2, kTight));
  // Both rotations share an axis, with angles 0.2 and 1.4, so a quarter of the way gives 0.2 +
  // 0.25 * 1.2 = 0.5.
  EXPECT_TRUE(Near(vy_InterpolateSpherical(q1, q2, 0.25), rotation(0.5, vy_Vector(1, 1, 0)), kTight));
  // Endpoints about different axes still give a unit result.
  EXPECT_NEAR(vy_InterpolateSpherical(q1, rotation(2.0, kY), 0.3).length(), 1.0, 1e-14);
}

TEST(vy_QuaternionTest, SphericalInterpolationTakesTheShortPath) {
  const vy_Quaternion q1 = rotation(0, kZ);
  const vy_Quaternion q2 = -rotation(kPi / 2, kZ);  // the same rotation, on the far side
  const vy_Quaternion mid = vy_InterpolateSpherical(q1, q2, 0.5);
  // The blend runs toward -q2, so the midpoint is the eighth turn, and at t = 1 the positive form
  // of q2 comes back.
  EXPECT_TRUE(Near(mid, rotation(kPi / 4, kZ), kTight));
  EXPECT_TRUE(Near(vy_InterpolateSpherical(q1, q2, 1), rotation(kPi / 2, kZ), kTight));
}

TEST(vy_QuaternionTest, SphericalInterpolationOfEqualOrOppositeReturnsFirst) {
  const vy_Quaternion q1 = rotation(0.9, vy_Vector(0, 1, 1));
  for (double t : {0.0, 0.5, 1.0}) {
    // Parallel endpoints, equal or opposite, give q1 for every t.
    EXPECT_TRUE(vy_InterpolateSpherical(q1, -q1, t) == q1) << t;
    EXPECT_TRUE(vy_InterpolateSpherical(q1, q1, t) == q1) << t;
  }
  const vy_Quaternion unnormalised(3, 0, 0, 0);
  const vy_Quaternion r = vy_InterpolateSpherical(unnormalised, -unnormalised, 0.5);
  // q1 itself is returned even when it is not a unit quaternion: s stays 3.
  EXPECT_EQ(r.s, 3.0);
}

TEST(vy_QuaternionTest, SphericalInterpolationOfParallelOppositeEndsStaysARotation) {
  // Parallel but of different lengths and signs: blending toward -q2 keeps a unit
  // quaternion where a blend toward q2 would pass through zero at t = 1/3.
  const vy_Quaternion r = vy_InterpolateSpherical(vy_Quaternion(1, 0, 0, 0), vy_Quaternion(-2, 0, 0, 0), 1.0 / 3);
  EXPECT_TRUE(Near(r, vy_Quaternion(1, 0, 0, 0), kTight));
}

struct HeadPitchCase {
  vy_Vector direction;
  vy_Angle expected;
};

TEST(vy_QuaternionTest, VectorToHeadPitch) {
  // Head is the turn from -Z toward +X and pitch is asin(y / |d|). For example, (1,1,-1) has |d| =
  // sqrt(3), heads an eighth turn and pitches asin(1/sqrt(3)).
  const HeadPitchCase cases[] = {
      {vy_Vector(1, 0, 0), vy_Angle(kPi / 2, 0, 0)},
      {vy_Vector(-3, 0, 0), vy_Angle(-kPi / 2, 0, 0)},
      {vy_Vector(0, 0, -1), vy_Angle(0, 0, 0)},
      {vy_Vector(0, 0, 2), vy_Angle(kPi, 0, 0)},
      {vy_Vector(0, 1, 0), vy_Angle(0, kPi / 2, 0)},
      {vy_Vector(0, -5, 0), vy_Angle(0, -kPi / 2, 0)},
      // Near the poles head snaps to 0 (|x|, |z| below 1e-8) or to a quarter turn (only |z|).
      {vy_Vector(5e-9, 1, 5e-9), vy_Angle(0, std::asin(1 / std::sqrt(1 + 5e-17)), 0)},
      {vy_Vector(2e-8, 1, 5e-9), vy_Angle(kPi / 2, std::asin(1 / std::sqrt(1 + 4.25e-16)), 0)},
      {vy_Vector(-2e-8, 1, 0), vy_Angle(-kPi / 2, std::asin(1 / std::sqrt(1 + 4e-16)), 0)},
      {vy_Vector(1, 1, -1), vy_Angle(kPi / 4, std::asin(1 / std::sqrt(3.0)), 0)},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.direction.x << " " << c.direction.y << " " << c.direction.z);
    // The 1e-12 tolerance is fine enough to tell 0 from a snapped quarter turn in the near-pole
    // cases.
    EXPECT_TRUE(Near(VectorToHeadPitch(c.direction), c.expected, 1e-12));
  }
}

TEST(vy_QuaternionTest, VectorToHeadPitchOfZeroIsReported) {
  vy_Angle a(1, 2, 3);
  // A length of 1e-7 counts as zero: it is reported, and all-zero angles come back.
  EXPECT_EQ(reportedBy([&] { a = VectorToHeadPitch(vy_Vector(1e-7, 0, 0)); }),
            reportText("vy_Quaternion", "VectorToHeadPitch", 1, "Zero Vector Error."));
  EXPECT_TRUE(Near(a, vy_Angle(0, 0, 0), 0));
}

TEST(vy_QuaternionTest, VectorsToAngleInvertsMatrixEuler) {
  for (const auto &c : kRegularAngles) {
    SCOPED_TRACE(testing::Message() << c.h << " " << c.p << " " << c.b);
    const vy_Matrix m = matrixEuler(c.h, c.p, c.b);
    // The view is M applied to (0,0,-1) and the up vector is M applied to (0,2,0), so up need not
    // be a unit vector.
    const vy_Angle a = VectorsToAngle(transformed(m, vy_Vector(0, 0, -1)), transformed(m, vy_Vector(0, 2, 0)));
    EXPECT_TRUE(Near(a, vy_Angle(c.h, c.p, c.b), 1e-9));
  }
}

struct BankCase {
  vy_Vector up;
  double bank;
};

TEST(vy_QuaternionTest, VectorsToAngleBankWhenUpLiesInTheHorizon) {
  // With the view along -Z, bank is the angle of up from +Y toward +X: +X gives a quarter turn, -Y
  // a half turn, and a zero up gives 0.
  const BankCase cases[] = {
      {vy_Vector(1, 0, 0), kPi / 2},
      {vy_Vector(-1, 0, 0), -kPi / 2},
      {vy_Vector(0, 0, 0), 0.0},
      {vy_Vector(0, -1, 0), kPi},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.up.x << " " << c.up.y);
    EXPECT_TRUE(Near(VectorsToAngle(vy_Vector(0, 0, -1), c.up), vy_Angle(0, 0, c.bank), kTight));
  }
}

TEST(vy_QuaternionTest, VectorsToAngleOfZeroDirectionIsReportedOnce) {
  // Only the head-pitch step reports; VectorsToAngle adds no second report for the same zero view.
  EXPECT_EQ(reportedBy([] { VectorsToAngle(vy_Vector(0, 0, 0), vy_Vector(0, 1, 0)); }),
            reportText("vy_Quaternion", "VectorToHeadPitch", 1, "Zero Vector Error."));
}
