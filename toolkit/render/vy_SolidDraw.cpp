#include <toolkit/render/vy_SolidDraw.h>

#include <toolkit/render/internal/vy_DrawSupport.h>
#include <toolkit/scene/vy_Model.h>
#include <toolkit/shape/vy_Material.h>
#include <toolkit/solid/vy_Curve.h>
#include <toolkit/solid/vy_Solid.h>

#include <vector>

namespace {

vy_Solid *solidOf(vy_Model *model, bool (*inFamily)(int)) {
  if (model == nullptr) return nullptr;
  vy_Shape *shape = model->getShape();
  if (shape == nullptr || !inFamily(shape->getObjectKind())) return nullptr;
  // The reserved kinds of the family are carried by no class; a shape that
  // claims one without being a solid is not drawn.
  return dynamic_cast<vy_Solid *>(shape);
}

void sendVertex(const vy_Vector &p) { glVertex3d(p.x, p.y, p.z); }
void sendNormal(const vy_Vector &n) { glNormal3d(n.x, n.y, n.z); }

// The palette entry an element is drawn with in the per-element form: its
// own index when it brings one within the palette, else -1 (the model's).
int elementMaterialID(const vy_TopologyMaterial &element, int paletteSize) {
  if (element.getMaterialMode() != VY_MATERIAL_OWN) return -1;
  const int id = element.getMaterialIndex();
  return id >= 0 && id < paletteSize ? id : -1;
}

// The elements in drawing order: list order, or last to first.
template <typename T, typename Fn>
void forEachInOrder(const std::vector<T *> &elements, bool reverse, Fn fn) {
  if (reverse) {
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) fn(**it);
  } else {
    for (T *element : elements) fn(*element);
  }
}

enum class Normals { FLAT, SMOOTH };

// The corners a loop is drawn with: its triangles' corners when it has
// them, else its cycle as one polygon.
std::vector<vy_Vertex *> loopCorners(const vy_Solid &solid, vy_Loop &loop) {
  std::vector<vy_Vertex *> corners;
  if (loop.isTessellated()) {
    const std::vector<vy_Vertex *> &vertices = loop.tessellationVertices();
    for (int index : loop.triangleIndices()) corners.push_back(vertices[index]);
  } else {
    solid.forEachHalfOfCycle(loop.getOneHalf(), [&corners](vy_Half *h) {
      if (h->getVertex() != nullptr) corners.push_back(h->getVertex());
    });
  }
  return corners;
}

// One loop with its normal. A loop without a normal encloses no area and
// is left out.
void drawLoop(const vy_Solid &solid, vy_Loop &loop, Normals normals) {
  const vy_Vector *normal = loop.getNormal();
  if (normal == nullptr) return;
  // Everything that may compute (and report) is done before glBegin.
  const bool triangles = loop.isTessellated();
  const std::vector<vy_Vertex *> corners = loopCorners(solid, loop);
  std::vector<vy_Vector> cornerNormals;
  if (normals == Normals::SMOOTH) {
    for (vy_Vertex *v : corners) cornerNormals.push_back(v->getNormal());
  }
  if (normals == Normals::FLAT) sendNormal(*normal);
  glBegin(triangles ? GL_TRIANGLES : GL_POLYGON);
  for (std::size_t i = 0; i < corners.size(); ++i) {
    if (normals == Normals::SMOOTH) sendNormal(cornerNormals[i]);
    sendVertex(corners[i]->getPosition());
  }
  glEnd();
}

// Lines or points in as few glBegin/glEnd blocks as the element sizes
// allow: a width or size can only change outside a block.
class Batch {
 public:
  explicit Batch(GLenum primitive) : primitive_(primitive) {}
  Batch(const Batch &) = delete;
  Batch &operator=(const Batch &) = delete;
  ~Batch() { close(); }

  void useSize(double size) {
    if (hasSize_ && size == size_) return;
    close();
    const GLfloat value = static_cast<GLfloat>(size);
    if (primitive_ == GL_POINTS) {
      glPointSize(value);
    } else {
      glLineWidth(value);
    }
    size_ = size;
    hasSize_ = true;
  }
  void open() {
    if (!open_) glBegin(primitive_);
    open_ = true;
  }
  void close() {
    if (open_) glEnd();
    open_ = false;
  }

