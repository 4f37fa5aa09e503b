/*
 * Implements the scene model: appearance setters whose effective values are inherited up the
 * parent chain, world-space transforms composed through parents, parent and child links mirrored
 * in one lazily built tree, and snapshots used for interpolation and collision tests. A model
 * enters the tree on its first tree operation, getting a root-level node named from its serial id
 * whose payload points back at it. setParent and clearParent move that node and keep parent_ in
 * step with it. The global getters recurse through parent_. takeSnapshot must come before
 * restoreSnapshot, isColliding and getCollisionTime, which otherwise return false or 0.
 */
#include <toolkit/scene/vy_Model.h>

#include <toolkit/math/vy_Quaternion.h>
#include <toolkit/render/vy_Report.h>
#include <toolkit/scene/vy_DisplayLink.h>
#include <toolkit/scene/vy_SphereBoundary.h>

#include <vector>

namespace {

// Serial numbers of models; never reused.
uint32_t nextModelID = 1;

// A function-local static, built on the first call; the constructor calls this before the model is
// complete, so the tree is destroyed after any model.
vy_Tree &modelTree() {
  static vy_Tree tree("modelTree");
  return tree;
}

// A w of 1 lets the matrix's translation move the point.
vy_Vector applyToPoint(const vy_OrthoMatrix &m, const vy_Vector &p) {
  return (m * vy_HVector(p, 1.0)).getVector();
}

// A w of 0 drops the translation, so only rotation and scale act on the direction.
vy_Vector applyToDirection(const vy_OrthoMatrix &m, const vy_Vector &d) {
  return (m * vy_HVector(d, 0.0)).getVector();
}

// The colour is allocated on its first set, and alpha is always 1.
void setColor(std::unique_ptr<vy_Color> &slot, float r, float g, float b) {
  if (!slot) slot = std::make_unique<vy_Color>();
  slot->init(r, g, b, 1.0f);
}

}  // namespace

const vy_Tree &vy_GetModelTree() { return modelTree(); }

// A null node, or a node whose payload is not a model object, yields null.
vy_Model *vy_ModelOfNode(const vy_TreeData *node) {
  if (!node) return nullptr;
  auto *payload = dynamic_cast<vy_ModelTreeObject *>(node->getObject());
  return payload ? payload->getModel() : nullptr;
}

vy_Model::vy_Model(vy_Shape *shape)
    : vy_MatrixAdmin(VY_KIND_MODEL),
      material_(std::make_unique<vy_Material>()),
      id_(nextModelID++) {
  // The tree must outlive every model, including static ones.
  modelTree();
  // shape_ is still null here, so any non-null shape sets the draw mode from its kind.
  setShape(shape);
}

vy_Model::~vy_Model() {
  pointColor_.reset();
  lineColor_.reset();
  // A model that never entered the tree has no node or links to undo.
  if (registered_) {
    removeAllChildren(false);
    clearParent(false);
    modelTree().removeNode(node_);
    node_ = nullptr;
    registered_ = false;
  }
  vy_DisplayLink::forgetModel(this);
}

// ---------------------------------------------------------------- appearance

int32_t vy_Model::drawModeOfKind(int kind) {
  // For example, a solid kind yields VY_DRAW_FACE. Kinds matching no test get VY_DRAW_NONE, so
  // nothing is drawn until a mode is set.
  if (vy_IsFaceSetKind(kind) || vy_IsSolidKind(kind)) return VY_DRAW_FACE;
  if (vy_IsSolidLineKind(kind)) return VY_DRAW_LINE;
  // Only the point set's own kind: the reserved point kind takes no default.
  if (kind == VY_KIND_POINT) return VY_DRAW_POINT;
  if (vy_IsTextureKind(kind)) return VY_DRAW_TEXTURE;
  return VY_DRAW_NONE;
}

void vy_Model::setShape(vy_Shape *shape) {
  // A null shape leaves the mode alone, and so does a shape of the same kind, so a mode set by
  // hand, such as VY_DRAW_LINE, survives the swap.
  if (shape && (!shape_ || shape_->getObjectKind() != shape->getObjectKind())) {
    drawMode_ = drawModeOfKind(shape->getObjectKind());
  }
  shape_ = shape;
}

void vy_Model::setMaterial(const vy_Material &material) {
  *material_ = material;
  materialSet_ = true;
}

void vy_Model::setMaterial(const vy_Material *material) {
  if (material) setMaterial(*material);
}

const vy_Material *vy_Model::getEffectiveMaterial() const {
  // Stops at the first model with materialSet_ or at the root. When none is set, the root's own
  // material is returned.
  const vy_Model *m = this;
  while (!m->materialSet_ && m->parent_) m = m->parent_;
  return m->material_.get();
}

void vy_Model::setPointColor(float r, float g, float b) { setColor(pointColor_, r, g, b); }

void vy_Model::setPointColor(const vy_Color &color) {
  setPointColor(color.getR(), color.getG(), color.getB());
}

