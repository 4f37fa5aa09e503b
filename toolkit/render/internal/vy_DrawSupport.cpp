#include <toolkit/render/internal/vy_DrawSupport.h>

#include <toolkit/scene/vy_Model.h>
#include <toolkit/shape/vy_IndexFaceSet.h>
#include <toolkit/shape/vy_Material.h>

namespace {

constexpr GLenum kClientArrays[] = {GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_TEXTURE_COORD_ARRAY,
                                    GL_COLOR_ARRAY};
constexpr unsigned kArrayBits[] = {vy_draw::VERTEX_ARRAY, vy_draw::NORMAL_ARRAY,
                                   vy_draw::TEXCOORD_ARRAY, vy_draw::COLOR_ARRAY};

}  // namespace

vy_ClientArrayScope::vy_ClientArrayScope(unsigned arrays) : arrays_(arrays) {
  for (int i = 0; i < 4; ++i)
    if ((arrays_ & kArrayBits[i]) != 0) glEnableClientState(kClientArrays[i]);
}

vy_ClientArrayScope::~vy_ClientArrayScope() {
  for (int i = 0; i < 4; ++i)
    if ((arrays_ & kArrayBits[i]) != 0) glDisableClientState(kClientArrays[i]);
}

namespace vy_draw {

void disableClientArrays() {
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
  return color != nullptr ? *color : model.getEffectiveMaterial()->getAmbient();
}

const vy_Color &modelPointColor(const vy_Model &model) {
  const vy_Color *color = model.getEffectivePointColor();
  return color != nullptr ? *color : model.getEffectiveMaterial()->getAmbient();
}

ElementColors elementColoring(const vy_Model &model, const vy_Color &modelColor) {
  const vy_Shape *shape = model.getShape();
  const int modelUse = model.getMaterialMode();
  const int shapeUse = shape != nullptr ? shape->getMaterialMode() : VY_MATERIAL_NONE;
  if (modelUse == VY_MATERIAL_OWN) return {SINGLE_COLOR, &modelColor};
  if (modelUse != VY_MATERIAL_PALETTE) return {NOT_DRAWN, &modelColor};
  if (shapeUse == VY_MATERIAL_PALETTE) return {PER_ELEMENT, &modelColor};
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

}  // namespace vy_draw
