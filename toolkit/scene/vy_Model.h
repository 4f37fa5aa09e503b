// The scene node: places a shape through its transform administration,
// carries the appearance the drawers use, and can hang under a parent model.
// Parent links are mirrored in the process-wide tree "modelTree".
#pragma once

#include <toolkit/math/vy_Angle.h>
#include <toolkit/math/vy_HVector.h>
#include <toolkit/math/vy_Matrix.h>
#include <toolkit/math/vy_OrthoMatrix.h>
#include <toolkit/math/vy_Vector.h>
#include <toolkit/scene/vy_MatrixAdmin.h>
#include <toolkit/scene/vy_Tree.h>
#include <toolkit/shape/vy_Color.h>
#include <toolkit/shape/vy_Material.h>
#include <toolkit/shape/vy_Shape.h>

#include <cstdint>
#include <memory>

// What the drawers draw for a model; the bits combine.
enum vy_DrawMode : int32_t {
  VY_DRAW_NONE = 0,
  VY_DRAW_POINT = 1,    // vertices as points
  VY_DRAW_LINE = 2,     // edges as lines
  VY_DRAW_FACE = 4,     // front faces, back faces culled
  VY_DRAW_BACK = 8,     // with VY_DRAW_FACE: back faces only
  VY_DRAW_BOTH = 16,    // with VY_DRAW_FACE: both sides (wins over VY_DRAW_BACK)
  VY_DRAW_TEXTURE = 32  // a texture shape, drawn by the texture drawer
};

class vy_Model;

// Payload of a model's node in "modelTree": points back at the model.
class vy_ModelTreeObject : public vy_TreeBaseObject {
 public:
  explicit vy_ModelTreeObject(vy_Model *model) : model_(model) {}
  vy_Model *getModel() const { return model_; }

 private:
  vy_Model *model_;
};

// The process-wide model tree, root "modelTree". Read-only from outside:
// only models change it, so no node can be removed under a live model.
const vy_Tree &vy_GetModelTree();

// The model a node of "modelTree" stands for; null for other nodes.
vy_Model *vy_ModelOfNode(const vy_TreeData *node);

class vy_Model : public vy_MatrixAdmin {
 public:
  explicit vy_Model(vy_Shape *shape = nullptr);
  // Unregisters the model: its children become root-level models keeping
  // their local placement, and no display link keeps pointing at it.
  ~vy_Model() override;
  vy_Model(const vy_Model &) = delete;
  vy_Model &operator=(const vy_Model &) = delete;

  // --- drawing hooks, called by the graphics engine
  virtual void preDraw() {}
  virtual void postDraw() {}
  // The OpenGL texture name bound for a texture shape, before it is drawn.
  virtual void setTextureID(int32_t /*textureName*/) {}

  // --- shape and appearance
  // A shape of another kind than the previous one sets the draw mode from
  // its kind; a shape of the same kind keeps the current draw mode.
  void setShape(vy_Shape *shape);
  vy_Shape *getShape() const { return shape_; }

  // Copies into the own material and uses it from now on (null ignored).
  void setMaterial(const vy_Material &material);
  void setMaterial(const vy_Material *material);
  vy_Material *getMaterial() { return material_.get(); }
  const vy_Material *getMaterial() const { return material_.get(); }
  // Back to inheriting the material of the parent chain.
  void unsetMaterial() { materialSet_ = false; }
  bool isMaterialSet() const { return materialSet_; }
  // The own material of the nearest model up the parent chain that has one
  // set (this model's own material when none has).
  const vy_Material *getEffectiveMaterial() const;

  void setPointColor(float r, float g, float b);
  void setPointColor(const vy_Color &color);
  void setPointColor(const vy_Color *color);
  void setLineColor(float r, float g, float b);
  void setLineColor(const vy_Color &color);
  void setLineColor(const vy_Color *color);
  const vy_Color *getPointColor() const { return pointColor_.get(); }
  const vy_Color *getLineColor() const { return lineColor_.get(); }
  void clearPointColor() { pointColor_.reset(); }
  void clearLineColor() { lineColor_.reset(); }
  // The colour of the nearest model up the parent chain that has one.
  const vy_Color *getEffectivePointColor() const;
  const vy_Color *getEffectiveLineColor() const;

