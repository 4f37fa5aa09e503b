// The builds readers use (packed arrays with double or float positions, and
// vertex and face lists) give, bit for bit, what the general path gives: the
// array build followed by a full normal computation. The edge table is
// checked against its definition.
#include <toolkit/shape/vy_IndexFaceSet.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Mesh {
  std::string name;
  int corners;
  std::vector<vy_FVector> positions;
  std::vector<int> indices;  // from 0
};

// Every corner its own vertex, numbered in corner order, as a reader that
// does not merge hands them over.
Mesh ownCorners(std::string name, int corners, std::vector<vy_FVector> positions) {
  Mesh mesh{std::move(name), corners, std::move(positions), {}};
  for (size_t i = 0; i < mesh.positions.size(); ++i) mesh.indices.push_back(static_cast<int>(i));
  return mesh;
}

// Floats of all sizes and signs, negative zero included.
std::vector<vy_FVector> randomPositions(std::mt19937 *random, int count) {
  std::uniform_real_distribution<float> coordinate(-3.0f, 3.0f);
  std::vector<vy_FVector> positions;
  for (int i = 0; i < count; ++i)
    positions.emplace_back(coordinate(*random), i % 7 == 0 ? -0.0f : coordinate(*random),
                           i % 5 == 0 ? 1e-7f * coordinate(*random) : coordinate(*random));
  return positions;
}

std::vector<Mesh> meshes() {
  std::vector<Mesh> all;
  all.push_back(ownCorners("own triangles with degenerate ones", 3,
                           {{0, 0, 0}, {1, 0, 0}, {0, 1, 0},          // plain
                            {0, 0, 0}, {1, 0, 0}, {2, 0, 0},          // collinear
                            {5, 5, 5}, {5, 5, 5}, {5, 5, 5},          // a point
                            {0, 0, 0}, {1e-7f, 0, 0}, {0, 1e-7f, 0},  // below the tolerance
                            {-0.0f, 0, 0}, {0, -0.0f, 1}, {0, 1, -0.0f},
                            {0, 0, 0}, {1, -0.0f, 0}, {1, 1, 0},  // normal (-0, 0, 1)
                            {1, 2, 3}, {-4, 5.5f, 0.25f}, {7, -8, 9}}));
  all.push_back(ownCorners("own quads with a bow-tie and a degenerate one", 4,
                           {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                            {0, 0, 0}, {3, 0, 0}, {0, 1, 0}, {1, 3, 0},
                            {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0},
                            {0.5f, -1, 2}, {1, 0.25f, -3}, {-2, 1, 1}, {0, -0.0f, 4}}));
  std::mt19937 random(7);
  all.push_back(ownCorners("many own triangles", 3, randomPositions(&random, 3 * 400)));

  // Shared corners: faces over a few vertices meet each pair many times, a
  // face may use a vertex twice and a vertex may be used by no face.
  for (int corners : {3, 4}) {
    Mesh shared{corners == 3 ? "shared triangles" : "shared quads", corners,
                randomPositions(&random, 30), {}};
    std::uniform_int_distribution<int> vertex(0, 28);  // vertex 29 stays unused
    for (int i = 0; i < 300 * corners; ++i) shared.indices.push_back(vertex(random));
    all.push_back(shared);
  }
  // A fan: vertex 0 has more partners than a short bucket holds.
  Mesh fan{"fan", 3, randomPositions(&random, 41), {}};
  for (int k = 1; k < 40; ++k) fan.indices.insert(fan.indices.end(), {0, k, k + 1});
  fan.indices.insert(fan.indices.end(), {0, 40, 1, 3, 0, 2});
  all.push_back(fan);
  return all;
}

// The edge table by its definition: for every smaller index its larger
// partners in first-seen order without repeats, smaller indices upward.
std::vector<int> definedEdges(const Mesh &mesh) {
  std::map<int, std::vector<int>> partners;
  for (size_t f = 0; f < mesh.indices.size(); f += mesh.corners)
    for (int j = 0; j < mesh.corners; ++j) {
      const int a = mesh.indices[f + j];
      const int b = mesh.indices[f + (j + 1) % mesh.corners];
      std::vector<int> &list = partners[std::min(a, b)];
      if (std::find(list.begin(), list.end(), std::max(a, b)) == list.end())
        list.push_back(std::max(a, b));
    }
  std::vector<int> edges;
  for (const auto &entry : partners)
    for (int partner : entry.second) edges.insert(edges.end(), {entry.first, partner});
  return edges;
}

