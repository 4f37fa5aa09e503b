// The texture drawer in a real OpenGL window (run under Xvfb): what each
// texture shape shows, partial updates, and the process-wide texture cache.
#include <gtest/gtest.h>  // before X11's macros (None, Bool)
#include "vy_WindowTestSupport.h"

#include <toolkit/io/vy_IFSTexture.h>
#include <toolkit/io/vy_Image.h>
#include <toolkit/io/vy_MeshTexture.h>
#include <toolkit/io/vy_RectTexture.h>
#include <toolkit/io/vy_TriTexture.h>
#include <toolkit/render/vy_GL.h>
#include <toolkit/render/vy_GLObject.h>
#include <toolkit/render/vy_Report.h>
#include <toolkit/render/vy_TextureDraw.h>
#include <toolkit/scene/vy_Model.h>
#include <toolkit/shape/vy_IndexFaceSet.h>
#include <toolkit/shape/vy_Material.h>

#include <FL/Fl.H>
#include <FL/Fl_Gl_Window.H>
#include <FL/x.H>
#include <GL/glx.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Pixel = std::array<int, 3>;

// Colours are compared byte-exact against the RGB bytes read back from the frame.
const Pixel kBlack{0, 0, 0};
const Pixel kRed{255, 0, 0};
const Pixel kGreen{0, 255, 0};
const Pixel kBlue{0, 0, 255};
const Pixel kWhite{255, 255, 255};

// A GL window whose every frame draws one model through a texture drawer,
// with an orthographic view of -1..1 on both axes, and keeps the pixels.
class TextureWindow : public Fl_Gl_Window {
 public:
  // The window is shown and the constructor waits for its expose event, so a GL context exists
  // before any test renders. Fl::check then handles the events still pending.
  TextureWindow(int w, int h) : Fl_Gl_Window(0, 0, w, h, "texture draw test") {
    mode(FL_RGB | FL_DOUBLE | FL_DEPTH);
    end();
    show();
    if (!vy_test::waitForExpose(*this)) ADD_FAILURE() << "the window was never exposed";
    Fl::check();
  }

  // The drawer is public so that tests can switch its array and bind-cache modes between renders.
  vy_TextureDraw drawer;

  // Draws the models in order and returns nothing; pixels are kept.
  void render(std::vector<vy_Model *> models) {
    // redraw followed by Fl::flush runs draw() before render returns, so the pixels can be read at
    // once.
    models_ = std::move(models);
    redraw();
    Fl::flush();
  }
  void render(vy_Model *model) { render(std::vector<vy_Model *>{model}); }

  // Runs code with the window's context current.
  template <typename Code>
  void withContext(Code code) {
    // Needed for direct GL calls such as glIsTexture, glDeleteTextures and clearTextureCache,
    // which act on whichever context is current.
    make_current();
    code();
  }

  // Pixel at column x, row y (row 0 at the top).
  Pixel at(int x, int y) const {
    // glReadPixels stores the bottom row first, so the row is flipped. In the 100 x 50 window,
    // at(0, 0) reads from offset (49 * 100 + 0) * 3.
    const std::size_t i = (static_cast<std::size_t>(h() - 1 - y) * w() + x) * 3;
    return {pixels_[i], pixels_[i + 1], pixels_[i + 2]};
  }
  const std::vector<std::uint8_t> &pixels() const { return pixels_; }

  // The orthographic -1..1 view makes a 2 x 2 shape cover the whole window. Depth test, culling
  // and lighting are off, so only the texture and the material decide each pixel.
  void draw() override {
    glViewport(0, 0, w(), h());
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1.0, 1.0, -1.0, 1.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    // Each frame starts with no remembered texture in the drawer.
    drawer.resetLastTexture();
    for (vy_Model *model : models_) drawer.drawTexture(model, false, false);
    glDisable(GL_TEXTURE_2D);
    glFinish();
    // glFinish completes the drawing before the back buffer is read, inside draw and before FLTK
    // swaps buffers. Pack alignment 1 keeps the rows tightly packed for any width.
    pixels_.assign(static_cast<std::size_t>(w()) * h() * 3, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w(), h(), GL_RGB, GL_UNSIGNED_BYTE, pixels_.data());
  }

