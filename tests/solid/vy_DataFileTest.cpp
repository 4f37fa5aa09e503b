// The solid data file: what is written, text or binary, reads back into the
// same store, and a malformed file is refused with the store left empty.
#include <gtest/gtest.h>
#include <toolkit/io/vy_ModelFile.h>
#include <toolkit/solid/vy_DataBase.h>
#include <toolkit/solid/vy_FileInput.h>
#include <toolkit/solid/vy_FileOutput.h>
#include <toolkit/solid/vy_Solid.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "support/vy_FileBytes.h"
#include "support/vy_ScratchPath.h"
#include "support/vy_ReportCapture.h"
#include "vy_SolidTestSupport.h"

namespace {

// Reads the whole file as bytes.
std::string readFile(const std::string &path) { return vy_ReadFileBytes(path); }

std::string writeFile(const std::string &name, const std::string &bytes) {
  // Writes the bytes into a scratch file under the given name and returns its path, so later cases
  // can overwrite the same name.
  const std::string path = vy_ScratchPath(name);
  vy_WriteFileBytes(path, bytes);
  return path;
}

// A square sheet (two loops), a released vertex between two live ones, and
// sizes, widths, materials and a position with all its digits.
void buildSample(vy_Solid *solid) {
  // The unit square sheet takes vertices 1 to 4; gone is vertex 5 and is released, and kept is
  // vertex 6, which leaves one free ID between live ones.
  vy_Half *inner = vy_test::makeSheet(*solid, vy_test::unitSquare());
  ASSERT_NE(inner, nullptr);
  vy_Vertex *gone = solid->MakeVertex(vy_Vector(5, 5, 5));
  // The coordinates use full precision, a subnormal-scale value and a large exponent to test exact
  // round trips.
  vy_Vertex *kept = solid->MakeVertex(vy_Vector(0.1234567890123456, -1e-300, 6.02e23));
  ASSERT_TRUE(solid->DeleteVertex(gone));
  kept->setPointSize(3.5);
  kept->setMaterialIndex(4);
  kept->setMaterialMode(VY_MATERIAL_PALETTE);
  inner->getEdge()->setLineWidth(2.25);
  inner->getLoop()->setMaterialIndex(2);
  inner->getLoop()->setMaterialMode(VY_MATERIAL_NONE);
}

void expectSameStore(const vy_DataBase &a, const vy_DataBase &b) {
  EXPECT_TRUE(a.compareData(b));
  EXPECT_EQ(a.getVertexSlotCount(), b.getVertexSlotCount());
  EXPECT_EQ(a.getHalfSlotCount(), b.getHalfSlotCount());
  EXPECT_EQ(a.getEdgeSlotCount(), b.getEdgeSlotCount());
  EXPECT_EQ(a.getLoopSlotCount(), b.getLoopSlotCount());
  for (int id = 1; id <= a.getVertexSlotCount(); ++id) {
    const vy_Vertex *va = a.getVertexSlot(id), *vb = b.getVertexSlot(id);
    EXPECT_EQ(va->getID(), vb->getID());
    if (va->getID() == -1) continue;
    // Doubles must match exactly, not within a tolerance.
    EXPECT_EQ(va->getPosition().x, vb->getPosition().x);  // exactly, not within a tolerance
    EXPECT_EQ(va->getPosition().y, vb->getPosition().y);
    EXPECT_EQ(va->getPosition().z, vb->getPosition().z);
    EXPECT_EQ(va->getPointSize(), vb->getPointSize());
    EXPECT_EQ(va->getMaterialIndex(), vb->getMaterialIndex());
    EXPECT_EQ(va->getMaterialMode(), vb->getMaterialMode());
  }
  for (const vy_Edge *e = a.getNextEdge(nullptr); e; e = a.getNextEdge(e))
    EXPECT_EQ(e->getLineWidth(), b.getEdge(e->getID())->getLineWidth());
  for (const vy_Loop *l = a.getNextLoop(nullptr); l; l = a.getNextLoop(l)) {
    EXPECT_EQ(l->getMaterialIndex(), b.getLoop(l->getID())->getMaterialIndex());
    EXPECT_EQ(l->getMaterialMode(), b.getLoop(l->getID())->getMaterialMode());
  }
  // Besides the elements, the free-ID list and each kind's next new ID must match, and the read
  // store must pass every check.
  EXPECT_EQ(a.getVertexIDAdmin().getFreeIDs(), b.getVertexIDAdmin().getFreeIDs());
  EXPECT_EQ(a.getVertexIDAdmin().peekNewID(), b.getVertexIDAdmin().peekNewID());
  EXPECT_EQ(a.getHalfIDAdmin().peekNewID(), b.getHalfIDAdmin().peekNewID());
  EXPECT_EQ(a.getEdgeIDAdmin().peekNewID(), b.getEdgeIDAdmin().peekNewID());
  EXPECT_EQ(a.getLoopIDAdmin().peekNewID(), b.getLoopIDAdmin().peekNewID());
  EXPECT_TRUE(b.checkAll());
}

TEST(vy_DataFile, TextAndBinaryReadBackTheSameStore) {
  vy_Solid solid;
  buildSample(&solid);
  for (int mode : {VY_DATA_TEXT, VY_DATA_BINARY}) {
    const std::string path = vy_ScratchPath("sample.vyd");
    // Each mode overwrites the same scratch path, and identify must tell the form from the file's
    // start.
    ASSERT_TRUE(solid.writeData(path, mode));
    EXPECT_EQ(vy_FileInput::identify(path), mode);
    vy_Solid copy;
    ASSERT_TRUE(copy.readData(path, true)) << mode;
    expectSameStore(*solid.getDataBase(), *copy.getDataBase());
    // The released vertex ID is handed out again first, in both.
    EXPECT_EQ(copy.MakeVertex(vy_Vector())->getID(), solid.getDataBase()->getVertexIDAdmin().peekNewID());
    // The file's bytes in memory read the same.
    vy_DataBase fromMemory;
    vy_FileInput in(&fromMemory);
    // readBytes on the same bytes in memory must give the same store as reading the file.
    ASSERT_TRUE(in.readBytes(readFile(path), true)) << vy_FileInput::failureName(in.getFailure());
    expectSameStore(*solid.getDataBase(), fromMemory);
  }
}

TEST(vy_DataFile, TextLayout) {
  vy_Solid solid;
  solid.MakeVertex(vy_Vector(1, 2, 3));
  const std::string path = vy_ScratchPath("one.vyd");
  ASSERT_TRUE(solid.writeData(path, VY_DATA_TEXT));
  // The header is followed by num with the slot counts of vertices, half-edges, edges and loops.
  // Each vertex line holds its ID, material index, material mode, half-edge, position and point
  // size. Each admin block gives the free-ID count and the slot count.
  EXPECT_EQ(readFile(path),
            "$VY_DATA_FILE$\n$VER: 2 0 1 $\nnum\t1\t0\t0\t0\nvData\n"
            "\tv\t1\t-1\t1\t-1\t1 2 3 -1\nhData\neData\nlData\n"
            "vadmin\n\t0\t1\nhadmin\n\t0\t0\neadmin\n\t0\t0\nladmin\n\t0\t0\n");
}

// Doubles are written with the fewest digits that read back as the same
// double, in printf's %g notation, and read back bit for bit (the sign of
// zero, the smallest subnormal and the largest double included).
TEST(vy_DataFile, TextDoublesAreShortestAndReadBackExactly) {
  const struct {
    double value;
    const char *text;
  } cases[] = {
      {0.1, "0.1"},
      {0.1 + 0.2, "0.30000000000000004"},
      {1.0 / 3.0, "0.3333333333333333"},
      {-7.0, "-7"},
      {-0.0, "-0"},
      {2.5, "2.5"},
      {123456789012.0, "123456789012"},
      {6.02e23, "6.02e+23"},
      {1e22, "1e+22"},
      {-1e-5, "-1e-05"},
      {1e-300, "1e-300"},
      {4.9406564584124654e-324, "5e-324"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
  };
  for (const auto &c : cases) {
    vy_Solid solid;
    vy_Vertex *v = solid.MakeVertex(vy_Vector(c.value, 1, 0));
    v->setPointSize(c.value);
    const std::string path = vy_ScratchPath("doubles.vyd");
    ASSERT_TRUE(solid.writeData(path, VY_DATA_TEXT));
    // The same text appears twice on the line: once as x and once as the point size.
    const std::string line = std::string("\tv\t1\t-1\t1\t-1\t") + c.text + " 1 0 " + c.text + "\n";
    EXPECT_NE(readFile(path).find(line), std::string::npos) << c.text << " in\n" << readFile(path);
    vy_Solid copy;
    ASSERT_TRUE(copy.readData(path, true)) << c.text;
    const vy_Vertex *back = copy.getDataBase()->getVertex(1);
    ASSERT_NE(back, nullptr);
    for (double got : {back->getPosition().x, back->getPointSize()})
      EXPECT_EQ(std::memcmp(&got, &c.value, sizeof got), 0) << c.text << " read back as " << got;
  }
}

TEST(vy_DataFile, SizesOffReadsWithoutThem) {
  vy_Solid solid;
  buildSample(&solid);
  const std::string path = vy_ScratchPath("sizes.vyd");
  ASSERT_TRUE(solid.writeData(path, VY_DATA_TEXT));
  vy_Solid copy;
  // With false, point sizes and line widths are not taken from the file and stay -1, while the
  // structure still compares equal.
  ASSERT_TRUE(copy.readData(path, false));
  EXPECT_TRUE(solid.getDataBase()->compareData(*copy.getDataBase()));
  for (const vy_Vertex *v = copy.getDataBase()->getNextVertex(nullptr); v;
       v = copy.getDataBase()->getNextVertex(v))
    EXPECT_EQ(v->getPointSize(), -1);
  for (const vy_Edge *e = copy.getDataBase()->getNextEdge(nullptr); e;
       e = copy.getDataBase()->getNextEdge(e))
    EXPECT_EQ(e->getLineWidth(), -1);
}

TEST(vy_DataFile, FormsAreToldByTheirStart) {
  // A CRLF line end after the mark is accepted, a near-miss mark is unknown, and a missing file is
  // unknown too.
  EXPECT_EQ(vy_FileInput::identify(writeFile("crlf", "$VY_DATA_FILE$\r\n")), VY_DATA_TEXT);
  EXPECT_EQ(vy_FileInput::identify(writeFile("other", "$VY_DATA_FILEX\n")), VY_DATA_UNKNOWN);
  EXPECT_EQ(vy_FileInput::identify(writeFile("magic", std::string("\x0b\xb0\x56\x05", 4))),
            VY_DATA_BINARY);
  EXPECT_EQ(vy_FileInput::identify(vy_ScratchPath("missing")), VY_DATA_UNKNOWN);
  vy_Solid solid;
  solid.MakeVertex(vy_Vector());
  const std::string reported = vy_test::reportedBy(
      [&] { EXPECT_FALSE(solid.readData(writeFile("plain", "hello\nworld\n"), true)); });
  EXPECT_EQ(reported, "");
  EXPECT_EQ(solid.getDataBase()->getVertexCount(), 0);
}

TEST(vy_DataFile, WrongVertexIDIsReported) {
  vy_Solid solid;
  for (int i = 0; i < 5; ++i) solid.MakeVertex(vy_Vector(i, 0, 0));
  const std::string path = vy_ScratchPath("ids.vyd");
  ASSERT_TRUE(solid.writeData(path, VY_DATA_TEXT));
  std::string text = readFile(path);
  text.replace(text.find("\tv\t5\t"), 5, "\tv\t7\t");
  vy_Solid copy;
  const std::string reported =
      vy_test::reportedBy([&] { EXPECT_FALSE(copy.readData(writeFile("bad", text), true)); });
  // The mismatch is reported by GetElem with code 2, and the store is left with no slots at all.
  EXPECT_EQ(reported, vy_test::reportText("vy_FileInput", "GetElem", 2, "VertexData Error"));
  EXPECT_EQ(copy.getDataBase()->getVertexCount(), 0);
  EXPECT_EQ(copy.getDataBase()->getVertexSlotCount(), 0);
}

// Each damaged file is refused for its own reason and leaves the store
// empty; read by its name (vy_ModelFile), the reason is told with what it
// means.
TEST(vy_DataFile, DamagedFilesAreRefused) {
  vy_Solid solid;
  buildSample(&solid);
  const std::string path = vy_ScratchPath("good.vyd");
  ASSERT_TRUE(solid.writeData(path, VY_DATA_TEXT));
  const std::string good = readFile(path);
  // Each case replaces the first occurrence of one piece of the good text, and a piece that is not
  // found fails the test.
  auto replaced = [&good](const std::string &from, const std::string &to) {
    std::string text = good;
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
  };
  using F = vy_FileInput::Failure;
  struct Case {
    const char *name;
    std::string text;
    F failure;
  };
  const std::vector<Case> cases = {
      {"no data file mark", "solid cube\n", F::NotDataFile},
      {"bad version", replaced("$VER: 2 0 1 $", "$VER: 2 x 1 $"), F::BadHeader},
      {"counts beyond the file", replaced("num\t6\t", "num\t60000000\t"), F::CountsBeyondFile},
      {"negative count", replaced("num\t6\t", "num\t-6\t"), F::BadCounts},
      {"missing vData", replaced("vData", "xData"), F::VertexTag},
      {"vertex half-edge out of range", replaced("\tv\t1\t-1\t1\t", "\tv\t1\t-1\t1\t99\t"),
       F::VertexData},
      {"material mode unknown", replaced("\tv\t1\t-1\t1\t", "\tv\t1\t-1\t9\t"), F::VertexData},
      {"coordinate not a number", replaced("\tv\t1\t-1\t1\t", "\tv\t1\t-1\t1\t1\tnan "),
       F::VertexData},
      {"half-edge next out of range", replaced("\th\t1\t", "\th\t1\t1\t999\t"), F::HalfData},
      {"missing eData", replaced("eData", "edata"), F::EdgeTag},
      {"free ID not released", replaced("vadmin\n\t1\t6\n\t\t5", "vadmin\n\t1\t6\n\t\t1"),
       F::AdminData},
      {"mark count beside the slots", replaced("vadmin\n\t1\t6", "vadmin\n\t1\t7"), F::AdminData},
      {"vertex whose half-edge starts elsewhere",
       replaced("\tv\t6\t4\t2\t-1\t", "\tv\t6\t4\t2\t1\t"), F::BrokenLinks},
  };
  for (const Case &c : cases) {
    vy_Solid copy;
    vy_FileInput in(copy.getDataBase());
    vy_test::ReportCapture quiet;
    // Each case is read from a file, from memory and by name through vy_ModelFile, and all three
    // must fail for the same reason. The store must have no slots after each.
    EXPECT_FALSE(in.read(writeFile("bad.vyd", c.text), true)) << c.name;
    EXPECT_EQ(vy_FileInput::failureName(in.getFailure()), vy_FileInput::failureName(c.failure))
        << c.name;
    EXPECT_EQ(copy.getDataBase()->getVertexSlotCount(), 0) << c.name;
    EXPECT_EQ(copy.getDataBase()->getHalfSlotCount(), 0) << c.name;
    EXPECT_FALSE(in.readBytes(c.text, true)) << c.name << " in memory";
    EXPECT_EQ(vy_FileInput::failureName(in.getFailure()), vy_FileInput::failureName(c.failure))
        << c.name << " in memory";
    vy_ModelFile files;
    EXPECT_FALSE(files.readModel(vy_ScratchPath("bad.vyd"), &copy, {})) << c.name;
    // vy_ModelFile reports the reason as failureText of the failure.
    EXPECT_EQ(files.getError(), vy_FileInput::failureText(c.failure)) << c.name;
    EXPECT_EQ(copy.getDataBase()->getVertexSlotCount(), 0) << c.name;
  }
  vy_Solid never;
  vy_ModelFile files;
  EXPECT_FALSE(files.readModel(vy_ScratchPath("missing.vyd"), &never, {}));
  EXPECT_EQ(files.getError(), "CannotOpen (the file cannot be opened)");
}

// No shorter cut of a file reads, in either form.
TEST(vy_DataFile, EveryTruncationIsRefused) {
  vy_Solid solid;
  buildSample(&solid);
  for (int mode : {VY_DATA_TEXT, VY_DATA_BINARY}) {
    const std::string path = vy_ScratchPath("whole.vyd");
    ASSERT_TRUE(solid.writeData(path, mode));
    const std::string whole = readFile(path);
    vy_test::ReportCapture quiet;
    vy_DataBase store;
    vy_FileInput in(&store);
    // Every prefix, from empty up to one byte short, is refused, and the same reader and store are
    // reused between attempts.
    for (std::size_t length = 0; length < whole.size(); ++length) {
      ASSERT_FALSE(in.read(writeFile("cut.vyd", whole.substr(0, length)), true))
          << mode << " " << length;
      ASSERT_EQ(store.getVertexSlotCount(), 0);
      ASSERT_FALSE(in.readBytes(whole.substr(0, length), true)) << mode << " " << length << " in memory";
      ASSERT_EQ(store.getVertexSlotCount(), 0);
    }
  }
}

TEST(vy_DataFile, FailedWritesAreReported) {
  vy_Solid solid;
  buildSample(&solid);
  // Writes fail on /dev/full, a device where every write fails for lack of space, in both forms.
  // They also fail for mode 2 and for a directory that does not exist.
  EXPECT_FALSE(solid.writeData("/dev/full", VY_DATA_TEXT));
  EXPECT_FALSE(solid.writeData("/dev/full", VY_DATA_BINARY));
  EXPECT_FALSE(solid.writeData(vy_ScratchPath("mode.vyd"), 2));
  EXPECT_FALSE(solid.writeData(vy_ScratchPath("no_dir/x.vyd"), VY_DATA_TEXT));
}

}  // namespace
