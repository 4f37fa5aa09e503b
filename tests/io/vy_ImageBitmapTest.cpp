/*
 * Checks vy_Image's bitmap reading and writing, both from files and from memory. Fixtures are
 * compared with the shared source pictures through pixelOf. makeBitmap builds small bitmaps byte
 * by byte so that bit packing, row padding, run-length codes and header fields can be set exactly,
 * and putLe32 patches single header fields of these or of fixture bytes. Written files are read
 * back with fileBytes and le32/le16 to check their layout, or decoded again to check round trips.
 * Most refusals are also checked to leave the image empty, and tests that need ImageMagick or
 * /dev/full skip or narrow themselves when these are absent.
 */
#include <toolkit/io/vy_Image.h>

#include "vy_ImageTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace vy_ImageTestSupport;

namespace {

// Reads a little-endian 32-bit value starting at at. The fourth byte is widened to uint32 before
// its 24-bit shift, so a byte of 0x80 or more does not land in the sign bit of an int. The caller
// must keep at + 3 inside b.
std::uint32_t le32(const std::vector<unsigned char> &b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// Little-endian 16-bit read, used here for the planes and bit-depth fields at offsets 26 and 28.
int le16(const std::vector<unsigned char> &b, std::size_t at) { return b[at] | b[at + 1] << 8; }

// Writes v low byte first into four bytes that must already exist. Indexing does not grow the
// vector, which is why the direct-colour test resizes b before writing each mask.
void putLe32(std::vector<unsigned char> &b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

// A bitmap with a 40-byte information header, the given palette (BGR0
// entries) and raw rows, bottom row first.
std::vector<unsigned char> makeBitmap(int width, int height, int bitsPerPixel,
                                      const std::vector<unsigned char> &palette,
                                      const std::vector<unsigned char> &rows) {
  // The 54 bytes are the 14-byte file header plus the 40-byte information header. The zero fill
  // leaves compression (offset 30) and the fields after it at 0, so run-length tests patch offset
  // 30 afterwards. Example: width 3, 4 bits, a 64-byte palette and 4 row bytes give a file size of
  // 122 and a pixel offset of 118.
  std::vector<unsigned char> b(54, 0);
  b[0] = 'B';
  b[1] = 'M';
  putLe32(b, 2, static_cast<std::uint32_t>(54 + palette.size() + rows.size()));
  putLe32(b, 10, static_cast<std::uint32_t>(54 + palette.size()));
  putLe32(b, 14, 40);
  putLe32(b, 18, static_cast<std::uint32_t>(width));
  putLe32(b, 22, static_cast<std::uint32_t>(height));
  b[26] = 1;
  // Only the low byte of the 16-bit depth field is written, so bitsPerPixel must stay below 256.
  b[28] = static_cast<unsigned char>(bitsPerPixel);
  b.insert(b.end(), palette.begin(), palette.end());
  b.insert(b.end(), rows.begin(), rows.end());
  return b;
}

// Expects the shared 5 x 3 picture. With alphaFromFile false every alpha is expected to be 255,
// because a 24-bit or palette file has no alpha. With invertAlpha set, 255 minus the source alpha
// is expected, so a source alpha of 0 reads back as 255.
void expectSourcePixels(const vy_Image &image, bool alphaFromFile, bool invertAlpha) {
  ASSERT_EQ(image.getWidth(), 5);
  ASSERT_EQ(image.getHeight(), 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) {
      Rgba expected = sourcePixels()[y][x];
      if (!alphaFromFile) expected[3] = 255;
      if (invertAlpha) expected[3] = 255 - expected[3];
      EXPECT_EQ(pixelOf(image, x, y), expected) << "pixel " << x << ", " << y;
    }
}

}  // namespace

// An empty name and a null pointer both count as success with nothing read. The 4 x 4 image is
// emptied, the buffer pointer is null, and passing a size along with the null pointer changes
// nothing.
TEST(vy_ImageBitmapTest, EmptyNameAndNullDataSucceedEmpty) {
  vy_Image image(4, 4);
  EXPECT_TRUE(image.readBMP(""));
  EXPECT_EQ(image.getWidth(), 0);
  image.newImage(4, 4, true);
  EXPECT_TRUE(image.readBMPData(nullptr));
  EXPECT_EQ(image.getBufPointer(), nullptr);
  EXPECT_TRUE(image.readBMPData(nullptr, 100));
}

// A missing file is a failure, but the previous 4 x 4 picture is still dropped.
TEST(vy_ImageBitmapTest, MissingFileFailsEmpty) {
  vy_Image image(4, 4);
  EXPECT_FALSE(image.readBMP(fixture("no_such_file.bmp")));
  EXPECT_EQ(image.getWidth(), 0);
}

TEST(vy_ImageBitmapTest, ReadsImageMagick24Bit) {
  vy_Image image;
  ASSERT_TRUE(image.readBMP(fixture("bmp24.bmp")));
  expectSourcePixels(image, false, false);
}

TEST(vy_ImageBitmapTest, ReadsImageMagick24BitWithV5Header) {
  vy_Image image;
  ASSERT_TRUE(image.readBMP(fixture("bmp24_v5.bmp")));
  expectSourcePixels(image, false, false);
}

TEST(vy_ImageBitmapTest, ReadsClassic32BitFourthByteAsTransparency) {
  // ImageMagick stores alpha in the fourth byte; the classic layout reads
  // that byte as transparency, so its opaque pixels come back clear.
  vy_Image image;
  ASSERT_TRUE(image.readBMP(fixture("bmp32_bmp3.bmp")));
  // The alpha is taken from the file's fourth byte and then inverted, as described above.
  expectSourcePixels(image, true, true);
}

// With bit-field masks that name the fourth byte as alpha, the same kind of data reads back as
// plain alpha, with no inversion.
TEST(vy_ImageBitmapTest, ReadsBitFields32BitAlphaAsAlpha) {
  vy_Image image;
  ASSERT_TRUE(image.readBMP(fixture("bmp32_v5.bmp")));
  expectSourcePixels(image, true, false);
}

TEST(vy_ImageBitmapTest, ReadsImageMagick4BitPalette) {
  vy_Image image;
  ASSERT_TRUE(image.readBMP(fixture("bmp4.bmp")));
  expectSourcePixels(image, false, false);
}

TEST(vy_ImageBitmapTest, ReadsImageMagick8BitPalette) {
  vy_Image image;
  ASSERT_TRUE(image.readBMP(fixture("bmp8.bmp")));
  ASSERT_EQ(image.getWidth(), 7);
  ASSERT_EQ(image.getHeight(), 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 7; ++x) EXPECT_EQ(pixelOf(image, x, y), source21(x, y)) << x << ", " << y;
}

TEST(vy_ImageBitmapTest, ReadsImageMagick1Bit) {
  vy_Image image;
  ASSERT_TRUE(image.readBMP(fixture("bmp1.bmp")));
  ASSERT_EQ(image.getWidth(), 5);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) {
      // Set bits that the source marks black read back as 0 in all three channels, and the others
      // as 255. Alpha is always opaque.
      const int v = sourceBlack(x, y) ? 0 : 255;
      EXPECT_EQ(pixelOf(image, x, y), (Rgba{v, v, v, 255})) << x << ", " << y;
    }
}

TEST(vy_ImageBitmapTest, MemoryReaderMatchesFileReader) {
  const std::vector<unsigned char> bytes = fileBytes(fixture("bmp4.bmp"));
  vy_Image sized;
  ASSERT_TRUE(sized.readBMPData(bytes.data(), bytes.size()));
  expectSourcePixels(sized, false, false);
  vy_Image unsized;
  // The one-argument form is given no length at all and must still decode the same picture as the
  // sized call.
  ASSERT_TRUE(unsized.readBMPData(bytes.data()));
  expectSourcePixels(unsized, false, false);
}

TEST(vy_ImageBitmapTest, OneBitRowsOf33PixelsTake8Bytes) {
  // Pixel 32 is the top bit of the fifth byte of its row.
  std::vector<unsigned char> rows(16, 0);
  rows[4] = 0x80;       // bottom row (y = 1): pixel 32 set
  rows[8 + 0] = 0x40;   // top row (y = 0): pixel 1 set
  // Entry 0 is black. Entry 1 stores blue 30, green 20, red 10, and reads back as RGB 10, 20, 30.
  const std::vector<unsigned char> palette = {0, 0, 0, 0, 30, 20, 10, 0};
  // 33 one-bit pixels need 5 bytes, padded to 8. The 16 row bytes are therefore exactly two rows,
  // and the second 8 bytes form the top row, y 0.
  const std::vector<unsigned char> bytes = makeBitmap(33, 2, 1, palette, rows);
  vy_Image image;
  ASSERT_TRUE(image.readBMPData(bytes.data(), bytes.size()));
  EXPECT_EQ(pixelOf(image, 32, 1), (Rgba{10, 20, 30, 255}));
  EXPECT_EQ(pixelOf(image, 1, 0), (Rgba{10, 20, 30, 255}));
  EXPECT_EQ(pixelOf(image, 0, 0), (Rgba{0, 0, 0, 255}));
  EXPECT_EQ(pixelOf(image, 32, 0), (Rgba{0, 0, 0, 255}));
}

TEST(vy_ImageBitmapTest, FourBitNibblesHighFirst) {
  // Sixteen four-byte BGR0 entries, all black except entries 2 and 5.
  std::vector<unsigned char> palette(16 * 4, 0);
  palette[4 * 2 + 2] = 200;  // entry 2: red 200
  palette[4 * 5 + 0] = 100;  // entry 5: blue 100
  // 0x25 gives pixels 2 then 5, and 0x50 gives pixel 5 plus an unused low nibble. The 12 bits of
  // the row round up to a 4-byte row.
  const std::vector<unsigned char> rows = {0x25, 0x50, 0, 0};
  const std::vector<unsigned char> bytes = makeBitmap(3, 1, 4, palette, rows);
  vy_Image image;
  ASSERT_TRUE(image.readBMPData(bytes.data(), bytes.size()));
  EXPECT_EQ(pixelOf(image, 0, 0), (Rgba{200, 0, 0, 255}));
  EXPECT_EQ(pixelOf(image, 1, 0), (Rgba{0, 0, 100, 255}));
  EXPECT_EQ(pixelOf(image, 2, 0), (Rgba{0, 0, 100, 255}));
}

TEST(vy_ImageBitmapTest, Writes24BitLayout) {
  vy_Image image(3, 2);
  paintPattern(image);
  ScratchFile file(".bmp");
  ASSERT_TRUE(image.writeBMP(file.path()));
  const std::vector<unsigned char> b = fileBytes(file.path());
  const std::size_t rowSize = 12;  // 3 pixels x 3 bytes, already a multiple of 4
  // 54 header bytes plus two 12-byte rows, 78 bytes in all.
  ASSERT_EQ(b.size(), 54 + rowSize * 2);
  EXPECT_EQ(b[0], 'B');
  EXPECT_EQ(b[1], 'M');
  EXPECT_EQ(le32(b, 2), 54 + rowSize * 2);
  // The four reserved bytes at offset 6 must be zero.
  EXPECT_EQ(le32(b, 6), 0u);
  EXPECT_EQ(le32(b, 10), 54u);
  EXPECT_EQ(le32(b, 14), 40u);
  EXPECT_EQ(le32(b, 18), 3u);
  EXPECT_EQ(le32(b, 22), 2u);
  EXPECT_EQ(le16(b, 26), 1);
  EXPECT_EQ(le16(b, 28), 24);
  // The six 32-bit fields from offset 30 to 50 (compression, image size, both resolutions and both
  // colour counts) must all be 0 for a plain 24-bit file.
  for (std::size_t at = 30; at < 54; at += 4) EXPECT_EQ(le32(b, at), 0u) << at;
  // The first row on disc is the bottom image row, in blue, green, red.
  for (int x = 0; x < 3; ++x) {
    EXPECT_EQ(b[54 + 3 * x], image.getB(x, 1));
    EXPECT_EQ(b[54 + 3 * x + 1], image.getG(x, 1));
    EXPECT_EQ(b[54 + 3 * x + 2], image.getR(x, 1));
    // Only red is checked for the second row on disc. That is enough to show it holds image row 0,
    // so rows are stored bottom first.
    EXPECT_EQ(b[54 + rowSize + 3 * x + 2], image.getR(x, 0));
  }
}

TEST(vy_ImageBitmapTest, Writes24BitRowsPaddedWithZeros) {
  vy_Image image(5, 1);
  image.fillColor(9, 9, 9, 9);
  ScratchFile file(".bmp");
  ASSERT_TRUE(image.writeBMP(file.path()));
  const std::vector<unsigned char> b = fileBytes(file.path());
  // 5 pixels x 3 bytes is 15, padded to 16, after the 54 header bytes.
  ASSERT_EQ(b.size(), 54u + 16u);
  // Bytes 12 to 14 are pixel 4's blue, green and red, so byte 14 holds the fill value. Byte 15 is
  // padding and must be written as zero.
  EXPECT_EQ(b[54 + 14], 9);
  EXPECT_EQ(b[54 + 15], 0);
}

TEST(vy_ImageBitmapTest, ThirtyTwoBitStoresTransparencyAndRoundTrips) {
  vy_Image image(4, 3);
  paintPattern(image);
  ScratchFile file(".bmp");
  ASSERT_TRUE(image.writeBMP(file.path(), true));
  const std::vector<unsigned char> b = fileBytes(file.path());
  EXPECT_EQ(le16(b, 28), 32);
  // 4 pixels x 4 bytes is 16 per row, which needs no padding, and 3 rows make 48 bytes.
  ASSERT_EQ(b.size(), 54u + 16u * 3u);
  // The first pixel on disc is the bottom row (y 2, x 0), and its fourth byte holds 255 minus its
  // alpha.
  EXPECT_EQ(b[54 + 3], 255 - image.getA(0, 2));

  vy_Image back;
  // The reader inverts the fourth byte again, so every pixel, alpha included, must equal the
  // original.
  ASSERT_TRUE(back.readBMP(file.path()));
  ASSERT_EQ(back.getWidth(), 4);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(pixelOf(back, x, y), pixelOf(image, x, y));
}

TEST(vy_ImageBitmapTest, TwentyFourBitRoundTripMakesAlphaOpaque) {
  // 67 pixels take 201 bytes, padded to 204, so each row ends in three padding bytes that reader
  // and writer must agree on.
  vy_Image image(67, 5);
  paintPattern(image);
  ScratchFile file(".bmp");
  ASSERT_TRUE(image.writeBMP(file.path()));
  vy_Image back;
  ASSERT_TRUE(back.readBMP(file.path()));
  ASSERT_EQ(back.getWidth(), 67);
  ASSERT_EQ(back.getHeight(), 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 67; ++x) {
      Rgba expected = pixelOf(image, x, y);
      // 24-bit data carries no alpha, so every pixel comes back with alpha 255.
      expected[3] = 255;
      ASSERT_EQ(pixelOf(back, x, y), expected);
    }
}

TEST(vy_ImageBitmapTest, WriteFailures) {
  vy_Image empty;
  ScratchFile file(".bmp");
  // An image with no pixels has nothing to write, so writing fails.
  EXPECT_FALSE(empty.writeBMP(file.path()));
  vy_Image image(2, 2);
  // The directory does not exist, so the file cannot be created.
  EXPECT_FALSE(image.writeBMP("/nonexistent-dir/x.bmp"));
  if (haveDevFull()) {
    vy_Image big(300, 300);
    paintPattern(big);
    testing::internal::CaptureStderr();
    // /dev/full opens, but its writes fail for lack of space. The 270000 bytes of 24-bit pixel
    // data must end in a false return, with nothing printed to stderr.
    EXPECT_FALSE(big.writeBMP("/dev/full")) << "a full disc must fail the write";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  }
}

TEST(vy_ImageBitmapTest, WrittenFilesOpenInImageMagick) {
  if (!haveImageMagick()) GTEST_SKIP() << "ImageMagick not installed";
  vy_Image image(5, 3);
  paintPattern(image);
  ScratchFile file(".bmp");
  ASSERT_TRUE(image.writeBMP(file.path()));
  // identify must report 5 by 3 for the written file.
  EXPECT_EQ(commandOutput("identify -format '%w %h' '" + file.path() + "'"), "5 3");
  const std::vector<unsigned char> rgba = imageMagickRgba(file.path());
  ASSERT_EQ(rgba.size(), 5u * 3u * 4u);
  // Only the three colour channels are compared, since 24-bit output stores no alpha.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x)
      for (int c = 0; c < 3; ++c)
        EXPECT_EQ(rgba[(y * 5 + x) * 4 + c], pixelOf(image, x, y)[c]) << x << ", " << y;
}

// Each pixel as ImageMagick decodes it. (A classic 32-bit bitmap is left
// out: its fourth byte is transparency here and alpha there.)
class vy_ImageBitmapFormatTest : public testing::TestWithParam<const char *> {};

TEST_P(vy_ImageBitmapFormatTest, MatchesImageMagicksDecode) {
  if (!haveImageMagick()) GTEST_SKIP() << "ImageMagick not installed";
  vy_Image image;
  // Reads each fixture and leaves the comparison with ImageMagick's own decode to
  // expectMatchesImageMagick.
  ASSERT_TRUE(image.readBMP(fixture(GetParam())));
  expectMatchesImageMagick(image, fixture(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Files, vy_ImageBitmapFormatTest,
                         testing::Values("bmp1.bmp", "bmp4.bmp", "bmp4_rle.bmp", "bmp8.bmp", "bmp8_rle.bmp",
                                         "bmp24.bmp", "bmp24_v5.bmp", "bmp32_v5.bmp"),
                         [](const testing::TestParamInfo<const char *> &info) {
                           // The test name is the file name up to its first dot, so bmp24_v5.bmp
                           // becomes bmp24_v5.
                           std::string name = info.param;
                           return name.substr(0, name.find('.'));
                         });

// Run-length codes beyond plain runs: a delta skips pixels, an early end of
// line skips the rest of the row; skipped pixels take palette entry 0.
TEST(vy_ImageBitmapTest, RunLengthDeltaAndEndOfLineSkipToEntryZero) {
  std::vector<unsigned char> palette(4 * 4, 0);
  // Red values for entries 0 to 3 are 10, 70, 130 and 190. Entry 0 gives 10 wherever pixels are
  // skipped.
  for (int i = 0; i < 4; ++i) palette[4 * i + 2] = static_cast<unsigned char>(60 * i + 10);  // red
  const std::vector<unsigned char> data = {2, 1,        // bottom row: 1 1, then a delta
                                           0, 2, 1, 1,  // one right, one up: row 1, x 3
                                           1, 2, 0, 0,  // 2, end of line
                                           0, 3, 3, 2, 1, 0,  // top row: literal 3 2 1 (padded)
                                           0, 1};
  std::vector<unsigned char> bytes = makeBitmap(4, 3, 8, palette, data);
  // Offset 30 is the compression field. Value 1 makes the bytes after the palette 8-bit run-length
  // codes instead of raw rows.
  putLe32(bytes, 30, 1);  // RLE8
  vy_Image image;
  ASSERT_TRUE(image.readBMPData(bytes.data(), bytes.size()));
  // Trace: the bottom row, y 2, gets 70 70 from the run, then the delta leaves its x 2 and 3 at
  // 10. Row y 1 has x 0 to 2 skipped and x 3 set to 130. The top row gets the literal 190 130 70,
  // and the end of bitmap leaves x 3 at 10.
  const int red[3][4] = {{190, 130, 70, 10}, {10, 10, 10, 130}, {70, 70, 10, 10}};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(pixelOf(image, x, y), (Rgba{red[y][x], 0, 0, 255})) << x << ", " << y;
}

TEST(vy_ImageBitmapTest, DamagedRunLengthDataIsRefused) {
  std::vector<unsigned char> palette(4 * 2, 0);
  struct Case {
    const char *why;
    std::vector<unsigned char> data;
  };
  // Each case breaks one rule. "2, 1" never reaches the end-of-bitmap code 0, 1. The literal asks
  // for five bytes where four follow. The delta lacks its second byte. Index 7 lies beyond a
  // two-entry palette.
  const Case cases[] = {
      {"no end of bitmap", {2, 1}},
      {"literal past the data", {0, 5, 1, 1, 0, 1}},
      {"delta past the data", {0, 2, 1}},
      {"index past the palette", {2, 7, 0, 1}},
  };
  for (const Case &c : cases) {
    std::vector<unsigned char> bytes = makeBitmap(2, 1, 8, palette, c.data);
    putLe32(bytes, 30, 1);
    vy_Image image;
    EXPECT_FALSE(image.readBMPData(bytes.data(), bytes.size())) << c.why;
    // Each refusal must also leave the image empty.
    EXPECT_EQ(image.getWidth(), 0) << c.why;
  }
  // Run-length coding is only defined for 4 and 8 bits per pixel.
  std::vector<unsigned char> bytes = makeBitmap(1, 1, 24, {}, {1, 0, 0, 0, 0, 1});
  putLe32(bytes, 30, 1);
  vy_Image image;
  EXPECT_FALSE(image.readBMPData(bytes.data(), bytes.size()));
}

class vy_ImageBadBitmapTest : public testing::TestWithParam<const char *> {};

TEST_P(vy_ImageBadBitmapTest, IsRefusedAndLeavesTheImageEmpty) {
  // Starting from a 3 x 3 image shows that a refusal discards the previous picture: width 0 and a
  // null buffer.
  vy_Image image(3, 3);
  EXPECT_FALSE(image.readBMP(fixture(GetParam())));
  EXPECT_EQ(image.getWidth(), 0);
  EXPECT_EQ(image.getBufPointer(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Files, vy_ImageBadBitmapTest,
                         testing::Values("bmp16.bmp", "bad_truncated.bmp",
                                         "bad_palette_index.bmp", "bad_palette_missing.bmp",
                                         "bad_wide.bmp", "bad_huge.bmp", "bad_negative_width.bmp",
                                         "png_rgb.png"),
                         [](const testing::TestParamInfo<const char *> &info) {
                           std::string name = info.param;
                           // Dots are replaced by underscores, so bad_wide.bmp becomes
                           // bad_wide_bmp and the PNG fixture keeps its extension in the name.
                           for (char &c : name)
                             if (c == '.') c = '_';
                           return name;
                         });

TEST(vy_ImageBitmapTest, TopDownBitmapIsRefused) {
  std::vector<unsigned char> bytes = fileBytes(fixture("bmp24.bmp"));
  // -3 is stored as 0xFFFFFFFD. A negative height declares rows stored top row first, and the
  // reader refuses that layout.
  putLe32(bytes, 22, static_cast<std::uint32_t>(-3));
  vy_Image image(2, 2);
  EXPECT_FALSE(image.readBMPData(bytes.data(), bytes.size()));
  EXPECT_EQ(image.getWidth(), 0);
}

TEST(vy_ImageBitmapTest, UnsupportedDepthsAreRefused) {
  for (int depth : {0, 2, 16, 48, 64}) {
    // One pixel with eight zero row bytes and no palette. Each listed depth must be refused, and
    // the depth is printed on failure.
    const std::vector<unsigned char> bytes = makeBitmap(1, 1, depth, {}, std::vector<unsigned char>(8, 0));
    vy_Image image;
    EXPECT_FALSE(image.readBMPData(bytes.data(), bytes.size())) << depth;
  }
}

TEST(vy_ImageBitmapTest, FileReaderRefusesEveryTruncationToo) {
  // The file reader reads the rows from the file one by one.
  ScratchFile file(".bmp");
  for (const char *name : {"bmp4.bmp", "bmp4_rle.bmp", "bmp24.bmp", "bmp32_v5.bmp"}) {
    const std::vector<unsigned char> bytes = fileBytes(fixture(name));
    // Every prefix, from 0 bytes to one byte short of the whole file, is written to the same
    // scratch file and must be refused.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
      writeBytes(file.path(), std::vector<unsigned char>(bytes.begin(), bytes.begin() + size));
      vy_Image image;
      EXPECT_FALSE(image.readBMP(file.path())) << name << " cut to " << size;
    }
    // The whole file must still read, which shows the earlier failures came from the cut and not
    // from the scratch file.
    writeBytes(file.path(), bytes);
    vy_Image image;
    EXPECT_TRUE(image.readBMP(file.path())) << name;
  }
}

TEST(vy_ImageBitmapTest, EveryTruncationIsRefused) {
  for (const char *name : {"bmp1.bmp", "bmp4.bmp", "bmp4_rle.bmp", "bmp24.bmp", "bmp32_v5.bmp"}) {
    const std::vector<unsigned char> bytes = fileBytes(fixture(name));
    for (std::size_t size = 0; size < bytes.size(); ++size) {
      vy_Image image;
      // The full buffer is passed with a size that stops early, so any read beyond size would be a
      // read of data it was not given.
      EXPECT_FALSE(image.readBMPData(bytes.data(), size)) << name << " cut to " << size;
    }
  }
}

// The 24- and 32-bit rows are turned around several pixels at a time with
// the rest one by one: every width from 1 to 17 must give each pixel its
// own bytes, and the last row, which ends the data, must not be read past
// (the memory reader is given exactly the bitmap's bytes).
TEST(vy_ImageBitmapTest, DirectColourRowsOfEveryWidthDecodeEachPixel) {
  struct Layout {
    int bitsPerPixel;
    bool alphaMask;  // bit fields naming the fourth byte alpha
  };
  for (const Layout layout : {Layout{24, false}, Layout{32, false}, Layout{32, true}}) {
    // Bytes per pixel: 3 or 4.
    const int bytes = layout.bitsPerPixel / 8;
    for (int width = 1; width <= 17; ++width) {
      const int height = 2;
      // Rows are padded to a multiple of four bytes. For example, width 5 gives a stride of 16 at
      // 24 bits and 20 at 32 bits.
      const int stride = (width * bytes + 3) / 4 * 4;
      std::vector<unsigned char> rows(static_cast<std::size_t>(stride) * height, 0);
      // Gives a distinct byte for each position. For example, x 1, row 0, channel 2 gives 13 + 74
      // + 5 = 92.
      auto byteOf = [](int x, int y, int c) { return static_cast<unsigned char>(x * 13 + y * 101 + c * 37 + 5); };
      for (int row = 0; row < height; ++row)
        for (int x = 0; x < width; ++x)
          for (int c = 0; c < bytes; ++c) rows[row * stride + x * bytes + c] = byteOf(x, row, c);
      // Builds the header alone. Palette and rows stay empty so the masks can be inserted between
      // the header and the rows.
      std::vector<unsigned char> b = makeBitmap(width, height, layout.bitsPerPixel, {}, {});
      if (layout.alphaMask) {
        // A 56-byte information header, the 40 bytes plus four 4-byte masks. Compression 3 selects
        // bit fields.
        putLe32(b, 14, 56);
        putLe32(b, 30, 3);
        // Masks for red, green, blue and alpha, in that order, appended after byte 54.
        for (const std::uint32_t mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u}) {
          b.resize(b.size() + 4);
          putLe32(b, b.size() - 4, mask);
        }
        // The pixel data now starts at byte 70, after the masks.
        putLe32(b, 10, static_cast<std::uint32_t>(b.size()));
      }
      b.insert(b.end(), rows.begin(), rows.end());
      // The file size is written only once the rows are appended.
      putLe32(b, 2, static_cast<std::uint32_t>(b.size()));
      const std::vector<unsigned char> exact(b);  // no slack behind the last row

      vy_Image image;
      ASSERT_TRUE(image.readBMPData(exact.data(), exact.size()))
          << layout.bitsPerPixel << " bits, width " << width;
      ASSERT_EQ(image.getWidth(), width);
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
          const int row = height - 1 - y;  // the first row in the file is the bottom one
          const int fourth = bytes == 4 ? byteOf(x, row, 3) : 255;
          // Channels 2, 1 and 0 of the stored pixel are red, green and blue. The fourth byte is
          // inverted for a classic 32-bit file, taken as it is with an alpha mask, and 255 when
          // there is no fourth byte.
          const Rgba expected = {byteOf(x, row, 2), byteOf(x, row, 1), byteOf(x, row, 0),
                                 layout.bitsPerPixel == 32 && !layout.alphaMask ? 255 - fourth : fourth};
          ASSERT_EQ(pixelOf(image, x, y), expected)
              << layout.bitsPerPixel << " bits, width " << width << ", pixel " << x << ", " << y;
        }
    }
  }
}
