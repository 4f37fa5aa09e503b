/*
 * Checks vy_MatrixAdmin, which keeps an object's position, forward and up vectors, Euler angle and
 * scales, and derives a rigid base matrix and a scaled model matrix from them. Helper functions
 * give a non-neutral starting object, compare every getter exactly and rebuild the expected base
 * matrix as translation times rotation. Fixed tests check the geometry of each operation with
 * worked cases. Parameterised suites check that every double overload matches its vector overload
 * exactly, and that each refused operation returns false, emits exactly one report with a given
 * method name and code, and leaves the state untouched. Each fixture owns a ReportCapture so tests
 * can also assert that no report was made.
 */
#include <toolkit/scene/vy_MatrixAdmin.h>

#include <support/vy_Near.h>
#include <support/vy_ReportCapture.h>

#include <functional>
#include <ostream>

using vy_test::kPi;
using vy_test::kTol;
using vy_test::Near;
using vy_test::ReportCapture;
using vy_test::reportText;
using vy_test::Same;

namespace {

// Every field visible through the getters, compared exactly.
void expectSameState(const vy_MatrixAdmin &actual, const vy_MatrixAdmin &expected) {
  EXPECT_TRUE(Same(actual.getPosition(), expected.getPosition()));
  EXPECT_TRUE(Same(actual.getVec(), expected.getVec()));
  EXPECT_TRUE(Same(actual.getUpvec(), expected.getUpvec()));
  // A tolerance of 0.0 makes the angle and matrix comparisons exact, matching the exact Same
  // checks on the vectors.
  EXPECT_TRUE(Near(actual.getAngle(), expected.getAngle(), 0.0));
  EXPECT_TRUE(Near(actual.getBaseMatrix(), expected.getBaseMatrix(), 0.0));
  // The argument-free getScale is the uniform scale; the per-axis scales are stored and compared
  // separately.
  EXPECT_EQ(actual.getScale(), expected.getScale());
  EXPECT_EQ(actual.getScale(vy_AxisX), expected.getScale(vy_AxisX));
  EXPECT_EQ(actual.getScale(vy_AxisY), expected.getScale(vy_AxisY));
  EXPECT_EQ(actual.getScale(vy_AxisZ), expected.getScale(vy_AxisZ));
  EXPECT_EQ(actual.getScaleMode(), expected.getScaleMode());
}

// The rigid matrix the base matrix must equal: T(position)·R(angle).
vy_OrthoMatrix expectedBase(const vy_MatrixAdmin &m) {
  vy_OrthoMatrix t;
  vy_OrthoMatrix r;
  t.setTranslation(m.getPosition());
  r.setEuler(m.getAngle());
  // The rotation is applied first and the translation second; scale has no part here because it
  // enters the model matrix only.
  return t * r;
}

// An object away from every neutral value, so that a refused operation
// that touched anything would show.
vy_MatrixAdmin placedObject() {
  vy_MatrixAdmin m;
  m.glPosition(1.0, 2.0, 3.0);
  m.glOrient(0.3, -0.2, 0.1);
  // The three-argument setScale sets the per-axis scales and leaves the uniform scale of 2 in
  // place.
  m.setScale(2.0);
  m.setScale(3.0, 0.5, 4.0);
  return m;
}

class MatrixAdminTest : public ::testing::Test {
 protected:
  // Catches the reports of each test; take returns the collected text so an empty string means
  // nothing was reported.
  ReportCapture reports;
};

TEST_F(MatrixAdminTest, NewObjectIsNeutral) {
  vy_MatrixAdmin m;
  EXPECT_TRUE(Near(m.getMatrix(), vy_OrthoMatrix()));
  // A neutral object looks down -Z with +Y up.
  EXPECT_TRUE(Near(m.getVec(), vy_Vector(0, 0, -1)));
  EXPECT_TRUE(Near(m.getUpvec(), vy_Vector(0, 1, 0)));
  EXPECT_TRUE(Near(m.getPosition(), vy_Vector(0, 0, 0)));
  EXPECT_EQ(m.getScale(), 1.0);
  EXPECT_FALSE(m.getScaleMode());
  EXPECT_EQ(m.getObjectKind(), VY_KIND_NONE);
  EXPECT_EQ(vy_MatrixAdmin(VY_KIND_MODEL).getObjectKind(), VY_KIND_MODEL);
}

TEST_F(MatrixAdminTest, FocusAimsAndKeepsBank) {
  vy_MatrixAdmin m;
  ASSERT_TRUE(m.glPosition(0, 0, 100));
  // From (0, 0, 100) the origin lies straight along -Z, so the angle stays zero.
  ASSERT_TRUE(m.glFocus(0, 0, 0));
  EXPECT_TRUE(Near(m.getVec(), vy_Vector(0, 0, -1)));
  EXPECT_TRUE(Near(m.getAngle(), vy_Angle(0, 0, 0)));
  // The target is +X of the position, and a first angle component of pi/2 turns the forward -Z
  // onto +X.
  ASSERT_TRUE(m.glFocus(vy_Vector(1, 0, 100)));
  EXPECT_TRUE(Near(m.getAngle(), vy_Angle(kPi / 2, 0, 0)));
  EXPECT_TRUE(Near(m.getVec(), vy_Vector(1, 0, 0)));

  // With a bank of 0.4 set, aiming straight up keeps that bank and gives pitch pi/2; the pitch
  // check is looser because straight up sits at the pole of the Euler angles.
  m.glOrient(0, 0, 0.4);
  ASSERT_TRUE(m.glFocus(0, 100, 100));
  EXPECT_NEAR(m.getAngle().b, 0.4, kTol);
  EXPECT_NEAR(m.getAngle().p, kPi / 2, 1e-6);
}

TEST_F(MatrixAdminTest, LocalFocusTurnsTheArgument) {
  vy_MatrixAdmin m;
  m.glPosition(5, 0, 0);
  m.glOrient(kPi / 2, 0, 0);  // looking along +X
  ASSERT_TRUE(m.loFocus(1, 0, 0));  // local +X is global +Z
  // loFocus only turns the object and leaves its position as it was.
  EXPECT_TRUE(Near(m.getVec(), vy_Vector(0, 0, 1)));
  EXPECT_TRUE(Near(m.getPosition(), vy_Vector(5, 0, 0)));
}

TEST_F(MatrixAdminTest, ShiftsInBothFrames) {
  vy_MatrixAdmin m;
  m.glOrient(kPi / 2, 0, 0);
  // With heading pi/2 local -Z is global +X, so moving one unit forward lands on (1, 0, 0).
  ASSERT_TRUE(m.loShift(0, 0, -1));
  EXPECT_TRUE(Near(m.getPosition(), vy_Vector(1, 0, 0)));
  ASSERT_TRUE(m.glShift(vy_Vector(0, 2, 0)));
  EXPECT_TRUE(Near(m.getPosition(), vy_Vector(1, 2, 0)));
  ASSERT_TRUE(m.loShift(vy_Vector(1, 0, 0)));  // local +X is global +Z
  EXPECT_TRUE(Near(m.getPosition(), vy_Vector(1, 2, 1)));
}

TEST_F(MatrixAdminTest, OrientSetsDirectionsAndLocalOrientComposes) {
  vy_MatrixAdmin m;
  ASSERT_TRUE(m.glOrient(vy_Angle(kPi / 2, 0, 0)));
  EXPECT_TRUE(Near(m.getVec(), vy_Vector(1, 0, 0)));
  ASSERT_TRUE(m.loOrient(0, kPi / 2, 0));  // pitch up in the turned frame
  EXPECT_TRUE(Near(m.getVec(), vy_Vector(0, 1, 0)));
  // After pitching up by pi/2 in the turned frame the object faces +Y and its up vector tips back
  // to -X, the reverse of its former forward direction.
  EXPECT_TRUE(Near(m.getUpvec(), vy_Vector(-1, 0, 0)));
  EXPECT_TRUE(Near(m.getBaseMatrix(), expectedBase(m)));
}

TEST_F(MatrixAdminTest, GlVecKeepsTheStoredUpVector) {
  vy_MatrixAdmin m;
  // The length 3 is normalised away, and the heading becomes pi/2.
  ASSERT_TRUE(m.glVec(3, 0, 0));
  EXPECT_TRUE(Near(m.getVec(), vy_Vector(1, 0, 0)));
  EXPECT_TRUE(Near(m.getAngle(), vy_Angle(kPi / 2, 0, 0)));
  ASSERT_TRUE(m.glVec(vy_Vector(0, 1, -1)));  // not perpendicular to up any more
  // The stored up vector is returned unchanged even though it is no longer perpendicular to the
  // direction, while the pitch comes out as pi/4 for a direction 45 degrees above the horizon.
  EXPECT_TRUE(Near(m.getUpvec(), vy_Vector(0, 1, 0)));
  EXPECT_NEAR(m.getAngle().p, kPi / 4, kTol);
  EXPECT_TRUE(Near(m.getBaseMatrix(), expectedBase(m)));
}

TEST_F(MatrixAdminTest, UpVectorsSetTheBank) {
  vy_MatrixAdmin m;
  ASSERT_TRUE(m.glUpvec(2, 0, 0));  // looking along -Z with +X up
  // Up along +X while facing -Z is a bank of pi/2.
  EXPECT_TRUE(Near(m.getAngle(), vy_Angle(0, 0, kPi / 2)));
  EXPECT_TRUE(Near(m.getUpvec(), vy_Vector(1, 0, 0)));

  vy_MatrixAdmin turned;
  turned.glOrient(kPi / 2, 0, 0);
  ASSERT_TRUE(turned.loUpvec(1, 0, 0));  // local +X is global +Z
  EXPECT_TRUE(Near(turned.getUpvec(), vy_Vector(0, 0, 1)));
  // The heading pi/2 is kept and the new up gives a bank of pi/2.
  EXPECT_TRUE(Near(turned.getAngle(), vy_Angle(kPi / 2, 0, kPi / 2)));
}

TEST_F(MatrixAdminTest, RotateMovesOnlyThePosition) {
  vy_MatrixAdmin m;
  m.glPosition(0, 0, -1);
  // A quarter turn about Y through the origin moves (0, 0, -1) to (-1, 0, 0), while glRotate
  // leaves the direction at -Z.
  ASSERT_TRUE(m.glRotate(vy_Vector(0, 0, 0), vy_AxisY, kPi / 2));
  EXPECT_TRUE(Near(m.getPosition(), vy_Vector(-1, 0, 0)));
  EXPECT_TRUE(Near(m.getVec(), vy_Vector(0, 0, -1)));

  vy_MatrixAdmin n;
  n.glPosition(0, 0, -1);
  // The two points (0, 0, 0) and (0, 1, 0) give the Y axis through the origin, the same line as
  // the axis form above.
  ASSERT_TRUE(n.glRotate(0, 0, 0, 0, 1, 0, kPi / 2));  // the same line through two points
  EXPECT_TRUE(Near(n.getPosition(), vy_Vector(-1, 0, 0)));
  EXPECT_TRUE(Near(n.getVec(), vy_Vector(0, 0, -1)));
}

TEST_F(MatrixAdminTest, RotateWithVecTurnsPositionAndOrientation) {
  vy_MatrixAdmin m;
  m.glPosition(0, 0, -1);
  // glRotateWithVec also turns the direction, so -Z becomes -X under the same quarter turn.
  ASSERT_TRUE(m.glRotateWithVec(vy_Vector(0, 0, 0), vy_AxisY, kPi / 2));
  EXPECT_TRUE(Near(m.getPosition(), vy_Vector(-1, 0, 0)));
  EXPECT_TRUE(Near(m.getVec(), vy_Vector(-1, 0, 0)));
  EXPECT_TRUE(Near(m.getBaseMatrix(), expectedBase(m)));

  vy_MatrixAdmin n;
  n.glPosition(0, 0, -1);
  // A direction of length 2 gives the same result as the unit Y axis, so the line direction's
  // length does not matter.
  ASSERT_TRUE(n.glRotateWithVec(vy_Vector(0, 0, 0), vy_Vector(0, 2, 0), kPi / 2));
  EXPECT_TRUE(Near(n.getPosition(), vy_Vector(-1, 0, 0)));
  EXPECT_TRUE(Near(n.getVec(), vy_Vector(-1, 0, 0)));
  EXPECT_TRUE(Near(n.getUpvec(), vy_Vector(0, 1, 0)));
}

TEST_F(MatrixAdminTest, LineRotationIsRightHandedAboutTheDirection) {
  vy_MatrixAdmin m;
  m.glPosition(1, 0, 5);
  // About the line through (0, 0, 5) along +Z: +X turns toward +Y.
  ASSERT_TRUE(m.glRotate(0, 0, 5, 0, 0, 9, kPi / 2));
  EXPECT_TRUE(Near(m.getPosition(), vy_Vector(0, 1, 5)));
  // The axis form through (0, 0, 5) turns the object a further quarter, from (0, 1, 5) to (-1, 0,
  // 5).
  ASSERT_TRUE(m.glRotate(0, 0, 5, vy_AxisZ, kPi / 2));
  EXPECT_TRUE(Near(m.getPosition(), vy_Vector(-1, 0, 5)));
}

TEST_F(MatrixAdminTest, LocalRotateUsesTheScaledFrame) {
  vy_MatrixAdmin m;
  m.glPosition(5, 0, 0);
  m.setScale(2.0);
  // Local (0, 0, 1) is global (5, 0, 2); a half turn about it moves the
  // object to (5, 0, 4).
  ASSERT_TRUE(m.loRotate(vy_Vector(0, 0, 1), vy_AxisY, kPi));
  EXPECT_TRUE(Near(m.getPosition(), vy_Vector(5, 0, 4)));
  // loRotate moves only the position, so the direction stays -Z.
  EXPECT_TRUE(Near(m.getVec(), vy_Vector(0, 0, -1)));

  vy_MatrixAdmin n;
  n.glPosition(5, 0, 0);
  n.setScale(2.0);
  // The line from local (0, 0, 1) to (0, 1, 1) is the local Y axis through that point, and gives
  // the same end position as the axis form.
  ASSERT_TRUE(n.loRotate(0, 0, 1, 0, 1, 1, kPi));
  EXPECT_TRUE(Near(n.getPosition(), vy_Vector(5, 0, 4)));
}

TEST_F(MatrixAdminTest, LocalRotateWithVecIgnoresScale) {
  vy_MatrixAdmin m;
  m.glPosition(5, 0, 0);
  m.setScale(2.0);
  // Unlike loRotate, the local centre (0, 0, 1) is taken unscaled as global (5, 0, 1), so a half
  // turn moves (5, 0, 0) to (5, 0, 2) and flips the direction from -Z to +Z.
  ASSERT_TRUE(m.loRotateWithVec(0, 0, 1, vy_AxisY, kPi));
  EXPECT_TRUE(Near(m.getPosition(), vy_Vector(5, 0, 2)));
  EXPECT_TRUE(Near(m.getVec(), vy_Vector(0, 0, 1)));
  EXPECT_TRUE(Near(m.getUpvec(), vy_Vector(0, 1, 0)));

  vy_MatrixAdmin n;
  n.glPosition(5, 0, 0);
  n.glOrient(kPi / 2, 0, 0);
  // A quarter turn about the object's own up axis through itself.
  ASSERT_TRUE(n.loRotateWithVec(vy_Vector(0, 0, 0), vy_Vector(0, 1, 0), kPi / 2));
  EXPECT_TRUE(Near(n.getPosition(), vy_Vector(5, 0, 0)));
  // The object faces +X, and a quarter turn about its up axis turns that to -Z; the position stays
  // because the line passes through it.
  EXPECT_TRUE(Near(n.getVec(), vy_Vector(0, 0, -1)));
}

TEST_F(MatrixAdminTest, OriginRotationAboutAnUnknownAxisChangesNothing) {
  vy_MatrixAdmin m = placedObject();
  const vy_MatrixAdmin before = m;
  // Axis id 7 is not one of the three axes: the call still returns true, moves nothing and reports
  // nothing.
  EXPECT_TRUE(m.glRotate(vy_Vector(1, 1, 1), static_cast<vy_AxisId>(7), 1.0));
  EXPECT_TRUE(Near(m.getPosition(), before.getPosition()));
  EXPECT_EQ(reports.take(), "");
}

TEST_F(MatrixAdminTest, ScaleEntersTheModelMatrixOnly) {
  vy_MatrixAdmin m;
  ASSERT_TRUE(m.setScale(0.01));
  // 1e-8 is accepted, while the refusal table rejects 1e-9 and -9e-9, so magnitudes below 1e-8
  // count as zero.
  ASSERT_TRUE(m.setScale(1e-8));  // the smallest accepted magnitude
  ASSERT_TRUE(m.setScale(2.0));
  // Scale mode is on whenever the uniform scale differs from 1 and goes off again once it is set
  // back to 1.
  EXPECT_TRUE(m.getScaleMode());
  vy_Matrix expected;
  expected.setScaling(2, 2, 2);
  EXPECT_TRUE(Near(m.getMatrix(), expected));
  EXPECT_TRUE(Near(m.getBaseMatrix(), vy_OrthoMatrix()));
  // The inverse must undo the scaling too, so the product is the identity.
  EXPECT_TRUE(Near(m.getInvMatrix() * m.getMatrix(), vy_OrthoMatrix()));
  ASSERT_TRUE(m.setScale(1.0));
  EXPECT_FALSE(m.getScaleMode());
}

TEST_F(MatrixAdminTest, PerAxisScalesCombineWithTheUniformScale) {
  vy_MatrixAdmin m;
  ASSERT_TRUE(m.setScale(2.0));
  ASSERT_TRUE(m.setScale(3.0, vy_AxisY));
  ASSERT_TRUE(m.prdScale(2.0, vy_AxisZ));
  ASSERT_TRUE(m.prdScale(1.5));
  // The uniform scale is 2 times 1.5, giving 3; the Y scale was set to 3 and the Z scale grew from
  // 1 to 2. The model matrix multiplies uniform and axis scales: X = 3, Y = 3 times 3 = 9, Z = 3
  // times 2 = 6.
  EXPECT_EQ(m.getScale(), 3.0);
  EXPECT_EQ(m.getScale(vy_AxisY), 3.0);
  EXPECT_EQ(m.getScale(vy_AxisZ), 2.0);
  vy_Matrix expected;
  expected.setScaling(3, 9, 6);
  EXPECT_TRUE(Near(m.getMatrix(), expected));
  // The three-argument prdScale multiplies each axis scale: X goes from 1 to 2, Y from 3 to 1.5,
  // and Z stays 2.
  ASSERT_TRUE(m.prdScale(2.0, 0.5, 1.0));
  EXPECT_EQ(m.getScale(vy_AxisX), 2.0);
  EXPECT_EQ(m.getScale(vy_AxisY), 1.5);
  ASSERT_TRUE(m.setScale(1.0, 1.0, 1.0));
  ASSERT_TRUE(m.setScale(1.0));
  EXPECT_FALSE(m.getScaleMode());
}

TEST_F(MatrixAdminTest, UnknownScaleAxisChangesNothingAndSucceeds) {
  vy_MatrixAdmin m = placedObject();
  const vy_MatrixAdmin before = m;
  // Axis id 3 is past the three axes: getScale returns 0.0, and both setters succeed without
  // changing anything or reporting.
  const auto bad = static_cast<vy_AxisId>(3);
  EXPECT_EQ(m.getScale(bad), 0.0);
  EXPECT_TRUE(m.setScale(5.0, bad));
  EXPECT_TRUE(m.prdScale(5.0, bad));
  expectSameState(m, before);
  EXPECT_EQ(reports.take(), "");
}

TEST_F(MatrixAdminTest, BaseMatrixFollowsEveryChange) {
  vy_MatrixAdmin m;
  // The steps run cumulatively on one object, so each one starts from the state the earlier steps
  // left.
  const std::vector<std::function<bool(vy_MatrixAdmin &)>> steps = {
      [](vy_MatrixAdmin &a) { return a.glPosition(1, -2, 3); },
      [](vy_MatrixAdmin &a) { return a.glOrient(0.4, 0.3, -0.2); },
      [](vy_MatrixAdmin &a) { return a.loOrient(-0.1, 0.2, 0.3); },
      [](vy_MatrixAdmin &a) { return a.glVec(1, 1, -1); },
      [](vy_MatrixAdmin &a) { return a.glUpvec(0.2, 1, 0.1); },
      [](vy_MatrixAdmin &a) { return a.loUpvec(0.3, 1, 0); },
      [](vy_MatrixAdmin &a) { return a.glFocus(-4, 2, 7); },
      [](vy_MatrixAdmin &a) { return a.loFocus(1, 2, -3); },
      [](vy_MatrixAdmin &a) { return a.loShift(1, 2, 3); },
      [](vy_MatrixAdmin &a) { return a.glRotateWithVec(1, 2, 3, 4, 5, 7, 0.7); },
      [](vy_MatrixAdmin &a) { return a.loRotateWithVec(1, 0, 3, vy_AxisX, 0.7); },
      [](vy_MatrixAdmin &a) { return a.loRotate(1, 2, 3, -1, 5, 6, 0.3); },
      [](vy_MatrixAdmin &a) { return a.setScale(2, 3, 4); },
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    ASSERT_TRUE(steps[i](m)) << "step " << i;
    EXPECT_TRUE(Near(m.getBaseMatrix(), expectedBase(m))) << "step " << i;
    // Checks that the inverse base matrix is kept in step with the base matrix.
    EXPECT_TRUE(Near(m.getInvBaseMatrix() * m.getBaseMatrix(), vy_OrthoMatrix())) << "step " << i;
    // The direction and the angle describe the same orientation.
    vy_OrthoMatrix r;
    r.setEuler(m.getAngle());
    // The w component of 0 makes this a direction, so only the rotation acts on forward -Z and the
    // translation is ignored.
    EXPECT_TRUE(Near((r * vy_HVector(0, 0, -1, 0)).getVector(), m.getVec())) << "step " << i;
  }
  EXPECT_EQ(reports.take(), "");
}

// ---------------------------------------------------------------- argument forms

struct FormPair {
  // One case pairs the vector overload of an operation with its double overload, both given the
  // same numbers.
  const char *label;
  std::function<bool(vy_MatrixAdmin &)> vectorForm;
  std::function<bool(vy_MatrixAdmin &)> doubleForm;
};

// Names the case in test listings.
void PrintTo(const FormPair &value, std::ostream *os) {
  *os << value.label;
}

class MatrixAdminFormTest : public ::testing::TestWithParam<FormPair> {};

TEST_P(MatrixAdminFormTest, DoublesActAsTheVectorForm) {
  vy_MatrixAdmin byVector = placedObject();
  vy_MatrixAdmin byDoubles = placedObject();
  ASSERT_TRUE(GetParam().vectorForm(byVector));
  ASSERT_TRUE(GetParam().doubleForm(byDoubles));
  // The comparison is exact, so the double form must reach the same state as the vector form, not
  // just a close one.
  expectSameState(byDoubles, byVector);
}

using V = vy_Vector;

const FormPair kFormPairs[] = {
    {"glPosition", [](vy_MatrixAdmin &m) { return m.glPosition(V(4, 5, 6)); },
     [](vy_MatrixAdmin &m) { return m.glPosition(4, 5, 6); }},
    {"glShift", [](vy_MatrixAdmin &m) { return m.glShift(V(4, 5, 6)); },
     [](vy_MatrixAdmin &m) { return m.glShift(4, 5, 6); }},
    {"loShift", [](vy_MatrixAdmin &m) { return m.loShift(V(4, 5, 6)); },
     [](vy_MatrixAdmin &m) { return m.loShift(4, 5, 6); }},
    {"glOrient", [](vy_MatrixAdmin &m) { return m.glOrient(vy_Angle(0.1, 0.2, 0.3)); },
     [](vy_MatrixAdmin &m) { return m.glOrient(0.1, 0.2, 0.3); }},
    {"loOrient", [](vy_MatrixAdmin &m) { return m.loOrient(vy_Angle(0.1, 0.2, 0.3)); },
     [](vy_MatrixAdmin &m) { return m.loOrient(0.1, 0.2, 0.3); }},
    {"glVec", [](vy_MatrixAdmin &m) { return m.glVec(V(1, -2, 3)); },
     [](vy_MatrixAdmin &m) { return m.glVec(1, -2, 3); }},
    {"glUpvec", [](vy_MatrixAdmin &m) { return m.glUpvec(V(1, 2, 0)); },
     [](vy_MatrixAdmin &m) { return m.glUpvec(1, 2, 0); }},
    {"loUpvec", [](vy_MatrixAdmin &m) { return m.loUpvec(V(1, 2, 0)); },
     [](vy_MatrixAdmin &m) { return m.loUpvec(1, 2, 0); }},
    {"glFocus", [](vy_MatrixAdmin &m) { return m.glFocus(V(-3, 0, 8)); },
     [](vy_MatrixAdmin &m) { return m.glFocus(-3, 0, 8); }},
    {"loFocus", [](vy_MatrixAdmin &m) { return m.loFocus(V(-3, 0, 8)); },
     [](vy_MatrixAdmin &m) { return m.loFocus(-3, 0, 8); }},
    {"glRotateOrigin", [](vy_MatrixAdmin &m) { return m.glRotate(V(1, 0, 2), vy_AxisX, 0.5); },
     [](vy_MatrixAdmin &m) { return m.glRotate(1, 0, 2, vy_AxisX, 0.5); }},
    {"glRotateLine", [](vy_MatrixAdmin &m) { return m.glRotate(V(1, 0, 2), V(2, 3, 4), 0.5); },
     [](vy_MatrixAdmin &m) { return m.glRotate(1, 0, 2, 2, 3, 4, 0.5); }},
    {"loRotateOrigin", [](vy_MatrixAdmin &m) { return m.loRotate(V(1, 0, 2), vy_AxisZ, 0.5); },
     [](vy_MatrixAdmin &m) { return m.loRotate(1, 0, 2, vy_AxisZ, 0.5); }},
    {"loRotateLine", [](vy_MatrixAdmin &m) { return m.loRotate(V(1, 0, 2), V(2, 3, 4), 0.5); },
     [](vy_MatrixAdmin &m) { return m.loRotate(1, 0, 2, 2, 3, 4, 0.5); }},
    {"glRotateWithVecOrigin",
     [](vy_MatrixAdmin &m) { return m.glRotateWithVec(V(1, 0, 2), vy_AxisY, 0.5); },
     [](vy_MatrixAdmin &m) { return m.glRotateWithVec(1, 0, 2, vy_AxisY, 0.5); }},
    {"glRotateWithVecLine",
     [](vy_MatrixAdmin &m) { return m.glRotateWithVec(V(1, 0, 2), V(2, 3, 4), 0.5); },
     [](vy_MatrixAdmin &m) { return m.glRotateWithVec(1, 0, 2, 2, 3, 4, 0.5); }},
    {"loRotateWithVecOrigin",
     [](vy_MatrixAdmin &m) { return m.loRotateWithVec(V(1, 0, 2), vy_AxisY, 0.5); },
     [](vy_MatrixAdmin &m) { return m.loRotateWithVec(1, 0, 2, vy_AxisY, 0.5); }},
    {"loRotateWithVecLine",
     [](vy_MatrixAdmin &m) { return m.loRotateWithVec(V(1, 0, 2), V(2, 3, 4), 0.5); },
     [](vy_MatrixAdmin &m) { return m.loRotateWithVec(1, 0, 2, 2, 3, 4, 0.5); }},
};

INSTANTIATE_TEST_SUITE_P(Forms, MatrixAdminFormTest, ::testing::ValuesIn(kFormPairs),
                         [](const testing::TestParamInfo<FormPair> &info) {
                           return std::string(info.param.label);
                         });

TEST_F(MatrixAdminTest, LineRotationMatchesTheAxisRotationOfTheSameLine) {
  vy_MatrixAdmin byLine = placedObject();
  vy_MatrixAdmin byAxis = placedObject();
  // The line from (1, 2, 0) to (1, 2, -5) points along -Z, and a turn of 0.7 about -Z must equal a
  // turn of -0.7 about +Z.
  ASSERT_TRUE(byLine.glRotateWithVec(V(1, 2, 0), V(1, 2, -5), 0.7));  // along -Z
  ASSERT_TRUE(byAxis.glRotateWithVec(V(1, 2, 0), vy_AxisZ, -0.7));
  EXPECT_TRUE(Near(byLine.getPosition(), byAxis.getPosition()));
  EXPECT_TRUE(Near(byLine.getVec(), byAxis.getVec()));
  EXPECT_TRUE(Near(byLine.getUpvec(), byAxis.getUpvec()));
}

// ---------------------------------------------------------------- refusals

struct Refusal {
  // op is the method name the report must carry and code is the number it must carry; the table
  // shows that for rotations the vector form reports 1 and the double form 2.
  const char *label;
  std::function<bool(vy_MatrixAdmin &)> operation;
  const char *op;
  int code;
  const char *message;
};

// Names the case in test listings.
void PrintTo(const Refusal &value, std::ostream *os) {
  *os << value.label;
}

class MatrixAdminRefusalTest : public ::testing::TestWithParam<Refusal> {
 protected:
  ReportCapture reports;
};

TEST_P(MatrixAdminRefusalTest, ReportsAndLeavesTheStateAsItWas) {
  const Refusal &r = GetParam();
  vy_MatrixAdmin m = placedObject();
  const vy_MatrixAdmin before = m;
  EXPECT_FALSE(r.operation(m));
  // Exactly one report with this method, code and text, and nothing else.
  EXPECT_EQ(reports.take(), reportText("vy_MatrixAdmin", r.op, r.code, r.message));
  expectSameState(m, before);
}

// Shared by the scale rows, in which zero and magnitudes below 1e-8 are refused; prdScale(4e-9)
// fails because the uniform scale 2 would become 8e-9. An unknown axis with a zero scale is still
// refused, even though an unknown axis alone is accepted.
const char *const kZeroScale = "Zero Scale Error.";
// Used where two points coincide or lie within 1e-7 of each other; focusing on the object's own
// position (1, 2, 3) counts as such a case.
const char *const kZeroVector = "Zero-Vector Defined.";
// Used when the new up vector lies along or against the current direction, whatever its length.
const char *const kParallel = "Up Vector Parallel Error.";

// placedObject() is at (1, 2, 3) with scale 2 and axis scales (3, 0.5, 4).
const Refusal kRefusals[] = {
    {"setScaleZero", [](vy_MatrixAdmin &m) { return m.setScale(0.0); }, "setScale", 1, kZeroScale},
    {"setScaleTiny", [](vy_MatrixAdmin &m) { return m.setScale(-9e-9); }, "setScale", 1, kZeroScale},
    {"setScaleAxis", [](vy_MatrixAdmin &m) { return m.setScale(1e-9, vy_AxisY); }, "setScale", 2, kZeroScale},
    {"setScaleUnknownAxis", [](vy_MatrixAdmin &m) { return m.setScale(0.0, static_cast<vy_AxisId>(4)); }, "setScale", 2, kZeroScale},
    {"setScaleXYZ", [](vy_MatrixAdmin &m) { return m.setScale(1.0, 1.0, 0.0); }, "setScale", 3, kZeroScale},
    {"prdScaleZero", [](vy_MatrixAdmin &m) { return m.prdScale(0.0); }, "prdScale", 1, kZeroScale},
    {"prdScaleProduct", [](vy_MatrixAdmin &m) { return m.prdScale(4e-9); }, "prdScale", 1, kZeroScale},
    {"prdScaleAxis", [](vy_MatrixAdmin &m) { return m.prdScale(1e-8, vy_AxisY); }, "prdScale", 2, kZeroScale},
    {"prdScaleXYZ", [](vy_MatrixAdmin &m) { return m.prdScale(2.0, 2.0, 1e-9); }, "prdScale", 3, kZeroScale},
    {"prdScaleXYZFirst", [](vy_MatrixAdmin &m) { return m.prdScale(0.0, 2.0, 2.0); }, "prdScale", 3, kZeroScale},
    {"glRotateVec", [](vy_MatrixAdmin &m) { return m.glRotate(vy_Vector(1, 1, 1), vy_Vector(1, 1, 1 + 1e-7), 1.0); }, "glRotate", 1, kZeroVector},
    {"glRotateDoubles", [](vy_MatrixAdmin &m) { return m.glRotate(1, 1, 1, 1, 1, 1, 1.0); }, "glRotate", 2, kZeroVector},
    {"loRotateVec", [](vy_MatrixAdmin &m) { return m.loRotate(vy_Vector(0, 0, 0), vy_Vector(0, 0, 0), 1.0); }, "loRotate", 1, kZeroVector},
    {"loRotateDoubles", [](vy_MatrixAdmin &m) { return m.loRotate(2, 0, 0, 2, 0, 0, 1.0); }, "loRotate", 2, kZeroVector},
    {"glRotateWithVecVec", [](vy_MatrixAdmin &m) { return m.glRotateWithVec(vy_Vector(3, 2, 1), vy_Vector(3, 2, 1), 1.0); }, "glRotateWithVec", 1, kZeroVector},
    {"glRotateWithVecDoubles", [](vy_MatrixAdmin &m) { return m.glRotateWithVec(0, 0, 0, 0, 0, 0, 1.0); }, "glRotateWithVec", 2, kZeroVector},
    {"loRotateWithVecVec", [](vy_MatrixAdmin &m) { return m.loRotateWithVec(vy_Vector(0, 5, 0), vy_Vector(0, 5, 0), 1.0); }, "loRotateWithVec", 1, kZeroVector},
    {"loRotateWithVecDoubles", [](vy_MatrixAdmin &m) { return m.loRotateWithVec(0, 0, 1, 0, 0, 1, 1.0); }, "loRotateWithVec", 2, kZeroVector},
    {"glFocusVec", [](vy_MatrixAdmin &m) { return m.glFocus(vy_Vector(1, 2, 3)); }, "glFocus", 1, kZeroVector},
    {"glFocusDoubles", [](vy_MatrixAdmin &m) { return m.glFocus(1, 2, 3 + 1e-7); }, "glFocus", 1, kZeroVector},
    {"loFocusVec", [](vy_MatrixAdmin &m) { return m.loFocus(vy_Vector(0, 0, 0)); }, "loFocus", 1, kZeroVector},
    {"loFocusDoubles", [](vy_MatrixAdmin &m) { return m.loFocus(0, 5e-7, 0); }, "loFocus", 1, kZeroVector},
    {"glVecVec", [](vy_MatrixAdmin &m) { return m.glVec(vy_Vector(0, 0, 0)); }, "glVec", 1, kZeroVector},
    {"glVecDoubles", [](vy_MatrixAdmin &m) { return m.glVec(0, 0, 1e-7); }, "glVec", 1, kZeroVector},
    {"glUpvecZero", [](vy_MatrixAdmin &m) { return m.glUpvec(0, 0, 0); }, "glUpvec", 1, kZeroVector},
    {"glUpvecAlongVec", [](vy_MatrixAdmin &m) { return m.glUpvec(m.getVec() * 3.0); }, "glUpvec", 2, kParallel},
    {"glUpvecAgainstVec", [](vy_MatrixAdmin &m) { return m.glUpvec(-m.getVec()); }, "glUpvec", 2, kParallel},
    {"loUpvecZero", [](vy_MatrixAdmin &m) { return m.loUpvec(vy_Vector(0, 0, 0)); }, "loUpvec", 1, "UpVector Undefined Error."},
    {"loUpvecAlongVec", [](vy_MatrixAdmin &m) { return m.loUpvec(0, 0, -2); }, "loUpvec", 2, kParallel},
};

// Each case takes its label as its test name.
INSTANTIATE_TEST_SUITE_P(FailureTable, MatrixAdminRefusalTest, ::testing::ValuesIn(kRefusals),
                         [](const testing::TestParamInfo<Refusal> &info) {
                           return std::string(info.param.label);
                         });

TEST_F(MatrixAdminTest, ParallelUpVectorOnTheDefaultObject) {
  vy_MatrixAdmin m;
  // The default object faces -Z, so an up vector along -Z is parallel and refused with code 2, and
  // the up vector stays +Y.
  EXPECT_FALSE(m.glUpvec(0, 0, -1));
  EXPECT_EQ(reports.take(), reportText("vy_MatrixAdmin", "glUpvec", 2, kParallel));
  EXPECT_TRUE(Near(m.getUpvec(), vy_Vector(0, 1, 0)));
}

}  // namespace
