// Normal and triangulation of one planar (or nearly planar) polygon given as
// its corner positions in cycle order. Solid faces use it for their normals
// and for drawing faces that need not be convex, the polygon file readers
// to cut polygons into triangles inside their outline.
#pragma once

#include <toolkit/math/vy_Vector.h>

#include <vector>

// Outcome of a triangulation.
enum vy_TessellateResult {
  VY_TESSELLATE_OK = 0,           // the triangles cover the polygon exactly
  VY_TESSELLATE_TOO_FEW = 1,      // fewer than three corners
  VY_TESSELLATE_NO_NORMAL = 2,    // the given normal has no direction
  VY_TESSELLATE_NO_EAR = 3        // self-crossing outline: no valid ear left
};

class vy_Tessellator {
 public:
  // Smallest squared length of the summed area vector that still gives a
  // direction; below it the polygon counts as having no normal.
  static constexpr double kNormalTolerance = 1e-12;

  // Newell's normal: the direction of the polygon's area vector, which for
  // any simple polygon, convex or not, points to the side from which the
  // corners run counter-clockwise. False (normal untouched) for a polygon
  // without area: fewer than three corners, all on one line, or lobes that
  // cancel out.
  static bool polygonNormal(const vy_Vector *points, int count, vy_Vector *normal);
  static bool polygonNormal(const std::vector<vy_Vector> &points, vy_Vector *normal) {
    return polygonNormal(points.data(), static_cast<int>(points.size()), normal);
  }

  // Ear clipping. Fills triangles with three corner indices per triangle,
  // each triangle counter-clockwise seen against normal (from its tip). The
  // triangles cover exactly the polygon: corners repeated, lying on a
  // straight run or on a spike are left out of the triangles; a polygon
  // that touches itself (a corner on another corner or on an edge) is cut
  // along the touching points. An outline that crosses itself, or that runs
  // clockwise around normal, finds no ear: the result is VY_TESSELLATE_NO_EAR
  // and triangles is empty. Always ends, after at most count passes over
  // the remaining corners.
  vy_TessellateResult tessellate(const vy_Vector *points, int count, const vy_Vector &normal,
                                 std::vector<int> *triangles);
  vy_TessellateResult tessellate(const std::vector<vy_Vector> &points, const vy_Vector &normal,
                                 std::vector<int> *triangles) {
    return tessellate(points.data(), static_cast<int>(points.size()), normal, triangles);
  }

 private:
  struct Point2 {
    double x;
    double y;
  };

  void projectToPlane(const vy_Vector *points, int count, const vy_Vector &normal);
  void linkRing(int count);
  void unlink(int corner);
  bool isDegenerateCorner(int p, int e, int q) const;
  bool isEar(int p, int e, int q) const;
  bool entersTriangle(const Point2 &a, const Point2 &b, const Point2 corners[3],
                      const double sideLengths[3]) const;
  double orient(int a, int b, int c) const;

  // Working storage, kept between calls so that tessellating many polygons
  // does not allocate for each.
  std::vector<Point2> plane_;
  std::vector<int> next_;
  std::vector<int> prev_;
  int remaining_ = 0;
  // Distances below it count as zero: a tiny share of the polygon's size.
  double tolerance_ = 0.0;
};
