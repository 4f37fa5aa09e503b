// The drawers' common GL state policy, checked in a real window: whatever a
// model draws (faces, lines, points, point sets, texture shapes, in array or
// immediate mode), no client array is left enabled after the frame, and an
// array a window hook left on does not reach the drawers.
#include <gtest/gtest.h>

#include "vy_EngineTestWindow.h"

#include <toolkit/io/vy_IFSTexture.h>
#include <toolkit/io/vy_Image.h>
#include <toolkit/io/vy_RectTexture.h>
#include <toolkit/scene/vy_Model.h>
#include <toolkit/scene/vy_Scene.h>
#include <toolkit/shape/vy_Point.h>
#include <toolkit/shape/vy_Sphere.h>

#include <array>
#include <string>

namespace {

constexpr GLenum kArrays[] = {GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_TEXTURE_COORD_ARRAY,
                              GL_COLOR_ARRAY};

// Records which client arrays are on once the scene has been drawn.
class StateWindow : public vy_EngineTestWindow {
 public:
  void preDraw() override {
    if (!leaveNormalArrayOn) return;
    // A hook that forgets an array, pointing at far too little data.
    glNormalPointer(GL_FLOAT, 0, tinyNormals.data());
    glEnableClientState(GL_NORMAL_ARRAY);
  }
  void postDraw() override {
    for (int i = 0; i < 4; ++i) enabledAfter[i] = glIsEnabled(kArrays[i]) == GL_TRUE;
    vy_EngineTestWindow::postDraw();
  }

  bool leaveNormalArrayOn = false;
  std::array<bool, 4> enabledAfter{};
  std::array<float, 3> tinyNormals{0.0f, 0.0f, 1.0f};
};

std::string enabledNames(const std::array<bool, 4> &enabled) {
  static const char *names[] = {"vertex", "normal", "texture coordinate", "colour"};
  std::string out;
  for (int i = 0; i < 4; ++i)
    if (enabled[i]) out += std::string(names[i]) + " ";
  return out;
}

class DrawStateTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    camera.glPosition(0.0, 0.0, 10.0);
    camera.glFocus(0.0, 0.0, 0.0);
    scene.setCamera(&camera);
    window.setScene(&scene);
    window.setArrayMode(GetParam());

    image.newImage(64, 64, true);
    image.fillColor(255, 0, 0, 255);
    rect.setImage(&image);
    rect.setTextureSize(2.0, 2.0);
    ifs.setImage(&image);
    const std::string doc =
        "Metasequoia Document\nFormat Text Ver 1.0\n"
        "Object \"obj\" {\n\tvertex 4 {\n\t\t-1 -1 0\n\t\t1 -1 0\n\t\t1 1 0\n\t\t-1 1 0\n\t}\n"
        "\tface 1 {\n\t\t4 V(3 2 1 0) UV(0 0 1 0 1 1 0 1)\n\t}\n}\n";
    ASSERT_TRUE(ifs.readMQOData(doc.c_str(), "obj", -1, true));
    for (int i = 0; i < 4; ++i) points.pushVertex(vy_Vector(-1.0 + i, 0.0, 0.0));
  }
  void TearDown() override {
    scene.clearModels();
    window.make_current();
    window.clearTextureCache();
  }

  // Draws one frame of the model alone; the arrays left on afterwards.
  std::string drawAlone(vy_Model &model) {
    scene.clearModels();
    scene.addModel(&model);
    window.render();
    return enabledNames(window.enabledAfter);
  }

  StateWindow window;
  vy_Model camera;
  vy_Scene scene;
  vy_Sphere sphere{8, 1.0};
  vy_Image image;
  vy_RectTexture rect;
  vy_IFSTexture ifs;
  vy_Point points{nullptr};
};

TEST_P(DrawStateTest, EveryDrawerLeavesTheClientArraysOff) {
  struct Case {
    const char *what;
    vy_Shape *shape;
    int drawMode;
    bool smooth;
  };
  const Case cases[] = {
      {"smooth faces", &sphere, VY_DRAW_FACE, true},
      {"flat faces", &sphere, VY_DRAW_FACE, false},
      {"face-set lines", &sphere, VY_DRAW_LINE, false},
      {"face-set points", &sphere, VY_DRAW_POINT, false},
      {"faces, lines and points", &sphere, VY_DRAW_FACE | VY_DRAW_LINE | VY_DRAW_POINT, true},
      {"point set", &points, VY_DRAW_POINT, false},
      {"texture rectangle", &rect, VY_DRAW_TEXTURE, false},
      {"textured face set", &ifs, VY_DRAW_TEXTURE, false},
  };
  for (const Case &c : cases) {
    vy_Model model(c.shape);
    model.setDrawMode(c.drawMode);
    model.setSmoothMode(c.smooth);
    EXPECT_EQ(drawAlone(model), "") << c.what;
  }
}

TEST_P(DrawStateTest, AnArrayAWindowHookLeftOnDoesNotReachTheDrawers) {
  // Immediate-mode draws ignore arrays, but an array draw with the hook's
  // normal array still on would read far past its three floats.
  window.leaveNormalArrayOn = true;
  vy_Model ball(&sphere);
  ball.setDrawMode(VY_DRAW_LINE | VY_DRAW_POINT);
  EXPECT_EQ(drawAlone(ball), "");
  vy_Model textured(&ifs);
  textured.setDrawMode(VY_DRAW_TEXTURE);
  EXPECT_EQ(drawAlone(textured), "");
  EXPECT_GT(vy_ImageDifference(window.image(), std::vector<std::uint8_t>(window.image().size(), 0)),
            100);
}

INSTANTIATE_TEST_SUITE_P(ArrayMode, DrawStateTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &info) {
                           return info.param ? "Arrays" : "Immediate";
                         });

}  // namespace
