/*
 * Gives the general matrix its inverse through a Crout LU decomposition of a copy, and adds
 * element-wise sums and differences and products built on the rigid base. invert, getInverse and
 * isSingular each build a fresh LuDecomposition from the current elements. The decomposition
 * pivots by scaled magnitude, records its row swaps, and is judged singular before any element of
 * the matrix is written.
 */
#include <toolkit/math/vy_Matrix.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr int kSize = 4;
// Row maxima and U diagonals below this magnitude count as zero; a row whose largest entry is
// under it fails the decomposition at once.
constexpr double kSingularTolerance = 1e-12;
// Stands in for a vanishing pivot so the elimination can run to its end; the
// diagonal test afterwards still finds the matrix singular.
constexpr double kTinyPivot = 1e-16;

// Crout LU decomposition with partial pivoting scaled by each row's largest
// element, done in place on a copy of a matrix.
class LuDecomposition {
 public:
  explicit LuDecomposition(const vy_OrthoMatrix &source) {
    for (int i = 0; i < kSize; ++i)
      for (int j = 0; j < kSize; ++j) lu_[i][j] = source.m[i][j];
    // A row of near-zeros, or any near-zero pivot left on U's diagonal, marks the matrix singular.
    singular_ = !decompose() || hasVanishingDiagonal();
  }

  bool singular() const { return singular_; }

  // Solves A·x = b in place of b.
  void solve(double b[kSize]) const {
    // Forward substitution against the unit-diagonal L undoes each recorded row swap as it reaches
    // that row; the back loop then divides by U's diagonal, which is nonzero whenever singular()
    // is false.
    for (int i = 0; i < kSize; ++i) {
      double sum = b[permutation_[i]];
      b[permutation_[i]] = b[i];
      for (int j = 0; j < i; ++j) sum -= lu_[i][j] * b[j];
      b[i] = sum;
    }
    for (int i = kSize - 1; i >= 0; --i) {
      double sum = b[i];
      for (int j = i + 1; j < kSize; ++j) sum -= lu_[i][j] * b[j];
      b[i] = sum / lu_[i][i];
    }
  }

 private:
  bool decompose() {
    double rowScale[kSize];
    for (int i = 0; i < kSize; ++i) {
      double largest = 0.0;
      for (int j = 0; j < kSize; ++j) largest = std::max(largest, std::fabs(lu_[i][j]));
      if (largest < kSingularTolerance) return false;
      rowScale[i] = 1.0 / largest;
    }
    for (int j = 0; j < kSize; ++j) {
      for (int i = 0; i < j; ++i) {
        double sum = lu_[i][j];
        for (int k = 0; k < i; ++k) sum -= lu_[i][k] * lu_[k][j];
        lu_[i][j] = sum;
      }
      double largest = -1.0;
      int pivotRow = j;
      for (int i = j; i < kSize; ++i) {
        double sum = lu_[i][j];
        for (int k = 0; k < j; ++k) sum -= lu_[i][k] * lu_[k][j];
        lu_[i][j] = sum;
        // Merit is the candidate relative to its row's largest entry. In rows (1, 100) and (0.5,
        // 0.6), the first candidate scores 0.01 and the second about 0.83, so the smaller raw
        // value wins.
        const double merit = rowScale[i] * std::fabs(sum);
        if (merit > largest) {
          largest = merit;
          pivotRow = i;
        }
      }
      if (pivotRow != j) {
        for (int k = 0; k < kSize; ++k) std::swap(lu_[pivotRow][k], lu_[j][k]);
        // Row j's contents moved to pivotRow, so its scale goes with them; row j's own slot is not
        // read again.
        rowScale[pivotRow] = rowScale[j];
      }
      permutation_[j] = pivotRow;
      // A tiny pivot lets the divisions below run without dividing by zero; hasVanishingDiagonal
      // still reports it.
      if (std::fabs(lu_[j][j]) < kSingularTolerance) lu_[j][j] = kTinyPivot;
      for (int i = j + 1; i < kSize; ++i) lu_[i][j] /= lu_[j][j];
    }
    return true;
  }

  bool hasVanishingDiagonal() const {
    for (int i = 0; i < kSize; ++i)
      if (lu_[i][i] > -kSingularTolerance && lu_[i][i] < kSingularTolerance) return true;
    return false;
  }

  double lu_[kSize][kSize];
  int permutation_[kSize] = {0, 1, 2, 3};
  bool singular_ = false;
};

template <typename Op>
vy_Matrix combineElementwise(const vy_OrthoMatrix &a, const vy_OrthoMatrix &b, Op op) {
  vy_Matrix result;
  for (int i = 0; i < kSize; ++i)
    for (int j = 0; j < kSize; ++j) result.m[i][j] = op(a.m[i][j], b.m[i][j]);
  return result;
}

double plus(double a, double b) { return a + b; }
double minus(double a, double b) { return a - b; }

}  // namespace

void vy_Matrix::setScaling(double x, double y, double z) {
  reset();
  m[0][0] = x;
  m[1][1] = y;
  m[2][2] = z;
}

bool vy_Matrix::invert() {
  const LuDecomposition lu(*this);
  if (lu.singular()) return false;
  // Each column of the inverse solves for one unit vector. lu holds its own copy, so overwriting m
  // column by column leaves later solves intact.
  for (int col = 0; col < kSize; ++col) {
    double unit[kSize] = {0.0, 0.0, 0.0, 0.0};
    unit[col] = 1.0;
    lu.solve(unit);
    for (int row = 0; row < kSize; ++row) m[row][col] = unit[row];
  }
  return true;
}

vy_Matrix vy_Matrix::getInverse() const {
  vy_Matrix inverse(*this);
  // invert's result is ignored, so a singular matrix comes back as the unchanged copy.
  inverse.invert();
  return inverse;
}

bool vy_Matrix::isSingular() const { return LuDecomposition(*this).singular(); }

vy_Matrix &vy_Matrix::operator+=(const vy_OrthoMatrix &other) { return *this = combineElementwise(*this, other, plus); }

vy_Matrix &vy_Matrix::operator-=(const vy_OrthoMatrix &other) { return *this = combineElementwise(*this, other, minus); }

vy_Matrix operator+(const vy_Matrix &a, const vy_Matrix &b) { return combineElementwise(a, b, plus); }
vy_Matrix operator+(const vy_Matrix &a, const vy_OrthoMatrix &b) { return combineElementwise(a, b, plus); }
vy_Matrix operator+(const vy_OrthoMatrix &a, const vy_Matrix &b) { return combineElementwise(a, b, plus); }
vy_Matrix operator-(const vy_Matrix &a, const vy_Matrix &b) { return combineElementwise(a, b, minus); }
vy_Matrix operator-(const vy_Matrix &a, const vy_OrthoMatrix &b) { return combineElementwise(a, b, minus); }
vy_Matrix operator-(const vy_OrthoMatrix &a, const vy_Matrix &b) { return combineElementwise(a, b, minus); }

// Copies a and multiplies in place, giving a·b in that order.
vy_Matrix operator*(const vy_Matrix &a, const vy_Matrix &b) { return vy_Matrix(a) *= b; }
vy_Matrix operator*(const vy_Matrix &a, const vy_OrthoMatrix &b) { return vy_Matrix(a) *= b; }
vy_Matrix operator*(const vy_OrthoMatrix &a, const vy_Matrix &b) { return vy_Matrix(a) *= b; }