 private:
  std::vector<vy_Model *> models_;
  std::vector<std::uint8_t> pixels_;
};

// A model that remembers the texture name the drawer hands it.
class RecordingModel : public vy_Model {
 public:
  // The value -1 means the drawer never handed over a name.
  void setTextureID(int32_t name) override { lastTextureID = name; }
  int32_t lastTextureID = -1;
};

// Image of w x h: left half red, right half blue, top row green.
void paintHalves(vy_Image *image, int w, int h) {
  // Row 0 is the image's top: tests find its green at the window's top row.
  image->newImage(w, h, true);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (y == 0)
        image->setRGBA(x, y, 0, 255, 0, 255);
      else if (x < w / 2)
        image->setRGBA(x, y, 255, 0, 0, 255);
      else
        image->setRGBA(x, y, 0, 0, 255, 255);
    }
}

// A 2 x 2 rectangle filling the view, drawn as replace with nearest texels.
void prepareRect(vy_RectTexture *rect, vy_Image *image, vy_Model *model) {
  rect->setImage(image);
  rect->setTextureMode(1);
  // A 2 x 2 size matches the -1..1 view, so the image spans the window exactly.
  rect->setTextureSize(2.0, 2.0);
  model->setShape(rect);
}

class TextureDrawTest : public testing::Test {
 protected:
  // The queued stderr mode holds reports until they are flushed. Reports left by earlier code are
  // dropped, and the previous mode is saved for TearDown.
  void SetUp() override {
    previousReportMode = vy_GetReportMode();
    vy_SetReportMode(VY_REPORT_STDERR_QUEUED);
    discardReports();
  }
  void TearDown() override {
    // The texture cache is process-wide. Clearing it with the context current lets the next test
    // start from zero count and zero memory.
    window.withContext([] { vy_TextureDraw::clearTextureCache(); });
    discardReports();
    vy_SetReportMode(previousReportMode);
  }

  static void discardReports() {
    const int mode = vy_GetReportMode();
    // Flushes the queue under mode -1, then restores the mode that was set.
    vy_SetReportMode(-1);
    while (vy_FlushReport()) {
    }
    vy_SetReportMode(mode);
  }
  static std::string takeReports() {
    // Captures stderr while flushing, so the queued report text is returned as a string.
    testing::internal::CaptureStderr();
    while (vy_FlushReport()) {
    }
    return testing::internal::GetCapturedStderr();
  }

  // At 100 x 50, the window matches the 100 x 50 images most tests paint, giving one texel per
  // window pixel.
  TextureWindow window{100, 50};
  int previousReportMode = 0;
};

TEST_F(TextureDrawTest, RectangleShowsItsImageScaledIntoThePowerOfTwoBuffer) {
  vy_Image image;
  // Each side is padded to the next power of two, 100 to 128 and 50 to 64. The upload then takes
  // 128 * 64 * 4 = 32768 bytes of RGBA.
  paintHalves(&image, 100, 50);  // buffer 128 x 64
  vy_RectTexture rect;
  vy_Model model;
  prepareRect(&rect, &image, &model);
  window.render(&model);

  // One texel per window pixel: the image's edge reaches the window's edge.
  EXPECT_EQ(window.at(10, 25), kRed);
  // The column split falls at w / 2 = 50, so x = 49 is red and x = 50 is blue.
  EXPECT_EQ(window.at(49, 25), kRed);
  EXPECT_EQ(window.at(50, 25), kBlue);
  EXPECT_EQ(window.at(99, 49), kBlue);
  EXPECT_EQ(window.at(0, 0), kGreen);
  EXPECT_EQ(window.at(99, 0), kGreen);
  EXPECT_NE(image.getTexID(), 0u);
  // The update flag is cleared once the image has been uploaded.
  EXPECT_FALSE(image.getUpdate());
  EXPECT_EQ(vy_TextureDraw::getTextureMemory(), 128 * 64 * 4);
}