 private:
  GLenum primitive_;
  bool open_ = false;
  bool hasSize_ = false;
  double size_ = 0.0;
};

// The colours of a model's lines or points: one colour sent up front, or
// per element from the palette, sent only when the material ID changes.
class ElementColors {
 public:
  ElementColors(vy_Model *model, const vy_Solid &solid, const vy_Color &modelColor)
      : solid_(solid), modelColor_(modelColor), paletteSize_(solid.getPaletteSize()) {
    const vy_draw::ElementColors colors = vy_draw::elementColoring(*model, modelColor);
    coloring_ = colors.coloring;
    if (coloring_ == vy_draw::SINGLE_COLOR) vy_draw::applyColor(*colors.single);
  }

  bool drawn() const { return coloring_ != vy_draw::NOT_DRAWN; }

  // False for an element left out (no material in the per-element form).
  bool use(const vy_TopologyMaterial &element) {
    if (coloring_ != vy_draw::PER_ELEMENT) return true;
    if (element.getMaterialMode() == VY_MATERIAL_NONE) return false;
    const int id = elementMaterialID(element, paletteSize_);
    if (first_ || id != previous_) {
      vy_draw::applyColor(id < 0 ? modelColor_ : solid_.getMaterial(id).getAmbient());
      previous_ = id;
      first_ = false;
    }
    return true;
  }

 private:
  const vy_Solid &solid_;
  const vy_Color &modelColor_;
  int paletteSize_;
  vy_draw::ElementColoring coloring_;
  bool first_ = true;
  int previous_ = -1;
};

double sizeOr(double own, double model) { return own >= 0.0 ? own : model; }

// The samples of an edge's curve as one strip; nothing without divisions.
void drawCurve(vy_Curve &curve) {
  if (curve.getDivideNumber() < 1) return;
  curve.updateCache();
  glBegin(GL_LINE_STRIP);
  for (const vy_Vector &p : curve.getPositionCache()) sendVertex(p);
  glEnd();
}

// The two ends of an edge; false when a link is missing.
bool edgeEnds(const vy_Edge &edge, vy_Vector *start, vy_Vector *end) {
  const vy_Half *left = edge.getLeft();
  const vy_Half *right = edge.getRight();
  if (left == nullptr || right == nullptr || left->getVertex() == nullptr ||
      right->getVertex() == nullptr) {
    return false;
  }
  *start = left->getVertex()->getPosition();
  *end = right->getVertex()->getPosition();
  return true;
}

void pickLoop(const vy_Solid &solid, vy_Loop &loop, vy_PickSender &sender) {
  if (loop.getNormal() == nullptr) return;
  const GLenum primitive = loop.isTessellated() ? GL_TRIANGLES : GL_POLYGON;
  std::vector<vy_Vector> positions;
  for (vy_Vertex *v : loopCorners(solid, loop)) positions.push_back(v->getPosition());
  sender.send(vy_draw::pickName(loop.getID(), vy_draw::PICK_FACE), primitive, positions.data(),
              static_cast<int>(positions.size()));
}

void pickEdge(vy_Edge &edge, vy_PickSender &sender) {
  const GLuint name = vy_draw::pickName(edge.getID(), vy_draw::PICK_EDGE);
  if (vy_Curve *curve = edge.getCurve()) {
    if (curve->getDivideNumber() < 1) return;
    curve->updateCache();
    const std::vector<vy_Vector> &points = curve->getPositionCache();
    sender.send(name, GL_LINE_STRIP, points.data(), static_cast<int>(points.size()));
    return;
  }
  vy_Vector ends[2];
  if (edgeEnds(edge, &ends[0], &ends[1])) sender.send(name, GL_LINES, ends, 2);
}

}  // namespace

vy_Solid *vy_SolidDraw::solidForFaces(vy_Model *model) { return solidOf(model, vy_IsSolidFaceKind); }

vy_Solid *vy_SolidDraw::solidForLines(vy_Model *model) { return solidOf(model, vy_IsSolidLineKind); }