bool sameBits(const std::vector<vy_FVector> &a, const std::vector<vy_FVector> &b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(vy_FVector)) == 0;
}

void expectSameBuild(const vy_IndexFaceSet &built, const vy_IndexFaceSet &reference) {
  EXPECT_TRUE(sameBits(built.getPositions(), reference.getPositions()));
  EXPECT_EQ(built.getFaceIndices(), reference.getFaceIndices());
  EXPECT_EQ(built.getEdges(), reference.getEdges());
  EXPECT_TRUE(sameBits(built.getFaceNormals(), reference.getFaceNormals()));
  EXPECT_TRUE(sameBits(built.getVertexNormals(), reference.getVertexNormals()));
  EXPECT_EQ(built.getElemMaterialIDs(), reference.getElemMaterialIDs());
  EXPECT_EQ(built.getFaceNormalComputeCount(), reference.getFaceNormalComputeCount());
  EXPECT_EQ(built.isPositionMoved(), reference.isPositionMoved());
}

TEST(vy_IndexFaceSetReaderBuild, EveryReaderBuildMatchesTheGeneralPathBitForBit) {
  for (const Mesh &mesh : meshes()) {
    SCOPED_TRACE(mesh.name);
    const int faceCount = static_cast<int>(mesh.indices.size()) / mesh.corners;
    const int vertexCount = static_cast<int>(mesh.positions.size());
    std::vector<vy_Vector> wide(mesh.positions.begin(), mesh.positions.end());

    vy_IndexFaceSet reference;
    ASSERT_TRUE(reference.makeIFSet(faceCount, mesh.corners, mesh.indices.data(), vertexCount,
                                    wide.data()));
    EXPECT_EQ(reference.getEdges(), definedEdges(mesh));
    reference.makeVertexNormals();

    vy_IndexFaceSet fromFloats, fromDoubles, fromLists;
    vy_PackedMesh floats;
    floats.floatPositions = mesh.positions;
    floats.indices = mesh.indices;
    floats.corners = mesh.corners;
    ASSERT_TRUE(fromFloats.makeFromPackedData(std::move(floats), true));
    vy_PackedMesh doubles;
    for (const vy_Vector &p : wide) doubles.positions.insert(doubles.positions.end(), {p.x, p.y, p.z});
    doubles.indices = mesh.indices;
    doubles.corners = mesh.corners;
    ASSERT_TRUE(fromDoubles.makeFromPackedData(std::move(doubles), true));
    std::vector<std::vector<int>> faces;
    for (size_t f = 0; f < mesh.indices.size(); f += mesh.corners) {
      faces.emplace_back();
      for (int j = 0; j < mesh.corners; ++j) faces.back().push_back(mesh.indices[f + j] + 1);
    }
    ASSERT_TRUE(fromLists.makeFromData(&wide, &faces, nullptr, true));

    for (vy_IndexFaceSet *built : {&fromFloats, &fromDoubles, &fromLists}) {
      expectSameBuild(*built, reference);
      // The marks left behind serve the incremental update as well.
      built->moveVPosition(1, vy_Vector(0.5, -2, 3));
      built->updateVertexNormals();
    }
    reference.moveVPosition(1, vy_Vector(0.5, -2, 3));
    reference.updateVertexNormals();
    for (vy_IndexFaceSet *built : {&fromFloats, &fromDoubles, &fromLists})
      expectSameBuild(*built, reference);
  }
}

TEST(vy_IndexFaceSetReaderBuild, PackedBuildRefusesAmbiguousOrBadPositions) {
  struct Case {
    const char *name;
    std::vector<double> positions;
    std::vector<vy_FVector> floatPositions;
    std::vector<int> indices;
  };
  const std::vector<Case> cases = {
      {"both position forms", {0, 0, 0, 1, 0, 0, 0, 1, 0}, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
       {0, 1, 2}},
      {"index past the float positions", {}, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 3}},
      {"too few float positions", {}, {{0, 0, 0}, {1, 0, 0}}, {0, 1, 1}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    vy_IndexFaceSet set;
    vy_PackedMesh mesh;
    mesh.positions = c.positions;
    mesh.floatPositions = c.floatPositions;
    mesh.indices = c.indices;
    EXPECT_FALSE(set.makeFromPackedData(std::move(mesh), true));
    EXPECT_EQ(set.getFaceSize(), 0);
    EXPECT_EQ(set.getPosSize(), 0);
  }
}

}  // namespace