  void setDrawMode(int32_t mode) { drawMode_ = mode; }
  int32_t getDrawMode() const { return drawMode_; }
  void setMaterialMode(vy_MaterialUse mode) { materialMode_ = mode; }
  vy_MaterialUse getMaterialMode() const { return materialMode_; }
  // Sizes not above 1e-8 are ignored.
  void setPointSize(double size);
  void setLineWidth(double width);
  double getPointSize() const { return pointSize_; }
  double getLineWidth() const { return lineWidth_; }
  void setPickMode(bool on) { pickMode_ = on; }
  bool getPickMode() const { return pickMode_; }
  void setSmoothMode(bool on) { smoothMode_ = on; }
  bool getSmoothMode() const { return smoothMode_; }
  void setReverseOrder(bool on) { reverseOrder_ = on; }
  bool getReverseOrder() const { return reverseOrder_; }
  uint32_t getID() const { return id_; }

  // --- world space, through the parent chain
  vy_Matrix getGlobalMatrix() const;
  vy_Matrix getGlobalInvMatrix() const;
  vy_OrthoMatrix getGlobalBaseMatrix() const;
  vy_OrthoMatrix getGlobalInvBaseMatrix() const;
  vy_Vector getGlobalPosition() const;
  // Directions through the parents' scale, not renormalised.
  vy_Vector getGlobalVec() const;
  vy_Vector getGlobalUpvec() const;
  vy_Angle getGlobalAngle() const;

  // --- parent and children. keepGlobal: the world placement survives.
  // Refuses (reported) a parent that is this model or one of its
  // descendants; the model then keeps its former parent.
  bool setParent(vy_Model *parent, bool keepGlobal);
  void clearParent(bool keepGlobal);
  vy_Model *getParent() const { return parent_; }
  bool addChild(vy_Model *child, bool keepGlobal);
  bool removeChild(vy_Model *child, bool keepGlobal);
  void removeAllChildren(bool keepGlobal);
  // First child for null, else the model after previous among its siblings.
  vy_Model *nextChild(const vy_Model *previous) const;
  bool isRegistered() const { return registered_; }
  const vy_TreeData *getTreeNode() const { return node_; }

  // --- snapshots and collisions
  void takeSnapshot();
  bool hasSnapshot() const { return snapshotTaken_; }
  bool restoreSnapshot();
  // t = 1 keeps the current placement, smaller t moves toward the snapshot.
  bool restoreSnapshot(double t);
  void setBoundaryRadius(double r);
  double getBoundaryRadius() const { return boundaryRadius_; }
  bool isIntersecting(const vy_Model *other) const;
  bool isColliding(const vy_Model *other) const;
  double getCollisionTime(const vy_Model *other) const;

 private:
  void registerInTree();
  bool isSelfOrAncestorOf(const vy_Model *model) const;
  void placeFrom(const vy_Matrix &global);
  static int32_t drawModeOfKind(int kind);

  std::unique_ptr<vy_Material> material_;
  std::unique_ptr<vy_Color> pointColor_;
  std::unique_ptr<vy_Color> lineColor_;
  vy_Shape *shape_ = nullptr;
  vy_Model *parent_ = nullptr;
  vy_TreeData *node_ = nullptr;
  bool materialSet_ = false;
  int32_t drawMode_ = VY_DRAW_NONE;
  vy_MaterialUse materialMode_ = VY_MATERIAL_OWN;
  double pointSize_ = 1.0;
  double lineWidth_ = 1.0;
  bool pickMode_ = false;
  bool smoothMode_ = false;
  bool reverseOrder_ = false;
  bool registered_ = false;
  uint32_t id_;
  vy_HVector snapPosition_;
  vy_HVector snapWorldPosition_;
  vy_Angle snapAngle_;
  bool snapshotTaken_ = false;
  double boundaryRadius_ = 0.0;
};
