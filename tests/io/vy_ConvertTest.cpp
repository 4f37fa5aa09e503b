// The vyconvert program, run as a user runs it: every reader and writer end
// to end, the counts it prints, and its errors on bad files and arguments.
#include <gtest/gtest.h>
#include <toolkit/shape/vy_IndexFaceSet.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "vy_ModelFileTestSupport.h"
#include "vy_PeerTool.h"

#ifdef VY_CONVERT_PROGRAM

using namespace vy_model_test;
using vy_stl_test::readFile;
using vy_stl_test::writeFile;

namespace {

struct Conversion {
  int status = -1;
  std::string out;
  std::string err;
};

Conversion convert(const std::string &arguments) {
  const std::string errors = vy_ScratchPath("convert_errors.txt");
  const vy_peer::ToolRun run =
      vy_peer::run(std::string(VY_CONVERT_PROGRAM) + " " + arguments + " 2> " + errors, false);
  Conversion result;
  result.status = WIFEXITED(run.status) ? WEXITSTATUS(run.status) : -1;
  result.out = run.output;
  result.err = readFile(errors);
  return result;
}

TEST(vy_Convert, HelpPrintsTheUsage) {
  const Conversion help = convert("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("usage: vyconvert [options] INPUT OUTPUT\n", 0), 0u) << help.out;
  EXPECT_NE(help.out.find("--merge"), std::string::npos);
  EXPECT_EQ(help.err, "");
}

// A block goes through every format in turn, through face sets and
// solids; it arrives with the positions it started with.
TEST(vy_Convert, BlockTravelsThroughEveryFormat) {
  vy_IndexFaceSet block;
  ASSERT_TRUE(block.makeBlock(1, 2, 3));
  const std::string start = vy_ScratchPath("start.stl");
  ASSERT_TRUE(block.writeSTLFile(start));
  struct Step {
    const char *to;
    const char *options;
    const char *wrote;
  };
  // STL facets are triangles: the block's quadrilaterals arrive as two
  // triangles each.
  const Step steps[] = {
      {"a.dxf", "--merge", "8 vertices, 12 faces"},
      {"b.wrl", "--merge", "8 vertices, 12 faces"},
      {"c.mqo", "", "8 vertices, 12 faces"},
      {"d.vyd", "", "8 vertices, 12 faces"},
      {"e.wrl", "", "8 vertices, 12 faces"},
      {"f.stl", "--binary", "8 vertices, 12 faces"},
      {"g.mqo", "--merge --solid", "8 vertices, 12 faces"},
      {"h.dxf", "--solid", "8 vertices, 12 faces"},
      {"i.stl", "--solid --merge --binary", "8 vertices, 12 faces"},
      {"j.obj", "--merge --solid", "8 vertices, 12 faces"},
      {"k.ply", "--solid --ascii", "8 vertices, 12 faces"},
      {"l.ply", "", "8 vertices, 12 faces"},
      {"m.obj", "", "8 vertices, 12 faces"},
      {"n.dxf", "--merge", "8 vertices, 12 faces"},
  };
  std::string from = start;
  for (const Step &step : steps) {
    const std::string to = vy_ScratchPath(step.to);
    const Conversion c = convert(std::string(step.options) + " " + from + " " + to);
    ASSERT_EQ(c.status, 0) << step.to << "\n" << c.out << c.err;
    EXPECT_NE(c.out.find("\nwrote " + to), std::string::npos) << c.out;
    EXPECT_NE(c.out.find(step.wrote), std::string::npos) << step.to << "\n" << c.out;
    EXPECT_EQ(c.err, "") << step.to;
    from = to;
  }
  vy_IndexFaceSet arrived;
  ASSERT_TRUE(arrived.readDXFFile(from, true));
  ASSERT_EQ(arrived.getPosSize(), 8);
  std::vector<std::vector<float>> expected = storedPositions(block), got = storedPositions(arrived);
  std::sort(expected.begin(), expected.end());
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, expected);
}

// A face set holds a mix of triangles and quadrilaterals as triangles; a
// solid keeps the polygons. The read line counts the file's faces.
TEST(vy_Convert, MixedFacesFitAFaceSetAndASolid) {
  const std::string mixed = writeFile(
      "mixed.dxf",
      " 0\nSECTION\n 2\nENTITIES\n"
      " 0\n3DFACE\n 10\n0\n 20\n0\n 30\n0\n 11\n1\n 21\n0\n 31\n0\n 12\n1\n 22\n1\n 32\n0\n"
      " 0\n3DFACE\n 10\n1\n 20\n0\n 30\n0\n 11\n2\n 21\n0\n 31\n0\n 12\n2\n 22\n1\n 32\n0\n"
      " 13\n1\n 23\n1\n 33\n0\n 0\nENDSEC\n 0\nEOF\n");
  const std::string out = vy_ScratchPath("mixed.wrl");
  const Conversion faceSet = convert("--merge " + mixed + " " + out);
  EXPECT_EQ(faceSet.status, 0) << faceSet.err;
  EXPECT_NE(faceSet.out.find("read " + mixed + " (DXF): 5 vertices, 2 faces (3 triangles)"),
            std::string::npos) << faceSet.out;
  EXPECT_NE(faceSet.out.find("wrote " + out + " (VRML 2.0): 5 vertices, 3 faces"), std::string::npos)
      << faceSet.out;
  const Conversion solid = convert("--merge --solid " + mixed + " " + out);
  EXPECT_EQ(solid.status, 0) << solid.err;
  EXPECT_NE(solid.out.find("wrote " + out + " (VRML 2.0): 5 vertices, 2 faces"), std::string::npos)
      << solid.out;
}

// A file with nothing the readers take is refused with what it held, and
// no output is written; what a read skipped is told.
TEST(vy_Convert, EmptyResultIsRefusedAndSkippedPartsAreTold) {
  const std::string out = vy_ScratchPath("never.stl");
  std::remove(out.c_str());
  const std::string spheres =
      writeFile("spheres.wrl", "#VRML V2.0 utf8\nShape { geometry Sphere { } }\nTransform { children [\n"
                               " Shape { geometry Text { string \"hi\" } } ] }\n");
  const Conversion empty = convert(spheres + " " + out);
  EXPECT_EQ(empty.status, 1);
  EXPECT_EQ(empty.err, "vyconvert: cannot read " + spheres +
                           " as VRML 2.0: NoFaces (no faces: 1 Sphere at line 2, 1 Text at line 4 skipped)\n");
  EXPECT_FALSE(std::ifstream(out).good()) << "no output file";

  const std::string some = writeFile(
      "some.wrl", "#VRML V2.0 utf8\nShape { geometry Sphere { } }\n"
                  "Shape { geometry IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0 ] }"
                  " coordIndex [ 0 1 2 ] } }\n");
  const Conversion read = convert(some + " " + out);
  EXPECT_EQ(read.status, 0) << read.err;
  EXPECT_NE(read.out.find("\nskipped: 1 Sphere\n"), std::string::npos) << read.out;
}

// What the toolkit reports on the way belongs to the one line of the
// problem: three triangles on one edge make no solid.
TEST(vy_Convert, ToolkitReportsJoinTheLineOfTheirProblem) {
  vy_IndexFaceSet fan;
  const std::vector<vy_Vector> positions = {vy_Vector(0, 0, 0), vy_Vector(1, 0, 0), vy_Vector(0, 1, 0),
                                            vy_Vector(0, -1, 0), vy_Vector(0, 0, 1)};
  makeFaceSet(&fan, positions, {{0, 1, 2}, {1, 0, 3}, {0, 1, 4}});
  const std::string path = vy_ScratchPath("fan.stl");
  ASSERT_TRUE(fan.writeSTLFile(path));
  const Conversion c = convert("--merge --solid " + path + " " + vy_ScratchPath("fan.vyd"));
  EXPECT_EQ(c.status, 1);
  EXPECT_EQ(std::count(c.err.begin(), c.err.end(), '\n'), 1) << c.err;
  EXPECT_NE(c.err.find("TargetRefused"), std::string::npos) << c.err;
  EXPECT_NE(c.err.find("; the toolkit reported: "), std::string::npos) << c.err;
  EXPECT_EQ(c.err.find("ErrorCode"), std::string::npos) << c.err;
}

TEST(vy_Convert, ReadsEveryMetasequoiaObjectOrTheOneAskedFor) {
  const std::string text =
      "Metasequoia Document\nFormat Text Ver 1.0\n\n"
      "Object \"first\" {\n\tvertex 3 {\n\t\t0 0 0\n\t\t1 0 0\n\t\t0 1 0\n\t}\n"
      "\tface 1 {\n\t\t3 V(0 1 2)\n\t}\n}\n"
      "Object \"second\" {\n\tvertex 4 {\n\t\t0 0 0\n\t\t1 0 0\n\t\t1 1 0\n\t\t0 1 0\n\t}\n"
      "\tface 1 {\n\t\t4 V(0 1 2 3)\n\t}\n}\nEof\n";
  const std::string path = writeFile("two.mqo", text);
  const std::string out = vy_ScratchPath("out.wrl");
  // Without --object, every object the file shows, as one mesh.
  EXPECT_NE(convert(path + " " + out).out.find("read " + path + " (Metasequoia): 7 vertices, 3 faces"),
            std::string::npos);
  EXPECT_NE(convert("--object second " + path + " " + out).out.find("4 vertices, 2 faces"),
            std::string::npos);
  const Conversion missing = convert("--object third " + path + " " + out);
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("no object \"third\""), std::string::npos) << missing.err;
}

