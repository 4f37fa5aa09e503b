// Draws the vertices of one model's shape as unlit GL points, in the model's
// own frame. GL state on entry and exit: the drawers' policy in
// internal/vy_DrawSupport.h.
#pragma once

class vy_IndexFaceSet;
class vy_Model;
class vy_Point;

class vy_PointDraw {
 public:
  vy_PointDraw() = default;
  virtual ~vy_PointDraw() = default;

  // With array mode on, single-colour vertices go to OpenGL as one vertex
  // array and one glDrawArrays where the data allows it.
  void setArrayMode(bool mode) { arrayMode_ = mode; }
  bool getArrayMode() const { return arrayMode_; }

  // Draws the model's vertices; pick wraps each vertex in a selection name.
  void drawPoints(vy_Model *model, bool pick);

 private:
  void drawFaceSet(const vy_IndexFaceSet &faces, bool pick);
  void drawPointSet(const vy_Model &model, const vy_Point &points, bool perElement);
  void drawPointSetPick(const vy_Point &points);

  bool arrayMode_ = false;
};
