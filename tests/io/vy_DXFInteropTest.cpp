// DXF files exchanged with other programs: ezdxf audits and loads what we
// write, assimp imports it, and what ezdxf writes reads into the right
// faces.
#include <gtest/gtest.h>
#include <toolkit/shape/vy_IndexFaceSet.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "vy_ModelFileTestSupport.h"
#include "vy_PeerTool.h"

using namespace vy_model_test;
using vy_stl_test::writeFile;

namespace {

// Loads a DXF file with ezdxf after its audit; prints "errors N fixes M",
// then one line per 3DFACE with its four corners' coordinates in full
// precision.
const char kEzdxfDump[] = R"(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
auditor = doc.audit()
print("errors", len(auditor.errors), "fixes", len(auditor.fixes))
for e in doc.modelspace().query("3DFACE"):
    print(" ".join(repr(float(c)) for v in (e.dxf.vtx0, e.dxf.vtx1, e.dxf.vtx2, e.dxf.vtx3) for c in v))
)";

std::vector<std::vector<double>> parseFaceLines(std::istringstream &lines) {
  std::vector<std::vector<double>> faces;
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream numbers(line);
    faces.emplace_back();
    double value = 0;
    while (numbers >> value) faces.back().push_back(value);
  }
  return faces;
}

TEST(vy_DXFInterop, EzdxfAuditsAndLoadsWhatWeWrite) {
  vy_IndexFaceSet set;
  makeFaceSet(&set, awkwardPositions(), {{0, 1, 2}, {0, 2, 3}});
  const std::string path = vy_ScratchPath("ours.dxf");
  ASSERT_TRUE(set.writeDXFFile(path, false));

  const vy_peer::ToolRun audit = vy_peer::run(std::string(vy_peer::debianPython()) + " -m ezdxf audit " + path);
  ASSERT_EQ(audit.status, 0) << audit.output;
  EXPECT_NE(audit.output.find("No errors found."), std::string::npos) << audit.output;

  const std::string script = writeFile("dump.py", kEzdxfDump);
  const vy_peer::ToolRun dump =
      vy_peer::run(std::string(vy_peer::debianPython()) + " " + script + " " + path, false);
  ASSERT_EQ(dump.status, 0) << dump.output;
  std::istringstream lines(dump.output);
  std::string first;
  std::getline(lines, first);
  EXPECT_EQ(first, "errors 0 fixes 0");
  const std::vector<std::vector<double>> faces = parseFaceLines(lines);
  ASSERT_EQ(faces.size(), 2u) << dump.output;
  for (int f = 0; f < 2; ++f) {
    ASSERT_EQ(faces[f].size(), 12u);
    for (int k = 0; k < 4; ++k) {
      // The fourth corner of a triangle repeats its third. The face set
      // holds floats: the decimals written give back every float.
      const vy_Vector p = set.getPosVec(set.getFaceData(f, k < 3 ? k : 2));
      EXPECT_EQ(static_cast<float>(faces[f][3 * k]), static_cast<float>(p.x));
      EXPECT_EQ(static_cast<float>(faces[f][3 * k + 1]), static_cast<float>(p.y));
      EXPECT_EQ(static_cast<float>(faces[f][3 * k + 2]), static_cast<float>(p.z));
    }
  }
}

TEST(vy_DXFInterop, AssimpImportsWhatWeWrite) {
  vy_IndexFaceSet block;
  ASSERT_TRUE(block.makeBlock(2, 3, 4));
  const std::string path = vy_ScratchPath("block.dxf");
  ASSERT_TRUE(block.writeDXFFile(path, false));
  const vy_peer::ToolRun info = vy_peer::run("assimp info " + path);
  ASSERT_EQ(info.status, 0) << info.output;
  // assimp cuts each of the six quadrilaterals into two triangles.
  EXPECT_EQ(vy_peer::numberAfter(info.output, "Faces:"), 2 * block.getFaceSize()) << info.output;
  EXPECT_EQ(vy_peer::numberAfter(info.output, "Vertices:"), 8) << info.output;
  EXPECT_NE(info.output.find("Primitive Types:    triangles"), std::string::npos) << info.output;
}

// ezdxf writes a complete DXF (header, tables, blocks, objects) in the
// current version, with triangles and quadrilaterals on a layer of its own.
TEST(vy_DXFInterop, WeReadWhatEzdxfWrites) {
  const std::string path = vy_ScratchPath("ezdxf.dxf");
  const std::string script = writeFile("make.py", R"(
import sys, ezdxf
doc = ezdxf.new("R2018")
msp = doc.modelspace()
msp.add_line((0, 0, 0), (5, 5, 5))
msp.add_3dface([(0, 0, 0), (1, 0, 0), (1, 1, 0.25)], dxfattribs={"layer": "faces"})
msp.add_3dface([(0, 0, 0), (1, 1, 0.25), (0, 1, -0.1)])
doc.saveas(sys.argv[1])
)");
  const vy_peer::ToolRun made =
      vy_peer::run(std::string(vy_peer::debianPython()) + " " + script + " " + path);
  ASSERT_EQ(made.status, 0) << made.output;
  for (bool merge : {false, true}) {
    vy_IndexFaceSet set;
    ASSERT_TRUE(set.readDXFFile(path, merge));
    EXPECT_EQ(set.getFaceType(), VY_FACE_TRIANGLES);
    EXPECT_EQ(set.getPosSize(), merge ? 4 : 6);
    const std::vector<Polygon> expected = {
        {vy_Vector(0, 0, 0), vy_Vector(1, 0, 0), vy_Vector(1, 1, 0.25)},
        {vy_Vector(0, 0, 0), vy_Vector(1, 1, 0.25), vy_Vector(0, 1, -0.1)}};
    const std::vector<Polygon> read = vy_stl_test::facePolygons(set);
    ASSERT_EQ(read.size(), expected.size());
    for (std::size_t f = 0; f < read.size(); ++f)
      for (std::size_t k = 0; k < 3; ++k)
        EXPECT_LT((read[f][k] - expected[f][k]).length(), 1e-7) << f << " " << k;
  }
}

}  // namespace
