/*
 * Tests vy_OrthoMatrix, the row-major 4x4 matrix for rotations and translations. The tests cover
 * the identity default, storage layout, axis rotations, translations, head-pitch-bank Euler
 * angles, product order, homogeneous vector products, the inverse, tolerant equality,
 * index-checked access and Print. Applying a matrix with v *= M treats v as a column vector, and
 * in a product the right operand acts first. Error reports and printed text are captured with
 * reportedBy and printedBy and compared with the expected strings.
 */
#include <toolkit/math/vy_OrthoMatrix.h>

#include <support/vy_Near.h>
#include <support/vy_ReportCapture.h>

#include <cmath>

using vy_test::kPi;
using vy_test::kTight;
using vy_test::Near;
using vy_test::printedBy;
using vy_test::reportedBy;
using vy_test::reportText;
using vy_test::Same;

namespace {

// Each helper starts from a fresh identity, so only the setter under test shapes the result.
vy_OrthoMatrix rotation(double angle, vy_AxisId axis) {
  vy_OrthoMatrix m;
  m.setRotation(angle, axis);
  return m;
}

vy_OrthoMatrix euler(double h, double p, double b) {
  vy_OrthoMatrix m;
  m.setEuler(h, p, b);
  return m;
}

vy_OrthoMatrix translation(double x, double y, double z) {
  vy_OrthoMatrix m;
  m.setTranslation(x, y, z);
  return m;
}

// v is taken by value and transformed as a point, which the translation tests show means w = 1.
vy_Vector transformed(const vy_OrthoMatrix &m, vy_Vector v) { return v *= m; }

bool isIdentity(const vy_OrthoMatrix &m) { return m == vy_OrthoMatrix(); }

}  // namespace

TEST(vy_OrthoMatrixTest, DefaultAndResetAreIdentity) {
  vy_OrthoMatrix m;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(m[i][j], i == j ? 1.0 : 0.0);
  // Writes one entry straight through the public m array so that reset has something to undo.
  m.m[1][3] = 5;
  m.reset();
  EXPECT_TRUE(isIdentity(m));
}

TEST(vy_OrthoMatrixTest, StorageIsRowByRow) {
  vy_OrthoMatrix m = translation(7, 8, 9);
  // The 16 entries lie row after row, so row i, column j is at index 4 * i + j; translation sits
  // in column 3.
  EXPECT_EQ(m.data()[3], 7.0);
  EXPECT_EQ(m.data()[4 * 1 + 3], 8.0);
  EXPECT_EQ(m.data()[4 * 2 + 3], 9.0);
  EXPECT_EQ(m[2][3], 9.0);
}

struct AxisRotationCase {
  vy_AxisId axis;
  vy_Vector from, to;
};

TEST(vy_OrthoMatrixTest, QuarterTurnsAreCounterClockwise) {
  // Each quarter turn sends one axis to the next one in cyclic order: X to Y about Z, Y to Z about
  // X, and Z to X about Y.
  const AxisRotationCase cases[] = {
      {vy_AxisZ, vy_Vector(1, 0, 0), vy_Vector(0, 1, 0)},
      {vy_AxisX, vy_Vector(0, 1, 0), vy_Vector(0, 0, 1)},
      {vy_AxisY, vy_Vector(0, 0, 1), vy_Vector(1, 0, 0)},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.axis);
    EXPECT_TRUE(Near(transformed(rotation(kPi / 2, c.axis), c.from), c.to, kTight));
  }
}

TEST(vy_OrthoMatrixTest, RotationElementsAndUnknownAxis) {
  const double a = 0.3, c = std::cos(a), s = std::sin(a);
  const vy_OrthoMatrix rx = rotation(a, vy_AxisX);
  // Compared exactly: the entries must be exactly cos(a) and plus or minus sin(a).
  EXPECT_EQ(rx[1][1], c);
  EXPECT_EQ(rx[1][2], -s);
  EXPECT_EQ(rx[2][1], s);
  EXPECT_EQ(rx[2][2], c);
  const vy_OrthoMatrix ry = rotation(a, vy_AxisY);
  // About Y the sign pattern is mirrored: +s sits above the diagonal, at [0][2].
  EXPECT_EQ(ry[0][2], s);
  EXPECT_EQ(ry[2][0], -s);
  const vy_OrthoMatrix rz = rotation(a, vy_AxisZ);
  EXPECT_EQ(rz[0][1], -s);
  EXPECT_EQ(rz[1][0], s);
  vy_OrthoMatrix m = translation(1, 2, 3);
  // 3 names no axis, and setRotation then yields the identity, which also drops the earlier
  // translation.
  m.setRotation(a, static_cast<vy_AxisId>(3));
  EXPECT_TRUE(isIdentity(m));
}

