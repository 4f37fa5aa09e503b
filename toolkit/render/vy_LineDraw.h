// Draws the edges of one model's shape as unlit GL lines, in the model's own
// frame. GL state on entry and exit: the drawers' policy in
// internal/vy_DrawSupport.h.
#pragma once

class vy_IndexFaceSet;
class vy_Model;

class vy_LineDraw {
 public:
  vy_LineDraw() = default;
  virtual ~vy_LineDraw() = default;

  // With array mode on, single-colour face-set edges go to OpenGL as one
  // vertex array and one glDrawElements.
  void setArrayMode(bool mode) { arrayMode_ = mode; }
  bool getArrayMode() const { return arrayMode_; }

  // Draws the model's edges; pick wraps each edge in a selection name.
  void drawLines(vy_Model *model, bool pick);

 private:
  void drawFaceSetPick(const vy_IndexFaceSet &faces);
  void drawFaceSet(const vy_IndexFaceSet &faces);

  bool arrayMode_ = false;
};