TEST_F(TextureDrawTest, RectangleWindowAndRepeatMode) {
  vy_Image image;
  paintHalves(&image, 100, 50);
  vy_RectTexture rect;
  vy_Model model;
  prepareRect(&rect, &image, &model);
  // Only the right half of the image, stretched over the whole rectangle.
  ASSERT_TRUE(rect.setTextureCoord(0.5, 0.0, 1.0, 0.9));
  window.render(&model);
  EXPECT_EQ(window.at(5, 25), kBlue);
  EXPECT_EQ(window.at(95, 25), kBlue);

  // Repeat mode uses the whole buffer twice across, unscaled.
  rect.setRepeatMode(true);
  // Each repeat spans 50 window pixels. Pixel 5 and pixel 55 fall at the same place, about texel
  // 13, in the red part.
  rect.setRepeatParam(2.0, 1.0);
  window.render(&model);
  EXPECT_EQ(window.at(5, 25), kRed);
  EXPECT_EQ(window.at(55, 25), kRed);
}

TEST_F(TextureDrawTest, PartialUpdateSendsOnlyItsArea) {
  vy_Image image;
  paintHalves(&image, 100, 50);
  vy_RectTexture rect;
  vy_Model model;
  prepareRect(&rect, &image, &model);
  window.render(&model);
  const std::vector<std::uint8_t> before = window.pixels();

  // Whiten two blocks but announce only the first as changed.
  for (int y = 10; y < 20; ++y)
    for (int x = 10; x < 30; ++x) {
      image.setRGBA(x, y, 255, 255, 255, 255);
      // The second block is offset by (60, 20), covering x 70..89 and y 30..39 in the blue half.
      image.setRGBA(x + 60, y + 20, 255, 255, 255, 255);
    }
  // Arguments are x, y, width, height: columns 10..29 and rows 10..19, as the checks below
  // confirm.
  image.setUpdateArea(10, 10, 20, 10);
  window.render(&model);

  EXPECT_EQ(window.at(10, 10), kWhite);
  EXPECT_EQ(window.at(29, 19), kWhite);
  EXPECT_EQ(window.at(9, 10), kRed);
  EXPECT_EQ(window.at(30, 19), kRed);
  EXPECT_EQ(window.at(10, 20), kRed);
  EXPECT_EQ(window.at(75, 35), kBlue);  // changed, but outside the area
  int changed = 0;
  for (std::size_t i = 0; i < before.size(); ++i) changed += before[i] != window.pixels()[i];
  // 200 pixels turn from red to white, and each changes only its green and blue bytes: 20 * 10 * 2
  // = 400.
  EXPECT_EQ(changed, 20 * 10 * 2);  // red to white: green and blue bytes
  EXPECT_FALSE(image.getUpdate());

  // Without an area the whole buffer goes again.
  image.setUpdate(true);
  window.render(&model);
  EXPECT_EQ(window.at(75, 35), kWhite);
}

TEST_F(TextureDrawTest, UpdateAreaReachingOutsideTheImageIsClipped) {
  vy_Image image;
  paintHalves(&image, 100, 50);
  vy_RectTexture rect;
  vy_Model model;
  prepareRect(&rect, &image, &model);
  window.render(&model);
  image.setRGBA(99, 49, 255, 255, 255, 255);
  // The area reaches far past the 100 x 50 image. It is cut to the 10 x 10 corner, which still
  // carries the changed pixel at (99, 49).
  image.setUpdateArea(90, 40, 500, 500);
  window.render(&model);
  EXPECT_EQ(window.at(99, 49), kWhite);
  image.setUpdateArea(-20, -20, 10, 10);  // wholly outside: nothing to send
  window.render(&model);
  // Even an area with nothing to send clears the update flag.
  EXPECT_FALSE(image.getUpdate());
}

// An image without pixels, and a rectangle without any image, get no texture name, use no memory
// and add no cache entry.
TEST_F(TextureDrawTest, AnImageWithoutPixelsIsNeverDrawnOrUploaded) {
  vy_Image empty;
  vy_RectTexture rect;
  vy_Model model;
  prepareRect(&rect, &empty, &model);
  window.render(&model);
  EXPECT_EQ(window.at(50, 25), kBlack);
  EXPECT_EQ(empty.getTexID(), 0u);
  EXPECT_EQ(vy_TextureDraw::getTextureMemory(), 0);

  vy_RectTexture noImage;
  vy_Model second;
  second.setShape(&noImage);
  window.render(&second);
  EXPECT_EQ(window.at(50, 25), kBlack);
  EXPECT_EQ(vy_TextureDraw::getTextureCount(), 0);
}

