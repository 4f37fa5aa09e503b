// Turns the faces of one model's shape into OpenGL 1.x calls, in the model's
// own frame (the engine has already applied the model's matrix). The GL
// state it expects and leaves is the drawers' common policy, written down in
// internal/vy_DrawSupport.h.
#pragma once

class vy_IndexFaceSet;
class vy_Material;
class vy_Model;

class vy_FaceDraw {
 public:
  vy_FaceDraw() = default;
  virtual ~vy_FaceDraw() = default;

  // With array mode on, smooth face sets go to OpenGL as client vertex
  // arrays in one glDrawElements instead of per-vertex calls.
  void setArrayMode(bool mode) { arrayMode_ = mode; }
  bool getArrayMode() const { return arrayMode_; }

  // Draws the model's faces; lit is true when the scene has lights, drawMode
  // holds the model's draw-mode bits, pick wraps each face in a selection name.
  void drawFaces(vy_Model *model, bool lit, int drawMode, bool pick);

  // The material operations every drawer shares.
  static void applyMaterial(const vy_Material &material, bool lit);
  static void applyModelMaterial(vy_Model *model, bool lit, bool useModel);

 private:
  static void setCulling(int drawMode);
  void drawSmooth(const vy_Model &model, vy_IndexFaceSet &faces, bool lit, bool useModel);
  void drawFlat(const vy_Model &model, vy_IndexFaceSet &faces, bool lit, bool useModel);
  void drawPerFaceMaterial(const vy_Model &model, vy_IndexFaceSet &faces, bool lit);
  void drawPick(const vy_IndexFaceSet &faces);

  bool arrayMode_ = false;
};
