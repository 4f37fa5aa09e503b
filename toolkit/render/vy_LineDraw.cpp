/*
 * Draws a model's edges as OpenGL lines. Solids go to vy_SolidDraw. A face set's edges are stored
 * as index pairs and drawn in one of two ways: with one glDrawElements call in array mode, or
 * vertex by vertex between glBegin and glEnd. In the selection pass each edge is sent separately
 * under its own pick name, skipping edges the pick volume excludes.
 */
#include <toolkit/render/vy_LineDraw.h>

#include <toolkit/render/internal/vy_DrawSupport.h>
#include <toolkit/render/vy_SolidDraw.h>
#include <toolkit/scene/vy_Model.h>
#include <toolkit/shape/vy_IndexFaceSet.h>

void vy_LineDraw::drawLines(vy_Model *model, bool pick) {
  if (model == nullptr) return;
  // A solid takes precedence over the face-set lookup.
  if (vy_Solid *solid = vy_SolidDraw::solidForLines(model)) {
    vy_SolidDraw::drawLines(model, *solid, pick);
    return;
  }
  const vy_IndexFaceSet *faces = vy_draw::faceSetOf(*model);
  if (faces == nullptr) return;

  // Lighting is turned off so lines show the applied colour. The engine's drawShape restores it
  // afterwards.
  glDisable(GL_LIGHTING);
  glLineWidth(static_cast<GLfloat>(model->getLineWidth()));
  if (pick) {
    drawFaceSetPick(*faces);
    return;
  }
  const vy_draw::ElementColors colors =
      vy_draw::elementColoring(*model, vy_draw::modelLineColor(*model));
  if (colors.coloring == vy_draw::NOT_DRAWN) return;
  // Face-set edges carry no material of their own: the per-element form
  // draws them in the model's colour, which elementColoring hands back.
  vy_draw::applyColor(*colors.single);
  drawFaceSet(*faces);
}

void vy_LineDraw::drawFaceSetPick(const vy_IndexFaceSet &faces) {
  const vy_FVector *positions = faces.getPositionData();
  const int *edges = faces.getEdges().data();
  const int edgeCount = faces.getEdgeSize();
  const vy_PickVolume volume(positions, faces.getPosSize());
  vy_PickSender sender;
  for (int i = 0; i < edgeCount; ++i) {
    // Edge i uses the index pair at 2i and 2i+1.
    if (volume.excludes(&edges[2 * i], 2)) continue;
    // The name carries the edge index and PICK_EDGE kind, which the engine decodes with
    // decodePickName.
    sender.send(vy_draw::pickName(i, vy_draw::PICK_EDGE), GL_LINES, positions, &edges[2 * i], 2);
  }
}

void vy_LineDraw::drawFaceSet(const vy_IndexFaceSet &faces) {
  const vy_FVector *positions = faces.getPositionData();
  const int *edges = faces.getEdges().data();
  const int edgeCount = faces.getEdgeSize();
  if (edgeCount <= 0) return;
  if (arrayMode_) {
    const vy_ClientArrayScope arrays(vy_draw::VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, reinterpret_cast<const float *>(positions));
    glDrawElements(GL_LINES, 2 * edgeCount, GL_UNSIGNED_INT, edges);
    return;
  }
  glBegin(GL_LINES);
  for (int i = 0; i < 2 * edgeCount; ++i) {
    glVertex3fv(&positions[edges[i]].x);
  }
  glEnd();
}
