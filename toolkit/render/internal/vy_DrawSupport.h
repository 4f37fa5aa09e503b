// Internal to the renderer: what the drawers share. Not part of the
// toolkit's public headers.
//
// GL state policy of the drawers (vy_FaceDraw, vy_LineDraw, vy_PointDraw,
// vy_TextureDraw, and every drawer added beside them):
//
// On entry, as the graphics engine hands over one model:
//  - the window's context is current and the model-view matrix holds the
//    camera and the model's placement;
//  - every client array (vertex, normal, texture coordinate, colour) is
//    disabled; the engine disables them once at the start of each pass, so
//    that nothing a window hook left on leaks into the drawers;
//  - 2-D texturing is on for the texture drawer and off for the others;
//  - lighting, shading model, culling, polygon mode, line width, point size,
//    current colour and material are whatever the previous draw left: a
//    drawer sets each of these it depends on before drawing.
//
// On exit:
//  - every client array is disabled again. Arrays are enabled only through
//    vy_ClientArrayScope, which disables exactly the arrays it enabled when
//    it goes out of scope; no drawer calls glEnableClientState itself;
//  - the matrix stacks, the matrix mode and the name stack are as on entry;
//  - lighting is on when the scene is lit and off otherwise after faces and
//    texture shapes (lines and points leave it off; the engine restores it
//    after each model);
//  - no glBegin is left open, and between glBegin and glEnd only vertex
//    data, colours and materials are sent.
//
// In pick mode a drawer sends every element through vy_PickSender, each
// inside its own selection name, and leaves colours and materials
// untouched; it may leave out elements that cannot be hit (vy_PickVolume).
#pragma once

#include <toolkit/render/vy_GL.h>

#include <vector>

class vy_Color;
class vy_FVector;
class vy_IndexFaceSet;
class vy_Material;
class vy_Model;
class vy_Vector;

namespace vy_draw {

// Client arrays a draw uses, as bits of vy_ClientArrayScope's mask.
enum ClientArray : unsigned {
  VERTEX_ARRAY = 1u,
  NORMAL_ARRAY = 2u,
  TEXCOORD_ARRAY = 4u,
  COLOR_ARRAY = 8u
};

}  // namespace vy_draw

// Enables the client arrays of its mask and disables the same ones when it
// ends, so arrays always go on and off in pairs.
class vy_ClientArrayScope {
 public:
  explicit vy_ClientArrayScope(unsigned arrays);
  ~vy_ClientArrayScope();
  vy_ClientArrayScope(const vy_ClientArrayScope &) = delete;
  vy_ClientArrayScope &operator=(const vy_ClientArrayScope &) = delete;

 private:
  unsigned arrays_;
};

// What a selection pass can hit: the clip volume of the current projection
// and model-view matrices, which the pick matrix narrows to the pick
// square. An element whose corners all lie beyond one plane of it cannot be
// hit (OpenGL would clip it away whole), so the pick forms of large shapes
// leave such elements out instead of sending each through selection. A
// bound vertex program may put vertices anywhere: with one, nothing is
// left out.
class vy_PickVolume {
 public:
  // Sorts the positions against the current matrices.
  vy_PickVolume(const vy_FVector *positions, int count);

  // Whether the element with these corners (position indices) or this
  // vertex cannot be hit.
  bool excludes(const int *corners, int count) const;
  bool excludes(int vertex) const { return beyond_[static_cast<std::size_t>(vertex)] != 0; }

 private:
  // Per position, one bit per clip plane it lies beyond.
  std::vector<unsigned char> beyond_;
};

// Sends the elements of a selection pass, each under its own name, as
// client-array draws. Mesa's selection path never gives back the buffer
// that immediate-mode vertices pass through while it is on (some 12 bytes
// per vertex of every pass, for the life of the context), so pick forms
// never use glBegin. The vertex array is on while the sender lives.
class vy_PickSender {
 public:
  vy_PickSender();
  vy_PickSender(const vy_PickSender &) = delete;
  vy_PickSender &operator=(const vy_PickSender &) = delete;

  // Corners given as indices into positions.
  void send(GLuint name, GLenum primitive, const vy_FVector *positions, const int *corners, int count);
  // Corners given in order.
  void send(GLuint name, GLenum primitive, const vy_FVector *corners, int count);
  void send(GLuint name, GLenum primitive, const vy_Vector *corners, int count);

 private:
  vy_ClientArrayScope arrays_;
  std::vector<GLdouble> scratch_;  // vy_Vector carries more than its three doubles
};

namespace vy_draw {

// Disables all four client arrays: the entry state the engine establishes.
void disableClientArrays();

void colorToArray(const vy_Color &color, GLfloat out[4]);
void setCapability(GLenum capability, bool on);

// Lit: lighting on and the front-face material; unlit: lighting off and the
// material's ambient colour as the current colour.
void applyMaterial(const vy_Material &material, bool lit);
// The model's effective material when useModel is set or the model has no
// shape, else entry 0 of the shape's palette; then as applyMaterial.
void applyModelMaterial(const vy_Model &model, bool lit, bool useModel);
// The material state alone, without touching lighting: legal between
// glBegin and glEnd.
void sendMaterial(const vy_Material &material, bool lit);
// Sends a colour for unlit drawing (lines and points).
void applyColor(const vy_Color &color);

// The colour that lines or points take when the model colours them: its
// effective line or point colour, else its material's ambient colour.
const vy_Color &modelLineColor(const vy_Model &model);
const vy_Color &modelPointColor(const vy_Model &model);

// How the lines or points of a model are coloured, from the model's
// material mode and its shape's material use.
enum ElementColoring { NOT_DRAWN, SINGLE_COLOR, PER_ELEMENT };
struct ElementColors {
  ElementColoring coloring = NOT_DRAWN;
  // The colour of a SINGLE_COLOR drawing, and the fallback of PER_ELEMENT:
  // modelColor for a model that colours its shape, the ambient of palette
  // entry 0 for a shape that brings one material.
  const vy_Color *single = nullptr;
};
ElementColors elementColoring(const vy_Model &model, const vy_Color &modelColor);

// The model's shape as a face set when its kind is of the face-set family.
vy_IndexFaceSet *faceSetOf(const vy_Model &model);

// --- selection names
// In pick mode a drawer pushes one name per element: pickName of the
// element's index in its shape (its ID for solids and point sets, 0 for the
// single face of a rectangle or triangle texture) and the element's kind.
// The engine reads the names of the hits back with decodePickName.
enum PickKind : GLuint { PICK_FACE = 0, PICK_EDGE = 1, PICK_VERTEX = 2 };
constexpr GLuint kPickKinds = 3;

inline GLuint pickName(int element, PickKind kind) {
  return static_cast<GLuint>(element) * kPickKinds + kind;
}

struct PickedElement {
  int id;    // the element of pickName
  int kind;  // VY_KIND_LOOP for a face, VY_KIND_EDGE or VY_KIND_VERTEX
};
PickedElement decodePickName(GLuint name);

}  // namespace vy_draw
