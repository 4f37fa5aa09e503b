/*
 * Tests an indexed mesh of triangles or quads: how makeIFSet, makeFromData and the disc, prism and
 * cone generators build or refuse, and how face and vertex normals are derived. Moving a vertex
 * marks its faces, so the next updateFaceNormals or updateVertexNormals recomputes each touched
 * face once. Several tests check that against getFaceNormalComputeCount and against a fresh mesh
 * that rebuildFresh builds from the same data. Clones copy geometry and palette but share the
 * source's animation, and the tests follow how that sharing ends when a source is destroyed,
 * re-cloned or given its own motion.
 */
#include <toolkit/shape/vy_D3DXAnimation.h>
#include <toolkit/render/vy_Report.h>
#include <toolkit/shape/vy_IndexFaceSet.h>

#include <support/vy_Near.h>
#include <support/vy_RecordingTarget.h>

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

using vy_test::Near;

namespace {

constexpr double kEps = 1e-6;

// Unit square in z = 0 as two triangles: 0 (0,0) 1 (1,0) 2 (1,1) 3 (0,1).
struct Square {
  std::vector<vy_Vector> positions{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  std::vector<int> indices{0, 1, 2, 0, 2, 3};
  // order is the index origin handed to makeIFSet: the indices are shifted up by it, so the stored
  // face data comes back the same for any origin.
  void build(vy_IndexFaceSet *set, int order = 0) const {
    std::vector<int> shifted(indices);
    for (int &i : shifted) i += order;
    ASSERT_TRUE(set->makeIFSet(2, 3, shifted.data(), 4, positions.data(), order));
  }
};

// A grid of n x n quads in z = 0, vertex (i, j) = index j * (n + 1) + i.
void buildGrid(vy_IndexFaceSet *set, int n) {
  std::vector<vy_Vector> positions;
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) positions.emplace_back(i, j, 0);
  std::vector<int> indices;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const int a = j * (n + 1) + i;
      // Corners go (i, j), (i+1, j), (i+1, j+1), (i, j+1), counter-clockwise seen from +z, so flat
      // normals point along +z.
      indices.insert(indices.end(), {a, a + 1, a + n + 2, a + n + 1});
    }
  // n x n faces of four corners over (n + 1)^2 positions, index origin 0.
  ASSERT_TRUE(set->makeIFSet(n * n, 4, indices.data(), static_cast<int>(positions.size()),
                             positions.data()));
}

// Brute-force reference for which faces use a vertex; it is a set, so a face naming the vertex
// twice counts once.
std::set<int> facesUsing(const vy_IndexFaceSet &set, int vertex) {
  std::set<int> faces;
  for (int f = 0; f < set.getFaceSize(); ++f)
    for (int v : set.getFaceData(f))
      if (v == vertex) faces.insert(f);
  return faces;
}

TEST(vy_IndexFaceSetTest, NewObjectIsEmpty) {
  vy_IndexFaceSet set;
  EXPECT_EQ(set.getObjectKind(), VY_KIND_INDEXFACESET);
  EXPECT_EQ(set.getMaterialMode(), VY_MATERIAL_NONE);
  EXPECT_EQ(set.getPaletteData()->getPaletteSize(), 0);
  EXPECT_EQ(set.getPosSize(), 0);
  EXPECT_EQ(set.getFaceSize(), 0);
  EXPECT_EQ(set.getFaceType(), VY_FACE_UNDEFINED);
  EXPECT_TRUE(set.isPositionMoved());
  EXPECT_EQ(set.getPositionData(), nullptr);
  // Out-of-range reads return -1 or an empty list rather than failing, and updates on an empty set
  // leave both normal arrays empty.
  EXPECT_EQ(set.getFaceData(0, 0), -1);
  EXPECT_TRUE(set.getFaceData(0).empty());
  set.updateFaceNormals();
  set.updateVertexNormals();
  EXPECT_TRUE(set.getFaceNormals().empty());
  EXPECT_TRUE(set.getVertexNormals().empty());
}

TEST(vy_IndexFaceSetTest, MakeIFSetStoresIndicesMinusOrder) {
  vy_IndexFaceSet set;
  Square().build(&set, 1);
  EXPECT_EQ(set.getPosSize(), 4);
  EXPECT_EQ(set.getFaceSize(), 2);
  EXPECT_EQ(set.getFaceType(), VY_FACE_TRIANGLES);
  // Face 1 was given as 1, 3, 4 with origin 1 and is stored as 0, 2, 3.
  EXPECT_EQ(set.getFaceData(1), (std::vector<int>{0, 2, 3}));
  EXPECT_EQ(set.getFaceData(1, 2), 3);
  // Reads past a face's corners or past the last face return -1.
  EXPECT_EQ(set.getFaceData(1, 3), -1);
  EXPECT_EQ(set.getFaceData(2, 0), -1);
  EXPECT_TRUE(Near(set.getPosVec(2), vy_Vector(1, 1, 0), kEps));
  // Index 4 is past the four positions and reads as (0, 0, 0).
  EXPECT_TRUE(Near(set.getPosVec(4), vy_Vector(0, 0, 0), kEps));
  // Without an element material list every face reports -1.
  EXPECT_EQ(set.getElemMaterialID(0), -1);
  EXPECT_FALSE(set.usesElemMaterials());
  // The arrays are the packed storage itself.
  EXPECT_EQ(set.getPositionData(), set.getPositions().data());
  EXPECT_EQ(set.getFaceIndexData()[3], 0);
  // Normals wait for the first update.
  EXPECT_TRUE(set.getFaceNormals().empty());
}

// One makeIFSet argument set expected to be refused: face count, corners per face, flat index
// list, position count and index origin.
struct BadBuild {
  const char *name;
  int faces;
  int corners;
  std::vector<int> indices;
  int vertices;
  int order;
};

