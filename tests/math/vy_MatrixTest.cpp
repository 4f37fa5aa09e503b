/*
 * Tests vy_Matrix, the general 4x4 matrix that accepts vy_OrthoMatrix operands. The tests cover
 * construction and assignment from an ortho matrix, diagonal scaling, a full inverse checked by
 * multiplying back to identity, refusal on singular input, element-wise sums and differences, and
 * products with matrices and vectors. The helpers in the anonymous namespace build matrices from
 * literal rows or from scale factors. They also compare entries exactly, where operator== allows a
 * small tolerance.
 */
#include <toolkit/math/vy_Matrix.h>

#include <support/vy_Near.h>

#include <string>

using vy_test::kPi;
using vy_test::kTight;
using vy_test::Near;

namespace {

// Copies a row-major literal so that rows[i] becomes m.m[i]. Every entry is overwritten, so the
// identity from the default constructor never leaks through.
vy_Matrix fromRows(const double (&rows)[4][4]) {
  vy_Matrix m;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) m.m[i][j] = rows[i][j];
  return m;
}

// Builds diag(x, y, z, 1).
vy_Matrix scaling(double x, double y, double z) {
  vy_Matrix m;
  m.setScaling(x, y, z);
  return m;
}

// Compares every entry with != and no tolerance, so a matrix that must stay bit-for-bit unchanged
// can be told apart from a nearly equal one.
bool identical(const vy_OrthoMatrix &a, const vy_OrthoMatrix &b) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (a.m[i][j] != b.m[i][j]) return false;
  return true;
}

}  // namespace

TEST(vy_MatrixTest, DefaultIsIdentityAndCopiesFromOrthoMatrix) {
  EXPECT_TRUE(vy_Matrix() == vy_OrthoMatrix());
  vy_OrthoMatrix t;
  t.setTranslation(1, 2, 3);
  const vy_Matrix m(t);
  EXPECT_TRUE(identical(m, t));
  vy_Matrix assigned;
  assigned = t;
  EXPECT_TRUE(identical(assigned, t));
}

TEST(vy_MatrixTest, ScalingDiagonal) {
  vy_Matrix m = scaling(2, 3, 4);
  vy_Matrix fromVector;
  fromVector.setScaling(vy_Vector(2, 3, 4));
  EXPECT_TRUE(m == fromVector);
  vy_Vector v(1, 1, 1);
  v *= m;
  EXPECT_TRUE(Near(v, vy_Vector(2, 3, 4), kTight));
  // Scaling leaves the homogeneous corner at 1 instead of scaling it too.
  EXPECT_EQ(m[3][3], 1.0);
}

TEST(vy_MatrixTest, InverseOfScalingIsReciprocalDiagonal) {
  vy_Matrix m = scaling(2, 4, 8);
  EXPECT_TRUE(m.invert());
  // Powers of two make the reciprocals exact, so the tolerance only covers rounding.
  EXPECT_TRUE(Near(m, scaling(0.5, 0.25, 0.125), 1e-15));
}

struct GeneralInverseCase {
  const char *name;
  vy_Matrix matrix;
};

TEST(vy_MatrixTest, GeneralInverseMultipliesToIdentity) {
  vy_OrthoMatrix rigid;
  rigid.setEuler(0.3, 1.1, -0.4);
  rigid.m[0][3] = 10;
  // The nonzero bottom row makes this matrix projective rather than affine, so the inverse has to
  // treat all 16 entries.
  vy_Matrix projective = fromRows({{1, 2, 0, 1}, {0, 1, 3, 0}, {4, 0, 1, 2}, {0.5, 0, 0, 1}});
  // Every diagonal entry is zero, so the first pivot must come from another row.
  vy_Matrix needsPivoting = fromRows({{0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 2}, {0, 0, 3, 0}});
  // The entries span twelve orders of magnitude, yet the determinant of the upper block is 1e6 *
  // 1e-6 - 2 * 1 = -1.
  vy_Matrix badlyScaled = fromRows({{1e6, 2, 0, 0}, {1, 1e-6, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}});
  const GeneralInverseCase cases[] = {
      {"scaled rigid", vy_Matrix(rigid) * scaling(2, 0.5, 3)},
      {"projective", projective},
      {"needs pivoting", needsPivoting},
      {"badly scaled", badlyScaled},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(c.matrix.isSingular());
    EXPECT_TRUE(c.matrix.isInvertible());
    vy_Matrix inverse(c.matrix);
    ASSERT_TRUE(inverse.invert());
    EXPECT_TRUE(Near(c.matrix * inverse, vy_Matrix(), 1e-9));
    EXPECT_TRUE(Near(inverse * c.matrix, vy_Matrix(), 1e-9));
    // getInverse must give the same result as inverting a copy in place.
    EXPECT_TRUE(c.matrix.getInverse() == inverse);
  }
}

