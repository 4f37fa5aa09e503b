// The face set's shape generators (box, sphere, disc, prism, cone) and
// their adjusters.
#include <toolkit/shape/vy_IndexFaceSet.h>

#include <toolkit/math/vy_MathConstants.h>

#include <cmath>

namespace {

// A coordinate below this magnitude counts as zero, since dividing by it gives no finite scale
// factor.
constexpr double kTolerance = 1e-12;
// Generator divisions beyond this could not fit their faces into the int
// index range anyway; checking first keeps the count arithmetic exact.
constexpr int kMaxGeneratorDivide = 1 << 24;

bool divideInRange(int divide) { return divide >= 1 && divide <= kMaxGeneratorDivide; }

// Cube corners at plus or minus 0.5, so scaling by (x, y, z) gives a box of those edge lengths
// centred on the origin. Corner 0 is the all-positive one, which blockSize reads back.
const double kUnitCorners[8][3] = {
    {0.5, 0.5, 0.5},  {-0.5, 0.5, 0.5},  {0.5, -0.5, 0.5},  {-0.5, -0.5, 0.5},
    {0.5, 0.5, -0.5}, {-0.5, 0.5, -0.5}, {0.5, -0.5, -0.5}, {-0.5, -0.5, -0.5}};

// Quadrilaterals of the box, counted from 1, each counter-clockwise seen
// from outside: +z, -z, +x, -x, +y, -y.
const int kBlockFaces[24] = {1, 2, 4, 3, 5, 7, 8, 6, 3, 7, 5, 1,
                             2, 6, 8, 4, 1, 5, 6, 2, 3, 4, 8, 7};

void addTriangle(std::vector<int> *indices, int a, int b, int c) {
  // The generators name vertices from 1, as readers do.
  indices->push_back(a - 1);
  indices->push_back(b - 1);
  indices->push_back(c - 1);
}

}  // namespace

bool vy_IndexFaceSet::makeBlock(double x, double y, double z) {
  vy_Vector corners[8];
  for (int i = 0; i < 8; ++i)
    corners[i].set(x * kUnitCorners[i][0], y * kUnitCorners[i][1], z * kUnitCorners[i][2]);
  // Order 1 because kBlockFaces numbers corners from 1.
  return makeIFSet(6, 4, kBlockFaces, 8, corners, 1);
}

// Builds 2*divide-1 rings of 4*divide points, with a top pole at +radius on y and a bottom pole at
// -radius. For divide 2 that is 3 rings of 8 points, 26 vertices and 48 triangles.
bool vy_IndexFaceSet::makeSphere(int divide, double radius) {
  if (!divideInRange(divide)) return false;
  const long long d = divide;
  // Counts are formed in 64 bits and checked before any int arithmetic depends on them.
  if (!countsAcceptable(16 * d * d - 8 * d, 3, 4 * d * (2 * d - 1) + 2)) return false;
  const int n = 4 * divide;      // points per ring
  const int m = 2 * divide - 1;  // rings
  std::vector<vy_Vector> positions;
  positions.reserve(static_cast<size_t>(n) * m + 2);
  positions.emplace_back(0.0, radius, 0.0);
  for (int i = 0; i < m; ++i) {
    // Ring i sits at the polar angle (i+1)*pi/(2*divide), so the last ring is one step above the
    // bottom pole.
    const double phi = (i + 1) * vy_Pi / (2.0 * divide);
    const double rho = radius * std::sin(phi);
    const double y = radius * std::cos(phi);
    for (int k = 0; k < n; ++k) {
      const double theta = k * vy_Pi / (2.0 * divide);
      positions.emplace_back(rho * std::cos(theta), y, rho * std::sin(theta));
    }
  }
  positions.emplace_back(0.0, -radius, 0.0);

  std::vector<int> indices;
  indices.reserve(static_cast<size_t>(16 * d * d - 8 * d) * 3);
  // Top fan, numbered from 1: vertex 1 is the pole, the first ring is 2..n+1, and the last
  // triangle wraps back to 2.
  for (int s = 2; s <= n + 1; ++s) addTriangle(&indices, 1, s == n + 1 ? 2 : s + 1, s);
  // Last ring's first point and the bottom pole after it. For divide 2 (n=8, m=3) these are 18 and
  // 26.
  const int firstOfLast = n * (m - 1) + 2;
  const int bottom = firstOfLast + n;
  for (int w = 0; w < n; ++w)
    addTriangle(&indices, bottom, firstOfLast + w, w == n - 1 ? firstOfLast : firstOfLast + w + 1);
  // Each band between ring i and ring i+1 gives two triangles per quad. u wraps to the ring's
  // first point at the seam.
  for (int i = 0; i <= m - 2; ++i) {
    const int first = 2 + n * i;
    for (int k = 0; k < n; ++k) {
      const int t = first + k;
      const int u = k == n - 1 ? first : t + 1;
      addTriangle(&indices, t, u, u + n);
      addTriangle(&indices, t, u + n, t + n);
    }
  }
  return buildFromZeroBased(3, indices, positions);
}