void vy_SolidDraw::drawFaces(vy_Model *model, vy_Solid &solid, bool lit, bool pick) {
  solid.refreshDrawCache();
  const std::vector<vy_Loop *> &loops = solid.getDrawLoops();
  const bool reverse = model->getReverseOrder();
  if (pick) {
    vy_PickSender sender;
    forEachInOrder(loops, reverse, [&solid, &sender](vy_Loop &loop) { pickLoop(solid, loop, sender); });
    return;
  }
  const int modelUse = model->getMaterialMode();
  const int shapeUse = solid.getMaterialMode();
  if (modelUse == VY_MATERIAL_PALETTE && shapeUse == VY_MATERIAL_PALETTE) {
    glShadeModel(GL_FLAT);
    const int paletteSize = solid.getPaletteSize();
    const vy_Material &modelMaterial = *model->getEffectiveMaterial();
    bool first = true;
    int previous = -1;
    forEachInOrder(loops, reverse, [&](vy_Loop &loop) {
      if (loop.getMaterialMode() == VY_MATERIAL_NONE) return;
      const int id = elementMaterialID(loop, paletteSize);
      if (first || id != previous) {
        vy_draw::applyMaterial(id < 0 ? modelMaterial : solid.getMaterial(id), lit);
        previous = id;
        first = false;
      }
      drawLoop(solid, loop, Normals::FLAT);
    });
    return;
  }
  bool useModel = false;
  if (modelUse == VY_MATERIAL_OWN) {
    useModel = true;
  } else if (modelUse != VY_MATERIAL_PALETTE || shapeUse != VY_MATERIAL_OWN) {
    return;
  }
  vy_draw::applyModelMaterial(*model, lit, useModel);
  const bool smooth = model->getSmoothMode();
  glShadeModel(smooth ? GL_SMOOTH : GL_FLAT);
  forEachInOrder(loops, reverse, [&](vy_Loop &loop) {
    drawLoop(solid, loop, smooth ? Normals::SMOOTH : Normals::FLAT);
  });
}

void vy_SolidDraw::drawLines(vy_Model *model, vy_Solid &solid, bool pick) {
  solid.refreshDrawCache();
  const std::vector<vy_Edge *> &edges = solid.getDrawEdges();
  const double modelWidth = model->getLineWidth();
  glDisable(GL_LIGHTING);
  if (pick) {
    vy_PickSender sender;
    for (vy_Edge *edge : edges) {
      glLineWidth(static_cast<GLfloat>(sizeOr(edge->getLineWidth(), modelWidth)));
      pickEdge(*edge, sender);
    }
    return;
  }
  ElementColors colors(model, solid, vy_draw::modelLineColor(*model));
  if (!colors.drawn()) return;
  Batch batch(GL_LINES);
  for (vy_Edge *edge : edges) {
    if (!colors.use(*edge)) continue;
    batch.useSize(sizeOr(edge->getLineWidth(), modelWidth));
    vy_Vector start, end;
    if (edge->getCurve() != nullptr) {
      batch.close();
      drawCurve(*edge->getCurve());
    } else if (edgeEnds(*edge, &start, &end)) {
      batch.open();
      sendVertex(start);
      sendVertex(end);
    }
  }
}

void vy_SolidDraw::drawPoints(vy_Model *model, vy_Solid &solid, bool pick) {
  solid.refreshDrawCache();
  const std::vector<vy_Vertex *> &vertices = solid.getDrawVertices();
  const double modelSize = model->getPointSize();
  glDisable(GL_LIGHTING);
  if (pick) {
    vy_PickSender sender;
    for (vy_Vertex *v : vertices) {
      glPointSize(static_cast<GLfloat>(sizeOr(v->getPointSize(), modelSize)));
      sender.send(vy_draw::pickName(v->getID(), vy_draw::PICK_VERTEX), GL_POINTS, &v->getPosition(), 1);
    }
    return;
  }
  ElementColors colors(model, solid, vy_draw::modelPointColor(*model));
  if (!colors.drawn()) return;
  Batch batch(GL_POINTS);
  for (vy_Vertex *v : vertices) {
    if (!colors.use(*v)) continue;
    batch.useSize(sizeOr(v->getPointSize(), modelSize));
    batch.open();
    sendVertex(v->getPosition());
  }
}
