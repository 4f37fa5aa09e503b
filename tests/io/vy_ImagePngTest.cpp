#include <toolkit/io/vy_Image.h>

#include "vy_ImageTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vy_ImageTestSupport;

namespace {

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

TEST(vy_ImagePngTest, PaletteTransparencyIsNotApplied) {
  vy_Image image;
  ASSERT_TRUE(image.readPNG(fixture("png_palette_trns.png")));
  ASSERT_EQ(image.getWidth(), 5);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(image.getA(x, y), 255) << x << ", " << y;
  EXPECT_EQ(pixelOf(image, 0, 0), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(pixelOf(image, 4, 2), (Rgba{25, 35, 45, 255}));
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

TEST(vy_ImagePngTest, SixteenBitIsRefusedBeforeSizing) {
  vy_Image image;
  fillPrevious(image);
  EXPECT_FALSE(image.readPNG(fixture("png_rgb16.png")));
  expectPrevious(image);
}

TEST(vy_ImagePngTest, UnsupportedColourTypesLeaveAZeroedImage) {
  for (const char *name : {"png_greyalpha.png", "png_grey4.png"}) {
    vy_Image image;
    fillPrevious(image);
    EXPECT_FALSE(image.readPNG(fixture(name))) << name;
    EXPECT_EQ(image.getWidth(), 5) << name;
    EXPECT_EQ(image.getHeight(), 3) << name;
    EXPECT_EQ(pixelOf(image, 4, 2), (Rgba{0, 0, 0, 0})) << name;
  }
}

TEST(vy_ImagePngTest, StreamsRefusedBeforeSizingKeepThePreviousImage) {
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
  EXPECT_FALSE(image.readPNGData(nullptr, 100));
  expectPrevious(image);
}

TEST(vy_ImagePngTest, DamagedStreamsAreRefused) {
  for (const char *name : {"bad_truncated.png", "bad_crc.png", "bad_palette_index.png"}) {
    vy_Image image;
    EXPECT_FALSE(image.readPNG(fixture(name))) << name;
  }
}

TEST(vy_ImagePngTest, EveryTruncationIsRefused) {
  for (const char *name : {"png_rgb.png", "png_palette.png", "png_interlaced.png", "png_grey1.png"}) {
    const std::vector<unsigned char> bytes = fileBytes(fixture(name));
    for (std::size_t size = 0; size < bytes.size(); ++size) {
      vy_Image image;
      EXPECT_FALSE(image.readPNGData(bytes.data(), size)) << name << " cut to " << size;
    }
  }
}

TEST(vy_ImagePngTest, RgbaRoundTrip) {
  vy_Image image(70, 9);
  paintPattern(image);
  ScratchFile file(".png");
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
      expected[3] = 255;
      EXPECT_EQ(pixelOf(back, x, y), expected);
    }
}

TEST(vy_ImagePngTest, WriteFailures) {
  vy_Image empty;
  ScratchFile file(".png");
  EXPECT_FALSE(empty.writePNG(file.path()));
  vy_Image image(2, 2);
  EXPECT_FALSE(image.writePNG("/nonexistent-dir/x.png"));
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
          const int expected = c == 3 && !transparency ? 255 : pixelOf(image, x, y)[c];
          EXPECT_EQ(rgba[(y * 5 + x) * 4 + c], expected) << x << ", " << y << " channel " << c;
        }
  }
}
