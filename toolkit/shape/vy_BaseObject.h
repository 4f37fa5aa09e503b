// Root of every toolkit object that can be told apart at run time: it only
// carries the object kind, a small integer the drawers and the model dispatch on.
#pragma once

#include <cstdint>

// Object kinds. The gaps (6, 8, 10, 13, 14, 15, 49) are reserved values that
// no class assigns; the family tests below still place them in a family.
enum vy_ObjectKind : std::int32_t {
  VY_KIND_NONE = 0,
  VY_KIND_MODEL = 2,
  VY_KIND_DISPLAYLINK = 3,
  VY_KIND_SCENE = 4,
  VY_KIND_SHAPE = 5,
  VY_KIND_LINE = 7,
  VY_KIND_POINT = 9,
  VY_KIND_SPHERE = 11,
  VY_KIND_BLOCK = 12,
  VY_KIND_INDEXFACESET = 16,
  VY_KIND_LIGHT = 17,
  VY_KIND_IMAGE = 22,
  VY_KIND_TEXTURE = 24,
  VY_KIND_RECTTEXTURE = 25,
  VY_KIND_TRITEXTURE = 26,
  VY_KIND_MESHTEXTURE = 27,
  VY_KIND_IFSTEXTURE = 28,
  VY_KIND_COLOR = 32,
  VY_KIND_MATERIAL = 33,
  VY_KIND_PALETTE = 34,
  VY_KIND_PLANE = 35,
  VY_KIND_WINDOW = 36,
  VY_KIND_PICKDATA = 37,
  VY_KIND_PROJECTBASE = 38,
  VY_KIND_PERSPECTIVE = 39,
  VY_KIND_FRUSTUM = 40,
  VY_KIND_ORTHO = 41,
  VY_KIND_VERTEX = 42,  // pick-result element kinds only, carried by no object
  VY_KIND_EDGE = 44,
  VY_KIND_LOOP = 45,
  VY_KIND_SOLID = 46
};

// Kind families the drawers dispatch on.

// Drawn from a half-edge solid's topology by the face and point drawers.
inline bool vy_IsSolidFaceKind(int kind) {
  return kind == 6 || kind == 8 || kind == 13 || kind == VY_KIND_SOLID;
}

// Solids proper: a model draws them as faces unless told otherwise, while
// the other kinds of the solid family (lines, 8, 13) default to lines.
inline bool vy_IsSolidKind(int kind) { return kind == 6 || kind == VY_KIND_SOLID; }

// Drawn from a half-edge solid's edges by the line drawer (lines included).
inline bool vy_IsSolidLineKind(int kind) {
  return vy_IsSolidFaceKind(kind) || kind == VY_KIND_LINE;
}

// Drawn from the face-set arrays by the face, line and point drawers.
inline bool vy_IsFaceSetKind(int kind) {
  return kind == 10 || kind == VY_KIND_SPHERE || kind == VY_KIND_BLOCK || kind == 14 ||
         kind == 15 || kind == VY_KIND_INDEXFACESET;
}

// Drawn as a point set by the point drawer.
inline bool vy_IsPointKind(int kind) { return kind == VY_KIND_POINT || kind == 49; }

// Drawn by the texture drawer.
inline bool vy_IsTextureKind(int kind) {
  return kind >= VY_KIND_RECTTEXTURE && kind <= VY_KIND_IFSTEXTURE;
}

class vy_BaseObject {
 public:
  explicit vy_BaseObject(vy_ObjectKind kind = VY_KIND_NONE) : objectKind_(kind) {}

  vy_ObjectKind getObjectKind() const { return objectKind_; }
  // For constructors of derived classes.
  void setObjectKind(vy_ObjectKind kind) { objectKind_ = kind; }

 private:
  vy_ObjectKind objectKind_;
};
