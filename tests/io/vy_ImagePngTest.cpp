/*
 * Checks vy_Image's PNG reading and writing. Fixtures of each colour type and depth are compared
 * with the shared source picture or with ImageMagick's decode, and the memory readers must match
 * the file reader. greyPng builds grey PNGs from raw rows through zlib, so tests can declare sizes
 * far larger than their data. These tests separate refusals made before sizing, which keep the
 * previous picture, from failures after sizing, which leave a zeroed image of the declared size.
 * residentBytes shows how much of such a buffer was touched, and writing is checked by RGB and
 * RGBA round trips, failures and ImageMagick.
 */
#include <toolkit/io/vy_Image.h>

#include "vy_ImageTestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

using namespace vy_ImageTestSupport;

namespace {

// withAlpha false expects every alpha to be 255, as for RGB, palette and interlaced fixtures that
// carry no transparency.
void expectSourcePixels(const vy_Image &image, bool withAlpha) {
  ASSERT_EQ(image.getWidth(), 5);
  ASSERT_EQ(image.getHeight(), 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) {
      Rgba expected = sourcePixels()[y][x];
      if (!withAlpha) expected[3] = 255;
      EXPECT_EQ(pixelOf(image, x, y), expected) << "pixel " << x << ", " << y;
    }
}

// Keeps a recognisable previous picture in the image.
void fillPrevious(vy_Image &image) {
  // A 2 x 2 image filled with 1, 2, 3, 4, a colour no fixture decodes to, so a kept picture can be
  // told apart from a new one.
  image.newImage(2, 2, true);
  image.fillColor(1, 2, 3, 4);
}

void expectPrevious(const vy_Image &image) {
  EXPECT_EQ(image.getWidth(), 2);
  EXPECT_EQ(pixelOf(image, 1, 1), (Rgba{1, 2, 3, 4}));
}

}  // namespace

TEST(vy_ImagePngTest, ReadsRgb) {
  vy_Image image;
  ASSERT_TRUE(image.readPNG(fixture("png_rgb.png")));
  expectSourcePixels(image, false);
}

TEST(vy_ImagePngTest, ReadsRgba) {
  vy_Image image;
  ASSERT_TRUE(image.readPNG(fixture("png_rgba.png")));
  expectSourcePixels(image, true);
}

TEST(vy_ImagePngTest, ReadsPaletteWithoutTransparency) {
  vy_Image image;
  ASSERT_TRUE(image.readPNG(fixture("png_palette.png")));
  expectSourcePixels(image, false);
}

TEST(vy_ImagePngTest, ReadsInterlaced) {
  vy_Image image;
  ASSERT_TRUE(image.readPNG(fixture("png_interlaced.png")));
  expectSourcePixels(image, false);
}

TEST(vy_ImagePngTest, ReadsGrey8) {
  vy_Image image;
  ASSERT_TRUE(image.readPNG(fixture("png_grey8.png")));
  ASSERT_EQ(image.getWidth(), 5);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) {
      const int v = sourceGrey(x, y);
      EXPECT_EQ(pixelOf(image, x, y), (Rgba{v, v, v, 255})) << x << ", " << y;
    }
}

TEST(vy_ImagePngTest, ReadsGrey1) {
  vy_Image image;
  ASSERT_TRUE(image.readPNG(fixture("png_grey1.png")));
  ASSERT_EQ(image.getWidth(), 5);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) {
      const int v = sourceBlack(x, y) ? 0 : 255;
      EXPECT_EQ(pixelOf(image, x, y), (Rgba{v, v, v, 255})) << x << ", " << y;
    }
}

TEST(vy_ImagePngTest, MemoryReadersMatchTheFileReader) {
  const std::vector<unsigned char> bytes = fileBytes(fixture("png_rgba.png"));
  vy_Image sized;
  ASSERT_TRUE(sized.readPNGData(bytes.data(), bytes.size()));
  expectSourcePixels(sized, true);
  vy_Image unsized;
  ASSERT_TRUE(unsized.readPNGData(bytes.data()));
  expectSourcePixels(unsized, true);
}

