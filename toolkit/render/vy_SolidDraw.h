// The drawers' forms for half-edge solids (line shapes among them): faces
// from the loops, edges and vertices from the solid's drawing cache, in the
// model's own frame. The face, line and point drawers hand solids here; GL
// state on entry and exit is the drawers' policy (internal/vy_DrawSupport.h).
#pragma once

class vy_Model;
class vy_Solid;

class vy_SolidDraw {
 public:
  // The model's shape as a solid when its kind is drawn from a solid's
  // loops and vertices (faces, points) or from its edges (lines); else null.
  static vy_Solid *solidForFaces(vy_Model *model);
  static vy_Solid *solidForLines(vy_Model *model);

  // Faces: flat or smooth, lit or not, with palette materials per loop;
  // loops that are triangulated are drawn from their triangles, others as
  // one polygon; loops without a normal are left out. Culling is the
  // caller's. Pick names each loop by its ID, as a face.
  static void drawFaces(vy_Model *model, vy_Solid &solid, bool lit, bool pick);
  // Edges (unlit), each at its own width or the model's; an edge with a
  // curve is drawn along the curve's samples. Pick names each edge by its ID.
  static void drawLines(vy_Model *model, vy_Solid &solid, bool pick);
  // Vertices (unlit), each at its own size or the model's. Pick names each
  // vertex by its ID.
  static void drawPoints(vy_Model *model, vy_Solid &solid, bool pick);
};
