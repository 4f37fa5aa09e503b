// The face set's skin animation and the links by which clones share it.
#include <toolkit/shape/vy_IndexFaceSet.h>

#include <toolkit/shape/vy_D3DXAnimation.h>

#include <algorithm>
#include <memory>

// Cuts every clone off this set, and recursively their clones too. Each one loses its animation
// pointer, its sharing flag and its source link, and this set's clone list ends empty.
void vy_IndexFaceSet::detachClones() {
  for (vy_IndexFaceSet *clone : clones_) {
    clone->animation_ = nullptr;
    clone->animationShared_ = false;
    clone->cloneSource_ = nullptr;
    clone->detachClones();
  }
  clones_.clear();
}

// A sharing set only takes itself out of its source's clone list; an owning set destroys its own
// animation. Either way this set ends with no animation and no clones.
void vy_IndexFaceSet::unlinkAnimation() {
  if (animationShared_) {
    if (cloneSource_ != nullptr) {
      std::vector<vy_IndexFaceSet *> &list = cloneSource_->clones_;
      list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
  } else {
    ownAnimation_.reset();
  }
  // Clones share this set's animation, which is gone now.
  animation_ = nullptr;
  animationShared_ = false;
  cloneSource_ = nullptr;
  detachClones();
}

// Walks down the clone tree, pointing every clone and clone of a clone at this set's current
// animation.
void vy_IndexFaceSet::shareAnimationWithClones() {
  for (vy_IndexFaceSet *clone : clones_) {
    clone->animation_ = animation_;
    clone->shareAnimationWithClones();
  }
}

// Leaves any source's sharing and builds a fresh animation of its own. Clones are repointed last
// because assigning ownAnimation_ destroys the previous one they may still point at.
void vy_IndexFaceSet::takeOwnAnimation() {
  if (animationShared_ && cloneSource_ != nullptr) {
    std::vector<vy_IndexFaceSet *> &list = cloneSource_->clones_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
  cloneSource_ = nullptr;
  animationShared_ = false;
  ownAnimation_ = std::make_unique<vy_D3DXAnimation>();
  animation_ = ownAnimation_.get();
  shareAnimationWithClones();
}

vy_D3DXAnimation *vy_IndexFaceSet::getAnimation() {
  // Created only when missing; a shared animation is returned as it is.
  if (animation_ == nullptr) takeOwnAnimation();
  return animation_;
}

void vy_IndexFaceSet::setAnimationMotion(const vy_D3DXMotion *motion) {
  // A shared animation is never changed through a clone. The clone takes its own first, so the
  // source and sibling clones keep their motion.
  if (animation_ == nullptr || animationShared_) takeOwnAnimation();
  animation_->setMotion(motion);
}

void vy_IndexFaceSet::setAnimationTime(double time) {
  if (animation_ == nullptr) return;
  // The rest pose is taken on the first call, or when the vertex count differs. Each frame then
  // deforms the rest positions rather than the previous frame's result.
  if (mesh_.restPositions.size() != mesh_.positions.size())
    mesh_.restPositions = mesh_.positions;
  animation_->setTime(time);
  // Going through moveVPosition marks each vertex moved, so normals are brought up to date
  // incrementally.
  for (int v = 0; v < getPosSize(); ++v)
    moveVPosition(v, animation_->getPosition(v, vy_Vector(mesh_.restPositions[v])));
}
