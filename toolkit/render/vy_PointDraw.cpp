/*
 * Draws a model's vertices from one of three sources. Solids go to vy_SolidDraw, index face sets
 * give their position array, and vy_Point shapes give their ID-addressed points. drawPoints turns
 * lighting off and sets the model's point size before both picking and drawing. Picking sends each
 * vertex alone through vy_PickSender under a vertex pick name. Visible drawing uses one vertex
 * array when arrayMode_ is on and the data allows it, and one glBegin/glEnd block otherwise.
 */
#include <toolkit/render/vy_PointDraw.h>

#include <toolkit/render/internal/vy_DrawSupport.h>
#include <toolkit/render/vy_SolidDraw.h>
#include <toolkit/scene/vy_Model.h>
#include <toolkit/shape/vy_IndexFaceSet.h>
#include <toolkit/shape/vy_IDAdmin.h>
#include <toolkit/shape/vy_Point.h>

namespace {

// One glDrawArrays of GL points over the first count positions.
void drawPointArray(const vy_FVector *positions, int count) {
  const vy_ClientArrayScope arrays(vy_draw::VERTEX_ARRAY);
  // Stride 0 with three GL_FLOATs reads the positions as tightly packed x, y, z triples.
  glVertexPointer(3, GL_FLOAT, 0, reinterpret_cast<const float *>(positions));
  glDrawArrays(GL_POINTS, 0, count);
}

}  // namespace

void vy_PointDraw::drawPoints(vy_Model *model, bool pick) {
  // A null model or a model without a shape draws nothing.
  if (model == nullptr || model->getShape() == nullptr) return;
  // Solid kinds get their lighting, sizes, colours and picking from vy_SolidDraw, so nothing below
  // runs for them.
  if (vy_Solid *solid = vy_SolidDraw::solidForFaces(model)) {
    vy_SolidDraw::drawPoints(model, *solid, pick);
    return;
  }
  const vy_IndexFaceSet *faces = vy_draw::faceSetOf(*model);
  const vy_Point *points = nullptr;
  // The kind alone is not enough: a shape whose kind is a point kind but which is not a vy_Point
  // casts to null and is dropped at the next check.
  if (faces == nullptr && vy_IsPointKind(model->getShape()->getObjectKind())) {
    points = dynamic_cast<const vy_Point *>(model->getShape());
  }
  if (faces == nullptr && points == nullptr) return;

  // This runs before the pick branch, so picked points cover the same pixels as drawn ones.
  glDisable(GL_LIGHTING);
  glPointSize(static_cast<GLfloat>(model->getPointSize()));
  if (pick) {
    if (faces != nullptr) {
      drawFaceSet(*faces, true);
    } else {
      drawPointSetPick(*points);
    }
    return;
  }
  // The colouring decides between drawing nothing, one colour for all points, or a colour per
  // point.
  const vy_draw::ElementColors colors =
      vy_draw::elementColoring(*model, vy_draw::modelPointColor(*model));
  if (colors.coloring == vy_draw::NOT_DRAWN) return;
  if (faces != nullptr) {
    // Face-set vertices carry no material of their own: the per-element
    // form draws them in the model's colour, which elementColoring hands back.
    vy_draw::applyColor(*colors.single);
    drawFaceSet(*faces, false);
    return;
  }
  // A single colour is sent once here; per-element colours are sent inside drawPointSet as the
  // points go by.
  if (colors.coloring == vy_draw::SINGLE_COLOR) vy_draw::applyColor(*colors.single);
  drawPointSet(*model, *points, colors.coloring == vy_draw::PER_ELEMENT);
}

void vy_PointDraw::drawFaceSet(const vy_IndexFaceSet &faces, bool pick) {
  const vy_FVector *positions = faces.getPositionData();
  const int count = faces.getPosSize();
  if (pick) {
    // The volume decides, by position index, which vertices cannot be hit, and those are not sent.
    const vy_PickVolume volume(positions, count);
    vy_PickSender sender;
    for (int i = 0; i < count; ++i) {
      if (volume.excludes(i)) continue;
      // The pick name carries the position index i, so a hit names a face-set vertex by its place
      // in the position array.
      sender.send(vy_draw::pickName(i, vy_draw::PICK_VERTEX), GL_POINTS, &positions[i], 1);
    }
    return;
  }
  // An empty face set makes no GL call at all, not even an empty glBegin/glEnd.
  if (count <= 0) return;
  if (arrayMode_) {
    drawPointArray(positions, count);
    return;
  }
  glBegin(GL_POINTS);
  for (int i = 0; i < count; ++i) glVertex3fv(&positions[i].x);
  glEnd();
}

void vy_PointDraw::drawPointSetPick(const vy_Point &points) {
  const vy_IDAdmin &ids = points.getPointArray().getIDAdmin();
  // One below the first ID serves both as the start of the walk, since getNextID(end) gives the
  // first ID in use, and as its stop bound. With first ID 0, end is -1.
  const int end = ids.getFirstID() - 1;
  vy_PickSender sender;
  for (int id = ids.getNextID(end); id > end; id = ids.getNextID(id))
    sender.send(vy_draw::pickName(id, vy_draw::PICK_VERTEX), GL_POINTS, points.getVertex(id), 1);
}

void vy_PointDraw::drawPointSet(const vy_Model &model, const vy_Point &points,
                                bool perElement) {
  const vy_IDAdmin &ids = points.getPointArray().getIDAdmin();
  const int end = ids.getFirstID() - 1;
  const int used = ids.getUsedCount();
  // A point set with no IDs in use makes no GL call.
  if (used <= 0) return;
  // One array draw covers IDs 0 to used - 1: only valid without holes in
  // the IDs and without hidden points, which the array cannot leave out.
  const bool dense = ids.getMaxID() + 1 == used && points.isAllDrawn();
  // The per-element form changes colour between points, so it always takes the glBegin path.
  if (!perElement && arrayMode_ && dense) {
    drawPointArray(points.getPointArray().getBuffer(), used);
    return;
  }
  const vy_Color &modelColor = vy_draw::modelPointColor(model);
  const int paletteSize = points.getPaletteSize();
  bool first = true;
  int previous = -1;
  glBegin(GL_POINTS);
  for (int id = ids.getNextID(end); id > end; id = ids.getNextID(id)) {
    // Points whose draw mode is off are left out of the visible drawing.
    if (!points.getDrawMode(id)) continue;
    if (perElement) {
      int colorId = points.getColorID(id);
      // A colour ID outside the palette falls back to the model's colour, like -1.
      if (colorId < 0 || colorId >= paletteSize) colorId = -1;
      // The colour is sent for the first point and on every change: colour IDs 2, 2, -1 give two
      // applyColor calls.
      if (first || colorId != previous) {
        vy_draw::applyColor(colorId < 0 ? modelColor
                                        : points.getMaterial(colorId).getAmbient());
        previous = colorId;
        first = false;
      }
    }
    glVertex3fv(&points.getVertex(id)->x);
  }
  glEnd();
}