TEST_F(TextureDrawTest, ASmallImageUsesItsSixtyFourPixelBuffer) {
  // 32 x 32 pixels lie in a 64 x 64 buffer, which the drawer does use.
  vy_Image image;
  paintHalves(&image, 32, 32);
  vy_RectTexture rect;
  vy_Model model;
  prepareRect(&rect, &image, &model);
  window.render(&model);
  EXPECT_EQ(window.at(20, 25), kRed);
  EXPECT_EQ(window.at(80, 25), kBlue);
  // 64 * 64 * 4 = 16384 bytes. The 32 x 32 image still fills the window: red left of the middle,
  // blue right of it.
  EXPECT_EQ(vy_TextureDraw::getTextureMemory(), 64 * 64 * 4);
}

// The drawer hands the texture name to the model through setTextureID. After the cache is cleared,
// the GL texture is gone and the image holds name 0. The next render uploads again and hands the
// model the new name.
TEST_F(TextureDrawTest, ClearTextureCacheMakesEveryTextureAnew) {
  vy_Image image;
  paintHalves(&image, 100, 50);
  vy_RectTexture rect;
  RecordingModel model;
  prepareRect(&rect, &image, &model);
  window.render(&model);
  const unsigned first = image.getTexID();
  ASSERT_NE(first, 0u);
  EXPECT_EQ(model.lastTextureID, static_cast<int32_t>(first));
  EXPECT_EQ(vy_TextureDraw::getTextureCount(), 1);

  window.withContext([&] {
    vy_TextureDraw::clearTextureCache();
    EXPECT_FALSE(glIsTexture(first));
  });
  EXPECT_EQ(vy_TextureDraw::getTextureMemory(), 0);
  EXPECT_EQ(vy_TextureDraw::getTextureCount(), 0);
  EXPECT_EQ(image.getTexID(), 0u);

  window.render(&model);
  EXPECT_NE(image.getTexID(), 0u);
  EXPECT_EQ(vy_TextureDraw::getTextureMemory(), 128 * 64 * 4);
  EXPECT_EQ(window.at(10, 25), kRed);
  EXPECT_EQ(model.lastTextureID, static_cast<int32_t>(image.getTexID()));
}

TEST_F(TextureDrawTest, ClearingAnImageReleasesItsTexture) {
  vy_Image image;
  paintHalves(&image, 100, 50);
  vy_Image other;
  paintHalves(&other, 64, 64);
  vy_RectTexture rect;
  vy_RectTexture second;
  vy_Model model;
  vy_Model secondModel;
  prepareRect(&rect, &image, &model);
  prepareRect(&second, &other, &secondModel);
  window.render({&model, &secondModel});
  // The 64 x 64 image needs no padding: (8192 + 4096) * 4 = 49152 bytes.
  ASSERT_EQ(vy_TextureDraw::getTextureMemory(), (128 * 64 + 64 * 64) * 4);
  const unsigned name = image.getTexID();
  window.withContext([&] {
    // Clearing the image with the context current deletes its texture and removes only its own
    // cache entry, leaving the other image's 64 * 64 * 4 bytes.
    image.clear();
    EXPECT_FALSE(glIsTexture(name));
  });
  EXPECT_EQ(image.getTexID(), 0u);
  EXPECT_EQ(vy_TextureDraw::getTextureMemory(), 64 * 64 * 4);
  EXPECT_EQ(vy_TextureDraw::getTextureCount(), 1);
}

