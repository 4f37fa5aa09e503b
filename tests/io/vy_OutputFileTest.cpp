// Files written through a temporary beside the target: a write that fails
// leaves the old file as it was and no temporary behind.
#include <gtest/gtest.h>
#include <toolkit/io/internal/vy_OutputFile.h>
#include <toolkit/shape/vy_IndexFaceSet.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "vy_ModelFileTestSupport.h"

using vy_stl_test::readFile;
using vy_stl_test::writeFile;

namespace {

namespace fs = std::filesystem;

// The names in the folder of path that start with its file name: the file
// itself and any temporary beside it.
std::vector<std::string> namesBeside(const std::string &path) {
  const fs::path p(path);
  std::vector<std::string> names;
  for (const auto &entry : fs::directory_iterator(p.parent_path()))
    if (entry.path().filename().string().rfind(p.filename().string(), 0) == 0)
      names.push_back(entry.path().filename().string());
  return names;
}

mode_t permissionsOf(const std::string &path) {
  struct stat s {};
  ::stat(path.c_str(), &s);
  return s.st_mode & 07777;
}

TEST(vy_OutputFile, WritesThroughATemporaryThatTakesTheName) {
  const std::string path = vy_ScratchPath("fresh.txt");
  std::remove(path.c_str());
  vy_OutputFile out;
  ASSERT_TRUE(out.open(path, "w"));
  EXPECT_FALSE(fs::exists(path)) << "the target appears only when complete";
  out.print("%s %d\n", "line", 1);
  ASSERT_TRUE(out.close());
  EXPECT_EQ(readFile(path), "line 1\n");
  EXPECT_EQ(namesBeside(path), std::vector<std::string>{fs::path(path).filename().string()});
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(permissionsOf(path), static_cast<mode_t>(0666 & ~mask));
}

// A failed or abandoned write leaves the old file, with its permissions,
// and no temporary.
TEST(vy_OutputFile, FailedWriteKeepsTheOldFile) {
  const std::string path = writeFile("kept.wrl", "the old file\n");
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  {
    vy_OutputFile abandoned;
    ASSERT_TRUE(abandoned.open(path, "w"));
    abandoned.print("half of a file");
  }
  EXPECT_EQ(readFile(path), "the old file\n");

  // A writer that meets a coordinate the format cannot hold, half-way.
  vy_IndexFaceSet set;
  ASSERT_TRUE(set.makeBlock(1, 1, 1));
  ASSERT_TRUE(set.moveVPosition(5, vy_Vector(std::nan(""), 0, 0)));
  EXPECT_FALSE(set.writeVRMLFile(path, nullptr, false));
  EXPECT_EQ(readFile(path), "the old file\n");
  EXPECT_EQ(namesBeside(path), std::vector<std::string>{fs::path(path).filename().string()});

  // A good write replaces the file and keeps its permissions.
  ASSERT_TRUE(set.moveVPosition(5, vy_Vector(1, 1, 1)));
  ASSERT_TRUE(set.writeVRMLFile(path, nullptr, false));
  EXPECT_NE(readFile(path), "the old file\n");
  EXPECT_EQ(permissionsOf(path), 0640u);
}

// A link keeps pointing at the file it names; a device is written in place.
TEST(vy_OutputFile, LinksStayAndDevicesAreWrittenInPlace) {
  const std::string target = writeFile("linked.txt", "old\n");
  const std::string link = vy_ScratchPath("link.txt");
  std::remove(link.c_str());
  ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
  vy_OutputFile out;
  ASSERT_TRUE(out.open(link, "w"));
  out.print("new\n");
  ASSERT_TRUE(out.close());
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(readFile(target), "new\n");

  vy_OutputFile device;
  ASSERT_TRUE(device.open("/dev/null", "w"));
  device.print("nothing\n");
  EXPECT_TRUE(device.close());
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  // /dev/full takes the open and refuses the bytes.
  vy_OutputFile full;
  ASSERT_TRUE(full.open("/dev/full", "w"));
  full.print("nothing\n");
  EXPECT_FALSE(full.close());
}

}  // namespace
