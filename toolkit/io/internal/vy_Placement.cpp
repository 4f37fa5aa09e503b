/*
 * Builds rotation matrices for placing parts, and tests a placement for mirroring or for being
 * exactly the identity, each from the matrix entries alone.
 */
#include <toolkit/io/internal/vy_Placement.h>

#include <cmath>

vy_Matrix vy_RotationAbout(const vy_Vector &axis, double angle) {
  vy_Matrix rotation;
  const double length = axis.length();
  // The negated comparison also sends a NaN length here; the matrix is then returned as
  // constructed.
  if (!(length > vy_Vector::kTolerance)) return rotation;
  const vy_Vector u = axis * (1.0 / length);
  const double c = std::cos(angle), s = std::sin(angle), t = 1.0 - c;
  // Rodrigues' formula, row by row.
  const double m[3][3] = {
      {t * u.x * u.x + c, t * u.x * u.y - s * u.z, t * u.x * u.z + s * u.y},
      {t * u.x * u.y + s * u.z, t * u.y * u.y + c, t * u.y * u.z - s * u.x},
      {t * u.x * u.z - s * u.y, t * u.y * u.z + s * u.x, t * u.z * u.z + c},
  };
  // Only the 3 x 3 part is set. For axis (0,0,2) and angle π/2, u is (0,0,1), c is 0, s is 1 and t
  // is 1, giving rows (0,-1,0), (1,0,0), (0,0,1): x turns into y.
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) rotation[row][col] = m[row][col];
  return rotation;
}

bool vy_Mirrors(const vy_OrthoMatrix &p) {
  const double determinant = p[0][0] * (p[1][1] * p[2][2] - p[1][2] * p[2][1]) -
                             p[0][1] * (p[1][0] * p[2][2] - p[1][2] * p[2][0]) +
                             p[0][2] * (p[1][0] * p[2][1] - p[1][1] * p[2][0]);
  return determinant < 0.0;
}

bool vy_IsIdentity(const vy_OrthoMatrix &placement) {
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col)
      if (placement[row][col] != (row == col ? 1.0 : 0.0)) return false;
  return true;
}
