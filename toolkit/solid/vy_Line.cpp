/*
 * Builds and edits the segments of a line shape: each pushLine makes two new vertices and one
 * edge. The setters clear the topology first, and endVertex finds the ends of segment i again by
 * the vertex IDs 2i + 1 and 2i + 2.
 */
#include <toolkit/solid/vy_Line.h>

#include <climits>

vy_Line::vy_Line(const std::vector<vy_Vector> *points) {
  setObjectKind(VY_KIND_LINE);
  setLine(points);
}

void vy_Line::setLine(const std::vector<vy_Vector> *points) {
  if (points == nullptr) return;
  clearTopology();
  // Stopping at i + 1 < size skips an odd last point and cannot underflow on an empty list; five
  // points give segments (0, 1) and (2, 3).
  for (std::size_t i = 0; i + 1 < points->size(); i += 2) pushLine((*points)[i], (*points)[i + 1]);
}

void vy_Line::setLine(const vy_Vector *two) {
  if (two == nullptr) return;
  clearTopology();
  pushLine(two[0], two[1]);
}

vy_Edge *vy_Line::pushLine(const vy_Vector &a, const vy_Vector &b) {
  vy_Vertex *start = MakeVertex(a);
  vy_Vertex *end = MakeVertex(b);
  if (start == nullptr || end == nullptr) return nullptr;
  return MakeEdge1(start, end);
}

vy_Edge *vy_Line::pushLine(const vy_Vector *two) {
  if (two == nullptr) return nullptr;
  return pushLine(two[0], two[1]);
}

vy_Vertex *vy_Line::endVertex(int line, int end) const {
  // Beyond this the vertex ID would overflow; no store gets that large.
  if (line < 0 || line > (INT_MAX - 2) / 2 || end < 0 || end > 1) return nullptr;
  return getVertex(2 * line + end + 1);
}

bool vy_Line::changeLine(int line, const vy_Vector &a, const vy_Vector &b) {
  vy_Vertex *start = endVertex(line, 0);
  vy_Vertex *end = endVertex(line, 1);
  if (start == nullptr || end == nullptr) return false;
  return MoveVertex(start, a) && MoveVertex(end, b);
}

bool vy_Line::changeLine(int line, int end, const vy_Vector &pos) {
  vy_Vertex *v = endVertex(line, end);
  return v != nullptr && MoveVertex(v, pos);
}

bool vy_Line::setVertex(int end, const vy_Vector &pos) {
  if (end != 0 && end != 1) return false;
  // An empty shape gets a zero-length segment first, so that segment 0 exists to move.
  if (getVertexCount() == 0) pushLine(vy_Vector(), vy_Vector());
  return changeLine(0, end, pos);
}
