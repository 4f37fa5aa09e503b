/*
 * Checks a new vy_Scene against its expected defaults and exercises the background and blend
 * setters. It also confirms that a scene can be used through vy_DisplayLink and vy_BaseObject
 * references, and that its ID differs from that of a separately built link.
 */
#include <toolkit/scene/vy_Scene.h>

#include <gtest/gtest.h>

namespace {

TEST(SceneTest, NewSceneDefaults) {
  vy_Scene scene;
  EXPECT_EQ(scene.getObjectKind(), VY_KIND_SCENE);
  EXPECT_TRUE(scene.getBackgroundColor() == vy_Color(0.0, 0.0, 0.0, 1.0));
  EXPECT_FALSE(scene.getBlendMode());
  EXPECT_EQ(scene.getFogMode(), VY_FOG_OFF);
  EXPECT_EQ(scene.getFogHint(), VY_FOG_DONT_CARE);
  EXPECT_EQ(scene.getFogStart(), 1.0);
  EXPECT_EQ(scene.getFogEnd(), 5.0);
  EXPECT_EQ(scene.getFogDensity(), 0.35);
  EXPECT_TRUE(scene.getFogColor() == vy_Color(0.5, 0.5, 0.5, 1.0));
  // On a new scene takeFogChange returns true, so a scene starts with a fog change pending.
  EXPECT_TRUE(scene.takeFogChange());
  EXPECT_EQ(scene.getRevision(), 0);
  EXPECT_EQ(scene.getCamera(), scene.getBuiltInCamera());
}

TEST(SceneTest, BackgroundAndBlend) {
  vy_Scene scene;
  // The three-float overload must fill alpha with 1.0, as the comparison below requires.
  scene.setBackgroundColor(0.5f, 0.5f, 0.5f);
  EXPECT_TRUE(scene.getBackgroundColor() == vy_Color(0.5, 0.5, 0.5, 1.0));
  scene.setBackgroundColor(vy_Color(0.1, 0.2, 0.3, 0.4));
  EXPECT_TRUE(scene.getBackgroundColor() == vy_Color(0.1, 0.2, 0.3, 0.4));
  scene.setBlendMode(true);
  EXPECT_TRUE(scene.getBlendMode());
}

TEST(SceneTest, IsADisplayLinkWithItsOwnID) {
  vy_Scene scene;
  vy_DisplayLink link;
  EXPECT_NE(scene.getID(), link.getID());
  vy_Model m;
  vy_DisplayLink &asLink = scene;
  // A model added through the base-class reference must show up in the scene's own model list.
  asLink.addModel(&m);
  EXPECT_EQ(scene.getModelList().size(), 1u);
  const vy_BaseObject &asObject = scene;
  EXPECT_EQ(asObject.getObjectKind(), VY_KIND_SCENE);
}

}  // namespace