void vy_Model::setPointColor(const vy_Color *color) {
  if (color) setPointColor(*color);
}

void vy_Model::setLineColor(float r, float g, float b) { setColor(lineColor_, r, g, b); }

void vy_Model::setLineColor(const vy_Color &color) {
  setLineColor(color.getR(), color.getG(), color.getB());
}

void vy_Model::setLineColor(const vy_Color *color) {
  if (color) setLineColor(*color);
}

const vy_Color *vy_Model::getEffectivePointColor() const {
  const vy_Model *m = this;
  while (!m->pointColor_ && m->parent_) m = m->parent_;
  return m->pointColor_.get();
}

const vy_Color *vy_Model::getEffectiveLineColor() const {
  const vy_Model *m = this;
  while (!m->lineColor_ && m->parent_) m = m->parent_;
  return m->lineColor_.get();
}

void vy_Model::setPointSize(double size) {
  // Zero and negative sizes fall under the threshold and are ignored.
  if (size > 1e-8) pointSize_ = size;
}

void vy_Model::setLineWidth(double width) {
  if (width > 1e-8) lineWidth_ = width;
}

// ---------------------------------------------------------------- world space

vy_Matrix vy_Model::getGlobalMatrix() const {
  // The parent's matrix sits on the left, so local coordinates go through this model's matrix
  // first. Example: with no rotation or scale, a parent at x = 5 and a child at x = 1 give a world
  // x of 6.
  return parent_ ? parent_->getGlobalMatrix() * getMatrix() : getMatrix();
}

vy_Matrix vy_Model::getGlobalInvMatrix() const {
  // The inverse of a product reverses its order: (P·M)⁻¹ = M⁻¹·P⁻¹.
  return parent_ ? getInvMatrix() * parent_->getGlobalInvMatrix() : getInvMatrix();
}

vy_OrthoMatrix vy_Model::getGlobalBaseMatrix() const {
  return parent_ ? parent_->getGlobalBaseMatrix() * baseMatrix : baseMatrix;
}

vy_OrthoMatrix vy_Model::getGlobalInvBaseMatrix() const {
  return parent_ ? getInvBaseMatrix() * parent_->getGlobalInvBaseMatrix() : getInvBaseMatrix();
}

vy_Vector vy_Model::getGlobalPosition() const {
  // The position is stored in the parent frame, so only the parent's global matrix applies to it.
  return parent_ ? applyToPoint(parent_->getGlobalMatrix(), getPosition()) : getPosition();
}

vy_Vector vy_Model::getGlobalVec() const {
  return parent_ ? applyToDirection(parent_->getGlobalMatrix(), getVec()) : getVec();
}

vy_Vector vy_Model::getGlobalUpvec() const {
  return parent_ ? applyToDirection(parent_->getGlobalMatrix(), getUpvec()) : getUpvec();
}

vy_Angle vy_Model::getGlobalAngle() const {
  if (!parent_) return angle;
  // The local angle is passed as the start, so head and pitch stay as they are when the global
  // direction is zero.
  return angleOfVectors(getGlobalVec(), getGlobalUpvec(), angle);
}

// ---------------------------------------------------------------- tree

void vy_Model::registerInTree() {
  // Repeat calls do nothing. The new node hangs under the root, so parent_ is reset to match it.
  if (registered_) return;
  vy_Tree &tree = modelTree();
  node_ = tree.addNode(tree.getRoot(), vy_FormatString("m%u", id_));
  node_->setObject(std::make_unique<vy_ModelTreeObject>(this));
  registered_ = true;
  parent_ = nullptr;
}

bool vy_Model::isSelfOrAncestorOf(const vy_Model *model) const {
  // Walks up from model and is true when this model is model itself or one of its ancestors.
  for (const vy_Model *m = model; m; m = m->parent_) {
    if (m == this) return true;
  }
  return false;
}

void vy_Model::placeFrom(const vy_Matrix &global) {
  // Maps the local origin, local −Z as the direction and local +Y as the up vector through the
  // matrix, then sets them in the parent frame.
  glPosition(applyToPoint(global, vy_Vector(0.0, 0.0, 0.0)));
  glVec(applyToDirection(global, vy_Vector(0.0, 0.0, -1.0)));
  glUpvec(applyToDirection(global, vy_Vector(0.0, 1.0, 0.0)));
}

void vy_Model::clearParent(bool keepGlobal) {
  registerInTree();
  if (!parent_) return;
  // Taken before the node moves, so the old parent's transform is still included.
  const vy_Matrix global = getGlobalMatrix();
  vy_Tree &tree = modelTree();
  tree.moveNode(tree.getRoot(), node_);
  if (keepGlobal) placeFrom(global);
  parent_ = nullptr;
}

