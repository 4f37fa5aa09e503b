/*
 * Implements the helpers the drawers share: scoped enabling of client arrays, sending pick
 * elements as array draws under selection names, skipping pick elements that lie outside the clip
 * volume, and setting material and colour state. vy_PickSender owns a vy_ClientArrayScope for the
 * vertex array, so each send only sets the vertex pointer and draws. vy_PickVolume sorts every
 * position against the clip planes once, and excludes then tests each element from its corners'
 * bits. The material helpers read colours from vy_Material and vy_Model and send them as the
 * current colour or as the front material.
 */
#include <toolkit/render/internal/vy_DrawSupport.h>

#include <toolkit/math/vy_FVector.h>
#include <toolkit/math/vy_Vector.h>
#include <toolkit/scene/vy_Model.h>
#include <toolkit/shape/vy_BaseObject.h>
#include <toolkit/shape/vy_IndexFaceSet.h>
#include <toolkit/shape/vy_Material.h>

#include <cmath>

namespace {

// Parallel to kArrayBits: entry i of one pairs with entry i of the other, and both loops below
// depend on that order and on there being four.
constexpr GLenum kClientArrays[] = {GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_TEXTURE_COORD_ARRAY,
                                    GL_COLOR_ARRAY};
constexpr unsigned kArrayBits[] = {vy_draw::VERTEX_ARRAY, vy_draw::NORMAL_ARRAY,
                                   vy_draw::TEXCOORD_ARRAY, vy_draw::COLOR_ARRAY};

}  // namespace

vy_ClientArrayScope::vy_ClientArrayScope(unsigned arrays) : arrays_(arrays) {
  // Mask bits outside the four ClientArray values are ignored.
  for (int i = 0; i < 4; ++i)
    if ((arrays_ & kArrayBits[i]) != 0) glEnableClientState(kClientArrays[i]);
}

vy_ClientArrayScope::~vy_ClientArrayScope() {
  // Only the arrays named in the mask are disabled, not all four, so arrays that were on before
  // the scope began stay on.
  for (int i = 0; i < 4; ++i)
    if ((arrays_ & kArrayBits[i]) != 0) glDisableClientState(kClientArrays[i]);
}

vy_PickSender::vy_PickSender() : arrays_(vy_draw::VERTEX_ARRAY) {}

void vy_PickSender::send(GLuint name, GLenum primitive, const vy_FVector *positions, const int *corners,
                         int count) {
  // A count of zero or less pushes no name and draws nothing. Every index in corners must lie
  // within positions.
  if (count <= 0) return;
  glPushName(name);
  // Stride 0 treats positions as packed x, y, z floats.
  glVertexPointer(3, GL_FLOAT, 0, &positions->x);
  glDrawElements(primitive, count, GL_UNSIGNED_INT, corners);
  glPopName();
}

void vy_PickSender::send(GLuint name, GLenum primitive, const vy_FVector *corners, int count) {
  if (count <= 0) return;
  glPushName(name);
  glVertexPointer(3, GL_FLOAT, 0, &corners->x);
  glDrawArrays(primitive, 0, count);
  glPopName();
}

void vy_PickSender::send(GLuint name, GLenum primitive, const vy_Vector *corners, int count) {
  if (count <= 0) return;
  // scratch_ keeps its capacity across calls. Each corner's x, y, z are copied so that GL_DOUBLE
  // with stride 0 reads packed triples: 4 corners give 12 doubles.
  scratch_.clear();
  for (int i = 0; i < count; ++i) scratch_.insert(scratch_.end(), {corners[i].x, corners[i].y, corners[i].z});
  glPushName(name);
  glVertexPointer(3, GL_DOUBLE, 0, scratch_.data());
  glDrawArrays(primitive, 0, count);
  glPopName();
}

namespace {

// Beyond a plane by more than this share of |w| + 1: OpenGL clips in single
// precision, and a corner it might still count as on the plane is kept.
constexpr double kClipMargin = 1e-5;

// Bits of the clip planes -w <= x, x <= w, -w <= y, y <= w, -w <= z, z <= w
// that a clip-space point lies beyond.
unsigned char planesBeyond(const double clip[4]) {
  const double w = clip[3];
  // Example: w = 2 gives a margin of 3e-5, so x = 2.00002 is not beyond x <= w, but x = 2.0001 is.
  const double margin = kClipMargin * (std::fabs(w) + 1.0);
  unsigned bits = 0;
  // Compared with w itself: a point behind the eye (w < 0) lies beyond one
  // plane of each pair, as homogeneous clipping has it.
  for (int axis = 0; axis < 3; ++axis) {
    // Bit 2*axis marks the lower plane and bit 2*axis+1 the upper: the x planes give 1 and 2, y
    // gives 4 and 8, z gives 16 and 32.
    if (clip[axis] < -w - margin) bits |= 1u << (2 * axis);
    if (clip[axis] > w + margin) bits |= 2u << (2 * axis);
  }
  return static_cast<unsigned char>(bits);
}

}  // namespace

vy_PickVolume::vy_PickVolume(const vy_FVector *positions, int count)
    : beyond_(static_cast<std::size_t>(count > 0 ? count : 0), 0) {
  GLint program = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &program);
  if (program != 0 || positions == nullptr) return;
  GLdouble projection[16];
  GLdouble modelView[16];
  glGetDoublev(GL_PROJECTION_MATRIX, projection);
  glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
  // Both column by column, as OpenGL keeps them: m = projection x modelView.
  double m[16];
  for (int col = 0; col < 4; ++col)
    for (int row = 0; row < 4; ++row) {
      double sum = 0.0;
      // Column-major storage puts (row, col) at col*4+row. This sums projection(row, k) times
      // modelView(k, col).
      for (int k = 0; k < 4; ++k) sum += projection[k * 4 + row] * modelView[col * 4 + k];
      m[col * 4 + row] = sum;
    }
  for (int i = 0; i < count; ++i) {
    const vy_FVector &p = positions[i];
    double clip[4];
    for (int row = 0; row < 4; ++row)
      clip[row] = m[row] * p.x + m[4 + row] * p.y + m[8 + row] * p.z + m[12 + row];
    beyond_[static_cast<std::size_t>(i)] = planesBeyond(clip);
  }
}