TEST_F(TextureDrawTest, ATextureLostBehindTheCachesBackIsReplacedNotListedTwice) {
  RecordingModel model;
  vy_RectTexture rect;
  {
    vy_Image image;
    paintHalves(&image, 100, 50);
    prepareRect(&rect, &image, &model);
    window.render(&model);
    const GLuint lost = image.getTexID();
    // Deleting the texture behind the drawer's back makes the next render upload the image again.
    // The cache keeps a single entry with the same memory.
    window.withContext([&] { glDeleteTextures(1, &lost); });
    window.render(&model);
    EXPECT_EQ(window.at(10, 25), kRed);
    EXPECT_EQ(vy_TextureDraw::getTextureCount(), 1);
    EXPECT_EQ(vy_TextureDraw::getTextureMemory(), 128 * 64 * 4);
  }
  // The image is gone: no entry may still point at it.
  EXPECT_EQ(vy_TextureDraw::getTextureCount(), 0);
  EXPECT_EQ(vy_TextureDraw::getTextureMemory(), 0);
  // Leaves the shared cache empty for the next test.
  window.withContext([] { vy_TextureDraw::clearTextureCache(); });
}

TEST_F(TextureDrawTest, AnImageDestroyedWithoutAContextLeavesItsTextureToThatContext) {
  vy_RectTexture rect;
  vy_Model model;
  GLuint name = 0;
  {
    vy_Image image;
    paintHalves(&image, 100, 50);
    prepareRect(&rect, &image, &model);
    window.render(&model);
    name = image.getTexID();
    ASSERT_NE(name, 0u);
    // With no context current, the image's texture cannot be deleted when the image goes. It is
    // queued as a pending GL object, while the cache entry is still removed.
    glXMakeCurrent(fl_display, 0, nullptr);
  }
  // Drops the rectangle's pointer to the image destroyed above.
  rect.setImage(nullptr);
  EXPECT_EQ(vy_TextureDraw::getTextureCount(), 0);
  EXPECT_EQ(vy_GetPendingGLObjectCount(), 1);
  // FLTK still believes its context is current: switch through GLX.
  glXMakeCurrent(fl_display, fl_xid(&window), static_cast<GLXContext>(window.context()));
  EXPECT_TRUE(glIsTexture(name));
  // Deleting the pending objects with the right context current frees exactly the one queued
  // texture.
  EXPECT_EQ(vy_DeletePendingGLObjects(), 1);
  EXPECT_FALSE(glIsTexture(name));
}

TEST_F(TextureDrawTest, ModelsAndShapesThatDoNotAskForTexturesDrawNothing) {
  vy_Image image;
  paintHalves(&image, 100, 50);
  vy_RectTexture rect;
  vy_Model model;
  prepareRect(&rect, &image, &model);
  // VY_DRAW_FACE does not ask for textures, and neither does a shape whose material mode is
  // VY_MATERIAL_NONE. Since neither render uploads the image, its name stays 0.
  model.setDrawMode(VY_DRAW_FACE);
  window.render(&model);
  EXPECT_EQ(window.at(10, 25), kBlack);

  model.setDrawMode(VY_DRAW_TEXTURE);
  rect.setMaterialMode(VY_MATERIAL_NONE);
  window.render(&model);
  EXPECT_EQ(window.at(10, 25), kBlack);
  EXPECT_EQ(image.getTexID(), 0u);
}

TEST_F(TextureDrawTest, UnknownTextureModeDrawsAsModulate) {
  vy_Image image;
  paintHalves(&image, 100, 50);
  vy_RectTexture rect;
  vy_Model model;
  prepareRect(&rect, &image, &model);
  vy_Material grey;
  grey.setAmbient(0.5, 0.5, 0.5);
  model.setMaterial(grey);
  // In mode 0 the texture is modulated by the material: red 255 at ambient 0.5 reads about 128.
  // Mode 7 gives identical pixels, and mode 1 returns to plain replace.
  rect.setTextureMode(0);
  window.render(&model);
  const std::vector<std::uint8_t> modulate = window.pixels();
  EXPECT_NEAR(window.at(10, 25)[0], 128, 2);
  rect.setTextureMode(7);
  window.render(&model);
  EXPECT_EQ(window.pixels(), modulate);
  rect.setTextureMode(1);
  window.render(&model);
  EXPECT_EQ(window.at(10, 25), kRed);
}