TEST(vy_MatrixTest, SingularMatricesStayUnchanged) {
  vy_Matrix zeroRow = fromRows({{1, 2, 3, 4}, {0, 0, 0, 0}, {5, 6, 7, 8}, {0, 0, 0, 1}});
  vy_Matrix dependentRows = fromRows({{1, 2, 3, 4}, {2, 4, 6, 8}, {0, 1, 0, 0}, {0, 0, 0, 1}});
  // The determinant here is 5e-13, not zero, but it is small enough for the matrix to count as
  // singular.
  vy_Matrix tinyRow = fromRows({{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 5e-13, 0}, {0, 0, 0, 1}});
  for (const vy_Matrix &original : {zeroRow, dependentRows, tinyRow}) {
    EXPECT_TRUE(original.isSingular());
    EXPECT_FALSE(original.isInvertible());
    vy_Matrix m(original);
    EXPECT_FALSE(m.invert());
    // A failed invert leaves the matrix exactly as it was, and getInverse then returns the
    // original.
    EXPECT_TRUE(identical(m, original));
    EXPECT_TRUE(identical(original.getInverse(), original));
  }
}

TEST(vy_MatrixTest, ElementwiseSumsAndDifferences) {
  const vy_Matrix a = scaling(2, 3, 4);
  vy_OrthoMatrix t;
  t.setTranslation(1, 1, 1);
  const vy_Matrix ma(a), mt(t);
  // All three operand pairings (Matrix+Matrix, Matrix+Ortho, Ortho+Matrix) must produce the same
  // sum.
  const vy_Matrix sumMM = ma + mt, sumMO = ma + t, sumOM = t + ma;
  EXPECT_EQ(sumMM[0][0], 3.0);
  EXPECT_EQ(sumMM[0][3], 1.0);
  // Both operands carry 1 in the corner, so the sum has 2 there and the difference below has 0.
  EXPECT_EQ(sumMM[3][3], 2.0);
  EXPECT_TRUE(sumMO == sumMM);
  EXPECT_TRUE(sumOM == sumMM);
  const vy_Matrix diff = ma - t;
  EXPECT_EQ(diff[1][1], 2.0);
  EXPECT_EQ(diff[1][3], -1.0);
  EXPECT_EQ(diff[3][3], 0.0);
  EXPECT_TRUE((t - ma) == (vy_Matrix() - diff) - vy_Matrix());
  vy_Matrix acc(a);
  acc += t;
  EXPECT_TRUE(acc == sumMM);
  acc -= mt;
  EXPECT_TRUE(acc == a);
}

TEST(vy_MatrixTest, ProductsOfAllOperandPairs) {
  vy_OrthoMatrix r;
  r.setRotation(kPi / 2, vy_AxisZ);
  const vy_Matrix s = scaling(2, 1, 1);
  vy_Vector v(1, 0, 0);
  v *= (vy_Matrix(r) * s);  // scale first, then rotate
  EXPECT_TRUE(Near(v, vy_Vector(0, 2, 0), kTight));
  v.set(1, 0, 0);
  // s * r applies r first: (1,0,0) turns to (0,1,0), and the x scaling then leaves it alone.
  v *= (s * r);
  EXPECT_TRUE(Near(v, vy_Vector(0, 1, 0), kTight));
  EXPECT_TRUE((r * s) == (vy_Matrix(r) * s));
  vy_Matrix acc(s);
  acc *= r;
  EXPECT_TRUE(acc == (s * r));
  // With w = 0 only the linear part acts, so x is doubled to give (2,0,0,0).
  vy_HVector h(1, 0, 0, 0);
  h *= s;
  EXPECT_TRUE(Near(h, vy_HVector(2, 0, 0, 0), kTight));
  EXPECT_TRUE(Near(s * vy_HVector(1, 1, 1, 1), vy_HVector(2, 1, 1, 1), kTight));
}