// Fan of 4*divide triangles around a centre vertex in the z=0 plane, with rim point k at the angle
// k*pi/(2*divide). Divide 1 gives a square of 4 triangles.
bool vy_IndexFaceSet::makeCircle(int divide, double radius) {
  if (!divideInRange(divide)) return false;
  const int rim = 4 * divide;
  if (!countsAcceptable(rim, 3, rim + 1LL)) return false;
  std::vector<vy_Vector> positions;
  positions.reserve(static_cast<size_t>(rim) + 1);
  positions.emplace_back(0.0, 0.0, 0.0);
  for (int k = 0; k < rim; ++k) {
    const double theta = k * vy_Pi / (2.0 * divide);
    positions.emplace_back(radius * std::cos(theta), radius * std::sin(theta), 0.0);
  }
  std::vector<int> indices;
  indices.reserve(static_cast<size_t>(rim) * 3);
  for (int s = 3; s <= rim + 1; ++s) addTriangle(&indices, 1, s - 1, s);
  // Closes the fan from the last rim point back to the first.
  addTriangle(&indices, 1, rim + 1, 2);
  return buildFromZeroBased(3, indices, positions);
}

// Layout from index 0: bottom centre, bottom rim at z=0 (1..d), top centre at z=-height (d+1),
// then top rim. Each sector adds a bottom cap, a top cap and two side triangles, so d=3 gives 8
// vertices and 12 triangles.
bool vy_IndexFaceSet::makePrism(int divide, double topRadius, double bottomRadius,
                                double height) {
  if (!divideInRange(divide)) return false;
  const int d = divide;
  if (!countsAcceptable(4LL * d, 3, 2LL * d + 2)) return false;
  std::vector<vy_Vector> positions(static_cast<size_t>(2 * d + 2));
  positions[static_cast<size_t>(d) + 1].set(0.0, 0.0, -height);
  for (int k = 0; k < d; ++k) {
    const double theta = 2.0 * k * vy_Pi / d;
    const double c = std::cos(theta), s = std::sin(theta);
    positions[1 + k].set(bottomRadius * c, bottomRadius * s, 0.0);
    positions[d + 2 + k].set(topRadius * c, topRadius * s, -height);
  }
  std::vector<int> indices;
  indices.reserve(static_cast<size_t>(d) * 12);
  for (int k = 0; k < d; ++k) {
    // Numbered from 1: b and t are this sector's bottom and top rim points, and b2 and t2 the next
    // ones, wrapping at the last sector.
    const int b = k + 2, t = d + 3 + k;
    const int b2 = k == d - 1 ? 2 : b + 1;
    const int t2 = k == d - 1 ? d + 3 : t + 1;
    addTriangle(&indices, 1, b, b2);
    addTriangle(&indices, d + 2, t2, t);
    addTriangle(&indices, b, t, b2);
    addTriangle(&indices, t, t2, b2);
  }
  return buildFromZeroBased(3, indices, positions);
}