// Every colour type and depth, each pixel as ImageMagick decodes it, with
// transparency chunks as alpha. 16-bit samples are cut to their high byte,
// ImageMagick divides them by 257: the two may differ by one.
class vy_ImagePngFormatTest : public testing::TestWithParam<const char *> {};

TEST_P(vy_ImagePngFormatTest, MatchesImageMagicksDecode) {
  if (!haveImageMagick()) GTEST_SKIP() << "ImageMagick not installed";
  vy_Image image;
  ASSERT_TRUE(image.readPNG(fixture(GetParam())));
  // Names containing 16 get a tolerance of one. For example, 32767 has high byte 127, while 32767
  // / 257 is about 127.5.
  const int tolerance = std::string(GetParam()).find("16") != std::string::npos ? 1 : 0;
  expectMatchesImageMagick(image, fixture(GetParam()), tolerance);
}

INSTANTIATE_TEST_SUITE_P(Files, vy_ImagePngFormatTest,
                         testing::Values("png_rgb.png", "png_rgba.png", "png_grey1.png", "png_grey2.png",
                                         "png_grey4.png", "png_grey8.png", "png_grey16.png",
                                         "png_greyalpha.png", "png_greyalpha16.png", "png_rgb16.png",
                                         "png_rgba16.png", "png_palette1.png", "png_palette2_trns.png",
                                         "png_palette4.png", "png_palette.png", "png_palette_trns.png",
                                         "png_rgb_trns.png", "png_grey_trns.png", "png_interlaced.png"),
                         [](const testing::TestParamInfo<const char *> &info) {
                           std::string name = info.param;
                           // The test name is the file name up to its first dot, so
                           // png_palette2_trns.png becomes png_palette2_trns.
                           return name.substr(0, name.find('.'));
                         });

TEST(vy_ImagePngTest, StreamsRefusedBeforeSizingKeepThePreviousImage) {
  // A missing file, a bitmap, an oversized header, a zero width and a palette image without its
  // palette must all be refused before the image is resized.
  for (const char *name : {"no_such_file.png", "bmp24.bmp", "bad_huge.png", "bad_zero_width.png",
                           "bad_palette_missing.png"}) {
    vy_Image image;
    fillPrevious(image);
    EXPECT_FALSE(image.readPNG(fixture(name))) << name;
    expectPrevious(image);
  }
  vy_Image image;
  fillPrevious(image);
  const unsigned char shortStream[] = {0x89, 'P', 'N'};
  EXPECT_FALSE(image.readPNGData(shortStream, sizeof shortStream));
  // Unlike the bitmap reader, a null pointer with a size is a failure here, and it still keeps the
  // previous picture.
  EXPECT_FALSE(image.readPNGData(nullptr, 100));
  expectPrevious(image);
}

namespace {

std::uint32_t crcOf(const std::string &typeAndData) {
  // The chunk CRC is zlib's crc32 over the chunk type and data together.
  return static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef *>(typeAndData.data()), static_cast<uInt>(typeAndData.size())));
}

void appendBig32(std::string &out, std::uint32_t v) {
  // Appends v most significant byte first, as PNG stores its lengths, sizes and CRCs.
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(v >> shift);
}

// Builds a chunk as length, type, data and the CRC of type plus data. The length counts the data
// only.
std::string chunk(const std::string &type, const std::string &data) {
  std::string out;
  appendBig32(out, static_cast<std::uint32_t>(data.size()));
  out += type + data;
  appendBig32(out, crcOf(type + data));
  return out;
}

