/*
 * Builds and combines 4x4 rigid transforms held in the row-major array m. The setters rebuild m
 * from the identity, and setEuler composes three axis rotations through operator*. Products and
 * vector operators all reduce to the same row-times-column sums. Checked accessors pass each index
 * through indexValid, which reports an out-of-range index and makes the caller do nothing. invert
 * relies on the upper-left 3x3 being orthonormal, so its result is exact only for matrices built
 * from rotations and translations.
 */
#include <toolkit/math/vy_OrthoMatrix.h>

#include <toolkit/render/vy_Report.h>

#include <cmath>
#include <cstring>
#include <utility>

namespace {

constexpr unsigned kLastIndex = 3;
const char *const kSetterClass = "vy_OrthoMatrix";
// The getters have always reported under this shorter class name.
const char *const kGetterClass = "vy_OrthMatrix";
const char *const kIndexError = "ID Error";

// True for 0 through 3; any larger index is reported with the given class, operation and code, and
// the caller then skips its write or returns a default value.
bool indexValid(unsigned index, const char *className, const char *operation, int code) {
  if (index <= kLastIndex) return true;
  vy_ReportError(className, operation, code, kIndexError);
  return false;
}

}  // namespace

void vy_OrthoMatrix::reset() {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) m[i][j] = (i == j) ? 1.0 : 0.0;
}

void vy_OrthoMatrix::setRotation(double angle, vy_AxisId axis) {
  // Starting from the identity keeps row 3, column 3 and the untouched axis exact; an axis value
  // outside the switch leaves the identity.
  reset();
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  switch (axis) {
    case vy_AxisX:
      m[1][1] = c;
      m[1][2] = -s;
      m[2][1] = s;
      m[2][2] = c;
      break;
    case vy_AxisY:
      m[0][0] = c;
      m[0][2] = s;
      m[2][0] = -s;
      m[2][2] = c;
      break;
    case vy_AxisZ:
      m[0][0] = c;
      m[0][1] = -s;
      m[1][0] = s;
      m[1][1] = c;
      break;
  }
}

void vy_OrthoMatrix::setTranslation(double x, double y, double z) {
  // The rotation part is reset to the identity, so this replaces any earlier rotation rather than
  // adding to it.
  reset();
  m[0][3] = x;
  m[1][3] = y;
  m[2][3] = z;
}

void vy_OrthoMatrix::setEuler(double h, double p, double b) {
  vy_OrthoMatrix head, pitch, bank;
  // The product below applies bank first, then pitch, then head, each about a fixed axis.
  head.setRotation(-h, vy_AxisY);
  pitch.setRotation(p, vy_AxisX);
  bank.setRotation(-b, vy_AxisZ);
  *this = head * pitch * bank;
}

bool vy_OrthoMatrix::invert() {
  const double tx = m[0][3], ty = m[1][3], tz = m[2][3];
  // The new translation is -Rᵀ·t, built from the original columns of R, so it must run before the
  // swaps transpose R; for R the identity and t = (1, 2, 3) it gives (-1, -2, -3).
  for (int i = 0; i < 3; ++i) m[i][3] = -(tx * m[0][i] + ty * m[1][i] + tz * m[2][i]);
  std::swap(m[0][1], m[1][0]);
  std::swap(m[0][2], m[2][0]);
  std::swap(m[1][2], m[2][1]);
  return true;
}

vy_OrthoMatrix vy_OrthoMatrix::getInverse() const {
  vy_OrthoMatrix inverse(*this);
  inverse.invert();
  return inverse;
}

void vy_OrthoMatrix::set(unsigned row, unsigned col, double value) {
  // The || stops at a bad row, so a call with both indices out of range reports only once.
  if (!indexValid(row, kSetterClass, "set", 1) || !indexValid(col, kSetterClass, "set", 1)) return;
  m[row][col] = value;
}

void vy_OrthoMatrix::setRow(unsigned row, const vy_Vector &v) {
  if (!indexValid(row, kSetterClass, "setRow", 1)) return;
  // Column 3 of the row keeps its value; only the vy_HVector overload writes it.
  m[row][0] = v.x;
  m[row][1] = v.y;
  m[row][2] = v.z;
}

