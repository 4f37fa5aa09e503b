// Polygon normals and ear clipping on outlines given as corner lists. Every
// triangulation is checked against figures computed here independently: the
// shoelace area of the outline, the orientation of each triangle, and, at
// sample points, that the inside is covered exactly once and the outside not
// at all.
#include <toolkit/math/vy_Tessellator.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "support/vy_Near.h"

namespace {

using vy_test::Near;

struct P2 {
  double x;
  double y;
};
using Outline = std::vector<P2>;

// A tilted plane, so that no test relies on the outline lying in a
// coordinate plane; (u, v, n) is right-handed.
struct Plane {
  vy_Vector origin{3.0, -2.0, 5.0};
  vy_Vector u;
  vy_Vector v;
  vy_Vector n;
  Plane() {
    n = vy_Vector(1.0, 2.0, 2.0) / 3.0;
    u = vy_Vector(2.0, -2.0, 1.0) / 3.0;
    v = n ^ u;
  }
  std::vector<vy_Vector> embed(const Outline &outline) const {
    std::vector<vy_Vector> points;
    for (const P2 &p : outline) points.push_back(origin + u * p.x + v * p.y);
    return points;
  }
};

double shoelaceArea(const Outline &outline) {
  double twice = 0.0;
  for (size_t i = 0; i < outline.size(); ++i) {
    const P2 &a = outline[i];
    const P2 &b = outline[(i + 1) % outline.size()];
    twice += a.x * b.y - b.x * a.y;
  }
  return twice / 2.0;
}

double cross(const P2 &a, const P2 &b, const P2 &c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

double distanceToSegment(const P2 &p, const P2 &a, const P2 &b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0;
  t = std::max(0.0, std::min(1.0, t));
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Even-odd rule: for the outlines here (simple, or touching themselves
// without overlap) the same as the inside.
bool insideOutline(const P2 &p, const Outline &outline) {
  bool inside = false;
  for (size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
    const P2 &a = outline[i];
    const P2 &b = outline[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) {
      inside = !inside;
    }
  }
  return inside;
}

bool nearOutline(const P2 &p, const Outline &outline, double margin) {
  for (size_t i = 0; i < outline.size(); ++i) {
    if (distanceToSegment(p, outline[i], outline[(i + 1) % outline.size()]) < margin) return true;
  }
  return false;
}

// Checks a triangulation of outline: indices in range, every triangle
// counter-clockwise, total area equal to the outline's, and every sample
// point away from the outline covered once inside and never outside.
testing::AssertionResult coversExactly(const Outline &outline, const std::vector<int> &triangles) {
  if (triangles.size() % 3 != 0) return testing::AssertionFailure() << "not whole triangles";
  double total = 0.0;
  for (size_t t = 0; t < triangles.size(); t += 3) {
    for (int k = 0; k < 3; ++k) {
      const int index = triangles[t + k];
      if (index < 0 || index >= static_cast<int>(outline.size())) {
        return testing::AssertionFailure() << "index " << index << " out of range";
      }
    }
    const double twice = cross(outline[triangles[t]], outline[triangles[t + 1]], outline[triangles[t + 2]]);
    if (twice <= 0) return testing::AssertionFailure() << "triangle " << t / 3 << " runs clockwise";
    total += twice / 2.0;
  }
  const double area = shoelaceArea(outline);
  if (std::fabs(total - area) > 1e-9 * std::max(1.0, area)) {
    return testing::AssertionFailure() << "triangles cover " << total << ", outline " << area;
  }
  double minX = outline[0].x, maxX = minX, minY = outline[0].y, maxY = minY;
  for (const P2 &p : outline) {
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
  }
  const double extent = std::max(maxX - minX, maxY - minY);
  const int steps = 30;
  for (int i = 0; i <= steps; ++i) {
    for (int j = 0; j <= steps; ++j) {
      // Off the regular grid, so that samples do not sit on diagonals.
      const P2 p{minX + (maxX - minX) * (i + 0.37) / steps, minY + (maxY - minY) * (j + 0.61) / steps};
      if (nearOutline(p, outline, 1e-6 * extent)) continue;
      int covered = 0;
      for (size_t t = 0; t < triangles.size(); t += 3) {
        const P2 &a = outline[triangles[t]], &b = outline[triangles[t + 1]], &c = outline[triangles[t + 2]];
        if (cross(a, b, p) > 0 && cross(b, c, p) > 0 && cross(c, a, p) > 0) ++covered;
      }
      const int expected = insideOutline(p, outline) ? 1 : 0;
      if (covered != expected) {
        return testing::AssertionFailure() << "point (" << p.x << ", " << p.y << ") covered " << covered
                                           << " times, expected " << expected;
      }
    }
  }
  return testing::AssertionSuccess();
}

Outline rectangle(double x0, double y0, double x1, double y1) {
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// A random outline that every ray from the origin crosses once: simple, and
// with reflex corners wherever the radius dips.
Outline randomStar(std::mt19937 &random, int corners) {
  std::uniform_real_distribution<double> radius(0.2, 1.0);
  std::uniform_real_distribution<double> jitter(-0.4, 0.4);
  Outline outline;
  for (int i = 0; i < corners; ++i) {
    const double angle = (i + 0.5 + jitter(random)) * 2.0 * vy_test::kPi / corners;
    const double r = radius(random);
    outline.push_back({r * std::cos(angle), r * std::sin(angle)});
  }
  return outline;
}

struct Case {
  std::string name;
  Outline outline;
};

std::vector<Case> outlines() {
  return {
      {"triangle", {{0, 0}, {1, 0}, {0, 1}}},
      {"square", rectangle(0, 0, 1, 1)},
      {"L shape", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}},
      {"plus", {{1, -1}, {11, -1}, {11, 1}, {1, 1}, {1, 11}, {-1, 11}, {-1, 1},
                {-11, 1}, {-11, -1}, {-1, -1}, {-1, -11}, {1, -11}}},
      {"comb", {{0, 0}, {7, 0}, {7, 5}, {6, 5}, {6, 1}, {5, 1}, {5, 5}, {4, 5}, {4, 1},
                {3, 1}, {3, 5}, {2, 5}, {2, 1}, {1, 1}, {1, 5}, {0, 5}}},
      {"spiral", {{0, 0}, {6, 0}, {6, 6}, {1, 6}, {1, 2}, {4, 2}, {4, 4}, {3, 4}, {3, 3},
                  {2, 3}, {2, 5}, {5, 5}, {5, 1}, {0, 1}}},
      {"points on straight runs", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {1.5, 2}, {0, 2}, {0, 1}}},
      {"repeated points", {{0, 0}, {0, 0}, {2, 0}, {2, 0}, {2, 0}, {2, 2}, {1, 1}, {0, 2}, {0, 0}}},
      {"spike", {{0, 0}, {2, 0}, {2, 1}, {4, 1}, {2, 1}, {2, 2}, {0, 2}}},
      // A square hole reached through a bridge that is walked both ways.
      {"keyhole", {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 2}, {1, 2}, {1, 3}, {3, 3}, {3, 1},
                   {1, 1}, {1, 2}, {0, 2}}},
      // Two squares meeting at one corner, visited twice.
      {"touching corners", {{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}, {1, 2}, {1, 1}, {0, 1}}},
      // A notch whose tip touches the opposite edge.
      {"corner on an edge", {{0, 0}, {4, 0}, {4, 2}, {3, 2}, {2, 0}, {1, 2}, {0, 2}}},
      {"far from the origin", {{1e6, 1e6}, {1e6 + 2, 1e6}, {1e6 + 2, 1e6 + 2}, {1e6 + 1, 1e6 + 0.5},
                               {1e6, 1e6 + 2}}},
      {"thin sliver", {{0, 0}, {1000, 0}, {1000, 1e-3}, {500, 0.5e-3 - 1e-7}, {0, 1e-3}}},
  };
}

TEST(vy_Tessellator, CoversEveryOutlineExactly) {
  const Plane plane;
  vy_Tessellator tessellator;
  for (const Case &c : outlines()) {
    SCOPED_TRACE(c.name);
    const std::vector<vy_Vector> points = plane.embed(c.outline);
    vy_Vector normal;
    ASSERT_TRUE(vy_Tessellator::polygonNormal(points, &normal));
    EXPECT_TRUE(Near(normal, plane.n, 1e-9));
    std::vector<int> triangles;
    ASSERT_EQ(tessellator.tessellate(points, normal, &triangles), VY_TESSELLATE_OK);
    EXPECT_TRUE(coversExactly(c.outline, triangles));
  }
}

TEST(vy_Tessellator, CoversRandomStarsExactly) {
  std::mt19937 random(20261214);
  const Plane plane;
  vy_Tessellator tessellator;
  for (int round = 0; round < 100; ++round) {
    const Outline outline = randomStar(random, 3 + round % 40);
    SCOPED_TRACE("round " + std::to_string(round));
    const std::vector<vy_Vector> points = plane.embed(outline);
    std::vector<int> triangles;
    ASSERT_EQ(tessellator.tessellate(points, plane.n, &triangles), VY_TESSELLATE_OK);
    ASSERT_TRUE(coversExactly(outline, triangles));
  }
}

TEST(vy_Tessellator, KeepsTheCornerOrderOfConvexOutlines) {
  vy_Tessellator tessellator;
  std::vector<int> triangles;
  const std::vector<vy_Vector> triangle = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  ASSERT_EQ(tessellator.tessellate(triangle, vy_Vector(0, 0, 1), &triangles), VY_TESSELLATE_OK);
  EXPECT_EQ(triangles, (std::vector<int>{2, 0, 1}));

  const std::vector<vy_Vector> square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  ASSERT_EQ(tessellator.tessellate(square, vy_Vector(0, 0, 1), &triangles), VY_TESSELLATE_OK);
  EXPECT_EQ(triangles, (std::vector<int>{3, 0, 1, 3, 1, 2}));
}

TEST(vy_Tessellator, NormalFollowsTheCornerOrder) {
  std::vector<vy_Vector> square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  vy_Vector normal;
  ASSERT_TRUE(vy_Tessellator::polygonNormal(square, &normal));
  EXPECT_TRUE(Near(normal, vy_Vector(0, 0, 1), vy_test::kTight));
  std::reverse(square.begin(), square.end());
  ASSERT_TRUE(vy_Tessellator::polygonNormal(square, &normal));
  EXPECT_TRUE(Near(normal, vy_Vector(0, 0, -1), vy_test::kTight));

  // A plus sign, whose reflex corners have longer edges than its convex
  // ones: a sum of corner cross products points the wrong way here, the
  // area vector does not.
  const Outline plus = outlines()[3].outline;
  std::vector<vy_Vector> points;
  for (const P2 &p : plus) points.emplace_back(p.x, p.y, 0.0);
  ASSERT_TRUE(vy_Tessellator::polygonNormal(points, &normal));
  EXPECT_TRUE(Near(normal, vy_Vector(0, 0, 1), vy_test::kTight));
}

TEST(vy_Tessellator, OutlinesWithoutAreaHaveNoNormal) {
  const struct {
    const char *name;
    std::vector<vy_Vector> points;
  } cases[] = {
      {"two corners", {{0, 0, 0}, {1, 0, 0}}},
      {"all on one line", {{0, 0, 0}, {1, 1, 1}, {3, 3, 3}, {2, 2, 2}}},
      {"all on one point", {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}}},
      // Two equal lobes running opposite ways cancel out.
      {"symmetric bow tie", {{0, 0, 0}, {2, 2, 0}, {2, 0, 0}, {0, 2, 0}}},
      {"not a number", {{0, 0, 0}, {1, 0, 0}, {0, std::nan(""), 0}}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    vy_Vector normal(7, 8, 9);
    EXPECT_FALSE(vy_Tessellator::polygonNormal(c.points, &normal));
    EXPECT_TRUE(vy_test::Same(normal, vy_Vector(7, 8, 9)));  // untouched, never NaN
  }
}

TEST(vy_Tessellator, RefusesWhatItCannotCover) {
  vy_Tessellator tessellator;
  std::vector<int> triangles = {9, 9, 9};
  const std::vector<vy_Vector> square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

  EXPECT_EQ(tessellator.tessellate(square.data(), 2, vy_Vector(0, 0, 1), &triangles),
            VY_TESSELLATE_TOO_FEW);
  EXPECT_TRUE(triangles.empty());
  EXPECT_EQ(tessellator.tessellate(square, vy_Vector(0, 0, 0), &triangles), VY_TESSELLATE_NO_NORMAL);

  // Clockwise around the normal given: every corner looks reflex.
  EXPECT_EQ(tessellator.tessellate(square, vy_Vector(0, 0, -1), &triangles), VY_TESSELLATE_NO_EAR);
  EXPECT_TRUE(triangles.empty());
  // A pentagram crosses itself at every corner's diagonal.
  std::vector<vy_Vector> pentagram;
  for (int i = 0; i < 5; ++i) {
    const double angle = (2 * i % 5) * 2.0 * vy_test::kPi / 5;
    pentagram.emplace_back(std::cos(angle), std::sin(angle), 0.0);
  }
  vy_Vector normal;
  ASSERT_TRUE(vy_Tessellator::polygonNormal(pentagram, &normal));
  EXPECT_EQ(tessellator.tessellate(pentagram, normal, &triangles), VY_TESSELLATE_NO_EAR);
  EXPECT_TRUE(triangles.empty());
}

TEST(vy_Tessellator, DegenerateOutlinesGiveNoTriangles) {
  vy_Tessellator tessellator;
  std::vector<int> triangles;
  const std::vector<vy_Vector> line = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {1, 0, 0}};
  EXPECT_EQ(tessellator.tessellate(line, vy_Vector(0, 0, 1), &triangles), VY_TESSELLATE_OK);
  EXPECT_TRUE(triangles.empty());
  const std::vector<vy_Vector> point = {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
  EXPECT_EQ(tessellator.tessellate(point, vy_Vector(0, 0, 1), &triangles), VY_TESSELLATE_OK);
  EXPECT_TRUE(triangles.empty());
}

// Random outlines that may cross themselves: whatever comes back ends, and
// either is refused or consists of counter-clockwise triangles.
TEST(vy_Tessellator, EndsOnArbitraryCornerLists) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> coordinate(0, 4);  // many repeats and collinear runs
  vy_Tessellator tessellator;
  for (int round = 0; round < 2000; ++round) {
    Outline outline;
    const int corners = 3 + round % 12;
    for (int i = 0; i < corners; ++i) outline.push_back({double(coordinate(random)), double(coordinate(random))});
    std::vector<vy_Vector> points;
    for (const P2 &p : outline) points.emplace_back(p.x, p.y, 0.0);
    vy_Vector normal;
    if (!vy_Tessellator::polygonNormal(points, &normal)) continue;
    std::vector<int> triangles;
    const vy_TessellateResult result = tessellator.tessellate(points, normal, &triangles);
    if (result != VY_TESSELLATE_OK) {
      EXPECT_TRUE(triangles.empty());
      continue;
    }
    for (size_t t = 0; t < triangles.size(); t += 3) {
      const vy_Vector &a = points[triangles[t]], &b = points[triangles[t + 1]], &c = points[triangles[t + 2]];
      EXPECT_GT(((b - a) ^ (c - a)) * normal, 0.0) << "round " << round;
    }
    double total = 0;
    for (size_t t = 0; t < triangles.size(); t += 3) {
      total += cross(outline[triangles[t]], outline[triangles[t + 1]], outline[triangles[t + 2]]) / 2;
    }
    EXPECT_NEAR(total, shoelaceArea(outline), 1e-9) << "round " << round;
  }
}

}  // namespace