TEST(vy_OrthoMatrixTest, TranslationMovesPointsOnly) {
  const vy_OrthoMatrix t = translation(1, 2, 3);
  vy_OrthoMatrix fromVector;
  fromVector.setTranslation(vy_Vector(1, 2, 3));
  EXPECT_TRUE(t == fromVector);
  EXPECT_TRUE(Same(transformed(t, vy_Vector(1, 1, 1)), vy_Vector(2, 3, 4)));
  // w = 0 marks a direction, and translation leaves a direction alone.
  EXPECT_TRUE(Near(t * vy_HVector(1, 1, 1, 0), vy_HVector(1, 1, 1, 0), kTight));
}

struct EulerCase {
  double h, p, b;
  vy_Vector direction;
};

TEST(vy_OrthoMatrixTest, EulerTurnsNeutralDirection) {
  // The neutral view is -Z. Head turns it toward +X and pitch toward +Y, giving the direction (sin
  // h cos p, sin p, -cos h cos p) in the last case.
  const EulerCase cases[] = {
      {kPi / 2, 0, 0, vy_Vector(1, 0, 0)},
      {0, kPi / 2, 0, vy_Vector(0, 1, 0)},
      {-kPi / 2, 0, 0, vy_Vector(-1, 0, 0)},
      {0, 0, 1.2, vy_Vector(0, 0, -1)},  // bank rolls about the view direction
      {0.4, 0.7, 0.9, vy_Vector(std::sin(0.4) * std::cos(0.7), std::sin(0.7), -std::cos(0.4) * std::cos(0.7))},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.h << " " << c.p << " " << c.b);
    EXPECT_TRUE(Near(transformed(euler(c.h, c.p, c.b), vy_Vector(0, 0, -1)), c.direction, kTight));
  }
}

TEST(vy_OrthoMatrixTest, EulerIsProductHeadPitchBank) {
  const double h = 0.4, p = -0.2, b = 1.1;
  // Head and bank enter negated. Because the right factor acts first, bank about Z is applied
  // first, then pitch about X, then head about Y. For example, rotation(-h, Y) turns (0,0,-1) into
  // (sin h, 0, -cos h).
  const vy_OrthoMatrix expected = rotation(-h, vy_AxisY) * rotation(p, vy_AxisX) * rotation(-b, vy_AxisZ);
  EXPECT_TRUE(Near(euler(h, p, b), expected, kTight));
  vy_OrthoMatrix fromAngle;
  fromAngle.setEuler(vy_Angle(h, p, b));
  EXPECT_TRUE(fromAngle == expected);
  // Positive bank turns the up vector toward +X when looking along -Z.
  EXPECT_TRUE(Near(transformed(euler(0, 0, kPi / 2), vy_Vector(0, 1, 0)), vy_Vector(1, 0, 0), kTight));
}

TEST(vy_OrthoMatrixTest, ProductAppliesRightOperandFirst) {
  const vy_OrthoMatrix t = translation(5, 0, 0);
  const vy_OrthoMatrix r = rotation(kPi / 2, vy_AxisZ);
  // With t * r, r turns (1,0,0) to (0,1,0) and t adds 5 in x, giving (5,1,0). With r * t, the
  // point first moves to (6,0,0) and is then turned to (0,6,0).
  EXPECT_TRUE(Near(transformed(t * r, vy_Vector(1, 0, 0)), vy_Vector(5, 1, 0), kTight));
  EXPECT_TRUE(Near(transformed(r * t, vy_Vector(1, 0, 0)), vy_Vector(0, 6, 0), kTight));
  vy_OrthoMatrix m(t);
  m *= r;
  EXPECT_TRUE(m == t * r);
}

