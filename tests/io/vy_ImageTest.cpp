/*
 * Checks vy_Image's rules for its RGBA pixel buffer using only public calls. Buffer sides are
 * powers of two, at least 64, up to 65536, and rows are stored bottom-up. Reads or writes outside
 * the image are refused, and setters clamp each channel to 0..255. Most changes mark the whole
 * image for update, which shows as an all -1 area. Copying, cutting out a rectangle and pasting
 * are also covered, as is the static hook that releases a texture before its buffer goes away.
 */
#include <toolkit/io/vy_Image.h>

#include "vy_ImageTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace vy_ImageTestSupport;

namespace {

// A whole-image mark reads as the flag set plus an area of -1 on every side, not as a rectangle
// covering the pixels.
void expectWholeUpdate(const vy_Image &image) {
  EXPECT_TRUE(image.getUpdate());
  const vy_Rect area = image.getUpdateArea();
  EXPECT_EQ(area.x, -1);
  EXPECT_EQ(area.y, -1);
  EXPECT_EQ(area.w, -1);
  EXPECT_EQ(area.h, -1);
}

}  // namespace

// A default image already carries the whole-image mark even though it has no buffer and texture id
// 0.
TEST(vy_ImageTest, EmptyImageHasNoBuffer) {
  vy_Image image;
  EXPECT_EQ(image.getObjectKind(), VY_KIND_IMAGE);
  EXPECT_EQ(image.getWidth(), 0);
  EXPECT_EQ(image.getHeight(), 0);
  EXPECT_EQ(image.getBufferSize()->width, 0);
  EXPECT_EQ(image.getBufferSize()->height, 0);
  EXPECT_EQ(image.getBufPointer(), nullptr);
  EXPECT_EQ(image.getTexID(), 0u);
  expectWholeUpdate(image);
}

// The requested image sides, then the buffer sides expected for them.
struct SideCase {
  int w, h, bufferW, bufferH;
};

class vy_ImageSideRuleTest : public testing::TestWithParam<SideCase> {};

// Each buffer side is chosen on its own, and the new buffer starts as all zero bytes, padding
// included.
TEST_P(vy_ImageSideRuleTest, BufferSidesArePowersOfTwoFrom64) {
  const SideCase c = GetParam();
  vy_Image image(c.w, c.h);
  EXPECT_EQ(image.getWidth(), c.w);
  EXPECT_EQ(image.getHeight(), c.h);
  EXPECT_EQ(image.getImageSize()->width, c.w);
  EXPECT_EQ(image.getImageSize()->height, c.h);
  EXPECT_EQ(image.getBufferSize()->width, c.bufferW);
  EXPECT_EQ(image.getBufferSize()->height, c.bufferH);
  ASSERT_NE(image.getBufPointer(), nullptr);
  // Four bytes per pixel over the whole buffer, not just the image area.
  const std::vector<unsigned char> zeros(static_cast<std::size_t>(c.bufferW) * c.bufferH * 4, 0);
  EXPECT_EQ(std::memcmp(image.getBufPointer(), zeros.data(), zeros.size()), 0);
  expectWholeUpdate(image);
}