TEST_F(TextureDrawTest, OwnMaterialOfTheShapeWinsOverTheModels) {
  vy_Image image;
  paintHalves(&image, 100, 50);
  vy_RectTexture rect;
  vy_Model model;
  prepareRect(&rect, &image, &model);
  rect.setTextureMode(0);
  vy_Material dark;
  dark.setAmbient(0.25, 0.25, 0.25);
  rect.pushPalette(dark);
  // The shape's own palette entry, with ambient 0.25, gives about 255 * 0.25 = 64 in the red
  // channel, rather than a value from the model's material.
  rect.setMaterialID(0);  // material use own, entry 0
  window.render(&model);
  EXPECT_NEAR(window.at(10, 25)[0], 64, 2);
}

TEST_F(TextureDrawTest, CollinearTriangleIsReportedEachDrawAndNotShown) {
  vy_Image image;
  paintHalves(&image, 100, 50);
  vy_TriTexture tri(&image);
  tri.setTextureMode(1);
  // The three points lie on one line, so the triangle has no usable normal. Each render queues one
  // two-line report, and two renders give two.
  tri.setVertexPos(0, -1, -1, 0);
  tri.setVertexPos(1, 0, 0, 0);
  tri.setVertexPos(2, 1, 1, 0);
  vy_Model model;
  model.setShape(&tri);
  window.render(&model);
  EXPECT_EQ(window.at(50, 25), kBlack);
  window.render(&model);
  EXPECT_EQ(takeReports(), "vy_Window::DrawTriTextureObj -- ErrorCode 1\n"
                               "Triangle Normal Vector Error.\n"
                               "vy_Window::DrawTriTextureObj -- ErrorCode 1\n"
                               "Triangle Normal Vector Error.\n");
}

TEST_F(TextureDrawTest, TriangleShowsItsCoordinates) {
  vy_Image image;
  paintHalves(&image, 100, 50);
  vy_TriTexture tri(&image);
  tri.setTextureMode(1);
  tri.setVertexPos(0, -1, -1, 0);
  tri.setVertexPos(1, 1, -1, 0);
  tri.setVertexPos(2, 1, 1, 0);
  // With u from 0.6 to 0.9 the triangle shows only blue. Its vertices cover the lower right half
  // of the view, so (5, 5) near the top-left corner stays black.
  tri.setTextureCoord(0, 0.6, 0.1);
  tri.setTextureCoord(1, 0.9, 0.1);
  tri.setTextureCoord(2, 0.9, 0.9);
  vy_Model model;
  model.setShape(&tri);
  window.render(&model);
  EXPECT_EQ(window.at(90, 45), kBlue);  // inside, right half of the image
  EXPECT_EQ(window.at(5, 5), kBlack);   // outside the triangle
  EXPECT_EQ(takeReports(), "");
}

TEST_F(TextureDrawTest, MeshSkipsADegenerateTriangleAfterReportingIt) {
  vy_Image image;
  paintHalves(&image, 100, 50);
  vy_MeshTexture mesh(&image);
  mesh.setTextureMode(1);
  // The first triangle repeats a vertex. It is reported once for the single render and skipped,
  // while the second triangle, with u from 0.1 to 0.4, shows red.
  const vy_Vector flat[3] = {vy_Vector(0, 0, 0), vy_Vector(0, 0, 0), vy_Vector(1, 1, 0)};
  const vy_Vector lower[3] = {vy_Vector(-1, -1, 0), vy_Vector(1, -1, 0), vy_Vector(1, 1, 0)};
  const vy_TexCoord coords[3] = {vy_TexCoord(0.1, 0.1), vy_TexCoord(0.4, 0.1),
                                 vy_TexCoord(0.4, 0.8)};
  mesh.setTriPos(0, flat);
  mesh.setTriPos(1, lower);
  mesh.setTriTextureCoord(1, coords);
  vy_Model model;
  model.setShape(&mesh);
  window.render(&model);
  EXPECT_EQ(window.at(90, 45), kRed);
  EXPECT_EQ(takeReports(),
            "vy_Window::DrawMeshTextureObj -- ErrorCode 1\nNormal Vector Error.\n");
}

