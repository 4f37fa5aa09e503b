// Turns the faces of one model's shape into OpenGL 1.x calls, in the model's
// own frame (the engine has already applied the model's matrix).
#pragma once

class vy_Color;
class vy_IndexFaceSet;
class vy_Material;
class vy_Model;

class vy_FaceDraw {
 public:
  vy_FaceDraw() = default;
  virtual ~vy_FaceDraw() = default;

  // With array mode on, smooth face sets go to OpenGL as client vertex
  // arrays in one glDrawElements instead of per-vertex calls.
  void setArrayMode(bool mode) { arrayMode = mode; }
  bool getArrayMode() const { return arrayMode; }

  // Draws the model's faces; lit is true when the scene has lights, drawMode
  // holds the model's draw-mode bits, pick wraps each face in a selection name.
  void drawFaces(vy_Model *model, bool lit, int drawMode, bool pick);

  // The material operations every drawer shares.
  static void applyMaterial(const vy_Material &material, bool lit);
  static void applyModelMaterial(vy_Model *model, bool lit, bool useModel);

  // The colour that lines or points of a model take when the model colours
  // them: its effective line or point colour, else its material's ambient.
  static const vy_Color &modelLineColor(vy_Model *model);
  static const vy_Color &modelPointColor(vy_Model *model);
  // Sends a colour for unlit drawing (lines and points).
  static void applyColor(const vy_Color &color);

  // How the lines or points of a model are coloured, from the model's
  // material mode and its shape's material use.
  enum ElementColoring { NOT_DRAWN, SINGLE_COLOR, PER_ELEMENT };
  // single receives the colour of a SINGLE_COLOR drawing: modelColor for a
  // model that colours its shape, the ambient of palette entry 0 for a shape
  // that brings one material.
  static ElementColoring elementColoring(vy_Model *model,
                                         const vy_Color &modelColor,
                                         const vy_Color **single);

  // Object kinds drawn from a face set's arrays (face sets, spheres, blocks).
  static bool isFaceSetKind(int kind);
  // The shape of the model as a face set when its kind is of that family.
  static vy_IndexFaceSet *faceSetOf(vy_Model *model);

 private:
  static void setCulling(int drawMode);
  void drawSmooth(vy_Model *model, vy_IndexFaceSet &faces, bool lit, bool useModel);
  void drawFlat(vy_Model *model, vy_IndexFaceSet &faces, bool lit, bool useModel);
  void drawPerFaceMaterial(vy_Model *model, vy_IndexFaceSet &faces, bool lit);
  void drawPick(vy_IndexFaceSet &faces);

  bool arrayMode = false;
};