TEST(vy_OrthoMatrixTest, HomogeneousProducts) {
  vy_OrthoMatrix m = translation(1, 2, 3);
  m.m[3][3] = 2;  // no division by w in v *= M
  vy_HVector h(1, 1, 1, 1);
  // Row 3 is now (0,0,0,2), so w becomes 2 while the translation is added to x, y, z unscaled:
  // (2,3,4,2).
  EXPECT_TRUE(Near(m * h, vy_HVector(2, 3, 4, 2), kTight));
  h *= m;
  EXPECT_TRUE(Near(h, vy_HVector(2, 3, 4, 2), kTight));
  vy_Vector v(1, 1, 1);
  v *= m;
  // A plain vy_Vector is treated as w = 1, and the w that results is dropped.
  EXPECT_TRUE(Near(v, vy_Vector(2, 3, 4), kTight));
  vy_HVector direction(1, 1, 1, 0);
  // vy_HVector binds to vy_Vector&, so the vy_Vector overload of *= is the one called.
  vy_Vector &asPoint = direction;
  asPoint *= m;  // taken as a point, but the w it is stored with stays
  EXPECT_TRUE(Near(direction, vy_HVector(2, 3, 4, 0), kTight));
}

TEST(vy_OrthoMatrixTest, RigidInverseMultipliesToIdentity) {
  const vy_OrthoMatrix rigid = translation(1, -2, 3) * euler(0.3, -0.7, 1.9);
  vy_OrthoMatrix inverse(rigid);
  EXPECT_TRUE(inverse.invert());
  // For a true rotation-plus-translation, both products are identity up to rounding.
  EXPECT_TRUE(Near(rigid * inverse, vy_OrthoMatrix(), 1e-14));
  EXPECT_TRUE(Near(inverse * rigid, vy_OrthoMatrix(), 1e-14));
  EXPECT_TRUE(rigid.getInverse() == inverse);
  EXPECT_TRUE(Near(transformed(inverse, transformed(rigid, vy_Vector(4, 5, 6))), vy_Vector(4, 5, 6), kTight));
}

TEST(vy_OrthoMatrixTest, RigidInverseTrustsTheMatrix) {
  vy_OrthoMatrix scaling;
  // diag(2, 4, 1, 1) is not orthonormal, yet invert still reports success.
  scaling.m[0][0] = 2;
  scaling.m[1][1] = 4;
  vy_OrthoMatrix inverse(scaling);
  EXPECT_TRUE(inverse.invert());
  EXPECT_TRUE(inverse == scaling);  // a transpose, not an inverse
  EXPECT_FALSE(isIdentity(scaling * inverse));
}

TEST(vy_OrthoMatrixTest, EqualityTolerance) {
  vy_OrthoMatrix a, b;
  // A single entry off by 5e-13 still compares equal, while one off by 2e-12 does not; the
  // threshold lies between those values.
  b.m[2][1] = 5e-13;
  EXPECT_TRUE(a == b);
  b.m[2][1] = 2e-12;
  EXPECT_FALSE(a == b);
  EXPECT_TRUE(a != b);
}

TEST(vy_OrthoMatrixTest, CheckedElementAccess) {
  vy_OrthoMatrix m;
  m.set(1, 2, 7);
  EXPECT_EQ(m[1][2], 7.0);
  m.setRow(0, vy_Vector(1, 2, 3));
  m.m[0][3] = 9;
  // setRow with a three-component vector writes only columns 0 to 2, so the 9 in column 3
  // survives.
  m.setRow(0, vy_Vector(4, 5, 6));
  EXPECT_TRUE(Near(m.getRow(0), vy_HVector(4, 5, 6, 9), kTight));
  m.setRow(3, vy_HVector(1, 2, 3, 4));
  EXPECT_TRUE(Near(m.getRow(3), vy_HVector(1, 2, 3, 4), kTight));
  // setCol with a three-component vector leaves row 3 alone; that entry is the 2 written by
  // setRow(3, ...) above.
  m.setCol(1, vy_Vector(-1, -2, -3));
  EXPECT_TRUE(Near(m.getCol(1), vy_HVector(-1, -2, -3, 2), kTight));
  m.setCol(3, vy_HVector(5, 6, 7, 8));
  EXPECT_TRUE(Near(m.getCol(3), vy_HVector(5, 6, 7, 8), kTight));
}

