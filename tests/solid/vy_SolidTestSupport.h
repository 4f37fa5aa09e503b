// Shared pieces of the solid tests: a recorder that keeps what the
// operations record, and small structures built with the operations.
#pragma once

#include <toolkit/solid/vy_Solid.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace vy_test {

class ListRecorder : public vy_OperationRecorder {
 public:
  explicit ListRecorder(std::vector<vy_OperationRecord> *out) : out_(out) {}
  void record(const vy_CommandValues &command) override {
    out_->push_back(vy_OperationRecord::of(command));
  }
  void clear() override { out_->clear(); }

 private:
  std::vector<vy_OperationRecord> *out_;
};

inline std::vector<int> codesOf(const std::vector<vy_OperationRecord> &records) {
  std::vector<int> codes;
  for (const auto &r : records) codes.push_back(r.code);
  return codes;
}

// A closed wire polygon through the points in order, made as a polygon
// builder would: a segment, a chain of hanging edges, a closing edge.
// Returns the half-edge from the first point to the second; the cycle it
// starts runs through the points in the given order.
inline vy_Half *makeWirePolygon(vy_Operation &op, const std::vector<vy_Vector> &points) {
  std::vector<vy_Vertex *> v;
  for (const auto &p : points) v.push_back(op.MakeVertex(p));
  vy_Edge *first = op.makeEdge(v[1], v[0]);
  if (!first) return nullptr;
  vy_Edge *last = first;
  for (size_t i = 2; i < v.size(); ++i) {
    vy_Half *h2 = last->getLeft()->getVertex() == v[i - 1] ? last->getLeft() : last->getRight();
    vy_Half *h1 = vy_DataAccess::getMate(h2);
    last = op.makeEdge(v[i - 1], v[i], h1, h2);
    if (!last) return nullptr;
  }
  vy_Half *a = v.back()->getOneHalf();
  vy_Half *b = v.front()->getOneHalf();
  if (!op.makeEdge(v.back(), v.front(), vy_DataAccess::getMate(a), a, vy_DataAccess::getMate(b), b)) {
    return nullptr;
  }
  return b;
}

inline std::vector<vy_Vector> unitSquare() {
  return {vy_Vector(0, 0, 0), vy_Vector(1, 0, 0), vy_Vector(1, 1, 0), vy_Vector(0, 1, 0)};
}

// A closed sheet: a polygon with a loop on each side. Returns the inner
// half-edge from the first point.
inline vy_Half *makeSheet(vy_Operation &op, const std::vector<vy_Vector> &points) {
  vy_Half *inner = makeWirePolygon(op, points);
  if (!inner || !op.makeLoop(inner) || !op.makeLoop(vy_DataAccess::getMate(inner))) return nullptr;
  return inner;
}

// A flat outline bent inwards at some corner, with its area worked out by
// hand; every rotation of the corner list is a case of its own, since a
// loop's cycle may start at any corner.
struct ConcaveOutline {
  std::string name;
  std::vector<vy_Vector> points;
  double area;
};

inline std::vector<ConcaveOutline> concaveOutlines() {
  const ConcaveOutline shapes[] = {
      // An L: three unit squares.
      {"L", {{2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}, {0, 0, 0}}, 3.0},
      // A dart: two triangles of area 0.75 either side of its axis.
      {"dart", {{0, 0, 0}, {2, 1, 0}, {0, 2, 0}, {0.5, 1, 0}}, 1.5},
      // The L again, standing in the y-z plane.
      {"standing L", {{0, 2, 0}, {0, 2, 1}, {0, 1, 1}, {0, 1, 2}, {0, 0, 2}, {0, 0, 0}}, 3.0},
  };
  std::vector<ConcaveOutline> out;
  for (const ConcaveOutline &shape : shapes) {
    for (std::size_t first = 0; first < shape.points.size(); ++first) {
      ConcaveOutline turned{shape.name + " from corner " + std::to_string(first), {}, shape.area};
      for (std::size_t k = 0; k < shape.points.size(); ++k)
        turned.points.push_back(shape.points[(first + k) % shape.points.size()]);
      out.push_back(turned);
    }
  }
  return out;
}

