// What the three file readers share: which files they open and how much of
// a file they read before refusing it.
#include <toolkit/io/vy_Image.h>

#include "vy_ImageTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <ostream>
#include <future>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vy_ImageTestSupport;

namespace {

// A reader under test: a name, used for test names and printing, and a call that reads a path into
// an image.
struct Reader {
  const char *name;
  std::function<bool(vy_Image &, const std::string &)> read;
};

const Reader kReaders[] = {
    {"bmp", [](vy_Image &image, const std::string &path) { return image.readBMP(path); }},
    {"png", [](vy_Image &image, const std::string &path) { return image.readPNG(path); }},
    {"jpg", [](vy_Image &image, const std::string &path) { return image.readJPG(path); }},
};

// Lets gtest print a Reader parameter by its name.
void PrintTo(const Reader &reader, std::ostream *os) { *os << reader.name; }

class vy_ImageFileTest : public testing::TestWithParam<Reader> {};

// Bytes this process has read through read() so far.
long long bytesReadSoFar() {
  // Scans /proc/self/io for the rchar: line. It returns -1 when that line is missing, which the
  // signature test turns into a failed assertion.
  std::ifstream io("/proc/self/io");
  std::string key;
  long long value = 0;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  return -1;
}

TEST_P(vy_ImageFileTest, AnEmptyFileIsRefused) {
  ScratchFile file(".img");
  writeBytes(file.path(), {});
  vy_Image image(3, 3);
  EXPECT_FALSE(GetParam().read(image, file.path()));
  // Only the bitmap reader empties the image on this refusal. The PNG and JPEG readers keep the 3
  // x 3 picture.
  EXPECT_EQ(image.getWidth(), GetParam().name == std::string("bmp") ? 0 : 3);
}

TEST_P(vy_ImageFileTest, DevicesAndFoldersAreNotRead) {
  vy_Image image;
  // A device, a folder and a missing path must all be refused, leaving the empty image empty.
  EXPECT_FALSE(GetParam().read(image, "/dev/zero"));
  EXPECT_FALSE(GetParam().read(image, VY_TEST_DATA_DIR));
  EXPECT_FALSE(GetParam().read(image, fixture("no_such_file")));
  EXPECT_EQ(image.getWidth(), 0);
}

TEST_P(vy_ImageFileTest, ANamedPipeIsRefusedWithoutWaitingForAWriter) {
  ScratchFile pipe(".fifo");
  ASSERT_EQ(mkfifo(pipe.path().c_str(), 0600), 0);
  vy_Image image;
  // The read runs on its own thread, so a reader that blocks while opening the pipe shows up as a
  // timeout instead of a hang.
  auto reading = std::async(std::launch::async, [&] { return GetParam().read(image, pipe.path()); });
  if (reading.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    // A reader blocked in the open is let go by a writer that comes and leaves.
    const int writer = open(pipe.path().c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) close(writer);
    // Waits for the thread to end before failing, because its lambda still refers to image and
    // pipe on this stack.
    reading.wait();
    FAIL() << "the reader waited for a writer on the pipe";
  }
  EXPECT_FALSE(reading.get());
}

TEST_P(vy_ImageFileTest, TheSignatureIsCheckedBeforeTheRestIsRead) {
  // 4 MiB of zeros behind a two-byte signature that none of the readers accepts. The refusal must
  // come after less than 64 KiB has been read.
  std::vector<unsigned char> bytes(4 << 20, 0);
  bytes[0] = 'P';
  bytes[1] = 'K';
  ScratchFile file(".zip");
  writeBytes(file.path(), bytes);
  vy_Image image;
  const long long before = bytesReadSoFar();
  ASSERT_GE(before, 0) << "no /proc/self/io";
  EXPECT_FALSE(GetParam().read(image, file.path()));
  EXPECT_LT(bytesReadSoFar() - before, 64 * 1024);
}

INSTANTIATE_TEST_SUITE_P(Readers, vy_ImageFileTest, testing::ValuesIn(kReaders),
                         [](const testing::TestParamInfo<Reader> &info) { return std::string(info.param.name); });

}  // namespace