// Index 0 is the base centre, 1 the apex at z=-height and 2 onward the rim at z=0. Each sector
// adds one base triangle and one side triangle, wound oppositely.
bool vy_IndexFaceSet::makeCone(int divide, double radius, double height) {
  if (!divideInRange(divide)) return false;
  const int d = divide;
  if (!countsAcceptable(2LL * d, 3, d + 2LL)) return false;
  std::vector<vy_Vector> positions(static_cast<size_t>(d) + 2);
  positions[1].set(0.0, 0.0, -height);
  for (int k = 0; k < d; ++k) {
    const double theta = 2.0 * k * vy_Pi / d;
    positions[2 + k].set(radius * std::cos(theta), radius * std::sin(theta), 0.0);
  }
  std::vector<int> indices;
  indices.reserve(static_cast<size_t>(d) * 6);
  for (int k = 0; k < d; ++k) {
    const int c = k + 3;
    const int c2 = k == d - 1 ? 3 : k + 4;
    addTriangle(&indices, 1, c, c2);
    addTriangle(&indices, 2, c2, c);
  }
  return buildFromZeroBased(3, indices, positions);
}

// ------------------------------------------------------------ box adjusters

bool vy_IndexFaceSet::isBlockLayout() const {
  // Only the counts are checked, so any mesh with 8 vertices and 6 faces counts as a box.
  return mesh_.vertexCount == 8 && mesh_.faceCount == 6;
}

// Vertex 0 sits at +0.5 of each edge length, so doubling it gives the size.
vy_Vector vy_IndexFaceSet::blockSize() const { return getPosVec(0) * 2.0; }

// Moves corners one by one so normals follow the incremental path; the faces stay as they are.
bool vy_IndexFaceSet::placeBlock(const vy_Vector &size) {
  for (int i = 0; i < 8; ++i)
    moveVPosition(i, size.x * kUnitCorners[i][0], size.y * kUnitCorners[i][1],
                  size.z * kUnitCorners[i][2]);
  return true;
}

bool vy_IndexFaceSet::setBlockSize(double x, double y, double z) {
  if (!isBlockLayout()) return false;
  return placeBlock(vy_Vector(x, y, z));
}

bool vy_IndexFaceSet::setBlockSize(double length, vy_AxisId axis) {
  if (!isBlockLayout()) return false;
  vy_Vector size = blockSize();
  switch (axis) {
    case vy_AxisX: size.x = length; break;
    case vy_AxisY: size.y = length; break;
    case vy_AxisZ: size.z = length; break;
    // An unknown axis leaves the size unchanged and re-places the box as it is.
    default: break;
  }
  return placeBlock(size);
}

bool vy_IndexFaceSet::setBlockScale(double x, double y, double z) {
  if (!isBlockLayout()) return false;
  const vy_Vector size = blockSize();
  return placeBlock(vy_Vector(size.x * x, size.y * y, size.z * z));
}

bool vy_IndexFaceSet::setBlockScale(double scale, vy_AxisId axis) {
  if (!isBlockLayout()) return false;
  vy_Vector size = blockSize();
  switch (axis) {
    case vy_AxisX: size.x *= scale; break;
    case vy_AxisY: size.y *= scale; break;
    case vy_AxisZ: size.z *= scale; break;
    default: break;
  }
  return placeBlock(size);
}

bool vy_IndexFaceSet::setBlockScale(double scale) {
  if (!isBlockLayout()) return false;
  return placeBlock(blockSize() * scale);
}

// --------------------------------------------------------- sphere adjusters

bool vy_IndexFaceSet::setSphereDivide(int divide) {
  if (getPosSize() == 0) return false;
  // The top pole's y is taken as the radius for the rebuild.
  return makeSphere(divide, getPosVec(0).y);
}

bool vy_IndexFaceSet::setSphereRadius(double radius) {
  const double top = getPosVec(0).y;
  // A flattened top vertex leaves no finite factor.
  if (getPosSize() == 0 || std::fabs(top) < kTolerance) return false;
  // For example, a top at 2 and a radius of 3 give a scale of 1.5.
  return setSphereScale(radius / top);
}