TEST_F(TextureDrawTest, TexturedFaceSetDrawsTheSameWithAndWithoutArrays) {
  vy_Image image;
  paintHalves(&image, 100, 50);
  vy_IFSTexture shape(&image);
  shape.setTextureMode(1);
  // The robot's file format: a quad over the view, the image's right half.
  const std::string doc =
      "Metasequoia Document\nFormat Text Ver 1.0\n"
      "Object \"obj\" {\n\tvertex 4 {\n\t\t-1 -1 0\n\t\t1 -1 0\n\t\t1 1 0\n\t\t-1 1 0\n\t}\n"
      "\tface 1 {\n\t\t4 V(3 2 1 0) UV(0.5 0 1 0 1 1 0.5 1)\n\t}\n}\n";
  // The face lists vertices 3, 2, 1, 0 with u from 0.5 at the left to 1 at the right, and v = 0
  // along the top. The top row therefore shows the image's green row and the rest blue.
  ASSERT_TRUE(shape.readMQOData(doc.c_str(), "obj", -1, true));
  vy_Model model;
  model.setShape(&shape);
  // Immediate drawing and array drawing must give byte-identical frames.
  window.drawer.setArrayMode(false);
  window.render(&model);
  const std::vector<std::uint8_t> immediate = window.pixels();
  EXPECT_EQ(window.at(10, 25), kBlue);
  EXPECT_EQ(window.at(90, 0), kGreen);
  window.drawer.setArrayMode(true);
  window.render(&model);
  EXPECT_EQ(window.pixels(), immediate);
}

TEST_F(TextureDrawTest, BindCacheRemembersTheLastTexture) {
  vy_Image image;
  paintHalves(&image, 100, 50);
  vy_RectTexture left;
  vy_RectTexture right;
  vy_Model leftModel;
  vy_Model rightModel;
  prepareRect(&left, &image, &leftModel);
  prepareRect(&right, &image, &rightModel);
  // Both rectangles use one image, so a single upload and cache entry serve both. With the bind
  // cache on, the drawer remembers that texture's name after the frame.
  right.setTextureSize(1.0, 1.0);
  window.drawer.setTextureBindCache(true);
  EXPECT_TRUE(window.drawer.getTextureBindCache());
  window.render({&leftModel, &rightModel});
  EXPECT_EQ(window.drawer.getLastTexture(), image.getTexID());
  EXPECT_EQ(vy_TextureDraw::getTextureCount(), 1);
  EXPECT_EQ(window.at(10, 25), kRed);
  EXPECT_EQ(window.at(60, 25), kBlue);
  window.drawer.resetLastTexture();
  EXPECT_EQ(window.drawer.getLastTexture(), 0u);
}

TEST_F(TextureDrawTest, PickDrawsNamedElementsOnly) {
  vy_Image image;
  paintHalves(&image, 100, 50);
  vy_MeshTexture mesh(&image);
  const vy_Vector lower[3] = {vy_Vector(-1, -1, 0), vy_Vector(1, -1, 0), vy_Vector(1, 1, 0)};
  mesh.setTriPos(0, lower);
  mesh.setTriPos(1, lower);
  vy_Model model;
  model.setShape(&mesh);
  // In GL_SELECT mode, hits are written to this buffer instead of pixels being drawn.
  // glRenderMode(GL_RENDER) then returns the number of hit records.
  std::vector<GLuint> hits(64, 0);
  GLint count = 0;
  window.withContext([&] {
    glSelectBuffer(static_cast<GLsizei>(hits.size()), hits.data());
    glRenderMode(GL_SELECT);
    glInitNames();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1, 1, -1, 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The third argument true asks the drawer for pick drawing.
    window.drawer.drawTexture(&model, false, true);
    count = glRenderMode(GL_RENDER);
  });
  ASSERT_EQ(count, 2);
  // Each record: name count, depth min, depth max, names.
  EXPECT_EQ(hits[3], 0u);
  // With one name per record, each record takes four words, so the names sit at index 3 and index
  // 7.
  EXPECT_EQ(hits[7], 3u);
  EXPECT_EQ(image.getTexID(), 0u);  // picking uploads nothing
}

}  // namespace
