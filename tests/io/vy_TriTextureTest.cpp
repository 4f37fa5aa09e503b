// The triangle texture and the misuse reports of the triangle and mesh
// textures.
#include <gtest/gtest.h>
#include <toolkit/io/vy_MeshTexture.h>
#include <toolkit/io/vy_TriTexture.h>

#include <functional>
#include <vector>

#include "vy_TextureTestSupport.h"

namespace {

// A fresh triangle holds corners at the origin. Positions can be set from three doubles or a
// vector, and texture coordinates from two doubles or a vy_TexCoord.
TEST(vy_TriTexture, StoresCornersAndCoordinates) {
  vy_TriTexture tri;
  EXPECT_EQ(tri.getObjectKind(), VY_KIND_TRITEXTURE);
  EXPECT_EQ(tri.getVertexPos(2), vy_Vector(0, 0, 0));
  EXPECT_TRUE(tri.setVertexPos(0, 1, 2, 3));
  EXPECT_TRUE(tri.setVertexPos(2, vy_Vector(4, 5, 6)));
  // 1.000000005 rounds to 1.0f as a float and is expected to be accepted, while 1.0001 is refused
  // in the misuse cases below.
  EXPECT_TRUE(tri.setTextureCoord(1, 0.5, 1.000000005));
  EXPECT_TRUE(tri.setTextureCoord(2, vy_TexCoord(0.25, 0.75)));
  EXPECT_EQ(tri.getVertexPos(0), vy_Vector(1, 2, 3));
  EXPECT_EQ(tri.getPosArray()[2], vy_Vector(4, 5, 6));
  // Texture coordinates are compared as floats, hence EXPECT_FLOAT_EQ.
  EXPECT_FLOAT_EQ(tri.getTextureCoord(1).x, 0.5f);
  EXPECT_FLOAT_EQ(tri.getTexCoordArray()[2].y, 0.75f);
}

// call returns true when the misuse went wrong, meaning it was accepted or it changed the object.
// The remaining fields build the single report text expected from that call.
struct ReportCase {
  const char *name;
  std::function<bool()> call;
  const char *cls;
  const char *op;
  int code;
  const char *message;
};

// Each ReportCase in the instantiation below runs once as a separate test.
class vy_TextureMisuse : public testing::TestWithParam<ReportCase> {};

// The capture is created before the call so it collects the report the call emits; take() must
// then equal exactly the one expected report.
TEST_P(vy_TextureMisuse, IsReportedAndRefused) {
  vy_test::ReportCapture reports;
  const ReportCase &c = GetParam();
  EXPECT_FALSE(c.call());
  EXPECT_EQ(reports.take(), vy_test::reportText(c.cls, c.op, c.code, c.message));
}

// Each call returns false when it was refused and the object stayed as it was.
bool triUnchanged(const vy_TriTexture &tri) {
  // Samples corner 0's position and texture x, the entries that the out-of-range-value cases try
  // to write.
  return tri.getPosArray()[0] == vy_Vector(0, 0, 0) && tri.getTexCoordArray()[0].x == 0.0f;
}

// Every mesh case starts from a default mesh with no triangles, so any change shows up as a
// nonzero count.
bool meshUnchanged(const vy_MeshTexture &mesh) { return mesh.getTriNum() == 0; }

// Builds a check that runs call on a default-constructed Shape. It returns true if the call was
// accepted or unchanged finds the object altered, so the test's EXPECT_FALSE requires both refusal
// and no change.
template <typename Shape, typename Call, typename Check>
std::function<bool()> refused(Call call, Check unchanged) {
  return [call, unchanged] {
    Shape shape;
    const bool accepted = call(shape);
    return accepted || !unchanged(shape);
  };
}

// Valid inputs, so only the id or the length given with them makes a call wrong.
const vy_Vector kThree[3] = {vy_Vector(1, 0, 0), vy_Vector(0, 1, 0), vy_Vector(0, 0, 1)};
const vy_TexCoord kCoords[3] = {vy_TexCoord(0, 0), vy_TexCoord(1, 0), vy_TexCoord(0, 1)};

// The last argument names each generated test after its case.
INSTANTIATE_TEST_SUITE_P(
    Reports, vy_TextureMisuse,
    testing::Values(
        ReportCase{"tri_set_pos_doubles",
                   refused<vy_TriTexture>([](vy_TriTexture &t) { return t.setVertexPos(3, 1, 1, 1); },
                                          triUnchanged),
                   "vy_TriTexture", "setVertexPos", 1, "ID Error."},
        ReportCase{"tri_set_pos_vector",
                   refused<vy_TriTexture>(
                       [](vy_TriTexture &t) { return t.setVertexPos(-1, vy_Vector(1, 1, 1)); },
                       triUnchanged),
                   "vy_TriTexture", "setVertexPos", 2, "ID Error."},
        ReportCase{"tri_set_coord_doubles_id",
                   refused<vy_TriTexture>(
                       [](vy_TriTexture &t) { return t.setTextureCoord(3, 0.5, 0.5); }, triUnchanged),
                   "vy_TriTexture", "setTextureCoord", 1, "ID Error."},
        ReportCase{"tri_set_coord_doubles_range",
                   refused<vy_TriTexture>(
                       [](vy_TriTexture &t) { return t.setTextureCoord(0, 1.0001, 0.5); }, triUnchanged),
                   "vy_TriTexture", "setTextureCoord", 2, "Texture Coord Error."},
        ReportCase{"tri_set_coord_id",
                   refused<vy_TriTexture>(
                       [](vy_TriTexture &t) { return t.setTextureCoord(5, vy_TexCoord(0, 0)); },
                       triUnchanged),
                   "vy_TriTexture", "setTextureCoord", 3, "ID Error."},
        ReportCase{"tri_set_coord_range",
                   refused<vy_TriTexture>(
                       [](vy_TriTexture &t) { return t.setTextureCoord(0, vy_TexCoord(-0.001, 0)); },
                       triUnchanged),
                   "vy_TriTexture", "setTextureCoord", 4, "Texture Coord Error."},
        ReportCase{"tri_get_pos",
                   [] { return !(vy_TriTexture().getVertexPos(3) == vy_Vector(0, 0, 0)); },
                   "vy_TriTexture", "getVertexPos", 1, "ID Error."},
        ReportCase{"tri_get_coord",
                   [] { return vy_TriTexture().getTextureCoord(-1).x != 0.0f; }, "vy_TriTexture",
                   "getTextureCoord", 1, "ID Error."},
        ReportCase{"mesh_tri_num",
                   refused<vy_MeshTexture>([](vy_MeshTexture &m) { return m.setTriNum(-1); },
                                           meshUnchanged),
                   "vy_MeshTexture", "setTriNum", 1, "Triangle Number Error."},
        ReportCase{"mesh_tri_num_beyond_limit",
                   refused<vy_MeshTexture>(
                       [](vy_MeshTexture &m) { return m.setTriNum(vy_MeshTexture::kMaxTriangles + 1); },
                       meshUnchanged),
                   "vy_MeshTexture", "setTriNum", 1, "Triangle Number Error."},
        ReportCase{"mesh_set_pos_doubles",
                   refused<vy_MeshTexture>(
                       [](vy_MeshTexture &m) { return m.setVertexPos(0, 3, 1, 1, 1); }, meshUnchanged),
                   "vy_MeshTexture", "setVertexPos", 1, "ID Error."},
        ReportCase{"mesh_set_pos_vector",
                   refused<vy_MeshTexture>(
                       [](vy_MeshTexture &m) { return m.setVertexPos(-1, 0, vy_Vector()); },
                       meshUnchanged),
                   "vy_MeshTexture", "setVertexPos", 2, "ID Error."},
        ReportCase{"mesh_tri_pos_list_id",
                   refused<vy_MeshTexture>(
                       [](vy_MeshTexture &m) {
                         // The list has the right length of three, so only triangle id -1 is
                         // wrong.
                         const std::vector<vy_Vector> list(kThree, kThree + 3);
                         return m.setTriPos(-1, &list);
                       },
                       meshUnchanged),
                   "vy_MeshTexture", "setTriPos", 1, "ID Error."},
        ReportCase{"mesh_tri_pos_list_size",
                   refused<vy_MeshTexture>(
                       [](vy_MeshTexture &m) {
                         // Only two positions for a triangle; the expected report is the
                         // vertex-count error, code 2.
                         const std::vector<vy_Vector> list(kThree, kThree + 2);
                         return m.setTriPos(0, &list);
                       },
                       meshUnchanged),
                   "vy_MeshTexture", "setTriPos", 2, "Vertex Number Error."},
        ReportCase{"mesh_tri_pos_array_id",
                   refused<vy_MeshTexture>([](vy_MeshTexture &m) { return m.setTriPos(-2, kThree); },
                                           meshUnchanged),
                   "vy_MeshTexture", "setTriPos", 3, "Triangle ID Error."},
        ReportCase{"mesh_set_coord_doubles_id",
                   refused<vy_MeshTexture>(
                       [](vy_MeshTexture &m) { return m.setTextureCoord(0, -1, 0.5, 0.5); },
                       meshUnchanged),
                   "vy_MeshTexture", "setTextureCoord", 1, "Triangle ID Error."},
        ReportCase{"mesh_set_coord_doubles_range",
                   refused<vy_MeshTexture>(
                       [](vy_MeshTexture &m) { return m.setTextureCoord(0, 0, 2.0, 0.5); },
                       meshUnchanged),
                   "vy_MeshTexture", "setTextureCoord", 2, "Texture Coord Error."},
        ReportCase{"mesh_set_coord_id",
                   refused<vy_MeshTexture>(
                       [](vy_MeshTexture &m) { return m.setTextureCoord(-1, 0, vy_TexCoord()); },
                       meshUnchanged),
                   "vy_MeshTexture", "setTextureCoord", 3, "Triangle ID Error."},
        ReportCase{"mesh_set_coord_range",
                   refused<vy_MeshTexture>(
                       [](vy_MeshTexture &m) {
                         // v = -0.5 is below the accepted range; the triangle and corner ids are
                         // not what is reported.
                         return m.setTextureCoord(0, 1, vy_TexCoord(0.5, -0.5));
                       },
                       meshUnchanged),
                   "vy_MeshTexture", "setTextureCoord", 4, "Texture Coord Error."},
        ReportCase{"mesh_tri_coord_list_id",
                   refused<vy_MeshTexture>(
                       [](vy_MeshTexture &m) {
                         // Three coordinates with triangle id -1, so the id is what is refused.
                         const std::vector<vy_TexCoord> list(kCoords, kCoords + 3);
                         return m.setTriTextureCoord(-1, &list);
                       },
                       meshUnchanged),
                   "vy_MeshTexture", "setTriTextureCoord", 1, "Triangle ID Error."},
        ReportCase{"mesh_tri_coord_list_size",
                   refused<vy_MeshTexture>(
                       [](vy_MeshTexture &m) {
                         // One coordinate instead of three gives the vertex-count error.
                         const std::vector<vy_TexCoord> list(kCoords, kCoords + 1);
                         return m.setTriTextureCoord(0, &list);
                       },
                       meshUnchanged),
                   "vy_MeshTexture", "setTriTextureCoord", 2, "Vertex Number Error."},
        ReportCase{"mesh_tri_coord_array_id",
                   refused<vy_MeshTexture>(
                       [](vy_MeshTexture &m) { return m.setTriTextureCoord(-1, kCoords); },
                       meshUnchanged),
                   "vy_MeshTexture", "setTriTextureCoord", 3, "Triangle ID Error."},
        ReportCase{"mesh_get_pos",
                   [] { return !(vy_MeshTexture().getVertexPos(0, 0) == vy_Vector(0, 0, 0)); },
                   "vy_MeshTexture", "getVertexPos", 1, "Triangle ID Error."},
        ReportCase{"mesh_get_coord",
                   [] {
                     vy_MeshTexture mesh;
                     // One triangle makes triangle 0 valid, so only corner 3 is out of range. The
                     // expected report is still "Triangle ID Error." with code 1.
                     mesh.setTriNum(1);
                     return mesh.getTextureCoord(0, 3).x != 0.0f;
                   },
                   "vy_MeshTexture", "getTextureCoord", 1, "Triangle ID Error."}),
    [](const testing::TestParamInfo<ReportCase> &info) { return std::string(info.param.name); });

}  // namespace