bool vy_IndexFaceSet::setSphereScale(double scale) {
  if (getPosSize() == 0) return false;
  // Scales about the origin, so an off-centre sphere also shifts.
  for (int v = 0; v < getPosSize(); ++v) moveVPosition(v, getPosVec(v) * scale);
  return true;
}

// ---------------------------------------------------- disc, prism and cone

// Re-places count vertices from first on a circle of radius at height z,
// with the angle 2 pi k / count for the k-th.
bool vy_IndexFaceSet::placeOnCircle(int first, int count, double radius, double z) {
  // The sum is formed in 64 bits so that first + count cannot overflow.
  if (count < 1 || first < 0 || static_cast<long long>(first) + count > getPosSize()) return false;
  for (int k = 0; k < count; ++k) {
    const double theta = 2.0 * k * vy_Pi / count;
    moveVPosition(first + k, radius * std::cos(theta), radius * std::sin(theta), z);
  }
  return true;
}

bool vy_IndexFaceSet::setCircleDivide(int divide) {
  if (getPosSize() < 2) return false;
  // Rim vertex 1 lies at angle 0, so its x is the radius.
  return makeCircle(divide, getPosVec(1).x);
}

bool vy_IndexFaceSet::setCircleRadius(double radius) {
  const double current = getPosVec(1).x;
  if (getPosSize() < 2 || std::fabs(current) < kTolerance) return false;
  return setCircleScale(radius / current);
}

bool vy_IndexFaceSet::setCircleScale(double scale) {
  if (getPosSize() < 2) return false;
  // The centre vertex 0 is skipped and z is flattened to 0.
  for (int v = 1; v < getPosSize(); ++v) {
    const vy_Vector p = getPosVec(v);
    moveVPosition(v, p.x * scale, p.y * scale, 0.0);
  }
  return true;
}

namespace {
// Inverse of the prism's 2*divide+2 vertex count.
int prismDivide(int vertexCount) { return (vertexCount - 2) / 2; }
}  // namespace

bool vy_IndexFaceSet::setPrismDivide(int divide) {
  const int d = prismDivide(getPosSize());
  if (d <= 2) return false;
  // The top radius comes from vertex d+2 (the top rim at angle 0), the bottom radius from vertex 1
  // and the height from the top centre's z.
  return makePrism(divide, getPosVec(d + 2).x, getPosVec(1).x, -getPosVec(d + 1).z);
}

bool vy_IndexFaceSet::setPrismTopRadius(double radius) {
  const int d = prismDivide(getPosSize());
  if (d < 1) return false;
  // The top rim is re-placed at its current height.
  return placeOnCircle(d + 2, d, radius, getPosVec(d + 2).z);
}

bool vy_IndexFaceSet::setPrismBottomRadius(double radius) {
  const int d = prismDivide(getPosSize());
  if (d < 1) return false;
  return placeOnCircle(1, d, radius, 0.0);
}

bool vy_IndexFaceSet::setPrismHeight(double height) {
  const int d = prismDivide(getPosSize());
  if (d < 1) return false;
  // The top centre and the top rim all move to z=-height.
  for (int v = d + 1; v < getPosSize(); ++v) {
    const vy_Vector p = getPosVec(v);
    moveVPosition(v, p.x, p.y, -height);
  }
  return true;
}

bool vy_IndexFaceSet::setConeDivide(int divide) {
  if (getPosSize() < 3) return false;
  // The rim radius comes from vertex 2 (angle 0), the height from the apex.
  return makeCone(divide, getPosVec(2).x, -getPosVec(1).z);
}

bool vy_IndexFaceSet::setConeRadius(double radius) {
  if (getPosSize() < 3) return false;
  // Every vertex from 2 on belongs to the rim.
  return placeOnCircle(2, getPosSize() - 2, radius, 0.0);
}

bool vy_IndexFaceSet::setConeHeight(double height) {
  if (getPosSize() < 2) return false;
  // Only the apex moves; the base stays at z=0.
  return moveVPosition(1, 0.0, 0.0, -height);
}