bool vy_PickVolume::excludes(const int *corners, int count) const {
  // Starting from all bits set and ANDing each corner's bits leaves a bit only if every corner
  // lies beyond that same plane. Bits 2 and 6 share 2, so the element is excluded; bits 1 and 2
  // share nothing, so it is kept. A count of 0 is never excluded.
  unsigned char shared = 0xFF;
  for (int c = 0; c < count; ++c) shared &= beyond_[static_cast<std::size_t>(corners[c])];
  return count > 0 && shared != 0;
}

namespace vy_draw {

void disableClientArrays() {
  // Disables all four, whatever scopes are open.
  for (GLenum array : kClientArrays) glDisableClientState(array);
}

void colorToArray(const vy_Color &color, GLfloat out[4]) {
  out[0] = color.getR();
  out[1] = color.getG();
  out[2] = color.getB();
  out[3] = color.getA();
}

void setCapability(GLenum capability, bool on) {
  if (on) {
    glEnable(capability);
  } else {
    glDisable(capability);
  }
}

// Unlit sends only the ambient colour, as the current colour. Lit sends the ambient, diffuse,
// specular and emission colours and the shininess to the front face.
void sendMaterial(const vy_Material &material, bool lit) {
  GLfloat rgba[4];
  colorToArray(material.getAmbient(), rgba);
  if (!lit) {
    glColor4fv(rgba);
    return;
  }
  glMaterialfv(GL_FRONT, GL_AMBIENT, rgba);
  colorToArray(material.getDiffuse(), rgba);
  glMaterialfv(GL_FRONT, GL_DIFFUSE, rgba);
  colorToArray(material.getSpecular(), rgba);
  glMaterialfv(GL_FRONT, GL_SPECULAR, rgba);
  colorToArray(material.getEmission(), rgba);
  glMaterialfv(GL_FRONT, GL_EMISSION, rgba);
  glMaterialf(GL_FRONT, GL_SHININESS, material.getShininess());
}

void applyMaterial(const vy_Material &material, bool lit) {
  // Lighting is set before the material so that the colour or material sent matches the mode.
  setCapability(GL_LIGHTING, lit);
  sendMaterial(material, lit);
}

void applyModelMaterial(const vy_Model &model, bool lit, bool useModel) {
  const vy_Shape *shape = model.getShape();
  if (useModel || shape == nullptr) {
    applyMaterial(*model.getEffectiveMaterial(), lit);
  } else {
    applyMaterial(shape->getMaterial(0), lit);
  }
}

void applyColor(const vy_Color &color) {
  GLfloat rgba[4];
  colorToArray(color, rgba);
  glColor4fv(rgba);
}

const vy_Color &modelLineColor(const vy_Model &model) {
  const vy_Color *color = model.getEffectiveLineColor();
  // A model with no effective line colour falls back to its material's ambient colour.
  return color != nullptr ? *color : model.getEffectiveMaterial()->getAmbient();
}

const vy_Color &modelPointColor(const vy_Model &model) {
  const vy_Color *color = model.getEffectivePointColor();
  // Same fallback as modelLineColor, for points.
  return color != nullptr ? *color : model.getEffectiveMaterial()->getAmbient();
}

ElementColors elementColoring(const vy_Model &model, const vy_Color &modelColor) {
  const vy_Shape *shape = model.getShape();
  const int modelUse = model.getMaterialMode();
  const int shapeUse = shape != nullptr ? shape->getMaterialMode() : VY_MATERIAL_NONE;
  // With model mode OWN the result is SINGLE_COLOR in modelColor, whatever the shape uses.
  if (modelUse == VY_MATERIAL_OWN) return {SINGLE_COLOR, &modelColor};
  if (modelUse != VY_MATERIAL_PALETTE) return {NOT_DRAWN, &modelColor};
  if (shapeUse == VY_MATERIAL_PALETTE) return {PER_ELEMENT, &modelColor};
  // The shape is dereferenced only here, and shapeUse is OWN only when a shape exists. A shapeless
  // model in PALETTE mode falls through to NOT_DRAWN.
  if (shapeUse == VY_MATERIAL_OWN) return {SINGLE_COLOR, &shape->getMaterial(0).getAmbient()};
  return {NOT_DRAWN, &modelColor};
}

vy_IndexFaceSet *faceSetOf(const vy_Model &model) {
  vy_Shape *shape = model.getShape();
  if (shape == nullptr || !vy_IsFaceSetKind(shape->getObjectKind())) return nullptr;
  // The reserved kinds of the family are carried by no class; a shape that
  // claims one without being a face set is not drawn.
  return dynamic_cast<vy_IndexFaceSet *>(shape);
}

PickedElement decodePickName(GLuint name) {
  const int id = static_cast<int>(name / kPickKinds);
  // The inverse of pickName: name 14 gives id 4 and remainder 2, a vertex.
  switch (name % kPickKinds) {
    case PICK_FACE: return {id, VY_KIND_LOOP};
    case PICK_EDGE: return {id, VY_KIND_EDGE};
    default: return {id, VY_KIND_VERTEX};
  }
}

}  // namespace vy_draw