void vy_OrthoMatrix::setRow(unsigned row, const vy_HVector &v) {
  if (!indexValid(row, kSetterClass, "setRow", 2)) return;
  m[row][0] = v.x;
  m[row][1] = v.y;
  m[row][2] = v.z;
  m[row][3] = v.w;
}

void vy_OrthoMatrix::setCol(unsigned col, const vy_Vector &v) {
  if (!indexValid(col, kSetterClass, "setCol", 1)) return;
  m[0][col] = v.x;
  m[1][col] = v.y;
  m[2][col] = v.z;
}

void vy_OrthoMatrix::setCol(unsigned col, const vy_HVector &v) {
  if (!indexValid(col, kSetterClass, "setCol", 2)) return;
  m[0][col] = v.x;
  m[1][col] = v.y;
  m[2][col] = v.z;
  m[3][col] = v.w;
}

vy_HVector vy_OrthoMatrix::getRow(unsigned row) const {
  if (!indexValid(row, kGetterClass, "getRow", 1)) return vy_HVector();
  return vy_HVector(m[row][0], m[row][1], m[row][2], m[row][3]);
}

vy_HVector vy_OrthoMatrix::getCol(unsigned col) const {
  if (!indexValid(col, kGetterClass, "getCol", 1)) return vy_HVector();
  return vy_HVector(m[0][col], m[1][col], m[2][col], m[3][col]);
}

void vy_OrthoMatrix::multiplyInto(const vy_OrthoMatrix &a, const vy_OrthoMatrix &b, double out[4][4]) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      out[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
}

void vy_OrthoMatrix::copyFrom(const vy_OrthoMatrix &other) { std::memcpy(m, other.m, sizeof m); }

vy_OrthoMatrix &vy_OrthoMatrix::operator*=(const vy_OrthoMatrix &other) {
  // The product goes to a temporary because multiplyInto keeps reading this matrix's elements
  // while filling out.
  double product[4][4];
  multiplyInto(*this, other, product);
  std::memcpy(m, product, sizeof m);
  return *this;
}

void vy_OrthoMatrix::Print(std::string tag) const {
  vy_ReportMessage(tag.empty() ? std::string("Matrix = ") : "Matrix[" + tag + "] = ");
  for (const auto &row : m)
    vy_ReportFormatted("\t| %10.6f %10.6f %10.6f %10.6f |", row[0], row[1], row[2], row[3]);
}

bool operator==(const vy_OrthoMatrix &a, const vy_OrthoMatrix &b) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      const double d = a.m[i][j] - b.m[i][j];
      // Written as a negated in-range test so that a NaN difference counts as unequal.
      if (!(d > -vy_OrthoMatrix::kTolerance && d < vy_OrthoMatrix::kTolerance)) return false;
    }
  return true;
}

vy_OrthoMatrix operator*(const vy_OrthoMatrix &a, const vy_OrthoMatrix &b) {
  vy_OrthoMatrix product(a);
  product *= b;
  return product;
}

vy_HVector operator*(const vy_OrthoMatrix &mat, const vy_HVector &h) {
  const double in[4] = {h.x, h.y, h.z, h.w};
  double out[4];
  for (int i = 0; i < 4; ++i)
    out[i] = mat.m[i][0] * in[0] + mat.m[i][1] * in[1] + mat.m[i][2] * in[2] + mat.m[i][3] * in[3];
  return vy_HVector(out[0], out[1], out[2], out[3]);
}

vy_HVector &operator*=(vy_HVector &h, const vy_OrthoMatrix &mat) { return h = mat * h; }

vy_Vector &operator*=(vy_Vector &v, const vy_OrthoMatrix &mat) {
  // With w = 1 the translation column is added, so a translation by (1, 2, 3) moves (0, 0, 0) to
  // (1, 2, 3).
  const vy_HVector product = mat * vy_HVector(v, 1.0);
  v.x = product.x;  // plain stores: a vy_HVector seen through v keeps its w
  v.y = product.y;
  v.z = product.z;
  return v;
}