// Half the length of (b - a) x (c - a): a triangle's area whichever way it
// turns.
inline double triangleArea(const vy_Vector &a, const vy_Vector &b, const vy_Vector &c) {
  return 0.5 * ((b - a) ^ (c - a)).length();
}

// Asks every vertex for its normal, which computes the loops' on the way.
inline void computeEveryNormal(const vy_DataBase &store) {
  for (vy_Vertex *v = store.getNextVertex(nullptr); v; v = store.getNextVertex(v)) v->getNormal();
}

// The vertices and loops whose cached normal differs from one computed
// afresh (on a copy with every cache marked out of date), by ID.
inline std::vector<int> staleNormals(const vy_DataBase &store) {
  vy_DataBase fresh;
  fresh.copyData(store);
  for (vy_Loop *l = fresh.getNextLoop(nullptr); l; l = fresh.getNextLoop(l)) l->markOutOfDate();
  for (vy_Vertex *v = fresh.getNextVertex(nullptr); v; v = fresh.getNextVertex(v)) v->markOutOfDate();
  auto differ = [](const vy_Vector &a, const vy_Vector &b) { return (a - b).length() > 1e-12; };
  std::vector<int> stale;
  for (vy_Vertex *v = store.getNextVertex(nullptr); v; v = store.getNextVertex(v)) {
    if (v->isNormalValid() && differ(*v->getNormalData(), fresh.getVertex(v->getID())->getNormal())) {
      stale.push_back(v->getID());
    }
  }
  for (vy_Loop *l = store.getNextLoop(nullptr); l; l = store.getNextLoop(l)) {
    const vy_Vector *n = fresh.getLoop(l->getID())->getNormal();
    if (l->isNormalValid() && n && differ(l->normalData(), *n)) stale.push_back(-l->getID());
  }
  return stale;
}

// A copy of a solid's store, to compare against after an operation.
inline std::unique_ptr<vy_DataBase> snapshot(const vy_Operation &op) {
  auto copy = std::make_unique<vy_DataBase>();
  copy->copyData(*op.getDataBase());
  return copy;
}

// A torus of n x m cells, rows of quadrilaterals alternating with rows of
// triangle pairs, outward; with holes, the cells (i, j) with i divisible by
// 4 and j one past a multiple of 4 lose their first triangle (the holes
// share no corner).
struct Mesh {
  std::vector<vy_Vector> points;
  std::vector<std::vector<int>> faces;  // vertex numbers from 1
};

// Two closed tetrahedra with vertex 1 in common and nothing else: vertex 1
// is complex (its faces form two fans).
inline Mesh touchingTetrahedra() {
  return {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}},
          {{1, 3, 2}, {1, 2, 4}, {1, 4, 3}, {2, 3, 4}, {1, 5, 6}, {1, 7, 5}, {1, 6, 7}, {5, 7, 6}}};
}

// Two open square cones over the rims 1-4 and 6-9 with the apex 5 in
// common: no boundary passes the apex, whose faces form two fans.
inline Mesh conesSharingAnApex() {
  return {{{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {0, 0, 0}, {1, 0, 1}, {0, 1, 1}, {-1, 0, 1}, {0, -1, 1}},
          {{5, 1, 2}, {5, 2, 3}, {5, 3, 4}, {5, 4, 1}, {5, 6, 7}, {5, 7, 8}, {5, 8, 9}, {5, 9, 6}}};
}

inline Mesh torus(int n, int m, bool holes) {
  Mesh mesh;
  for (int j = 0; j < m; ++j)
    for (int i = 0; i < n; ++i) {
      const double u = 6.283185307179586 * i / n, v = 6.283185307179586 * j / m;
      mesh.points.emplace_back((3 + std::cos(v)) * std::cos(u), (3 + std::cos(v)) * std::sin(u), std::sin(v));
    }
  auto at = [n, m](int i, int j) { return (j % m) * n + (i % n) + 1; };
  for (int j = 0; j < m; ++j)
    for (int i = 0; i < n; ++i) {
      const int a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
      if (j % 2 == 0) {
        mesh.faces.push_back({a, b, c, d});
        continue;
      }
      if (!(holes && i % 4 == 0 && j % 4 == 1)) mesh.faces.push_back({a, b, c});
      mesh.faces.push_back({a, c, d});
    }
  return mesh;
}

}  // namespace vy_test
