/*
 * Keeps every live link in a doubly linked list headed by firstLink. The constructor pushes each
 * new link at the head and the destructor unlinks it, so forgetModel can walk all links and clear
 * a dying model from their lists, camera and eye cameras. The model lists hold raw pointers and
 * never delete what they point at. A projection handed in is copied by copyProjection into one of
 * the link's embedded objects, so the link never keeps the caller's pointer.
 */
#include <toolkit/scene/vy_DisplayLink.h>

#include <toolkit/shape/vy_IDAdmin.h>

#include <algorithm>

namespace {

// Head of the list of live links (constant-initialised, so usable by models
// destroyed during static destruction).
vy_DisplayLink *firstLink = nullptr;

bool isLightModel(const vy_Model *model) {
  const vy_Shape *shape = model->getShape();
  return shape && shape->getObjectKind() == VY_KIND_LIGHT;
}

void eraseFrom(std::vector<vy_Model *> &list, const vy_Model *model) {
  list.erase(std::remove(list.begin(), list.end(), model), list.end());
}

void moveToEnd(std::vector<vy_Model *> &list, vy_Model *model) {
  eraseFrom(list, model);
  list.push_back(model);
}

}  // namespace

// The camera and projection start at the embedded built-in camera and perspective, and both eye
// projections start at that same perspective.
vy_DisplayLink::vy_DisplayLink()
    : vy_BaseObject(VY_KIND_DISPLAYLINK),
      id_(vy_GlobalIDAdmin().getNewID()),
      camera_(&builtInCamera_),
      projection_(&perspective_),
      eyeProjection_{&perspective_, &perspective_} {
  nextLink_ = firstLink;
  if (firstLink) firstLink->previousLink_ = this;
  firstLink = this;
}

vy_DisplayLink::~vy_DisplayLink() {
  // A null previousLink_ means this link is the head, so the head moves on to the next link.
  if (previousLink_) {
    previousLink_->nextLink_ = nextLink_;
  } else {
    firstLink = nextLink_;
  }
  if (nextLink_) nextLink_->previousLink_ = previousLink_;
  models_.clear();
  lights_.clear();
  overlays_.clear();
  vy_GlobalIDAdmin().eraseID(id_);
}

// ---------------------------------------------------------------- lists

void vy_DisplayLink::addModel(vy_Model *model) {
  if (!model) return;
  // moveToEnd erases any earlier entry first, so a model is listed once: [A, B] plus A gives [B,
  // A].
  moveToEnd(isLightModel(model) ? lights_ : models_, model);
}

void vy_DisplayLink::removeModel(vy_Model *model) {
  // Erases from both lists, so the caller need not know which list the model was sorted into.
  eraseFrom(lights_, model);
  eraseFrom(models_, model);
}

void vy_DisplayLink::clearModels() {
  models_.clear();
  lights_.clear();
}

void vy_DisplayLink::addOverlayModel(vy_Model *model) {
  // Light models are refused as overlays; a null model is ignored.
  if (!model || isLightModel(model)) return;
  moveToEnd(overlays_, model);
}

void vy_DisplayLink::removeOverlayModel(vy_Model *model) { eraseFrom(overlays_, model); }

void vy_DisplayLink::clearOverlayModels() { overlays_.clear(); }

// ---------------------------------------------------------------- camera, projection

void vy_DisplayLink::setCamera(vy_Model *camera) {
  camera_ = camera ? camera : &builtInCamera_;
}

const vy_ProjectBase *vy_DisplayLink::copyProjection(const vy_ProjectBase &source,
                                                     vy_Perspective &perspective,
                                                     vy_Frustum &frustum, vy_Ortho &ortho) {
  // The mode names the class; a bare base object claiming a mode is skipped.
  switch (source.getMode()) {
    case VY_PROJECTION_PERSPECTIVE:
      // dynamic_cast checks that the object really is of the class its mode names; on a mismatch
      // the switch falls through to null.
      if (auto *p = dynamic_cast<const vy_Perspective *>(&source)) {
        perspective = *p;
        return &perspective;
      }
      break;
    case VY_PROJECTION_FRUSTUM:
      if (auto *f = dynamic_cast<const vy_Frustum *>(&source)) {
        frustum = *f;
        return &frustum;
      }
      break;
    case VY_PROJECTION_ORTHO:
      if (auto *o = dynamic_cast<const vy_Ortho *>(&source)) {
        ortho = *o;
        return &ortho;
      }
      break;
    default:
      break;
  }
  return nullptr;
}

void vy_DisplayLink::setProjection(const vy_ProjectBase *projection) {
  if (!projection) return;
  // When no copy is made, projection_ keeps the object it already pointed at.
  if (const vy_ProjectBase *own = copyProjection(*projection, perspective_, frustum_, ortho_)) {
    projection_ = own;
  }
  ++revision_;
}

void vy_DisplayLink::resetDisplay() {
  models_.clear();
  lights_.clear();
  overlays_.clear();
  ++revision_;
  camera_ = &builtInCamera_;
  projection_ = &perspective_;
  eyeCamera_[0] = eyeCamera_[1] = nullptr;
  eyeProjection_[0] = eyeProjection_[1] = &perspective_;
}

// ---------------------------------------------------------------- stereo

void vy_DisplayLink::setStereoCamera(int eye, vy_Model *camera) {
  if (isEye(eye)) eyeCamera_[eye] = camera;
}

vy_Model *vy_DisplayLink::getStereoCamera(int eye) const {
  return isEye(eye) ? eyeCamera_[eye] : nullptr;
}

void vy_DisplayLink::setStereoProjection(int eye, const vy_ProjectBase *projection) {
  if (!isEye(eye)) return;
  // The eye takes the pointer projection_ holds now. If a later setProjection switches to another
  // class, this eye stays on the old embedded object, which same-class updates still overwrite.
  if (!projection) {
    eyeProjection_[eye] = projection_;
    return;
  }
  if (const vy_ProjectBase *own = copyProjection(*projection, eyePerspective_[eye],
                                                 eyeFrustum_[eye], eyeOrtho_[eye])) {
    eyeProjection_[eye] = own;
  }
}

const vy_ProjectBase *vy_DisplayLink::getStereoProjection(int eye) const {
  return isEye(eye) ? eyeProjection_[eye] : nullptr;
}

void vy_DisplayLink::clearStereo() {
  eyeCamera_[0] = eyeCamera_[1] = nullptr;
  eyeProjection_[0] = eyeProjection_[1] = projection_;
}

// ---------------------------------------------------------------- dying models

void vy_DisplayLink::dropModel(const vy_Model *model) {
  // The camera falls back to the built-in one, and eye cameras become null.
  eraseFrom(models_, model);
  eraseFrom(lights_, model);
  eraseFrom(overlays_, model);
  if (camera_ == model) camera_ = &builtInCamera_;
  for (vy_Model *&eye : eyeCamera_) {
    if (eye == model) eye = nullptr;
  }
}

void vy_DisplayLink::forgetModel(const vy_Model *model) {
  for (vy_DisplayLink *link = firstLink; link; link = link->nextLink_) link->dropModel(model);
}
