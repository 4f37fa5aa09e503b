/*
 * Sets up the scene kind with an opaque black background; the three-float setter always stores
 * alpha 1.
 */
#include <toolkit/scene/vy_Scene.h>

vy_Scene::vy_Scene() : backgroundColor_(0.0, 0.0, 0.0, 1.0) { setObjectKind(VY_KIND_SCENE); }

void vy_Scene::setBackgroundColor(const vy_Color &color) { backgroundColor_ = color; }

void vy_Scene::setBackgroundColor(float r, float g, float b) {
  backgroundColor_.init(r, g, b, 1.0f);
}
