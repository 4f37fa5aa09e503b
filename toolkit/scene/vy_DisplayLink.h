// What a window draws: the drawing, light and overlay lists of models, the
// camera the scene is seen from, the projection in use and the cameras and
// projections of the two eyes for quad-buffer stereo.
#pragma once

#include <toolkit/scene/vy_Model.h>
#include <toolkit/scene/vy_ProjectBase.h>
#include <toolkit/shape/vy_BaseObject.h>

#include <cstdint>
#include <vector>

enum vy_StereoEye : int32_t { VY_STEREO_LEFT = 0, VY_STEREO_RIGHT = 1 };

class vy_DisplayLink : public vy_BaseObject {
 public:
  vy_DisplayLink();
  virtual ~vy_DisplayLink();
  // A link's ID and the models' back references are per object.
  vy_DisplayLink(const vy_DisplayLink &) = delete;
  vy_DisplayLink &operator=(const vy_DisplayLink &) = delete;

  // --- model lists (non-owning). Entering a model again moves it to the end.
  // A model whose shape is a light goes to the light list.
  void addModel(vy_Model *model);
  void removeModel(vy_Model *model);
  void clearModels();
  void addOverlayModel(vy_Model *model);
  void removeOverlayModel(vy_Model *model);
  void clearOverlayModels();
  const std::vector<vy_Model *> &getModelList() const { return models_; }
  const std::vector<vy_Model *> &getLightList() const { return lights_; }
  const std::vector<vy_Model *> &getOverlayList() const { return overlays_; }

  // --- camera: null selects the built-in camera
  void setCamera(vy_Model *camera);
  vy_Model *getCamera() const { return camera_; }
  vy_Model *getBuiltInCamera() { return &builtInCamera_; }

  // --- projection: copied into the link's own object of the same mode
  void setProjection(const vy_ProjectBase *projection);
  const vy_ProjectBase *getProjection() const { return projection_; }

  // Empties the lists and goes back to the built-in camera and perspective.
  void resetDisplay();
  int32_t getID() const { return id_; }
  int32_t getRevision() const { return revision_; }

  // --- stereo; eyes other than VY_STEREO_LEFT and VY_STEREO_RIGHT are ignored
  void setStereoCamera(int eye, vy_Model *camera);
  vy_Model *getStereoCamera(int eye) const;
  // Null makes the eye use the link's current projection.
  void setStereoProjection(int eye, const vy_ProjectBase *projection);
  const vy_ProjectBase *getStereoProjection(int eye) const;
  void clearStereo();
  // False: overlays of an eye pass are drawn with the main camera and projection.
  void setStereoOverlayMode(bool on) { stereoOverlayMode_ = on; }
  bool getStereoOverlayMode() const { return stereoOverlayMode_; }

  // Drops every reference any live link holds to a model about to be
  // destroyed (called by the model's destructor).
  static void forgetModel(const vy_Model *model);

 private:
  // The embedded projection of the given one's class, filled with its values;
  // null for a projection of no known class.
  const vy_ProjectBase *copyProjection(const vy_ProjectBase &source, vy_Perspective &perspective,
                                       vy_Frustum &frustum, vy_Ortho &ortho);
  static bool isEye(int eye) { return eye == VY_STEREO_LEFT || eye == VY_STEREO_RIGHT; }
  void dropModel(const vy_Model *model);

  std::vector<vy_Model *> models_;
  std::vector<vy_Model *> lights_;
  std::vector<vy_Model *> overlays_;
  int32_t id_;
  vy_Model builtInCamera_;
  vy_Model *camera_;
  const vy_ProjectBase *projection_;
  vy_Perspective perspective_;
  vy_Frustum frustum_;
  vy_Ortho ortho_;
  int32_t revision_ = 0;
  vy_Model *eyeCamera_[2] = {nullptr, nullptr};
  const vy_ProjectBase *eyeProjection_[2];
  vy_Perspective eyePerspective_[2];
  vy_Frustum eyeFrustum_[2];
  vy_Ortho eyeOrtho_[2];
  bool stereoOverlayMode_ = true;

  // Live links, so that a dying model can be taken out of all of them.
  vy_DisplayLink *previousLink_ = nullptr;
  vy_DisplayLink *nextLink_ = nullptr;
};