struct IndexErrorCase {
  const char *name;
  // call makes one out-of-range access; cls, op and code are the fields the resulting report is
  // expected to carry.
  void (*call)(vy_OrthoMatrix &);
  const char *cls;
  const char *op;
  int code;
};

TEST(vy_OrthoMatrixTest, IndexAboveThreeIsReportedAndIgnored) {
  // Indices -1, 4, 7 and 100 are all rejected. The code is 2 for the vy_HVector setters and 1 for
  // every other form.
  const IndexErrorCase cases[] = {
      {"set row", [](vy_OrthoMatrix &m) { m.set(4, 0, 1); }, "vy_OrthoMatrix", "set", 1},
      {"set col", [](vy_OrthoMatrix &m) { m.set(0, 4, 1); }, "vy_OrthoMatrix", "set", 1},
      {"setRow vector", [](vy_OrthoMatrix &m) { m.setRow(-1, vy_Vector(1, 2, 3)); }, "vy_OrthoMatrix", "setRow", 1},
      {"setRow hvector", [](vy_OrthoMatrix &m) { m.setRow(4, vy_HVector(1, 2, 3, 4)); }, "vy_OrthoMatrix", "setRow", 2},
      {"setCol vector", [](vy_OrthoMatrix &m) { m.setCol(7, vy_Vector(1, 2, 3)); }, "vy_OrthoMatrix", "setCol", 1},
      {"setCol hvector", [](vy_OrthoMatrix &m) { m.setCol(-1, vy_HVector(1, 2, 3, 4)); }, "vy_OrthoMatrix", "setCol", 2},
      {"getRow", [](vy_OrthoMatrix &m) { m.getRow(4); }, "vy_OrthMatrix", "getRow", 1},
      {"getCol", [](vy_OrthoMatrix &m) { m.getCol(-1); }, "vy_OrthMatrix", "getCol", 1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    vy_OrthoMatrix m = translation(1, 2, 3);
    const vy_OrthoMatrix before = m;
    // Captures the report emitted while the lambda runs; the loop after it checks that the matrix
    // was not modified.
    EXPECT_EQ(reportedBy([&] { c.call(m); }), reportText(c.cls, c.op, c.code, "ID Error"));
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) EXPECT_EQ(m[i][j], before[i][j]);
  }
}

TEST(vy_OrthoMatrixTest, GettersOfOutOfRangeIndexReturnDefaultPoint) {
  const vy_OrthoMatrix m = translation(1, 2, 3);
  vy_HVector row, col;
  // The reports are captured and discarded; only the returned values are checked.
  reportedBy([&] {
    row = m.getRow(4);
    col = m.getCol(100);
  });
  // An out-of-range getter returns (0,0,0,1) instead of reading any row or column.
  EXPECT_TRUE(Near(row, vy_HVector(0, 0, 0, 1), kTight));
  EXPECT_TRUE(Near(col, vy_HVector(0, 0, 0, 1), kTight));
}

TEST(vy_OrthoMatrixTest, PrintHeaderAndFourRows) {
  const vy_OrthoMatrix m = translation(1.5, -2, 1000);
  // Each entry is printed after a space, at least ten characters wide with six decimals, so
  // 1000.000000 runs past the width and shifts its row.
  const std::string rows =
      "\t|   1.000000   0.000000   0.000000   1.500000 |\n"
      "\t|   0.000000   1.000000   0.000000  -2.000000 |\n"
      "\t|   0.000000   0.000000   1.000000 1000.000000 |\n"
      "\t|   0.000000   0.000000   0.000000   1.000000 |\n";
  EXPECT_EQ(printedBy([&] { m.Print(); }), "Matrix = \n" + rows);
  // A name passed to Print appears in brackets after "Matrix" in the header line.
  EXPECT_EQ(printedBy([&] { m.Print("base"); }), "Matrix[base] = \n" + rows);
}
