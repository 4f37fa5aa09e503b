/*
 * Draws one model's faces. Solids go through vy_SolidDraw; otherwise faces come from an index face
 * set. The path is chosen from pick mode, the model's and shape's material modes, and the smooth
 * flag. Each path sets the culling, shading model and material it needs and refreshes normals
 * before reading them. Only triangle and quad face types are drawn.
 */
#include <toolkit/render/vy_FaceDraw.h>

#include <toolkit/render/internal/vy_DrawSupport.h>
#include <toolkit/render/vy_SolidDraw.h>
#include <toolkit/scene/vy_Model.h>
#include <toolkit/shape/vy_IndexFaceSet.h>
#include <toolkit/shape/vy_Material.h>

// floatsOf and the stride-0 vertex and normal pointers read the vy_FVector arrays as plain float
// triples.
static_assert(sizeof(vy_FVector) == 3 * sizeof(float),
              "vertex data must stay packed to go to OpenGL without copying");

namespace {

// Returns 0 for any other face type, and every caller then draws nothing.
GLenum primitiveOf(int faceType) {
  switch (faceType) {
    case VY_FACE_TRIANGLES: return GL_TRIANGLES;
    case VY_FACE_QUADS: return GL_QUADS;
    default: return 0;
  }
}

// The number of index entries per face: a face set of 10 quads has 40 indices.
int cornersOf(int faceType) {
  switch (faceType) {
    case VY_FACE_TRIANGLES: return 3;
    case VY_FACE_QUADS: return 4;
    default: return 0;
  }
}

const float *floatsOf(const vy_FVector *vectors) {
  return reinterpret_cast<const float *>(vectors);
}

}  // namespace

void vy_FaceDraw::applyMaterial(const vy_Material &material, bool lit) {
  vy_draw::applyMaterial(material, lit);
}

void vy_FaceDraw::applyModelMaterial(vy_Model *model, bool lit, bool useModel) {
  if (model != nullptr) vy_draw::applyModelMaterial(*model, lit, useModel);
}

