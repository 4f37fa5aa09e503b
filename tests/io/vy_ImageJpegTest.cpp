/*
 * Checks vy_Image's JPEG reading and writing. Fixtures are compared with the shared 5 x 3 source
 * picture within a tolerance, because JPEG is lossy, while the memory and file readers must agree
 * exactly. Refused input keeps the previous picture, unlike the bitmap reader. Two tests patch a
 * fixture's frame header to sizes its stream could not hold and check that the refusal comes
 * before the image changes. Writing is checked through round trips, quality clamping, failure
 * cases and, where it is installed, ImageMagick's decode.
 */
#include <toolkit/io/vy_Image.h>

#include "vy_ImageTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace vy_ImageTestSupport;

namespace {

// JPEG is lossy; a 5 x 3 picture at quality 95 stays within this.
constexpr int tolerance = 12;

// Colour channels must lie within the tolerance, but alpha must be exactly 255 whatever the
// expected value says. JPEG stores no alpha, so paintSmooth's alpha of 77 comes back as 255.
void expectNear(const Rgba &actual, const Rgba &expected, int x, int y) {
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(actual[c], expected[c], tolerance) << x << ", " << y << " channel " << c;
  EXPECT_EQ(actual[3], 255);
}

// A smooth picture compresses well enough to compare after a round trip.
void paintSmooth(vy_Image &image) {
  // Red is 4x, green 4y, blue 128 and alpha 77. At 40 x 20, red runs from 0 to 156 and green from
  // 0 to 76, all within a byte.
  for (int y = 0; y < image.getHeight(); ++y)
    for (int x = 0; x < image.getWidth(); ++x) image.setRGBA(x, y, 4 * x, 4 * y, 128, 77);
}

}  // namespace

TEST(vy_ImageJpegTest, ReadsColour) {
  // The same picture in baseline and in progressive coding.
  for (const char *name : {"jpg_rgb.jpg", "jpg_progressive.jpg"}) {
    vy_Image image;
    ASSERT_TRUE(image.readJPG(fixture(name))) << name;
    ASSERT_EQ(image.getWidth(), 5);
    ASSERT_EQ(image.getHeight(), 3);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x) expectNear(pixelOf(image, x, y), sourcePixels()[y][x], x, y);
  }
}

TEST(vy_ImageJpegTest, ConvertsGreyscale) {
  vy_Image image;
  ASSERT_TRUE(image.readJPG(fixture("jpg_grey.jpg")));
  ASSERT_EQ(image.getWidth(), 5);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) {
      const Rgba p = pixelOf(image, x, y);
      // A grey source must give equal red, green and blue.
      EXPECT_EQ(p[0], p[1]);
      EXPECT_EQ(p[1], p[2]);
      const int v = sourceGrey(x, y);
      expectNear(p, Rgba{v, v, v, 255}, x, y);
    }
}

TEST(vy_ImageJpegTest, MemoryReaderMatchesFileReader) {
  const std::vector<unsigned char> bytes = fileBytes(fixture("jpg_rgb.jpg"));
  vy_Image fromFile;
  vy_Image fromMemory;
  ASSERT_TRUE(fromFile.readJPG(fixture("jpg_rgb.jpg")));
  ASSERT_TRUE(fromMemory.readJPGData(bytes.data(), bytes.size()));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(pixelOf(fromMemory, x, y), pixelOf(fromFile, x, y));
}

TEST(vy_ImageJpegTest, RefusedFilesKeepThePreviousImage) {
  // A missing file, a CMYK JPEG, a non-image and a PNG must each leave the 2 x 2 picture
  // untouched.
  for (const char *name : {"no_such_file.jpg", "jpg_cmyk.jpg", "bad_not_image.jpg", "png_rgb.png"}) {
    vy_Image image(2, 2);
    image.fillColor(1, 2, 3, 4);
    EXPECT_FALSE(image.readJPG(fixture(name))) << name;
    EXPECT_EQ(image.getWidth(), 2) << name;
    EXPECT_EQ(pixelOf(image, 0, 0), (Rgba{1, 2, 3, 4})) << name;
  }
}

TEST(vy_ImageJpegTest, DamagedDataIsRefusedQuietly) {
  for (const char *name : {"bad_truncated.jpg", "bad_corrupt.jpg"}) {
    vy_Image image;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(image.readJPG(fixture(name))) << name;
    // Nothing may be printed to stderr on the way to the refusal.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << name;
  }
}

TEST(vy_ImageJpegTest, SizeTheStreamCannotHoldIsRefusedBeforeSizing) {
  std::vector<unsigned char> bytes = fileBytes(fixture("jpg_rgb.jpg"));
  std::size_t frame = 0;
  while (frame + 1 < bytes.size() && !(bytes[frame] == 0xFF && bytes[frame + 1] == 0xC0)) ++frame;
  // Makes sure both width bytes, at frame + 7 and frame + 8, lie inside the stream.
  ASSERT_LT(frame + 9, bytes.size());
  // Frame header: marker, length, precision, height, width (big-endian).
  for (std::size_t at : {frame + 5, frame + 7}) {
    bytes[at] = 0xEA;  // 60000
    bytes[at + 1] = 0x60;
  }
  vy_Image image(2, 2);
  image.fillColor(1, 2, 3, 4);
  EXPECT_FALSE(image.readJPGData(bytes.data(), bytes.size()));
  // The refusal comes before sizing, so the width stays 2 and the fill colour stays.
  EXPECT_EQ(image.getWidth(), 2);
  EXPECT_EQ(pixelOf(image, 0, 0), (Rgba{1, 2, 3, 4}));
}

