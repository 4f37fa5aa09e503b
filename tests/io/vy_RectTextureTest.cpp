// The texture base and the rectangle texture.
#include <gtest/gtest.h>
#include <toolkit/io/vy_RectTexture.h>

#include "vy_TextureTestSupport.h"

namespace {

// A default rectangle texture has no image, so every image-derived pointer is null and the id and
// modes are zero. It starts in palette material mode with a palette object already present.
TEST(vy_Texture, StartsWithoutImageAndWithPaletteMaterialUse) {
  vy_RectTexture rect;
  EXPECT_EQ(rect.getObjectKind(), VY_KIND_RECTTEXTURE);
  EXPECT_EQ(rect.getImage(), nullptr);
  EXPECT_FALSE(rect.isOwnImage());
  EXPECT_EQ(rect.getImageBuf(), nullptr);
  EXPECT_EQ(rect.getImageSize(), nullptr);
  EXPECT_EQ(rect.getBufferSize(), nullptr);
  EXPECT_FALSE(rect.getUpdate());
  EXPECT_EQ(rect.getTexID(), 0u);
  EXPECT_EQ(rect.getTextureMode(), 0);
  EXPECT_EQ(rect.getFilterMode(), 0);
  EXPECT_EQ(rect.getMaterialMode(), VY_MATERIAL_PALETTE);
  EXPECT_NE(rect.getPaletteData(), nullptr);
  EXPECT_FALSE(rect.hasDrawableImage());
}

TEST(vy_Texture, SharesAnExternalImageAndForwardsItsState) {
  vy_Image image(100, 50);
  vy_RectTexture rect(&image);
  EXPECT_EQ(rect.getImage(), &image);
  EXPECT_FALSE(rect.isOwnImage());
  EXPECT_EQ(rect.getImageSize()->width, 100);
  // The buffer size rounds each image side up to a power of two: 100 becomes 128 and 50 becomes
  // 64.
  EXPECT_EQ(rect.getBufferSize()->width, 128);
  EXPECT_EQ(rect.getBufferSize()->height, 64);
  EXPECT_EQ(rect.getImageBuf(), image.getBufPointer());
  // The texture id and the update flag live on the shared image, so setting them on the texture
  // changes the image.
  rect.setTexID(7);
  EXPECT_EQ(image.getTexID(), 7u);
  rect.setUpdate(true);
  EXPECT_TRUE(image.getUpdate());
  vy_Texture::clearTexState(&image);
  EXPECT_EQ(image.getTexID(), 0u);
  EXPECT_FALSE(image.getUpdate());
  // clearTexState resets the id and the update flag on the image it is given and accepts a null
  // image.
  vy_Texture::clearTexState(nullptr);
  // Buffer scale is the image side over the buffer side: 100/128 = 0.78125 and 50/64 = 0.78125.
  EXPECT_DOUBLE_EQ(rect.getBufferScaleX(), 100.0 / 128.0);
  EXPECT_DOUBLE_EQ(rect.getBufferScaleY(), 50.0 / 64.0);
}

TEST(vy_Texture, FillColorRoundsChannelsDown) {
  vy_Image image(2, 2);
  vy_RectTexture rect(&image);
  // Each channel in 0..1 is scaled by 255 and truncated, so 0.5 gives 127.5 and is stored as 127.
  rect.fillColor(vy_Color(1.0, 0.5, 0.0, 1.0));
  EXPECT_EQ(image.getR(1, 1), 255);
  EXPECT_EQ(image.getG(1, 1), 127);
  EXPECT_EQ(image.getB(1, 1), 0);
  // The integer overload stores the channel values as given, so alpha becomes 4.
  rect.fillColor(1, 2, 3, 4);
  EXPECT_EQ(image.getA(0, 0), 4);
  vy_RectTexture empty;
  empty.fillColor(1, 2, 3, 4);  // no image: nothing happens
}

TEST(vy_Texture, ReadingAFileSwitchesToTheOwnImageEvenWhenItFails) {
  vy_Image external(8, 8);
  vy_RectTexture rect(&external);
  // Reading a file switches to the texture's own image before the read, so even a missing file
  // leaves the external image detached and nothing drawable.
  EXPECT_FALSE(rect.readBMP(testing::TempDir() + "no_such_texture.bmp"));
  EXPECT_TRUE(rect.isOwnImage());
  EXPECT_EQ(rect.getImageBuf(), nullptr);
  EXPECT_FALSE(rect.hasDrawableImage());

  ASSERT_TRUE(rect.readBMP(std::string(VY_TEST_DATA_DIR) + "/../../app/mqo/00tex_master.BMP"));
  EXPECT_TRUE(rect.hasDrawableImage());
  EXPECT_EQ(rect.getImageSize()->width, 256);
  // setImage points back at the external image, and useOwnImage returns to the kept 256-square
  // image read earlier.
  rect.setImage(&external);
  EXPECT_FALSE(rect.isOwnImage());
  rect.useOwnImage();
  EXPECT_EQ(rect.getImageSize()->height, 256);
}

TEST(vy_Texture, InitResetsSettingsAndDropsTheImage) {
  vy_Image image(4, 4);
  vy_RectTexture rect(&image);
  rect.setTextureMode(2);
  rect.setFilterMode(1);
  rect.pushPalette(vy_Material());
  rect.setMaterialID(0);
  rect.setAttrII(1, 2);
  // init clears the modes, the palette, the material id and the attributes, and drops the image,
  // but it keeps palette material mode.
  rect.init();
  EXPECT_EQ(rect.getImage(), nullptr);
  EXPECT_EQ(rect.getTextureMode(), 0);
  EXPECT_EQ(rect.getFilterMode(), 0);
  EXPECT_EQ(rect.getPaletteSize(), 0);
  EXPECT_EQ(rect.getMaterialID(), -1);
  EXPECT_FALSE(rect.existAttrII(1));
  EXPECT_EQ(rect.getMaterialMode(), VY_MATERIAL_PALETTE);
}

TEST(vy_RectTexture, HasTheDocumentedDefaults) {
  vy_RectTexture rect;
  EXPECT_FLOAT_EQ(rect.getTextureSize().x, 2.0f);
  EXPECT_FLOAT_EQ(rect.getTextureSize().y, 2.0f);
  EXPECT_FALSE(rect.getRepeatMode());
  EXPECT_FLOAT_EQ(rect.getRepeatParam().x, 1.0f);
  EXPECT_FLOAT_EQ(rect.getTextureCoord(0).x, 0.0f);
  EXPECT_FLOAT_EQ(rect.getTextureCoord(1).y, 1.0f);
}

TEST(vy_RectTexture, SizeRefusesNegativeValuesSilently) {
  vy_test::ReportCapture reports;
  vy_RectTexture rect;
  // A zero side is accepted. A negative side makes the call return false and leaves the earlier 4
  // by 0 in place, with no report.
  EXPECT_TRUE(rect.setTextureSize(4, 0));
  EXPECT_FALSE(rect.setTextureSize(-1, 3));
  EXPECT_FLOAT_EQ(rect.getTextureSize().x, 4.0f);
  EXPECT_FLOAT_EQ(rect.getTextureSize().y, 0.0f);
  rect.setRepeatMode(true);
  // Repeat parameters get no range check, so a negative value is stored as given.
  rect.setRepeatParam(-3, 2.5);
  EXPECT_TRUE(rect.getRepeatMode());
  EXPECT_FLOAT_EQ(rect.getRepeatParam().x, -3.0f);
  EXPECT_EQ(reports.take(), "");
}

TEST(vy_RectTexture, CoordinateWindowAcceptsTheToleranceAndReportsBeyond) {
  vy_test::ReportCapture reports;
  vy_RectTexture rect;
  // Coordinates may pass the 0..1 range by a small tolerance: 1.000000005 is accepted silently,
  // while 1.0001 below is rejected.
  EXPECT_TRUE(rect.setTextureCoord(0.25, 0.0, 1.000000005, 0.5));
  EXPECT_EQ(reports.take(), "");
  EXPECT_FLOAT_EQ(rect.getTextureCoord(0).x, 0.25f);

  EXPECT_FALSE(rect.setTextureCoord(0.0, 0.0, 1.0001, 1.0));
  EXPECT_EQ(reports.take(), vy_test::reportText("vy_RectTexture", "setTextureCoord", 1,
                                                       "Texture Coord Error."));
  // Rejected calls leave the stored corners unchanged, as the following checks of 0.25 and 0.5
  // show.
  EXPECT_FALSE(rect.setTextureCoord(vy_TexCoord(-0.001, 0), vy_TexCoord(1, 1)));
  EXPECT_EQ(reports.take(), vy_test::reportText("vy_RectTexture", "setTextureCoord", 2,
                                                       "Texture Coord Error."));
  EXPECT_FLOAT_EQ(rect.getTextureCoord(0).x, 0.25f);
  EXPECT_FLOAT_EQ(rect.getTextureCoord(1).y, 0.5f);

  EXPECT_TRUE(rect.setTextureCoord(vy_TexCoord(0, 0.5), vy_TexCoord(0.5, 1)));
  EXPECT_FLOAT_EQ(rect.getTextureCoord(1).x, 0.5f);
}

TEST(vy_RectTexture, GetTextureCoordReportsABadIdWithoutFullStop) {
  vy_test::ReportCapture reports;
  vy_RectTexture rect;
  // Only corner ids 0 and 1 exist; id 2 yields a zero coordinate and an ID Error report.
  const vy_TexCoord tc = rect.getTextureCoord(2);
  EXPECT_FLOAT_EQ(tc.x, 0.0f);
  EXPECT_FLOAT_EQ(tc.y, 0.0f);
  EXPECT_EQ(reports.take(),
            vy_test::reportText("vy_RectTexture", "getTextureCoord", 1, "ID Error"));
}

TEST(vy_TexCoord, EqualityUsesTheSquaredDistance) {
  // Equality compares the squared distance: an offset of 5e-7 squares to 2.5e-13 and counts as
  // equal, while 2e-6 squares to 4e-12 and does not.
  EXPECT_EQ(vy_TexCoord(0.5, 0.5), vy_TexCoord(0.5 + 5e-7, 0.5));
  EXPECT_NE(vy_TexCoord(0.5, 0.5), vy_TexCoord(0.5 + 2e-6, 0.5));
  const vy_TexCoord narrowed(0.1, 0.2);
  // Components are floats, so 0.1 is narrowed and equals 0.1f exactly.
  EXPECT_EQ(narrowed.x, 0.1f);
  // isInRange allows the same small tolerance below zero that setTextureCoord allows above one.
  EXPECT_TRUE(vy_TexCoord::isInRange(-0.000000005));
  EXPECT_FALSE(vy_TexCoord::isInRange(-0.0001));
}

}  // namespace