// Each failure says what went wrong, on the standard error, with status 1
// for a file and 2 for the arguments.
TEST(vy_Convert, ErrorsSayWhyAndExitNonZero) {
  vy_IndexFaceSet block;
  ASSERT_TRUE(block.makeBlock(1, 2, 3));
  const std::string good = vy_ScratchPath("good.dxf");
  ASSERT_TRUE(block.writeDXFFile(good, false));
  const std::string bad = writeFile("bad.dxf", " 0\n3DFACE\n 10\nabc\n 0\nEOF\n");
  // A file on a full disk: the open works, every write fails.
  const std::string full = vy_ScratchPath("full.stl");
  std::remove(full.c_str());
  ASSERT_EQ(symlink("/dev/full", full.c_str()), 0);
  struct Case {
    std::string arguments;
    int status;
    const char *message;
  };
  const Case cases[] = {
      {bad + " " + vy_ScratchPath("x.stl"), 1, "cannot read " },
      {bad + " " + vy_ScratchPath("x.stl"), 1, "as DXF: BadCoordinate at line 4"},
      {vy_ScratchPath("missing.dxf") + " " + vy_ScratchPath("x.stl"), 1, "CannotOpen"},
      {good + " " + full, 1, "cannot write "},
      {good + " /no/such/folder/x.wrl", 1, "cannot write /no/such/folder/x.wrl as VRML 2.0"},
      {good + " " + vy_ScratchPath("x.off"), 2, "no known format for"},
      {good, 2, "give one input and one output file"},
      {"--frobnicate " + good + " " + vy_ScratchPath("x.stl"), 2, "unknown option --frobnicate"},
      {"--object", 2, "--object needs a name"},
  };
  for (const Case &c : cases) {
    const Conversion run = convert(c.arguments);
    EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.arguments << "\n" << run.err;
    if (c.status == 2) {
      EXPECT_NE(run.err.find("usage:"), std::string::npos);
    }
  }
}

}  // namespace

#endif