// 1 rises to the floor of 64, 65 rounds up to 128 and 129 to 256. In 1000x3, width goes to 1024
// while height still gets 64.
INSTANTIATE_TEST_SUITE_P(Sides, vy_ImageSideRuleTest,
                         testing::Values(SideCase{1, 1, 64, 64}, SideCase{65, 64, 128, 64},
                                         SideCase{64, 65, 64, 128}, SideCase{128, 129, 128, 256},
                                         SideCase{1000, 3, 1024, 64}),
                         [](const testing::TestParamInfo<SideCase> &info) {
                           // Names each case after its sides, such as "65x64", so a failure shows
                           // which sizes broke.
                           return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

// 65536 is the largest side allowed, and 32769 rounds up to it. Zero, negative sides and anything
// past 65536 give 0.
TEST(vy_ImageTest, BufferSideRuleBounds) {
  EXPECT_EQ(vy_Image::bufferSide(65536), 65536);
  EXPECT_EQ(vy_Image::bufferSide(32769), 65536);
  EXPECT_EQ(vy_Image::bufferSide(65537), 0);
  EXPECT_EQ(vy_Image::bufferSide(0), 0);
  EXPECT_EQ(vy_Image::bufferSide(-3), 0);
}

// A bad side does not keep the old 4x4 buffer: newImage leaves the image empty with no buffer.
TEST(vy_ImageTest, SidesNotPositiveOrTooLongLeaveTheImageEmpty) {
  for (auto [w, h] : {std::pair{0, 5}, {5, 0}, {-1, 5}, {5, -1}, {65537, 1}, {1, 65537}}) {
    vy_Image image(4, 4);
    image.newImage(w, h, true);
    EXPECT_EQ(image.getWidth(), 0) << w << "x" << h;
    EXPECT_EQ(image.getBufPointer(), nullptr);
  }
}

// A 3x5 image has a 64x64 buffer, so image row y is buffer row 4 - y. Pixel (2, 0) lies at byte (2
// + 64 x 4) x 4 = 1032.
TEST(vy_ImageTest, RowsAreStoredBottomUp) {
  vy_Image image(3, 5);
  ASSERT_TRUE(image.setRGBA(2, 0, 1, 2, 3, 4));
  ASSERT_TRUE(image.setRGBA(0, 4, 9, 8, 7, 6));
  const unsigned char *buffer = image.getBufPointer();
  const std::size_t bufferWidth = image.getBufferSize()->width;
  // Pixel (x, y) lies at (x + buffer width x (height - 1 - y)) x 4.
  const unsigned char *topRight = buffer + (2 + bufferWidth * 4) * 4;
  EXPECT_EQ(std::vector<int>(topRight, topRight + 4), (std::vector<int>{1, 2, 3, 4}));
  // The buffer starts at the bottom-left pixel of the image.
  EXPECT_EQ(std::vector<int>(buffer, buffer + 4), (std::vector<int>{9, 8, 7, 6}));
  // Image row 4, the bottom one, is the start of the buffer. Rows outside 0..height-1 give null.
  EXPECT_EQ(image.getRowPointer(4), buffer);
  EXPECT_EQ(image.getRowPointer(0), buffer + bufferWidth * 4 * 4);
  EXPECT_EQ(image.getRowPointer(5), nullptr);
  EXPECT_EQ(image.getRowPointer(-1), nullptr);
}

// Getters return -1 and setters return false outside 0..w-1 by 0..h-1. Clearing the mark first
// shows that refused writes leave no update mark.
TEST(vy_ImageTest, PixelAccessOutsideTheImageIsRefused) {
  vy_Image image(4, 3);
  EXPECT_TRUE(image.isInside(0, 0));
  EXPECT_TRUE(image.isInside(3, 2));
  for (auto [x, y] : {std::pair{-1, 0}, {4, 0}, {0, -1}, {0, 3}}) {
    EXPECT_FALSE(image.isInside(x, y));
    EXPECT_EQ(image.getR(x, y), -1);
    EXPECT_EQ(image.getG(x, y), -1);
    EXPECT_EQ(image.getB(x, y), -1);
    EXPECT_EQ(image.getA(x, y), -1);
    image.setUpdate(false);
    EXPECT_FALSE(image.setRGBA(x, y, 1, 2, 3, 4));
    EXPECT_FALSE(image.setRGB(x, y, 1, 2, 3));
    EXPECT_FALSE(image.setR(x, y, 1));
    EXPECT_FALSE(image.setG(x, y, 1));
    EXPECT_FALSE(image.setB(x, y, 1));
    EXPECT_FALSE(image.setA(x, y, 1));
    EXPECT_FALSE(image.setColor(x, y, vy_Color(1.0f, 1.0f, 1.0f, 1.0f)));
    EXPECT_FALSE(image.getUpdate());
    // A colour read outside the image is opaque black, not a sentinel value.
    const vy_Color c = image.getColor(x, y);
    EXPECT_EQ(c.getR(), 0.0f);
    EXPECT_EQ(c.getG(), 0.0f);
    EXPECT_EQ(c.getB(), 0.0f);
    EXPECT_EQ(c.getA(), 1.0f);
  }
  // An image with no buffer has no inside point at all.
  vy_Image empty;
  EXPECT_FALSE(empty.isInside(0, 0));
  EXPECT_EQ(empty.getR(0, 0), -1);
  EXPECT_FALSE(empty.setRGB(0, 0, 1, 2, 3));
}

// Each channel clamps on its own: -5 becomes 0, while 300 and 256 become 255. Even a one-pixel
// write marks the whole image.
TEST(vy_ImageTest, SettersClampAndMarkTheWholeImage) {
  vy_Image image(2, 2);
  image.setUpdate(false);
  EXPECT_TRUE(image.setRGBA(1, 1, -5, 300, 7, 256));
  EXPECT_EQ(pixelOf(image, 1, 1), (Rgba{0, 255, 7, 255}));
  expectWholeUpdate(image);

  image.setUpdate(false);
  EXPECT_TRUE(image.setR(0, 0, 300));
  EXPECT_TRUE(image.setG(0, 0, -1));
  EXPECT_TRUE(image.setB(0, 0, 17));
  EXPECT_TRUE(image.setA(0, 0, 18));
  EXPECT_EQ(pixelOf(image, 0, 0), (Rgba{255, 0, 17, 18}));
  expectWholeUpdate(image);

  // setRGB writes alpha as 255.
  EXPECT_TRUE(image.setRGB(0, 1, 1, 2, 3));
  EXPECT_EQ(pixelOf(image, 0, 1), (Rgba{1, 2, 3, 255}));
}

// Each float channel is multiplied by 255, a small offset is added, and the result is truncated.
// Alpha 0.5 gives 127.5, which truncates to 127, so the offset is below one half.
TEST(vy_ImageTest, ColoursConvertWithTheSmallOffset) {
  vy_Image image(1, 1);
  image.setUpdate(false);
  EXPECT_TRUE(image.setColor(0, 0, vy_Color(0.6f, 1.0f, 0.0f, 0.5f)));
  // 0.6f x 255 is 152.99998...; the offset lifts it to 153.
  EXPECT_EQ(pixelOf(image, 0, 0), (Rgba{153, 255, 0, 127}));
  expectWholeUpdate(image);
  // getColor divides each byte by 255, so 153 comes back as 153/255, not as 0.6.
  const vy_Color c = image.getColor(0, 0);
  EXPECT_FLOAT_EQ(c.getR(), 153 / 255.0f);
  EXPECT_FLOAT_EQ(c.getG(), 1.0f);
  EXPECT_FLOAT_EQ(c.getB(), 0.0f);
  EXPECT_FLOAT_EQ(c.getA(), 127 / 255.0f);
}

// If any channel is outside 0..255, the whole fill is dropped: the pixel keeps its zero from
// construction and no mark is set.
TEST(vy_ImageTest, FillColorCoversTheWholeBufferOrNothing) {
  vy_Image image(3, 2);
  image.setUpdate(false);
  image.fillColor(256, 1, 2, 3);
  image.fillColor(1, -1, 2, 3);
  image.fillColor(1, 2, 3, 256);
  EXPECT_EQ(pixelOf(image, 0, 0), (Rgba{0, 0, 0, 0}));
  EXPECT_FALSE(image.getUpdate());

  // A valid fill writes every pixel of the buffer, padding included.
  image.fillColor(10, 20, 30, 40);
  expectWholeUpdate(image);
  // A 3x2 image has a 64x64 buffer.
  const std::size_t bytes = static_cast<std::size_t>(64) * 64 * 4;
  const unsigned char *buffer = image.getBufPointer();
  for (std::size_t i = 0; i < bytes; i += 4) {
    ASSERT_EQ(buffer[i], 10);
    ASSERT_EQ(buffer[i + 1], 20);
    ASSERT_EQ(buffer[i + 2], 30);
    ASSERT_EQ(buffer[i + 3], 40);
  }
}

// Clearing the mark zeroes the area. setUpdateArea sets both the flag and the rectangle, and
// setUpdate(true) goes back to the whole-image form.
TEST(vy_ImageTest, UpdateMarkAndArea) {
  vy_Image image(8, 8);
  image.setUpdate(false);
  EXPECT_FALSE(image.getUpdate());
  vy_Rect area = image.getUpdateArea();
  EXPECT_EQ(area.x, 0);
  EXPECT_EQ(area.y, 0);
  EXPECT_EQ(area.w, 0);
  EXPECT_EQ(area.h, 0);
  image.setUpdateArea(1, 2, 3, 4);
  EXPECT_TRUE(image.getUpdate());
  area = image.getUpdateArea();
  EXPECT_EQ(area.x, 1);
  EXPECT_EQ(area.y, 2);
  EXPECT_EQ(area.w, 3);
  EXPECT_EQ(area.h, 4);
  image.setUpdate(true);
  expectWholeUpdate(image);
  image.setTexID(42);
  EXPECT_EQ(image.getTexID(), 42u);
}

// 5x70 gives a 64x128 buffer, so the memcmp also covers padding. The copy owns its own buffer, at
// a different address.
TEST(vy_ImageTest, CopyReproducesTheWholeBuffer) {
  vy_Image source(5, 70);
  paintPattern(source);
  vy_Image copy(source);
  EXPECT_EQ(copy.getWidth(), 5);
  EXPECT_EQ(copy.getHeight(), 70);
  EXPECT_EQ(copy.getBufferSize()->height, 128);
  EXPECT_EQ(std::memcmp(copy.getBufPointer(), source.getBufPointer(), 64 * 128 * 4), 0);
  EXPECT_NE(copy.getBufPointer(), source.getBufPointer());

  vy_Image other(2, 2);
  other = source;
  EXPECT_EQ(pixelOf(other, 4, 69), pixelOf(source, 4, 69));
  // Copying an image onto itself leaves it as it was, while copying an empty image empties the
  // target.
  other.copyImage(&other);
  EXPECT_EQ(other.getWidth(), 5);

  vy_Image empty;
  other.copyImage(&empty);
  EXPECT_EQ(other.getWidth(), 0);
  EXPECT_EQ(other.getBufPointer(), nullptr);
}

// The rectangle starts at (2, 1) and is 3x2 in top-down coordinates. A rectangle the size of the
// whole source is also allowed.
TEST(vy_ImageTest, SubImageTakesARectangle) {
  vy_Image source(6, 4);
  paintPattern(source);
  vy_Image part;
  ASSERT_TRUE(part.subImage(&source, 2, 1, 3, 2));
  EXPECT_EQ(part.getWidth(), 3);
  EXPECT_EQ(part.getHeight(), 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(pixelOf(part, x, y), pixelOf(source, x + 2, y + 1));

  vy_Image whole;
  ASSERT_TRUE(whole.subImage(&source, 0, 0, 6, 4));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(pixelOf(whole, x, y), pixelOf(source, x, y));
}

// Refused cases: null or self as source, negative origin, zero side, a rectangle ending past the
// edge (1 + 6 > 6), and an x so large that x + w would overflow. The target keeps its size and
// pixels.
TEST(vy_ImageTest, SubImageRefusesBadRectangles) {
  vy_Image source(6, 4);
  vy_Image part(2, 2);
  part.setRGB(0, 0, 1, 2, 3);
  EXPECT_FALSE(part.subImage(nullptr, 0, 0, 1, 1));
  EXPECT_FALSE(part.subImage(&part, 0, 0, 1, 1));
  EXPECT_FALSE(part.subImage(&source, -1, 0, 1, 1));
  EXPECT_FALSE(part.subImage(&source, 0, -1, 1, 1));
  EXPECT_FALSE(part.subImage(&source, 0, 0, 0, 1));
  EXPECT_FALSE(part.subImage(&source, 0, 0, 1, 0));
  EXPECT_FALSE(part.subImage(&source, 1, 0, 6, 4));
  EXPECT_FALSE(part.subImage(&source, 0, 1, 6, 4));
  EXPECT_FALSE(part.subImage(&source, 0x7FFFFFFF, 0, 2, 1));
  EXPECT_EQ(part.getWidth(), 2);
  EXPECT_EQ(pixelOf(part, 0, 0), (Rgba{1, 2, 3, 255}));
}

// A paste is refused unless the patch fits inside: 5 + 2 > 6, 3 + 3 > 5, a negative origin, an
// overflowing x and a null patch. Nothing is written and no mark is set.
TEST(vy_ImageTest, PutImagePastesInsideOnly) {
  vy_Image target(6, 5);
  vy_Image patch(2, 3);
  paintPattern(patch);
  target.setUpdate(false);
  target.putImage(&patch, 5, 0);
  target.putImage(&patch, 0, 3);
  target.putImage(&patch, -1, 0);
  target.putImage(&patch, 0x7FFFFFFF, 0);
  target.putImage(nullptr, 0, 0);
  EXPECT_FALSE(target.getUpdate());
  EXPECT_EQ(pixelOf(target, 5, 0), (Rgba{0, 0, 0, 0}));

  // 4 + 2 = 6 and 2 + 3 = 5 fit exactly against the edges.
  target.putImage(&patch, 4, 2);
  expectWholeUpdate(target);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 2; ++x) EXPECT_EQ(pixelOf(target, x + 4, y + 2), pixelOf(patch, x, y));
  // The pixel just left of the patch stays untouched.
  EXPECT_EQ(pixelOf(target, 3, 2), (Rgba{0, 0, 0, 0}));
}

TEST(vy_ImageTest, ClearEmptiesAndMarks) {
  vy_Image image(10, 10);
  image.setUpdate(false);
  image.clear();
  EXPECT_EQ(image.getWidth(), 0);
  EXPECT_EQ(image.getBufferSize()->width, 0);
  EXPECT_EQ(image.getBufPointer(), nullptr);
  expectWholeUpdate(image);
}

namespace {

// Records what the release hook saw on its last call and counts its calls.
struct ReleaseRecord {
  const vy_Image *image = nullptr;
  int bufferWidth = -1;
  int bufferHeight = -1;
  int calls = 0;
};

// Kept at file scope because the hook is a plain function. Each test that uses it resets it first.
ReleaseRecord releaseRecord;

// Images without a texture are skipped. Setting the id back to 0 stops a later clear from
// releasing the same texture twice.
void recordRelease(vy_Image &image) {
  if (image.getTexID() == 0) return;
  releaseRecord.image = &image;
  releaseRecord.bufferWidth = image.getBufferSize()->width;
  releaseRecord.bufferHeight = image.getBufferSize()->height;
  ++releaseRecord.calls;
  image.setTexID(0);
}

}  // namespace

// The hook runs before the old buffer is dropped, so a 100x10 image still reports its 128x64
// buffer.
TEST(vy_ImageTest, ClearReleasesTheTextureWhileTheBufferSizeIsKnown) {
  releaseRecord = {};
  vy_Image::setTextureReleaseHook(recordRelease);
  {
    vy_Image image(100, 10);
    image.setTexID(7);
    image.newImage(3, 3, true);
    EXPECT_EQ(releaseRecord.calls, 1);
    EXPECT_EQ(releaseRecord.image, &image);
    EXPECT_EQ(releaseRecord.bufferWidth, 128);
    EXPECT_EQ(releaseRecord.bufferHeight, 64);
    EXPECT_EQ(image.getTexID(), 0u);
    // Gives the image a new texture so that its destructor must release again.
    image.setTexID(8);
  }
  EXPECT_EQ(releaseRecord.calls, 2);  // the destructor clears too
  // Removes the hook so later tests in the same process do not call recordRelease.
  vy_Image::setTextureReleaseHook(nullptr);
  EXPECT_EQ(vy_Image::getTextureReleaseHook(), nullptr);
}
