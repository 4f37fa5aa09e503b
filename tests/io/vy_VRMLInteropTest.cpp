// VRML worlds we write, still and animated, go through view3dscene's
// converter without a warning, and what it writes back reads into the same
// points and faces.
#include <gtest/gtest.h>
#include <toolkit/shape/vy_IndexFaceSet.h>
#include <toolkit/shape/vy_Material.h>

#include <string>
#include <vector>

#include "vy_ModelFileTestSupport.h"
#include "vy_PeerTool.h"

using namespace vy_model_test;
using vy_stl_test::readFile;

namespace {

// tovrmlx3d warns on its standard error and still exits with 0 on a broken
// file, so both are checked.
void expectConvertsCleanly(const std::string &path, const std::string &converted) {
  // The converter's standard error goes to this scratch file, so the check can require it to be
  // empty.
  const std::string errors = vy_ScratchPath("tovrmlx3d_errors.txt");
  const vy_peer::ToolRun run =
      vy_peer::run("tovrmlx3d " + path + " > " + converted + " 2> " + errors, false);
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(readFile(errors), "");
  // The converted world must still hold an IndexedFaceSet node for the read-back below.
  EXPECT_NE(readFile(converted).find("IndexedFaceSet"), std::string::npos);
}

// Compares only stored positions and face indices, not normals or materials.
void expectSameMesh(const vy_IndexFaceSet &read, const vy_IndexFaceSet &written) {
  EXPECT_EQ(storedPositions(read), storedPositions(written));
  EXPECT_EQ(faceIndices(read), faceIndices(written));
}

TEST(vy_VRMLInterop, StillWorldConvertsCleanlyAndReadsBack) {
  vy_IndexFaceSet block;
  ASSERT_TRUE(block.makeBlock(1, 2, 3));
  vy_Material material;
  material.setDiffuse(0.5, 0.25, 0.125);
  material.setShininess(64);
  const std::string path = vy_ScratchPath("still.wrl");
  ASSERT_TRUE(block.writeVRMLFile(path, &material, false));
  const std::string converted = vy_ScratchPath("still_converted.wrl");
  expectConvertsCleanly(path, converted);
  // Our own file and the converter's rewrite must both read back to the same block and its one
  // material.
  for (const std::string &file : {path, converted}) {
    vy_IndexFaceSet read;
    ASSERT_TRUE(read.readVRMLFile(file, true, false)) << file;
    expectSameMesh(read, block);
    ASSERT_EQ(read.getPaletteSize(), 1) << file;
    EXPECT_EQ(read.getMaterial(0).getDiffuse(), material.getDiffuse()) << file;
    EXPECT_FLOAT_EQ(read.getMaterial(0).getShininess(), 64) << file;
  }
}

TEST(vy_VRMLInterop, AnimatedWorldConvertsCleanlyAndReadsBack) {
  vy_IndexFaceSet block;
  ASSERT_TRUE(block.makeBlock(1, 2, 3));
  // Three keys at times 0, 0.5 and 1 scale every position by 1, 2 and 1. Each key's full position
  // list is appended after the previous one.
  const std::vector<double> times = {0, 0.5, 1};
  std::vector<vy_Vector> positions;
  for (double scale : {1.0, 2.0, 1.0})
    for (int i = 0; i < block.getPosSize(); ++i) positions.push_back(block.getPosVec(i) * scale);
  const std::string path = vy_ScratchPath("animated.wrl");
  ASSERT_TRUE(block.writeVRMLFile(path, &times, &positions, nullptr, false));
  const std::string converted = vy_ScratchPath("animated_converted.wrl");
  expectConvertsCleanly(path, converted);
  for (const std::string &file : {path, converted}) {
    vy_IndexFaceSet read;
    ASSERT_TRUE(read.readVRMLFile(file, true, false)) << file;
    expectSameMesh(read, block);
    // No material was written (nullptr), so the palette read back must be empty.
    EXPECT_EQ(read.getPaletteSize(), 0);
  }
}

}  // namespace