TEST(vy_ImageJpegTest, BufferTheStreamCannotFillIsRefusedBeforeSizing) {
  // 16385 x 4097 pixels take a 32768 x 8192 buffer, 1 GiB, which 12 KB of
  // stream cannot fill even though the packed pixel count would pass.
  std::vector<unsigned char> bytes = fileBytes(fixture("jpg_rgb.jpg"));
  std::size_t frame = 0;
  while (frame + 1 < bytes.size() && !(bytes[frame] == 0xFF && bytes[frame + 1] == 0xC0)) ++frame;
  ASSERT_LT(frame + 9, bytes.size());
  bytes[frame + 5] = 0x10;  // height 4097
  bytes[frame + 6] = 0x01;
  bytes[frame + 7] = 0x40;  // width 16385
  bytes[frame + 8] = 0x01;
  // Inserts zeros before the last two bytes until the stream is exactly 12288 bytes. The unsigned
  // subtraction requires the fixture to be shorter than that.
  bytes.insert(bytes.end() - 2, 12 * 1024 - bytes.size(), 0);
  vy_Image image(2, 2);
  image.fillColor(1, 2, 3, 4);
  EXPECT_FALSE(image.readJPGData(bytes.data(), bytes.size()));
  EXPECT_EQ(image.getWidth(), 2);
  EXPECT_EQ(pixelOf(image, 0, 0), (Rgba{1, 2, 3, 4}));
}

TEST(vy_ImageJpegTest, EveryTruncationIsRefused) {
  for (const char *name : {"jpg_rgb.jpg", "jpg_progressive.jpg", "jpg_grey.jpg"}) {
    const std::vector<unsigned char> bytes = fileBytes(fixture(name));
    for (std::size_t size = 0; size < bytes.size(); ++size) {
      vy_Image image;
      // Each prefix is passed through the size argument. None of them is a whole JPEG, so each
      // must be refused.
      EXPECT_FALSE(image.readJPGData(bytes.data(), size)) << name << " cut to " << size;
    }
  }
}

TEST(vy_ImageJpegTest, RoundTripStaysClose) {
  vy_Image image(40, 20);
  paintSmooth(image);
  ScratchFile file(".jpg");
  // Quality 95, the same as the other write tests.
  ASSERT_TRUE(image.writeJPG(file.path(), 95));
  vy_Image back;
  ASSERT_TRUE(back.readJPG(file.path()));
  ASSERT_EQ(back.getWidth(), 40);
  ASSERT_EQ(back.getHeight(), 20);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x) expectNear(pixelOf(back, x, y), pixelOf(image, x, y), x, y);
  // Row 0 is the top row: the image gets brighter in green downwards.
  EXPECT_LT(back.getG(10, 0), back.getG(10, 19));
}

TEST(vy_ImageJpegTest, QualityIsClamped) {
  vy_Image image(32, 32);
  paintSmooth(image);
  // The distinct suffixes keep the four scratch files apart.
  ScratchFile q100(".q100.jpg"), q150(".q150.jpg"), q0(".q0.jpg"), qm5(".qm5.jpg");
  ASSERT_TRUE(image.writeJPG(q100.path(), 100));
  ASSERT_TRUE(image.writeJPG(q150.path(), 150));
  ASSERT_TRUE(image.writeJPG(q0.path(), 0));
  ASSERT_TRUE(image.writeJPG(qm5.path(), -5));
  // Byte-for-byte equality shows 150 was written as 100 and -5 as 0.
  EXPECT_EQ(fileBytes(q150.path()), fileBytes(q100.path()));
  EXPECT_EQ(fileBytes(qm5.path()), fileBytes(q0.path()));
  // Quality 0 and 100 must differ, so the clamp is not just a constant quality.
  EXPECT_NE(fileBytes(q0.path()), fileBytes(q100.path()));
}

TEST(vy_ImageJpegTest, WriteFailures) {
  vy_Image empty;
  ScratchFile file(".jpg");
  // An image with no pixels cannot be written.
  EXPECT_FALSE(empty.writeJPG(file.path(), 80));
  vy_Image image(2, 2);
  EXPECT_FALSE(image.writeJPG("/nonexistent-dir/x.jpg", 80));
  if (haveDevFull()) {
    vy_Image big(300, 300);
    paintPattern(big);
    testing::internal::CaptureStderr();
    // 300 x 300 pixels must fail on /dev/full through the return value, with nothing printed to
    // stderr.
    EXPECT_FALSE(big.writeJPG("/dev/full", 80)) << "a full disc must fail the write";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  }
}

TEST(vy_ImageJpegTest, WrittenFilesOpenInImageMagick) {
  if (!haveImageMagick()) GTEST_SKIP() << "ImageMagick not installed";
  vy_Image image(5, 3);
  paintSmooth(image);
  ScratchFile file(".jpg");
  ASSERT_TRUE(image.writeJPG(file.path(), 95));
  // identify's %m prints the format name, so this checks size and format together.
  EXPECT_EQ(commandOutput("identify -format '%w %h %m' '" + file.path() + "'"), "5 3 JPEG");
  const std::vector<unsigned char> rgba = imageMagickRgba(file.path());
  ASSERT_EQ(rgba.size(), 5u * 3u * 4u);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x)
      for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(rgba[(y * 5 + x) * 4 + c], pixelOf(image, x, y)[c], tolerance) << x << ", " << y;
}
