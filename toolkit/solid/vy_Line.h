// A shape of independent straight segments, each stored as two vertices
// joined by one edge of a half-edge solid. Segment i (counted from 0 in the
// order of creation) is made of the vertices with IDs 2i + 1 (start) and
// 2i + 2 (end): segments are only ever added whole or cleared all together.
#pragma once

#include <toolkit/solid/vy_Solid.h>

#include <vector>

class vy_Line : public vy_Solid {
 public:
  // One segment per pair of consecutive points (see setLine); none for null.
  explicit vy_Line(const std::vector<vy_Vector> *points = nullptr);
  ~vy_Line() override = default;

  // Replaces every segment by (points[0], points[1]), (points[2],
  // points[3]), ...; an odd last point is ignored. Nothing for null. The
  // palette stays.
  void setLine(const std::vector<vy_Vector> *points);
  // Replaces every segment by the one segment (two[0], two[1]).
  void setLine(const vy_Vector *two);

  // Adds a segment from a to b; its edge.
  vy_Edge *pushLine(const vy_Vector &a, const vy_Vector &b);
  // The same from two[0] to two[1]; null for null.
  vy_Edge *pushLine(const vy_Vector *two);

  // Moves both ends of segment line; false (nothing moved) when the
  // segment does not exist.
  bool changeLine(int line, const vy_Vector &a, const vy_Vector &b);
  // Moves one end of segment line: end 0 is the start, 1 the end. False
  // for another end or a missing segment.
  bool changeLine(int line, int end, const vy_Vector &pos);
  // Moves an end of segment 0, making that segment from the origin to the
  // origin first when the shape is empty. False for an end other than 0 or 1.
  bool setVertex(int end, const vy_Vector &pos);

  // The number of segments.
  int getLineCount() const { return getVertexCount() / 2; }

 private:
  // The vertex of one end of a segment; null when it does not exist.
  vy_Vertex *endVertex(int line, int end) const;
};