TEST(vy_IndexFaceSetTest, RefusedMakeIFSetLeavesTheSetAsItWas) {
  const std::vector<vy_Vector> positions{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {5, 5, 5}};
  // Each case breaks one rule: at least one face, three or four corners, at least three positions,
  // every index between the origin and the last position, and a total index count that fits in int
  // (0x40000000 faces of 4 corners make 2^32).
  const std::vector<BadBuild> cases = {
      {"no faces", 0, 3, {0, 1, 2}, 3, 0},
      {"five corners", 1, 5, {0, 1, 2, 3, 4}, 5, 0},
      {"two vertices", 1, 3, {0, 1, 1}, 2, 0},
      {"index past the positions", 1, 3, {0, 1, 3}, 3, 0},
      {"negative index", 1, 3, {0, -1, 2}, 3, 0},
      {"index below the origin", 1, 3, {0, 1, 2}, 3, 1},
      {"face count beyond the int index range", 0x40000000, 4, {0, 1, 2, 3}, 4, 0},
  };
  for (const BadBuild &c : cases) {
    SCOPED_TRACE(c.name);
    vy_IndexFaceSet set;
    Square().build(&set);
    // Vertex normals are computed first, so the check below also shows that the refusal left
    // derived data alone.
    set.updateVertexNormals();
    EXPECT_FALSE(set.makeIFSet(c.faces, c.corners, c.indices.data(), c.vertices,
                               positions.data(), c.order));
    EXPECT_EQ(set.getPosSize(), 4);
    EXPECT_EQ(set.getFaceSize(), 2);
    EXPECT_EQ(set.getFaceData(1), (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(set.getVertexNormals().size(), 4u);
  }
  vy_IndexFaceSet fresh;
  const int indices[] = {0, 1, 2};
  EXPECT_FALSE(fresh.makeIFSet(0, 3, indices, 3, positions.data()));
  // Null index or position arrays are refused too, and a fresh set stays undefined.
  EXPECT_FALSE(fresh.makeIFSet(1, 3, nullptr, 3, positions.data()));
  EXPECT_FALSE(fresh.makeIFSet(1, 3, indices, 3, nullptr));
  EXPECT_EQ(fresh.getFaceType(), VY_FACE_UNDEFINED);
  EXPECT_EQ(fresh.getPosSize(), 0);
}

TEST(vy_IndexFaceSetTest, MakeFromDataCountsFromOneAndComputesNormals) {
  vy_IndexFaceSet set;
  const std::vector<vy_Vector> positions{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  const std::vector<std::vector<int>> faces{{1, 2, 3}};
  // Face numbers start at 1; with true as the last argument both normal arrays come back filled
  // and the set no longer counts as moved.
  EXPECT_TRUE(set.makeFromData(&positions, &faces, nullptr, true));
  EXPECT_EQ(set.getFaceData(0), (std::vector<int>{0, 1, 2}));
  ASSERT_EQ(set.getFaceNormals().size(), 1u);
  ASSERT_EQ(set.getVertexNormals().size(), 3u);
  EXPECT_TRUE(Near(set.getFaceNormal(0), vy_Vector(0, 0, 1), kEps));
  EXPECT_TRUE(Near(set.getVertexNormal(2), vy_Vector(0, 0, 1), kEps));
  EXPECT_FALSE(set.isPositionMoved());
}

TEST(vy_IndexFaceSetTest, MakeFromDataRefusals) {
  const std::vector<vy_Vector> positions{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
  const std::vector<std::vector<std::vector<int>>> bad = {
      {{1, 2, 3}, {1, 2, 3, 4}},  // mixed corner counts
      {{1, 2, 3, 4, 1}},          // five corners
      {{1, 2}},                   // two corners
      {{0, 1, 2}},                // numbers start at 1
      {{1, 2, 5}},                // past the positions
      {{1, -2, 3}},
  };
  for (const auto &faces : bad) {
    vy_IndexFaceSet set;
    Square().build(&set);
    EXPECT_FALSE(set.makeFromData(&positions, &faces, nullptr, true));
    EXPECT_EQ(set.getFaceSize(), 2);
    EXPECT_EQ(set.getFaceData(0), (std::vector<int>{0, 1, 2}));
  }
  vy_IndexFaceSet set;
  const std::vector<std::vector<int>> faces{{1, 2, 3}};
  EXPECT_FALSE(set.makeFromData(nullptr, &faces, nullptr, true));
  EXPECT_FALSE(set.makeFromData(&positions, nullptr, nullptr, true));
  const std::vector<vy_Vector> two{{0, 0, 0}, {1, 0, 0}};
  const std::vector<std::vector<int>> degenerate{{1, 2, 2}};
  // Two positions are refused even though every index is in range.
  EXPECT_FALSE(set.makeFromData(&two, &degenerate, nullptr, true));
  // An empty face list succeeds and changes nothing.
  const std::vector<std::vector<int>> none;
  EXPECT_TRUE(set.makeFromData(&positions, &none, nullptr, true));
  EXPECT_EQ(set.getFaceType(), VY_FACE_UNDEFINED);
  EXPECT_EQ(set.getPosSize(), 0);
}

TEST(vy_IndexFaceSetTest, MakeFromDataTakesAMaterialListOfTheRightLength) {
  const std::vector<vy_Vector> positions{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  const std::vector<std::vector<int>> faces{{1, 2, 3}, {1, 3, 4}};
  vy_IndexFaceSet set;
  const std::vector<int> wrong{1};
  // A material list whose length differs from the face count is ignored rather than failing the
  // build.
  ASSERT_TRUE(set.makeFromData(&positions, &faces, &wrong, true));
  EXPECT_FALSE(set.usesElemMaterials());
  EXPECT_EQ(set.getElemMaterialID(0), -1);
  const std::vector<int> right{2, -1};
  ASSERT_TRUE(set.makeFromData(&positions, &faces, &right, true));
  EXPECT_TRUE(set.usesElemMaterials());
  EXPECT_EQ(set.getElemMaterialID(0), 2);
  EXPECT_EQ(set.getElemMaterialID(1), -1);
  // Face 2 does not exist and reads as -1; setElemMaterialID refuses such faces below.
  EXPECT_EQ(set.getElemMaterialID(2), -1);
  EXPECT_TRUE(set.setElemMaterialID(1, 5));
  EXPECT_EQ(set.getElemMaterialIDs(), (std::vector<int>{2, 5}));
  EXPECT_FALSE(set.setElemMaterialID(2, 5));
  EXPECT_FALSE(set.setElemMaterialID(-1, 5));
}

TEST(vy_IndexFaceSetTest, TriangleNormalFollowsTheWinding) {
  const std::vector<vy_Vector> positions{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  // Face 0 runs counter-clockwise seen from +z, and face 1 is the same triangle reversed.
  const int ccw[] = {0, 1, 2, 0, 2, 1};
  vy_IndexFaceSet set;
  ASSERT_TRUE(set.makeIFSet(2, 3, ccw, 3, positions.data()));
  set.updateFaceNormals();
  EXPECT_TRUE(Near(set.getFaceNormal(0), vy_Vector(0, 0, 1), kEps));
  EXPECT_TRUE(Near(set.getFaceNormal(1), vy_Vector(0, 0, -1), kEps));
  EXPECT_TRUE(Near(set.getFaceNormal(2, 1), vy_Vector(0, 0, -1), kEps));  // counted from 1
  // Face indices outside 0 to 1 give a zero vector.
  EXPECT_TRUE(Near(set.getFaceNormal(2), vy_Vector(0, 0, 0), kEps));
  EXPECT_TRUE(Near(set.getFaceNormal(-1), vy_Vector(0, 0, 0), kEps));
}

TEST(vy_IndexFaceSetTest, QuadNormals) {
  struct Case {
    const char *name;
    std::vector<vy_Vector> corners;
    double z;
  };
  // Each corner order carries the expected sign of z; reversing the bow-tie must flip it.
  const std::vector<Case> cases = {
      {"counter-clockwise square", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, 1},
      {"clockwise square", {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}, -1},
      // The corner products of a bow-tie point both ways; the sum decides.
      {"bow-tie", {{0, 0, 0}, {3, 0, 0}, {0, 1, 0}, {1, 3, 0}}, 1},
      {"reversed bow-tie", {{1, 3, 0}, {0, 1, 0}, {3, 0, 0}, {0, 0, 0}}, -1},
  };
  const int quad[] = {0, 1, 2, 3};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    vy_IndexFaceSet set;
    ASSERT_TRUE(set.makeIFSet(1, 4, quad, 4, c.corners.data()));
    set.updateFaceNormals();
    EXPECT_TRUE(Near(set.getFaceNormal(0), vy_Vector(0, 0, c.z), kEps));
  }
}

TEST(vy_IndexFaceSetTest, DegenerateFaceKeepsANearZeroNormal) {
  const std::vector<vy_Vector> positions{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 0, 5}};
  const int faces[] = {0, 1, 2};
  vy_IndexFaceSet set;
  ASSERT_TRUE(set.makeIFSet(1, 3, faces, 4, positions.data()));
  set.updateVertexNormals();
  // Three collinear corners span no area, and the normal is expected to stay near zero.
  EXPECT_TRUE(Near(set.getFaceNormal(0), vy_Vector(0, 0, 0), kEps));
  EXPECT_TRUE(Near(set.getVertexNormal(3), vy_Vector(0, 0, 0), kEps));  // used by no face
}

TEST(vy_IndexFaceSetTest, EdgeTableListsEveryEdgeOnceBySmallerIndex) {
  const std::vector<vy_Vector> positions{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  const int quad[] = {0, 1, 2, 3};
  vy_IndexFaceSet set;
  ASSERT_TRUE(set.makeIFSet(1, 4, quad, 4, positions.data()));
  // The quad's four sides, each as smaller index then larger: 0's partners 1 and 3, then 1-2, then
  // 2-3.
  EXPECT_EQ(set.getEdges(), (std::vector<int>{0, 1, 0, 3, 1, 2, 2, 3}));
  // Building again replaces the edge table; the diagonal 0-2 shared by both triangles appears
  // once.
  Square().build(&set);
  // (0,1) (1,2) (0,2) from face 0, then (0,2) again, (2,3), (0,3).
  EXPECT_EQ(set.getEdges(), (std::vector<int>{0, 1, 0, 2, 0, 3, 1, 2, 2, 3}));
  EXPECT_EQ(set.getEdgeSize(), 5);
}

TEST(vy_IndexFaceSetTest, VertexFaceTableListsAFaceOncePerCorner) {
  const std::vector<vy_Vector> positions{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
  const int faces[] = {0, 1, 2, 1, 3, 1};
  vy_IndexFaceSet set;
  ASSERT_TRUE(set.makeIFSet(2, 3, faces, 4, positions.data()));
  EXPECT_TRUE(set.getVertexFaces(1).empty());  // built on demand
  set.makeVertexFaceTable();
  EXPECT_EQ(set.getVertexFaces(0), (std::vector<int>{0}));
  // Face 1 is 1, 3, 1, so vertex 1 lists it twice; index 4 is past the positions and gives an
  // empty list.
  EXPECT_EQ(set.getVertexFaces(1), (std::vector<int>{0, 1, 1}));
  EXPECT_EQ(set.getVertexFaces(3), (std::vector<int>{1}));
  EXPECT_TRUE(set.getVertexFaces(4).empty());
}

TEST(vy_IndexFaceSetTest, MoveVPositionChecksTheIndex) {
  vy_IndexFaceSet set;
  // Eight positions, but faces use only 0-2 and 5-7, so the index check runs against the position
  // count, not the used vertices.
  std::vector<vy_Vector> positions(8);
  const int faces[] = {0, 1, 2, 5, 6, 7};
  ASSERT_TRUE(set.makeIFSet(2, 3, faces, 8, positions.data()));
  // With origin 1, index 8 is vertex 7, the last one; without an origin 8 is out of range.
  EXPECT_TRUE(set.moveVPosition(8, vy_Vector(1, 2, 3), 1));
  EXPECT_TRUE(Near(set.getPosVec(7), vy_Vector(1, 2, 3), kEps));
  EXPECT_FALSE(set.moveVPosition(8, vy_Vector(1, 2, 3)));
  EXPECT_FALSE(set.moveVPosition(-1, 0, 0, 0));
  // Origin 1 turns index 0 into -1, which is refused.
  EXPECT_FALSE(set.moveVPosition(0, vy_Vector(), 1));
  const double xyz[] = {4, 5, 6};
  EXPECT_TRUE(set.moveVPosition(0, xyz));
  EXPECT_TRUE(Near(set.getPosVec(0), vy_Vector(4, 5, 6), kEps));
  // A null coordinate array is refused.
  EXPECT_FALSE(set.moveVPosition(0, static_cast<const double *>(nullptr)));
  EXPECT_TRUE(set.isPositionMoved());
}

TEST(vy_IndexFaceSetTest, IncrementalUpdateRecomputesEachTouchedFaceOnce) {
  vy_IndexFaceSet set;
  buildGrid(&set, 6);
  set.updateFaceNormals();
  // Six by six quads: the first update computes all 36 face normals.
  EXPECT_EQ(set.getFaceNormalComputeCount(), 36u);

  // Vertex (3, 3) is used by four quads; moving it three times before the
  // update still costs four face normals.
  const int center = 3 * 7 + 3;
  for (double z : {0.5, 1.0, 2.0}) set.moveVPosition(center, vy_Vector(3, 3, z));
  const std::uint64_t before = set.getFaceNormalComputeCount();
  set.updateFaceNormals();
  EXPECT_EQ(set.getFaceNormalComputeCount() - before, facesUsing(set, center).size());

  // Two neighbours share two faces: six faces in all, each computed once.
  const int right = center + 1;
  set.moveVPosition(center, vy_Vector(3, 3, 1));
  set.moveVPosition(right, vy_Vector(4, 3, 1));
  std::set<int> touched = facesUsing(set, center);
  const std::set<int> rightFaces = facesUsing(set, right);
  touched.insert(rightFaces.begin(), rightFaces.end());
  // facesUsing confirms the union of four plus four faces minus the two shared ones, independently
  // of the mesh's own bookkeeping.
  ASSERT_EQ(touched.size(), 6u);
  const std::uint64_t second = set.getFaceNormalComputeCount();
  set.updateFaceNormals();
  EXPECT_EQ(set.getFaceNormalComputeCount() - second, 6u);
  // The update clears the moved flag.
  EXPECT_FALSE(set.isPositionMoved());

  // Nothing moved: nothing recomputed.
  const std::uint64_t third = set.getFaceNormalComputeCount();
  set.updateFaceNormals();
  set.updateVertexNormals();  // first vertex normals: full computation, faces current
  set.updateVertexNormals();
  EXPECT_EQ(set.getFaceNormalComputeCount(), third);
}

TEST(vy_IndexFaceSetTest, IncrementalUpdateTouchesOnlyTheMovedVertexFaces) {
  vy_IndexFaceSet set;
  buildGrid(&set, 4);
  set.updateFaceNormals();
  // Mark every stored normal so that a recomputation shows.
  for (int f = 0; f < set.getFaceSize(); ++f) set.setFaceNormal(f, vy_Vector(9, 9, 9));
  // Vertex (2, 2) of the 5-wide vertex grid; lifting it to z = 1 tilts its four quads but keeps
  // their normals upward.
  const int vertex = 2 * 5 + 2;
  set.moveVPosition(vertex, vy_Vector(2, 2, 1));
  set.updateFaceNormals();
  const std::set<int> touched = facesUsing(set, vertex);
  for (int f = 0; f < set.getFaceSize(); ++f) {
    SCOPED_TRACE(f);
    if (touched.count(f)) {
      // Recomputed faces are unit length and still lean toward +z; the rest keep the (9, 9, 9)
      // mark, which shows they were skipped.
      EXPECT_NEAR(set.getFaceNormal(f).length(), 1.0, kEps);
      EXPECT_GT(set.getFaceNormal(f).z, 0.0);
    } else {
      EXPECT_TRUE(Near(set.getFaceNormal(f), vy_Vector(9, 9, 9), kEps));
    }
  }
}

// Incremental results must match a fresh full computation on the same mesh.
void expectSameNormals(const vy_IndexFaceSet &a, const vy_IndexFaceSet &b) {
  ASSERT_EQ(a.getVertexNormals().size(), b.getVertexNormals().size());
  for (int v = 0; v < a.getPosSize(); ++v) {
    const vy_Vector x = a.getVertexNormal(v), y = b.getVertexNormal(v);
    EXPECT_TRUE(Near(x, vy_Vector(y.x, y.y, y.z), kEps));
  }
  for (int f = 0; f < a.getFaceSize(); ++f) {
    const vy_Vector x = a.getFaceNormal(f), y = b.getFaceNormal(f);
    EXPECT_TRUE(Near(x, vy_Vector(y.x, y.y, y.z), kEps));
  }
}

// Reference for the incremental tests: a new set built from the same positions and face indices,
// with one full normal computation from scratch.
void rebuildFresh(const vy_IndexFaceSet &from, vy_IndexFaceSet *fresh) {
  std::vector<vy_Vector> positions;
  for (int v = 0; v < from.getPosSize(); ++v) positions.push_back(from.getPosVec(v));
  // getFaceIndexData hands back the packed indices at origin 0, so no shift is needed.
  ASSERT_TRUE(fresh->makeIFSet(from.getFaceSize(), from.getCornerCount(),
                               from.getFaceIndexData(), from.getPosSize(), positions.data()));
  fresh->updateVertexNormals();
}

TEST(vy_IndexFaceSetTest, IncrementalVertexNormalsMatchAFullComputation) {
  vy_IndexFaceSet set;
  buildGrid(&set, 5);
  set.updateVertexNormals();
  // Vertices 7 = (1, 1) and 20 = (2, 3) share no face, so two separate groups of faces are pending
  // at once.
  set.moveVPosition(7, vy_Vector(1, 1, 0.7));
  set.moveVPosition(20, vy_Vector(2, 3, -0.4));
  set.updateVertexNormals();
  vy_IndexFaceSet fresh;
  rebuildFresh(set, &fresh);
  expectSameNormals(set, fresh);
}

TEST(vy_IndexFaceSetTest, VertexNormalsFollowAfterAFlatUpdate) {
  // The flat drawer updates the face normals first; the smooth drawer's
  // update that follows must still bring the vertex normals along.
  vy_IndexFaceSet set;
  buildGrid(&set, 3);
  set.updateVertexNormals();
  set.moveVPosition(5, vy_Vector(1, 1, 0.8));
  set.updateFaceNormals();
  set.updateVertexNormals();
  vy_IndexFaceSet fresh;
  rebuildFresh(set, &fresh);
  expectSameNormals(set, fresh);
}

TEST(vy_IndexFaceSetTest, FirstVertexNormalsUseCurrentFaceNormals) {
  vy_IndexFaceSet set;
  buildGrid(&set, 3);
  set.updateFaceNormals();  // face normals only
  set.moveVPosition(5, vy_Vector(1, 1, 0.8));
  set.updateVertexNormals();  // first vertex normals after a move
  vy_IndexFaceSet fresh;
  rebuildFresh(set, &fresh);
  expectSameNormals(set, fresh);
}

// A full face computation leaves every vertex of a face waiting for its
// normal: the next vertex update brings them all along, also those of
// faces that only the full computation changed, and leaves the normal of a
// vertex that no face uses as it was.
TEST(vy_IndexFaceSetTest, VertexNormalsFollowAFullFaceComputation) {
  vy_IndexFaceSet set;
  std::vector<vy_Vector> positions;
  for (int j = 0; j <= 3; ++j)
    for (int i = 0; i <= 3; ++i) positions.emplace_back(i, j, 0);
  positions.emplace_back(9, 9, 9);  // vertex 16: in no face
  std::vector<int> indices;
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      const int a = j * 4 + i;
      // Each grid cell becomes two triangles, a, a+1, a+5 and a, a+5, a+4, over a 4-wide vertex
      // grid: 18 triangles over 16 grid vertices plus one loose vertex.
      indices.insert(indices.end(), {a, a + 1, a + 5, a, a + 5, a + 4});
    }
  ASSERT_TRUE(set.makeIFSet(18, 3, indices.data(), 17, positions.data()));
  set.updateVertexNormals();
  // A hand-set normal on the loose vertex, which no recomputation may overwrite.
  ASSERT_TRUE(set.setVertexNormal(16, vy_Vector(0, 1, 0)));
  set.moveVPosition(5, vy_Vector(1, 1, 0.6));
  set.moveVPosition(10, vy_Vector(2, 2, -0.3));
  set.makeFaceNormals();
  set.updateVertexNormals();
  vy_IndexFaceSet fresh;
  rebuildFresh(set, &fresh);
  // Exact equality, not a tolerance: the incremental path must give the same bits as the fresh
  // build for every used vertex.
  for (int v = 0; v < 16; ++v)
    EXPECT_EQ(set.getVertexNormal(v), fresh.getVertexNormal(v)) << "vertex " << v;
  EXPECT_TRUE(Near(set.getVertexNormal(16), vy_Vector(0, 1, 0), kEps));
  // Nothing is pending any more: moving one vertex recomputes its faces only.
  const std::uint64_t before = set.getFaceNormalComputeCount();
  set.moveVPosition(0, vy_Vector(0, 0, 0.1));
  set.updateVertexNormals();
  // Vertex 0 is a corner of triangles 0 and 1 only, so two face normals are recomputed.
  EXPECT_EQ(set.getFaceNormalComputeCount() - before, facesUsing(set, 0).size());
  EXPECT_TRUE(Near(set.getVertexNormal(16), vy_Vector(0, 1, 0), kEps));
}

TEST(vy_IndexFaceSetTest, SetNormalsOnlyInsideTheStoredArrays) {
  vy_IndexFaceSet set;
  Square().build(&set);
  EXPECT_FALSE(set.setFaceNormal(0, vy_Vector(1, 0, 0)));  // none computed yet
  set.updateVertexNormals();
  EXPECT_TRUE(set.setFaceNormal(1, vy_Vector(1, 0, 0)));
  EXPECT_TRUE(Near(set.getFaceNormal(1), vy_Vector(1, 0, 0), kEps));
  // Origin 1 maps index 4 to vertex 3; without an origin 4 is past the last vertex.
  EXPECT_TRUE(set.setVertexNormal(4, vy_Vector(0, 1, 0), 1));
  EXPECT_TRUE(Near(set.getVertexNormal(3), vy_Vector(0, 1, 0), kEps));
  EXPECT_FALSE(set.setVertexNormal(4, vy_Vector(0, 1, 0)));
  EXPECT_FALSE(set.setFaceNormal(-1, vy_Vector()));
  // Stored normals stay until something moves.
  set.updateVertexNormals();
  EXPECT_TRUE(Near(set.getVertexNormal(3), vy_Vector(0, 1, 0), kEps));
}

TEST(vy_IndexFaceSetTest, RebuildReplacesDerivedData) {
  vy_IndexFaceSet set;
  buildGrid(&set, 2);
  set.updateVertexNormals();
  set.setElemMaterialID(0, 1);
  // Rebuilding drops both normal arrays and resets element materials to -1 for each new face.
  Square().build(&set);
  EXPECT_TRUE(set.getFaceNormals().empty());
  EXPECT_TRUE(set.getVertexNormals().empty());
  EXPECT_FALSE(set.usesElemMaterials());
  EXPECT_EQ(set.getElemMaterialIDs(), (std::vector<int>{-1, -1}));
  set.updateVertexNormals();
  EXPECT_TRUE(Near(set.getVertexNormal(0), vy_Vector(0, 0, 1), kEps));
}

TEST(vy_IndexFaceSetTest, CloneCopiesGeometryAndPalette) {
  vy_IndexFaceSet source;
  Square().build(&source);
  source.updateVertexNormals();
  source.setElemMaterialID(1, 0);
  vy_Material red;
  red.setDiffuse(1.0f, 0.0f, 0.0f);
  source.pushPalette(red);
  source.setMaterialMode(VY_MATERIAL_OWN);
  source.getPaletteData()->setColorID(0);

  vy_IndexFaceSet clone;
  // cloneShape copies positions into the clone's own storage, along with normals, element
  // materials and the palette with its color ID, and lists the clone under the source, which
  // shares its animation.
  clone.cloneShape(&source);
  EXPECT_EQ(clone.getPosSize(), 4);
  EXPECT_EQ(clone.getFaceData(1), (std::vector<int>{0, 2, 3}));
  EXPECT_EQ(clone.getVertexNormals().size(), 4u);
  EXPECT_EQ(clone.getElemMaterialID(1), 0);
  EXPECT_TRUE(clone.usesElemMaterials());
  EXPECT_EQ(clone.getPaletteSize(), 1);
  EXPECT_EQ(clone.getPaletteData()->getColorID(), 0);
  EXPECT_TRUE(clone.getMaterial(0) == red);
  EXPECT_EQ(clone.getMaterialMode(), VY_MATERIAL_NONE);  // not copied
  EXPECT_NE(clone.getPositionData(), source.getPositionData());
  EXPECT_TRUE(clone.isAnimationShared());
  EXPECT_EQ(clone.getCloneSource(), &source);
  ASSERT_EQ(source.getClones().size(), 1u);
  // The clone moves on its own.
  clone.moveVPosition(0, vy_Vector(0, 0, 1));
  EXPECT_TRUE(Near(source.getPosVec(0), vy_Vector(0, 0, 0), kEps));
  clone.cloneShape(&clone);  // itself: nothing
  clone.cloneShape(nullptr);
  // Neither call changed the link to the source.
  EXPECT_EQ(clone.getCloneSource(), &source);
}

TEST(vy_IndexFaceSetTest, ClonesShareTheSourceAnimation) {
  auto source = std::make_unique<vy_IndexFaceSet>();
  Square().build(source.get());
  // A built set has an animation from the start, and each call returns the same one.
  vy_D3DXAnimation *animation = source->getAnimation();
  ASSERT_NE(animation, nullptr);
  EXPECT_EQ(source->getAnimation(), animation);

  vy_IndexFaceSet clone;
  clone.cloneShape(source.get());
  vy_IndexFaceSet cloneOfClone;
  // A clone of a clone reaches the same animation as the original source.
  cloneOfClone.cloneShape(&clone);
  EXPECT_EQ(clone.getAnimation(), animation);
  EXPECT_EQ(cloneOfClone.getAnimation(), animation);

  // Destroying the source takes the animation from every clone below it.
  source.reset();
  EXPECT_FALSE(clone.isAnimationShared());
  EXPECT_EQ(clone.getCloneSource(), nullptr);
  EXPECT_TRUE(clone.getClones().empty());
  EXPECT_EQ(cloneOfClone.getCloneSource(), nullptr);
  clone.setAnimationTime(1.0);  // no animation: nothing
  clone.updateVertexNormals();  // still drawable
  // The clone keeps its own geometry, so normals still compute after the source is gone.
  EXPECT_TRUE(Near(clone.getVertexNormal(0), vy_Vector(0, 0, 1), kEps));
}

TEST(vy_IndexFaceSetTest, DestroyedCloneLeavesItsSourceList) {
  vy_IndexFaceSet source;
  Square().build(&source);
  {
    vy_IndexFaceSet clone;
    clone.cloneShape(&source);
    EXPECT_EQ(source.getClones().size(), 1u);
  }
  // The clone's destruction removed it from the source's clone list.
  EXPECT_TRUE(source.getClones().empty());
}

TEST(vy_IndexFaceSetTest, ReCloningDetachesTheFormerClones) {
  vy_IndexFaceSet a, b;
  Square().build(&a);
  Square().build(&b);
  vy_D3DXAnimation *own = a.getAnimation();
  vy_IndexFaceSet c;
  c.cloneShape(&a);
  EXPECT_EQ(c.getAnimation(), own);
  // a drops its own animation to share b's; c must not keep a pointer to it.
  a.cloneShape(&b);
  EXPECT_EQ(c.getCloneSource(), nullptr);
  EXPECT_FALSE(c.isAnimationShared());
  EXPECT_NE(c.getAnimation(), nullptr);  // a new own one
  EXPECT_EQ(a.getCloneSource(), &b);
}

TEST(vy_IndexFaceSetTest, AnimationPosesFromTheRestPositions) {
  vy_IndexFaceSet set;
  Square().build(&set);
  vy_D3DXMotion motion;
  // Key vectors (0, 0, 0) at time 0 and (0, 0, 2) at time 1: at 0.5 the rest corner (1, 1, 0) is
  // posed at (1, 1, 1), halfway along z.
  motion.keys.push_back({0.0, vy_Vector(0, 0, 0)});
  motion.keys.push_back({1.0, vy_Vector(0, 0, 2)});
  set.setAnimationMotion(&motion);
  set.setAnimationTime(0.5);
  EXPECT_TRUE(Near(set.getPosVec(2), vy_Vector(1, 1, 1), kEps));
  set.setAnimationTime(1.0);
  EXPECT_TRUE(Near(set.getPosVec(2), vy_Vector(1, 1, 2), kEps));  // from rest, not from the last pose
  set.setAnimationTime(-1.0);
  // A time before the first key gives the rest pose.
  EXPECT_TRUE(Near(set.getPosVec(2), vy_Vector(1, 1, 0), kEps));
  EXPECT_TRUE(set.isPositionMoved());

  // A clone that gets its own motion leaves the source's animation alone.
  vy_IndexFaceSet clone;
  clone.cloneShape(&set);
  vy_D3DXMotion other;
  // Its own motion unshares the clone and takes it off the source's clone list.
  clone.setAnimationMotion(&other);
  EXPECT_FALSE(clone.isAnimationShared());
  EXPECT_NE(clone.getAnimation(), set.getAnimation());
  EXPECT_EQ(set.getAnimation()->getMotion(), &motion);
  EXPECT_TRUE(set.getClones().empty());
}

TEST(vy_IndexFaceSetTest, PutSolidHandsOverTheMesh) {
  vy_IndexFaceSet set;
  vy_RecordingTarget solid;  // records what a solid would be handed
  EXPECT_FALSE(set.putSolid(&solid));  // undefined face type
  Square().build(&set);
  EXPECT_FALSE(set.putSolid(nullptr));
  // Refused with a null target or, above, an undefined face type; on success the target is cleared
  // once and gets the four positions.
  ASSERT_TRUE(set.putSolid(&solid));
  EXPECT_EQ(solid.clears, 1);
  ASSERT_EQ(solid.positions.size(), 4u);
  EXPECT_TRUE(Near(solid.positions[2], vy_Vector(1, 1, 0), kEps));
  // Faces go out numbered from 1: stored 0, 1, 2 becomes 1, 2, 3.
  EXPECT_EQ(solid.faceList, (std::vector<std::vector<int>>{{1, 2, 3}, {1, 3, 4}}));
  EXPECT_FALSE(solid.hadMaterials);
  EXPECT_TRUE(solid.flagGiven);
}

TEST(vy_IndexFaceSetTest, PrintPositionsWritesOneLinePerVertex) {
  vy_IndexFaceSet set;
  Square().build(&set);
  // In this mode reports are queued and written to stderr by vy_FlushReport, called until it
  // returns false so every line lands in the capture before the mode is switched off.
  vy_SetReportMode(VY_REPORT_STDERR_QUEUED);
  testing::internal::CaptureStderr();
  set.printPositions("sq");
  while (vy_FlushReport()) {}
  const std::string text = testing::internal::GetCapturedStderr();
  vy_SetReportMode(VY_REPORT_NONE);
  // One line per position with six decimals, prefixed by the given name and index.
  EXPECT_EQ(text,
            "sq[0] = (0.000000, 0.000000, 0.000000)\n"
            "sq[1] = (1.000000, 0.000000, 0.000000)\n"
            "sq[2] = (1.000000, 1.000000, 0.000000)\n"
            "sq[3] = (0.000000, 1.000000, 0.000000)\n");
}

// ---------------------------------------------------------- disc, prism, cone

// Every face normal points away from the given inner point.
void expectOutward(vy_IndexFaceSet *set, const vy_Vector &inside) {
  set->updateFaceNormals();
  for (int f = 0; f < set->getFaceSize(); ++f) {
    SCOPED_TRACE(f);
    vy_Vector centroid;
    for (int v : set->getFaceData(f)) centroid += set->getPosVec(v);
    // Averages the corners into a centroid; a positive dot product with the offset from the inner
    // point means the normal faces outward.
    centroid /= static_cast<double>(set->getCornerCount());
    EXPECT_GT(set->getFaceNormal(f) * (centroid - inside), 0.0);
  }
}

TEST(vy_IndexFaceSetTest, DiscGenerator) {
  vy_IndexFaceSet set;
  // Divide 2 gives 8 rim points plus the centre: position 1 at angle 0 and each next one 45
  // degrees on, so position 3 is (0, 3, 0).
  ASSERT_TRUE(set.makeCircle(2, 3.0));
  EXPECT_EQ(set.getPosSize(), 9);
  EXPECT_EQ(set.getFaceSize(), 8);
  EXPECT_TRUE(Near(set.getPosVec(0), vy_Vector(0, 0, 0), kEps));
  EXPECT_TRUE(Near(set.getPosVec(1), vy_Vector(3, 0, 0), kEps));
  EXPECT_TRUE(Near(set.getPosVec(3), vy_Vector(0, 3, 0), kEps));
  EXPECT_EQ(set.getFaceData(0), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(set.getFaceData(7), (std::vector<int>{0, 8, 1}));
  // Read without an update call: the generator leaves the face normals computed, all +z.
  for (int f = 0; f < 8; ++f) EXPECT_TRUE(Near(set.getFaceNormal(f), vy_Vector(0, 0, 1), kEps));
  EXPECT_TRUE(set.setCircleRadius(6.0));
  EXPECT_TRUE(Near(set.getPosVec(3), vy_Vector(0, 6, 0), kEps));
  EXPECT_TRUE(set.setCircleScale(0.5));
  // setCircleScale multiplies the current radius: 6 times 0.5 is 3.
  EXPECT_TRUE(Near(set.getPosVec(1), vy_Vector(3, 0, 0), kEps));
  EXPECT_TRUE(set.setCircleDivide(3));
  // Divide 3 rebuilds with 12 rim points at the current radius 3.
  EXPECT_EQ(set.getPosSize(), 13);
  EXPECT_TRUE(Near(set.getPosVec(1), vy_Vector(3, 0, 0), kEps));
  EXPECT_FALSE(set.makeCircle(0, 1.0));
  EXPECT_EQ(set.getPosSize(), 13);
}

TEST(vy_IndexFaceSetTest, PrismGenerator) {
  vy_IndexFaceSet set;
  ASSERT_TRUE(set.makePrism(6, 1.0, 2.0, 3.0));
  // Six divisions: two centres and two rings of six, 14 positions; the ring at z = 0 has radius 2
  // and the ring at z = -3 radius 1.
  EXPECT_EQ(set.getPosSize(), 14);
  EXPECT_EQ(set.getFaceSize(), 24);
  EXPECT_TRUE(Near(set.getPosVec(7), vy_Vector(0, 0, -3), kEps));
  EXPECT_TRUE(Near(set.getPosVec(1), vy_Vector(2, 0, 0), kEps));
  EXPECT_TRUE(Near(set.getPosVec(8), vy_Vector(1, 0, -3), kEps));
  // The midpoint of the axis lies inside the prism.
  expectOutward(&set, vy_Vector(0, 0, -1.5));
  // setPrismTopRadius moves the ring at z = -height, and setPrismBottomRadius moves the ring at z
  // = 0.
  EXPECT_TRUE(set.setPrismTopRadius(2.0));
  EXPECT_TRUE(Near(set.getPosVec(8), vy_Vector(2, 0, -3), kEps));
  EXPECT_TRUE(set.setPrismBottomRadius(4.0));
  EXPECT_TRUE(Near(set.getPosVec(1), vy_Vector(4, 0, 0), kEps));
  EXPECT_TRUE(set.setPrismHeight(5.0));
  EXPECT_TRUE(Near(set.getPosVec(7), vy_Vector(0, 0, -5), kEps));
  EXPECT_TRUE(Near(set.getPosVec(8), vy_Vector(2, 0, -5), kEps));
  EXPECT_TRUE(set.setPrismDivide(8));
  // Eight divisions put the second centre at index 9 and its ring from 10, keeping radii and
  // height.
  EXPECT_EQ(set.getPosSize(), 18);
  EXPECT_TRUE(Near(set.getPosVec(9), vy_Vector(0, 0, -5), kEps));
  EXPECT_TRUE(Near(set.getPosVec(10), vy_Vector(2, 0, -5), kEps));
  EXPECT_TRUE(Near(set.getPosVec(1), vy_Vector(4, 0, 0), kEps));
  // Divisions 0 to 2 are no prism to rebuild.
  ASSERT_TRUE(set.makePrism(2, 1.0, 1.0, 1.0));
  EXPECT_FALSE(set.setPrismDivide(6));
  EXPECT_EQ(set.getPosSize(), 6);
}

TEST(vy_IndexFaceSetTest, ConeGenerator) {
  vy_IndexFaceSet set;
  ASSERT_TRUE(set.makeCone(8, 2.0, 4.0));
  // Eight divisions: ten positions with the apex at index 1 on z = -height and the rim from index
  // 2, and 16 faces.
  EXPECT_EQ(set.getPosSize(), 10);
  EXPECT_EQ(set.getFaceSize(), 16);
  EXPECT_TRUE(Near(set.getPosVec(1), vy_Vector(0, 0, -4), kEps));
  EXPECT_TRUE(Near(set.getPosVec(2), vy_Vector(2, 0, 0), kEps));
  expectOutward(&set, vy_Vector(0, 0, -1));
  EXPECT_TRUE(set.setConeRadius(3.0));
  // Rim point 4 is two 45-degree steps round, so radius 3 puts it at (0, 3, 0).
  EXPECT_TRUE(Near(set.getPosVec(4), vy_Vector(0, 3, 0), kEps));
  EXPECT_TRUE(set.setConeHeight(6.0));
  EXPECT_TRUE(Near(set.getPosVec(1), vy_Vector(0, 0, -6), kEps));
  EXPECT_TRUE(set.setConeDivide(4));
  // Four divisions rebuild with the current radius 3 and height 6.
  EXPECT_EQ(set.getPosSize(), 6);
  EXPECT_TRUE(Near(set.getPosVec(2), vy_Vector(3, 0, 0), kEps));
  EXPECT_TRUE(Near(set.getPosVec(1), vy_Vector(0, 0, -6), kEps));
}

TEST(vy_IndexFaceSetTest, GeneratorsRefuseBadDivisionsWithoutBuilding) {
  vy_IndexFaceSet set;
  // Zero, negative and very large counts are each refused before anything is built.
  for (int divide : {0, -1, -1000000, 1 << 30, 0x7fffffff}) {
    SCOPED_TRACE(divide);
    EXPECT_FALSE(set.makeSphere(divide, 1.0));
    EXPECT_FALSE(set.makeCircle(divide, 1.0));
    EXPECT_FALSE(set.makePrism(divide, 1.0, 1.0, 1.0));
    EXPECT_FALSE(set.makeCone(divide, 1.0, 1.0));
  }
  // Every refusal left the set empty.
  EXPECT_EQ(set.getPosSize(), 0);
  // The adjusters of an empty set refuse as well.
  EXPECT_FALSE(set.setSphereRadius(2.0));
  EXPECT_FALSE(set.setSphereDivide(3));
  EXPECT_FALSE(set.setCircleRadius(2.0));
  EXPECT_FALSE(set.setPrismHeight(2.0));
  EXPECT_FALSE(set.setConeRadius(2.0));
  EXPECT_FALSE(set.setBlockScale(2.0));
}

}  // namespace