bool vy_Model::setParent(vy_Model *parent, bool keepGlobal) {
  if (parent && isSelfOrAncestorOf(parent)) {
    // Hanging a model under itself would close a loop in the tree.
    vy_ReportError("vy_Model", "setParent", 1, "Parent Loop Error.");
    return false;
  }
  registerInTree();
  if (!parent) {
    clearParent(keepGlobal);
    return true;
  }
  // With keepGlobal, the detach first turns the local matrix into the world one, which the new
  // parent's inverse then makes relative.
  if (parent_) clearParent(keepGlobal);
  parent->registerInTree();
  if (!node_ || !parent->node_) return false;
  // On failure the model stays at root level with parent_ null.
  if (!modelTree().moveNode(parent->node_, node_)) return false;
  parent_ = parent;
  if (keepGlobal) placeFrom(parent->getGlobalInvMatrix() * getMatrix());
  return true;
}

bool vy_Model::addChild(vy_Model *child, bool keepGlobal) {
  // A null child counts as success.
  if (!child) return true;
  return child->setParent(this, keepGlobal);
}

bool vy_Model::removeChild(vy_Model *child, bool keepGlobal) {
  // Only registered, direct children are accepted.
  if (!child || child->parent_ != this || !child->node_) return false;
  child->clearParent(keepGlobal);
  return true;
}

void vy_Model::removeAllChildren(bool keepGlobal) {
  if (!node_) return;
  // clearParent edits the child list, so walk a copy of it.
  const std::vector<vy_TreeData *> children = node_->getChildren();
  for (vy_TreeData *child : children) {
    if (vy_Model *model = vy_ModelOfNode(child)) model->clearParent(keepGlobal);
  }
}

vy_Model *vy_Model::nextChild(const vy_Model *previous) const {
  // An unregistered model has no node to walk.
  if (!registered_) return nullptr;
  if (!previous) return vy_ModelOfNode(node_->nextChildNode(nullptr));
  if (!previous->node_) return nullptr;
  return vy_ModelOfNode(previous->node_->nextSibling());
}

// ---------------------------------------------------------------- snapshots

void vy_Model::takeSnapshot() {
  // The position in the parent frame is kept for restoring, and the world position for the swept
  // collision tests.
  snapPosition_ = position;
  snapWorldPosition_ = vy_HVector(getGlobalPosition(), 1.0);
  snapAngle_ = angle;
  snapshotTaken_ = true;
}

bool vy_Model::restoreSnapshot() {
  if (!snapshotTaken_) return false;
  setPlacement(snapPosition_.getVector(), snapAngle_);
  return true;
}

bool vy_Model::restoreSnapshot(double t) {
  // t must lie in (0, 1], with a small tolerance above 1. Example: t = 0.25 gives a place of 0.75
  // × snapshot + 0.25 × current.
  if (!snapshotTaken_ || t < 1e-8 || t > 1.00000001) return false;
  vy_Quaternion from;
  vy_Quaternion to;
  from.setEuler(snapAngle_);
  to.setEuler(angle);
  const vy_Angle between = vy_InterpolateSpherical(from, to, t).getEuler();
  const vy_Vector place = (1.0 - t) * snapPosition_.getVector() + t * position.getVector();
  setPlacement(place, between);
  return true;
}

void vy_Model::setBoundaryRadius(double r) {
  // Non-positive radii are ignored, and the default stays 0.
  if (r > 0.0) boundaryRadius_ = r;
}

namespace {

vy_SphereBoundary sphereOf(double radius, const vy_Vector &start, const vy_Vector &end) {
  vy_SphereBoundary s;
  s.setRadius(radius);
  s.setStartPos(start);
  s.setEndPos(end);
  return s;
}

}  // namespace

bool vy_Model::isIntersecting(const vy_Model *other) const {
  if (!other) return false;
  const vy_Vector here = getGlobalPosition();
  const vy_Vector there = other->getGlobalPosition();
  // Both spheres are stationary: each starts and ends at its current world position.
  return sphereOf(boundaryRadius_, here, here)
      .isIntersecting(sphereOf(other->boundaryRadius_, there, there));
}

bool vy_Model::isColliding(const vy_Model *other) const {
  if (!other || !snapshotTaken_ || !other->snapshotTaken_) return false;
  // Each sphere sweeps from its snapshot world position to its current world position.
  return sphereOf(boundaryRadius_, snapWorldPosition_.getVector(), getGlobalPosition())
      .isColliding(sphereOf(other->boundaryRadius_, other->snapWorldPosition_.getVector(),
                            other->getGlobalPosition()));
}

double vy_Model::getCollisionTime(const vy_Model *other) const {
  // 0.0 is also returned when either snapshot is missing.
  if (!other || !snapshotTaken_ || !other->snapshotTaken_) return 0.0;
  return sphereOf(boundaryRadius_, snapWorldPosition_.getVector(), getGlobalPosition())
      .getCollisionTime(sphereOf(other->boundaryRadius_, other->snapWorldPosition_.getVector(),
                                 other->getGlobalPosition()));
}