void vy_FaceDraw::setCulling(int drawMode) {
  const bool faces = (drawMode & VY_DRAW_FACE) != 0;
  // BOTH takes precedence over BACK: no culling, and both sides filled.
  if (faces && (drawMode & VY_DRAW_BOTH) != 0) {
    glDisable(GL_CULL_FACE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  } else if (faces && (drawMode & VY_DRAW_BACK) != 0) {
    // BACK alone culls front faces, so only back faces show.
    glCullFace(GL_FRONT);
    glEnable(GL_CULL_FACE);
    glPolygonMode(GL_BACK, GL_FILL);
  } else {
    // Any other mode, including one without the face bit, culls back faces.
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    glPolygonMode(GL_FRONT, GL_FILL);
  }
}

void vy_FaceDraw::drawFaces(vy_Model *model, bool lit, int drawMode, bool pick) {
  if (model == nullptr) return;
  if (vy_Solid *solid = vy_SolidDraw::solidForFaces(model)) {
    setCulling(drawMode);
    vy_SolidDraw::drawFaces(model, *solid, lit, pick);
    return;
  }
  vy_IndexFaceSet *faces = vy_draw::faceSetOf(*model);
  if (faces == nullptr) return;

  // Culling is set before the pick check, so picking honours the same facing.
  setCulling(drawMode);
  if (pick) {
    drawPick(*faces);
    return;
  }
  const int modelUse = model->getMaterialMode();
  const int shapeUse = faces->getMaterialMode();
  // Both in PALETTE mode gives per-face materials. Model OWN uses the model's material; model
  // PALETTE with shape OWN uses palette entry 0. Any other pairing draws nothing.
  if (modelUse == VY_MATERIAL_PALETTE && shapeUse == VY_MATERIAL_PALETTE) {
    drawPerFaceMaterial(*model, *faces, lit);
    return;
  }
  bool useModel = false;
  if (modelUse == VY_MATERIAL_OWN) {
    useModel = true;
  } else if (modelUse == VY_MATERIAL_PALETTE && shapeUse == VY_MATERIAL_OWN) {
    useModel = false;
  } else {
    return;
  }
  if (model->getSmoothMode()) {
    drawSmooth(*model, *faces, lit, useModel);
  } else {
    drawFlat(*model, *faces, lit, useModel);
  }
}

void vy_FaceDraw::drawSmooth(const vy_Model &model, vy_IndexFaceSet &faces, bool lit,
                             bool useModel) {
  const GLenum primitive = primitiveOf(faces.getFaceType());
  const int corners = cornersOf(faces.getFaceType());
  if (primitive == 0) return;
  vy_draw::applyModelMaterial(model, lit, useModel);
  glShadeModel(GL_SMOOTH);
  // Refreshed before reading, so normals match the current positions.
  faces.updateVertexNormals();

  const vy_FVector *positions = faces.getPositionData();
  const vy_FVector *normals = faces.getVertexNormalData();
  const int *indices = faces.getFaceIndexData();
  const int indexCount = faces.getFaceSize() * corners;
  if (arrayMode_) {
    // The scope disables both arrays on return, as the drawer policy needs.
    const vy_ClientArrayScope arrays(vy_draw::VERTEX_ARRAY | vy_draw::NORMAL_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, floatsOf(positions));
    glNormalPointer(GL_FLOAT, 0, floatsOf(normals));
    glDrawElements(primitive, indexCount, GL_UNSIGNED_INT, indices);
    return;
  }
  glBegin(primitive);
  for (int i = 0; i < indexCount; ++i) {
    const int v = indices[i];
    // Vertex normals share the position index, so the normal array runs parallel to positions.
    glNormal3fv(&normals[v].x);
    glVertex3fv(&positions[v].x);
  }
  glEnd();
}

void vy_FaceDraw::drawFlat(const vy_Model &model, vy_IndexFaceSet &faces, bool lit,
                           bool useModel) {
  const GLenum primitive = primitiveOf(faces.getFaceType());
  const int corners = cornersOf(faces.getFaceType());
  if (primitive == 0) return;
  vy_draw::applyModelMaterial(model, lit, useModel);
  glShadeModel(GL_FLAT);
  faces.updateFaceNormals();

  const vy_FVector *positions = faces.getPositionData();
  const vy_FVector *normals = faces.getFaceNormalData();
  const int *indices = faces.getFaceIndexData();
  const int faceCount = faces.getFaceSize();
  glBegin(primitive);
  for (int f = 0; f < faceCount; ++f) {
    // One normal per face, sent before its corners. Flat shading then lights the whole face alike.
    glNormal3fv(&normals[f].x);
    for (int c = 0; c < corners; ++c) {
      glVertex3fv(&positions[indices[f * corners + c]].x);
    }
  }
  glEnd();
}

void vy_FaceDraw::drawPerFaceMaterial(const vy_Model &model, vy_IndexFaceSet &faces,
                                      bool lit) {
  const GLenum primitive = primitiveOf(faces.getFaceType());
  const int corners = cornersOf(faces.getFaceType());
  if (primitive == 0) return;
  glShadeModel(GL_FLAT);
  faces.updateFaceNormals();

  const bool perFace = faces.usesElemMaterials();
  // With per-element material IDs, only lighting is set here and materials are sent face by face
  // inside glBegin. Otherwise the model's material covers every face.
  if (perFace) {
    vy_draw::setCapability(GL_LIGHTING, lit);
  } else {
    vy_draw::applyModelMaterial(model, lit, true);
  }
  const vy_FVector *positions = faces.getPositionData();
  const vy_FVector *normals = faces.getFaceNormalData();
  const int *indices = faces.getFaceIndexData();
  const int faceCount = faces.getFaceSize();
  const int paletteSize = faces.getPaletteSize();
  const vy_Material &modelMaterial = *model.getEffectiveMaterial();

  glBegin(primitive);
  bool first = true;
  int previous = -1;
  for (int f = 0; f < faceCount; ++f) {
    if (perFace) {
      int id = faces.getElemMaterialID(f);
      // IDs outside the palette become -1 and take the model's effective material.
      if (id < 0 || id >= paletteSize) id = -1;
      // A material is sent only on a change: IDs 2, 2, 5, -1 send three. first forces the first
      // face to send, even when its ID is -1.
      if (first || id != previous) {
        vy_draw::sendMaterial(id < 0 ? modelMaterial : faces.getMaterial(id), lit);
        previous = id;
        first = false;
      }
    }
    glNormal3fv(&normals[f].x);
    for (int c = 0; c < corners; ++c) {
      glVertex3fv(&positions[indices[f * corners + c]].x);
    }
  }
  glEnd();
}

void vy_FaceDraw::drawPick(const vy_IndexFaceSet &faces) {
  const int corners = cornersOf(faces.getFaceType());
  if (corners == 0) return;
  const vy_FVector *positions = faces.getPositionData();
  const int *indices = faces.getFaceIndexData();
  const int faceCount = faces.getFaceSize();
  // Built over all positions so that every corner index of a face is valid in it.
  const vy_PickVolume volume(positions, faces.getPosSize());
  vy_PickSender sender;
  for (int f = 0; f < faceCount; ++f) {
    // Faces whose corners all lie beyond one clip plane are skipped. The rest go as GL_POLYGON
    // under name f*3 + PICK_FACE.
    if (volume.excludes(&indices[f * corners], corners)) continue;
    sender.send(vy_draw::pickName(f, vy_draw::PICK_FACE), GL_POLYGON, positions, &indices[f * corners],
                corners);
  }
}
