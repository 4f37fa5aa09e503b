/*
 * Checks vy_DisplayLink's bookkeeping without drawing anything. It covers defaults, ID reuse, the
 * model, light and overlay lists, and camera and projection selection. It also covers per-eye
 * stereo cameras and projections, and cleanup when models or other links are destroyed. Lists are
 * compared as ordered pointer vectors, so each check fixes both membership and order. Projections
 * handed to the link are copied into objects it owns. Each setProjection with a non-null argument
 * raises the revision by one.
 */
#include <toolkit/scene/vy_DisplayLink.h>

#include <toolkit/scene/vy_Light.h>

#include <support/vy_Near.h>

#include <memory>
#include <vector>

using vy_test::Near;

namespace {

using Models = std::vector<vy_Model *>;

TEST(DisplayLinkTest, NewLinkDefaults) {
  vy_DisplayLink link;
  EXPECT_EQ(link.getObjectKind(), VY_KIND_DISPLAYLINK);
  EXPECT_TRUE(link.getModelList().empty());
  EXPECT_TRUE(link.getLightList().empty());
  EXPECT_TRUE(link.getOverlayList().empty());
  // A new link uses its built-in camera, at the origin, looking down -z, with no shape.
  EXPECT_EQ(link.getCamera(), link.getBuiltInCamera());
  EXPECT_TRUE(Near(link.getCamera()->getPosition(), vy_Vector(0, 0, 0)));
  EXPECT_TRUE(Near(link.getCamera()->getVec(), vy_Vector(0, 0, -1)));
  EXPECT_EQ(link.getCamera()->getShape(), nullptr);
  ASSERT_NE(link.getProjection(), nullptr);
  ASSERT_EQ(link.getProjection()->getMode(), VY_PROJECTION_PERSPECTIVE);
  const auto *p = static_cast<const vy_Perspective *>(link.getProjection());
  EXPECT_EQ(p->getFovy(), 0.6981317007977318);
  EXPECT_EQ(p->getNear(), 1.0);
  EXPECT_EQ(p->getFar(), 6000.0);
  EXPECT_EQ(link.getRevision(), 0);
  EXPECT_GE(link.getID(), 1);
  // Both stereo slots start without a camera, and each eye's projection falls back to the link's
  // projection.
  for (int eye : {VY_STEREO_LEFT, VY_STEREO_RIGHT}) {
    EXPECT_EQ(link.getStereoCamera(eye), nullptr);
    EXPECT_EQ(link.getStereoProjection(eye), link.getProjection());
  }
  EXPECT_TRUE(link.getStereoOverlayMode());
}

TEST(DisplayLinkTest, IDsAreTakenAndGivenBack) {
  auto first = std::make_unique<vy_DisplayLink>();
  vy_DisplayLink second;
  EXPECT_NE(first->getID(), second.getID());
  const int released = first->getID();
  first.reset();
  vy_DisplayLink third;
  // The ID freed by the destroyed link is handed to the next new link.
  EXPECT_EQ(third.getID(), released);
}

TEST(DisplayLinkTest, EnteringAModelAgainMovesItToTheEnd) {
  vy_DisplayLink link;
  vy_Model a, b, c;
  link.addModel(&a);
  link.addModel(&b);
  link.addModel(&c);
  // Adding a listed model again moves it to the end instead of duplicating it, and a null model is
  // ignored.
  link.addModel(&a);
  link.addModel(nullptr);
  EXPECT_EQ(link.getModelList(), Models({&b, &c, &a}));
  link.removeModel(&c);
  EXPECT_EQ(link.getModelList(), Models({&b, &a}));
  link.clearModels();
  EXPECT_TRUE(link.getModelList().empty());
}

TEST(DisplayLinkTest, LightModelsGoToTheLightList) {
  vy_DisplayLink link;
  vy_Light light(VY_LIGHT_POINT);
  // Two models share one light. Both go to the light list and never to the model list, and
  // re-adding lamp moves it to the end of the light list.
  vy_Model lamp(&light);
  vy_Model lamp2(&light);
  vy_Model box;
  link.addModel(&lamp);
  link.addModel(&box);
  link.addModel(&lamp2);
  link.addModel(&lamp);
  EXPECT_EQ(link.getLightList(), Models({&lamp2, &lamp}));
  EXPECT_EQ(link.getModelList(), Models({&box}));
  // A model with a light is refused as an overlay.
  link.addOverlayModel(&lamp);
  EXPECT_TRUE(link.getOverlayList().empty());
  // removeModel also takes a model off the light list, and clearModels empties both lists.
  link.removeModel(&lamp);
  EXPECT_EQ(link.getLightList(), Models({&lamp2}));
  link.clearModels();
  EXPECT_TRUE(link.getLightList().empty());
}

TEST(DisplayLinkTest, OverlayList) {
  vy_DisplayLink link;
  vy_Model a, b;
  link.addOverlayModel(&a);
  link.addOverlayModel(&b);
  // The overlay list follows the same rules as the model list: re-adding moves a model to the end
  // and null is ignored. The overlay list stays separate from the model list.
  link.addOverlayModel(&a);
  link.addOverlayModel(nullptr);
  EXPECT_EQ(link.getOverlayList(), Models({&b, &a}));
  EXPECT_TRUE(link.getModelList().empty());
  link.removeOverlayModel(&b);
  EXPECT_EQ(link.getOverlayList(), Models({&a}));
  link.removeModel(&a);  // not on the overlay list
  EXPECT_EQ(link.getOverlayList(), Models({&a}));
  link.clearOverlayModels();
  EXPECT_TRUE(link.getOverlayList().empty());
}

TEST(DisplayLinkTest, NullCameraSelectsTheBuiltInOne) {
  vy_DisplayLink link;
  vy_Model camera;
  link.setCamera(&camera);
  EXPECT_EQ(link.getCamera(), &camera);
  link.setCamera(nullptr);
  EXPECT_EQ(link.getCamera(), link.getBuiltInCamera());
}

TEST(DisplayLinkTest, ProjectionsAreCopiedIntoTheLink) {
  vy_DisplayLink link;
  vy_Frustum mine(-1, 1, -2, 2, 3, 400);
  link.setProjection(&mine);
  EXPECT_EQ(link.getRevision(), 1);
  ASSERT_EQ(link.getProjection()->getMode(), VY_PROJECTION_FRUSTUM);
  // The link keeps its own frustum, so changing mine afterwards leaves the link's far plane at
  // 400.
  EXPECT_NE(link.getProjection(), &mine);
  mine.setFar(9);
  const auto *own = static_cast<const vy_Frustum *>(link.getProjection());
  EXPECT_EQ(own->getLeft(), -1.0);
  EXPECT_EQ(own->getTop(), 2.0);
  EXPECT_EQ(own->getFar(), 400.0);

  const vy_Perspective perspective(0.6981317007977318, 1, 600);
  link.setProjection(&perspective);
  EXPECT_EQ(link.getRevision(), 2);
  ASSERT_EQ(link.getProjection()->getMode(), VY_PROJECTION_PERSPECTIVE);
  EXPECT_EQ(static_cast<const vy_Perspective *>(link.getProjection())->getFar(), 600.0);

  const vy_Ortho ortho(-5, 5, -5, 5, 0, 50);
  link.setProjection(&ortho);
  ASSERT_EQ(link.getProjection()->getMode(), VY_PROJECTION_ORTHO);
  EXPECT_EQ(static_cast<const vy_Ortho *>(link.getProjection())->getRight(), 5.0);
  EXPECT_EQ(link.getRevision(), 3);

  // A null projection changes nothing, not even the revision.
  link.setProjection(nullptr);
  EXPECT_EQ(link.getRevision(), 3);
}

TEST(DisplayLinkTest, ProjectionOfNoKnownModeOnlyCountsARevision) {
  vy_DisplayLink link;
  const vy_ProjectBase *before = link.getProjection();
  // A base object with no mode is counted as a revision, but the current projection stays.
  const vy_ProjectBase none;
  link.setProjection(&none);
  EXPECT_EQ(link.getRevision(), 1);
  EXPECT_EQ(link.getProjection(), before);
  // A bare base object claiming a mode has no values to copy.
  const vy_ProjectBase impostor(VY_PROJECTION_FRUSTUM);
  link.setProjection(&impostor);
  EXPECT_EQ(link.getRevision(), 2);
  EXPECT_EQ(link.getProjection(), before);
}

TEST(DisplayLinkTest, ResetDisplay) {
  vy_DisplayLink link;
  vy_Light light(VY_LIGHT_PARALLEL);
  vy_Model lamp(&light), a, b, camera;
  link.addModel(&lamp);
  link.addModel(&a);
  link.addOverlayModel(&b);
  link.setCamera(&camera);
  const vy_Ortho ortho;
  link.setProjection(&ortho);
  link.setStereoCamera(VY_STEREO_LEFT, &camera);
  link.setStereoProjection(VY_STEREO_RIGHT, &ortho);
  // Empties all three lists, returns to the built-in camera and the default perspective, and
  // clears both stereo slots. This raises the revision from 1 to 2.
  link.resetDisplay();
  EXPECT_TRUE(link.getModelList().empty());
  EXPECT_TRUE(link.getLightList().empty());
  EXPECT_TRUE(link.getOverlayList().empty());
  EXPECT_EQ(link.getRevision(), 2);
  EXPECT_EQ(link.getCamera(), link.getBuiltInCamera());
  EXPECT_EQ(link.getProjection()->getMode(), VY_PROJECTION_PERSPECTIVE);
  EXPECT_EQ(link.getStereoCamera(VY_STEREO_LEFT), nullptr);
  EXPECT_EQ(link.getStereoProjection(VY_STEREO_RIGHT), link.getProjection());
}

TEST(DisplayLinkTest, StereoCamerasAndProjections) {
  vy_DisplayLink link;
  vy_Model left, right;
  link.setStereoCamera(VY_STEREO_LEFT, &left);
  link.setStereoCamera(VY_STEREO_RIGHT, &right);
  // Eye indexes other than the two known eyes are ignored, and reading them gives null.
  link.setStereoCamera(2, &left);
  link.setStereoCamera(-1, &right);
  EXPECT_EQ(link.getStereoCamera(VY_STEREO_LEFT), &left);
  EXPECT_EQ(link.getStereoCamera(VY_STEREO_RIGHT), &right);
  EXPECT_EQ(link.getStereoCamera(-1), nullptr);
  EXPECT_EQ(link.getStereoCamera(2), nullptr);

  vy_Frustum eyeFrustum(-2, 1, -1, 1, 1, 100);
  link.setStereoProjection(VY_STEREO_LEFT, &eyeFrustum);
  // The left eye gets its own copy of the frustum. Stereo projections do not raise the link's
  // revision, which stays 0.
  link.setStereoProjection(2, &eyeFrustum);
  const vy_ProjectBase *leftProjection = link.getStereoProjection(VY_STEREO_LEFT);
  ASSERT_EQ(leftProjection->getMode(), VY_PROJECTION_FRUSTUM);
  EXPECT_NE(leftProjection, &eyeFrustum);
  EXPECT_NE(leftProjection, link.getProjection());
  eyeFrustum.setLeft(-7);
  EXPECT_EQ(static_cast<const vy_Frustum *>(leftProjection)->getLeft(), -2.0);
  EXPECT_EQ(link.getStereoProjection(VY_STEREO_RIGHT), link.getProjection());
  EXPECT_EQ(link.getStereoProjection(-1), nullptr);
  EXPECT_EQ(link.getStereoProjection(2), nullptr);
  EXPECT_EQ(link.getRevision(), 0);

  // Null: the eye follows the link's current projection object.
  const vy_Ortho ortho;
  link.setProjection(&ortho);
  link.setStereoProjection(VY_STEREO_RIGHT, nullptr);
  EXPECT_EQ(link.getStereoProjection(VY_STEREO_RIGHT), link.getProjection());
  EXPECT_EQ(link.getStereoProjection(VY_STEREO_RIGHT)->getMode(), VY_PROJECTION_ORTHO);

  // clearStereo drops both eye cameras, and both eyes fall back to the link's projection.
  link.clearStereo();
  EXPECT_EQ(link.getStereoCamera(VY_STEREO_LEFT), nullptr);
  EXPECT_EQ(link.getStereoCamera(VY_STEREO_RIGHT), nullptr);
  EXPECT_EQ(link.getStereoProjection(VY_STEREO_LEFT), link.getProjection());
  EXPECT_EQ(link.getStereoProjection(VY_STEREO_RIGHT), link.getProjection());

  link.setStereoOverlayMode(false);
  EXPECT_FALSE(link.getStereoOverlayMode());
}

TEST(DisplayLinkTest, DestroyedModelsLeaveEveryLink) {
  vy_DisplayLink first;
  vy_DisplayLink second;
  vy_Light light(VY_LIGHT_PARALLEL);
  vy_Model keeper;
  {
    // When these models go out of scope they are removed from every link that held them, in any
    // role. Any camera slot they filled falls back to its default.
    vy_Model doomed;
    vy_Model lamp(&light);
    first.addModel(&doomed);
    first.addModel(&keeper);
    first.addModel(&lamp);
    first.setCamera(&doomed);
    second.addOverlayModel(&doomed);
    second.setStereoCamera(VY_STEREO_RIGHT, &doomed);
  }
  EXPECT_EQ(first.getModelList(), Models({&keeper}));
  EXPECT_TRUE(first.getLightList().empty());
  EXPECT_EQ(first.getCamera(), first.getBuiltInCamera());
  EXPECT_TRUE(second.getOverlayList().empty());
  EXPECT_EQ(second.getStereoCamera(VY_STEREO_RIGHT), nullptr);
}

TEST(DisplayLinkTest, ALinkMayOutliveAnotherLinksCamera) {
  vy_DisplayLink viewer;
  {
    vy_DisplayLink source;
    // When the source link is destroyed, the viewer drops the borrowed camera and returns to its
    // own built-in one.
    viewer.setCamera(source.getBuiltInCamera());
  }
  EXPECT_EQ(viewer.getCamera(), viewer.getBuiltInCamera());
}

}  // namespace