// A grey PNG of the given depth whose image data is the deflated rows
// given (raw), cut after cutAt bytes of compressed data when cutAt is set.
std::vector<unsigned char> greyPng(std::uint32_t width, std::uint32_t height, int depth,
                                   const std::string &raw, std::size_t cutAt = 0) {
  // The 13-byte IHDR: width, height, bit depth, then colour type 0 for grey and zero compression,
  // filter and interlace.
  std::string header;
  appendBig32(header, width);
  appendBig32(header, height);
  header += {static_cast<char>(depth), 0, 0, 0, 0};
  // compress2 reads packedSize as the room available and writes back the compressed length. raw
  // must already start each row with its filter byte.
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(packedSize, '\0');
  compress2(reinterpret_cast<Bytef *>(&packed[0]), &packedSize,
            reinterpret_cast<const Bytef *>(raw.data()), static_cast<uLong>(raw.size()), 9);
  // A cutAt of 0, or one not below the compressed length, leaves the data whole.
  packed.resize(cutAt != 0 && cutAt < packedSize ? cutAt : packedSize);
  const std::string file = std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) +
                           chunk("IDAT", packed) + chunk("IEND", "");
  return std::vector<unsigned char>(file.begin(), file.end());
}

long long residentBytes() {
  std::ifstream statm("/proc/self/statm");
  long long pages = 0;
  long long resident = 0;
  statm >> pages >> resident;
  // The second field of statm is the resident page count. It is multiplied by the page size to
  // give bytes.
  return resident * sysconf(_SC_PAGESIZE);
}

}  // namespace

TEST(vy_ImagePngTest, BufferTheStreamCannotFillIsRefusedBeforeSizing) {
  // 8193 x 8193 one-bit pixels pack into 8 MB, which 9 KB of deflate could
  // hold, but their RGBA buffer is 16384 x 16384 x 4 bytes, 1 GiB.
  const std::string row = std::string(1 + 1025, '\0');
  std::string raw;
  for (int i = 0; i < 8193; ++i) raw += row;
  const std::vector<unsigned char> bytes = greyPng(8193, 8193, 1, raw);
  // Shows that the whole file, header chunks included, stays under 12 KiB.
  ASSERT_LT(bytes.size(), 12u * 1024u);
  vy_Image image;
  fillPrevious(image);
  EXPECT_FALSE(image.readPNGData(bytes.data(), bytes.size()));
  expectPrevious(image);
}

TEST(vy_ImagePngTest, ABufferIsNotTouchedBeforeItsDataArrives) {
  // 4096 x 4096 pixels (a 64 MiB buffer) declared, but the data stops in
  // the first rows: the read fails and the image, zeroed, holds memory
  // that was never written.
  const std::string raw = std::string(100 * (1 + 4096), '\x01');
  const std::vector<unsigned char> bytes = greyPng(4096, 4096, 8, raw);
  vy_Image image;
  const long long before = residentBytes();
  EXPECT_FALSE(image.readPNGData(bytes.data(), bytes.size()));
  // This failure comes after sizing. The image keeps the declared 4096 width and a zeroed first
  // pixel instead of the previous picture.
  EXPECT_EQ(image.getWidth(), 4096);
  EXPECT_EQ(image.getR(0, 0), 0);
  // The 64 MiB buffer may add less than 32 MiB of resident memory, so most of it must never be
  // written.
  EXPECT_LT(residentBytes() - before, 32ll << 20);
}

TEST(vy_ImagePngTest, ALargePictureFromASmallFileIsRead) {
  // Blank 2048 x 2048 grey: a few kilobytes of file, 16 MiB of buffer.
  const std::vector<unsigned char> bytes = greyPng(2048, 2048, 8, std::string(2048 * 2049, '\0'));
  vy_Image image;
  ASSERT_TRUE(image.readPNGData(bytes.data(), bytes.size()));
  // The last pixel is read, so all 2048 rows arrived, black and opaque.
  EXPECT_EQ(pixelOf(image, 2047, 2047), (Rgba{0, 0, 0, 255}));
}

TEST(vy_ImagePngTest, DamagedStreamsAreRefused) {
  // bad_chunk_length.png: a text chunk whose length field claims gigabytes.
  for (const char *name : {"bad_truncated.png", "bad_crc.png", "bad_palette_index.png",
                           "bad_chunk_length.png"}) {
    // A truncated stream, a bad CRC, a palette index out of range and an oversized chunk length
    // must each fail quietly.
    vy_Image image;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(image.readPNG(fixture(name))) << name;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << name;
  }
}

TEST(vy_ImagePngTest, EveryTruncationIsRefused) {
  for (const char *name : {"png_rgb.png", "png_palette.png", "png_interlaced.png", "png_grey1.png"}) {
    const std::vector<unsigned char> bytes = fileBytes(fixture(name));
    for (std::size_t size = 0; size < bytes.size(); ++size) {
      vy_Image image;
      // Each prefix size must be refused, including those that stop inside the final chunk.
      EXPECT_FALSE(image.readPNGData(bytes.data(), size)) << name << " cut to " << size;
    }
  }
}

TEST(vy_ImagePngTest, RgbaRoundTrip) {
  vy_Image image(70, 9);
  paintPattern(image);
  ScratchFile file(".png");
  // The second argument asks for alpha to be written, so every channel must come back exactly.
  ASSERT_TRUE(image.writePNG(file.path(), true));
  vy_Image back;
  ASSERT_TRUE(back.readPNG(file.path()));
  ASSERT_EQ(back.getWidth(), 70);
  ASSERT_EQ(back.getHeight(), 9);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 70; ++x) ASSERT_EQ(pixelOf(back, x, y), pixelOf(image, x, y)) << x << ", " << y;
}

TEST(vy_ImagePngTest, RgbRoundTripMakesAlphaOpaque) {
  vy_Image image(3, 4);
  paintPattern(image);
  ScratchFile file(".png");
  ASSERT_TRUE(image.writePNG(file.path()));
  vy_Image back;
  ASSERT_TRUE(back.readPNG(file.path()));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 3; ++x) {
      Rgba expected = pixelOf(image, x, y);
      // Written without the transparency flag, the file stores no alpha, so alpha reads back as
      // 255.
      expected[3] = 255;
      EXPECT_EQ(pixelOf(back, x, y), expected);
    }
}

TEST(vy_ImagePngTest, WriteFailures) {
  vy_Image empty;
  ScratchFile file(".png");
  // An image with no pixels cannot be written.
  EXPECT_FALSE(empty.writePNG(file.path()));
  vy_Image image(2, 2);
  EXPECT_FALSE(image.writePNG("/nonexistent-dir/x.png"));
  if (haveDevFull()) {
    vy_Image big(300, 300);
    paintPattern(big);
    testing::internal::CaptureStderr();
    // 300 x 300 pixels must fail on /dev/full through the return value, with nothing printed to
    // stderr.
    EXPECT_FALSE(big.writePNG("/dev/full")) << "a full disc must fail the write";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  }
}

TEST(vy_ImagePngTest, WrittenFilesOpenInImageMagick) {
  if (!haveImageMagick()) GTEST_SKIP() << "ImageMagick not installed";
  vy_Image image(5, 3);
  paintPattern(image);
  for (bool transparency : {false, true}) {
    ScratchFile file(transparency ? ".rgba.png" : ".rgb.png");
    ASSERT_TRUE(image.writePNG(file.path(), transparency));
    EXPECT_EQ(commandOutput("identify -format '%w %h' '" + file.path() + "'"), "5 3");
    const std::vector<unsigned char> rgba = imageMagickRgba(file.path());
    ASSERT_EQ(rgba.size(), 5u * 3u * 4u);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x)
        for (int c = 0; c < 4; ++c) {
          // Without transparency, ImageMagick must report alpha 255. Every other channel must
          // equal the image exactly, since PNG is lossless.
          const int expected = c == 3 && !transparency ? 255 : pixelOf(image, x, y)[c];
          EXPECT_EQ(rgba[(y * 5 + x) * 4 + c], expected) << x << ", " << y << " channel " << c;
        }
  }
}
