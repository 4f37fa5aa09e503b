/*
 * Exercises vy_Model through its public calls: default values and ID numbering, how a shape's kind
 * picks the draw mode, material and colour inheritance up the parent chain, world placement
 * through parents, reparenting and loop refusal, the link between parents and nodes of the
 * process-wide model tree, snapshots with interpolated restore, and boundary-sphere intersection
 * and collision timing. Models join the tree only on their first tree operation, so some tests
 * call clearParent(false) just to register one. The fixture's ReportCapture collects the error
 * reports that calls emit, and take() returns them and leaves the capture empty. The tree and the
 * ID counter are shared by every test in the process, so counts and depths are checked relative to
 * earlier state or as lower bounds.
 */
#include <toolkit/scene/vy_Model.h>

#include <toolkit/shape/vy_Shape.h>

#include <support/vy_Near.h>
#include <support/vy_ReportCapture.h>

#include <cstdlib>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

using vy_test::kPi;
using vy_test::kTol;
using vy_test::Near;
using vy_test::ReportCapture;
using vy_test::reportText;

namespace {

// A shape of any kind, for the draw-mode rules.
vy_Shape shapeOfKind(int kind) { return vy_Shape(static_cast<vy_ObjectKind>(kind)); }

// Every model reachable through "modelTree".
std::set<const vy_Model *> modelsInTree() {
  // Walks every node from nextNode(nullptr) until it yields null; nodes for which vy_ModelOfNode
  // gives null are skipped by the test inside the loop.
  std::set<const vy_Model *> models;
  const vy_Tree &tree = vy_GetModelTree();
  for (const vy_TreeData *n = tree.nextNode(nullptr); n; n = tree.nextNode(n)) {
    if (const vy_Model *m = vy_ModelOfNode(n)) models.insert(m);
  }
  return models;
}

// Lists direct children in the order nextChild yields them, which ChildOperations shows is the
// order they were added; a model with no children gives an empty list.
std::vector<vy_Model *> children(const vy_Model &m) {
  std::vector<vy_Model *> list;
  for (vy_Model *c = m.nextChild(nullptr); c; c = m.nextChild(c)) list.push_back(c);
  return list;
}

// The parent link and the tree node agree.
void expectMirrored(const vy_Model &m) {
  ASSERT_TRUE(m.isRegistered());
  const vy_TreeData *node = m.getTreeNode();
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(vy_ModelOfNode(node), &m);
  if (m.getParent()) {
    EXPECT_EQ(node->getParentNode(), m.getParent()->getTreeNode());
  } else {
    // A root-level model hangs directly under the tree's root node, so its node's parent is that
    // root rather than null.
    EXPECT_EQ(node->getParentNode(), vy_GetModelTree().getRoot());
  }
}

class ModelTest : public ::testing::Test {
 protected:
  ReportCapture reports;
};

// A model with no shape, parent or snapshot, checked field by field before any setter runs.
TEST_F(ModelTest, NewModelDefaults) {
  vy_Model m;
  EXPECT_EQ(m.getObjectKind(), VY_KIND_MODEL);
  EXPECT_EQ(m.getShape(), nullptr);
  EXPECT_EQ(m.getDrawMode(), VY_DRAW_NONE);
  EXPECT_EQ(m.getMaterialMode(), VY_MATERIAL_OWN);
  EXPECT_FALSE(m.isMaterialSet());
  // A material object exists even while isMaterialSet is false, and it equals a
  // default-constructed one.
  EXPECT_TRUE(*m.getMaterial() == vy_Material());
  EXPECT_EQ(m.getPointColor(), nullptr);
  EXPECT_EQ(m.getLineColor(), nullptr);
  EXPECT_EQ(m.getPointSize(), 1.0);
  EXPECT_EQ(m.getLineWidth(), 1.0);
  EXPECT_FALSE(m.getPickMode());
  EXPECT_FALSE(m.getSmoothMode());
  EXPECT_FALSE(m.getReverseOrder());
  EXPECT_FALSE(m.isRegistered());
  EXPECT_EQ(m.getParent(), nullptr);
  EXPECT_FALSE(m.hasSnapshot());
  EXPECT_EQ(m.getBoundaryRadius(), 0.0);
  EXPECT_EQ(m.nextChild(nullptr), nullptr);
  // Building and reading a fresh model must emit no report.
  EXPECT_EQ(reports.take(), "");
}

TEST_F(ModelTest, IDsCountUpAndNameTheTreeNode) {
  vy_Model first;
  vy_Model second;
  // Earlier tests in the process may already have used IDs, so only a lower bound and the step of
  // one between two constructions are checked.
  EXPECT_GE(first.getID(), 1u);
  EXPECT_EQ(second.getID(), first.getID() + 1);
  second.clearParent(false);  // any tree operation registers
  ASSERT_TRUE(second.isRegistered());
  // The node name is "m" followed by the ID; for example, ID 7 gives "m7".
  EXPECT_EQ(second.getTreeNode()->getName(), "m" + std::to_string(second.getID()));
  EXPECT_EQ(vy_GetModelTree().getRoot()->getName(), "modelTree");
  EXPECT_EQ(second.getTreeNode()->getParentNode(), vy_GetModelTree().getRoot());
  EXPECT_TRUE(second.getTreeNode()->ownsObject());
}

// The counter is process-wide; a fresh process shows where it starts.
TEST(ModelIDTest, FirstModelOfAProcessHasIDOne) {
  // The threadsafe death-test style runs the child by re-executing the test binary, so the child's
  // counter has not been advanced by earlier tests; exit code 0 means the two IDs came out as 1
  // and 2.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        vy_Model first;
        vy_Model second;
        std::exit(first.getID() == 1 && second.getID() == 2 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// An object-kind number and the draw mode a model must pick when it is given a shape of that kind.
struct KindMode {
  int kind;
  int32_t mode;
};

// Names the case in test listings.
void PrintTo(const KindMode &value, std::ostream *os) {
  *os << "kind " << value.kind;
}

class ModelDrawModeTest : public ::testing::TestWithParam<KindMode> {};

TEST_P(ModelDrawModeTest, ShapeKindSetsTheDrawMode) {
  // The model keeps the shape's address; the shape is declared first, so it is destroyed after the
  // model.
  vy_Shape shape = shapeOfKind(GetParam().kind);
  vy_Model m(&shape);
  EXPECT_EQ(m.getShape(), &shape);
  EXPECT_EQ(m.getDrawMode(), GetParam().mode);
}

// Only the listed kinds are checked; VY_DRAW_NONE here is also the mode of a model that has no
// shape.
const KindMode kKindModes[] = {
    {0, VY_DRAW_NONE},     {2, VY_DRAW_NONE},     {5, VY_DRAW_NONE},
    {6, VY_DRAW_FACE},     {7, VY_DRAW_LINE},     {8, VY_DRAW_LINE},
    {9, VY_DRAW_POINT},    {10, VY_DRAW_FACE},    {11, VY_DRAW_FACE},
    {12, VY_DRAW_FACE},    {13, VY_DRAW_LINE},    {14, VY_DRAW_FACE},
    {15, VY_DRAW_FACE},    {16, VY_DRAW_FACE},    {17, VY_DRAW_NONE},
    {24, VY_DRAW_NONE},    {25, VY_DRAW_TEXTURE}, {26, VY_DRAW_TEXTURE},
    {27, VY_DRAW_TEXTURE}, {28, VY_DRAW_TEXTURE}, {29, VY_DRAW_NONE},
    {46, VY_DRAW_FACE},    {49, VY_DRAW_NONE},
};

INSTANTIATE_TEST_SUITE_P(Kinds, ModelDrawModeTest, ::testing::ValuesIn(kKindModes),
                         [](const testing::TestParamInfo<KindMode> &info) {
                           // The test name gets the kind number, for example kind 25 gives Kind25,
                           // so a failing case shows which kind it was.
                           return "Kind" + std::to_string(info.param.kind);
                         });

TEST_F(ModelTest, SameKindKeepsTheChosenDrawMode) {
  vy_Shape sphere1 = shapeOfKind(VY_KIND_SPHERE);
  vy_Shape sphere2 = shapeOfKind(VY_KIND_SPHERE);
  vy_Shape block = shapeOfKind(VY_KIND_BLOCK);
  vy_Model m(&sphere1);
  m.setDrawMode(VY_DRAW_LINE);
  // Same kind as before: the mode chosen by setDrawMode survives the shape change.
  m.setShape(&sphere2);
  EXPECT_EQ(m.getDrawMode(), VY_DRAW_LINE);
  // A block has a different kind, so the block's own mode, FACE, replaces the chosen LINE.
  m.setShape(&block);
  EXPECT_EQ(m.getDrawMode(), VY_DRAW_FACE);
  m.setDrawMode(VY_DRAW_FACE | VY_DRAW_LINE);
  // A null shape leaves the combined FACE|LINE mode as it was.
  m.setShape(nullptr);
  EXPECT_EQ(m.getShape(), nullptr);
  EXPECT_EQ(m.getDrawMode(), VY_DRAW_FACE | VY_DRAW_LINE);
  m.setShape(&sphere1);  // no previous shape: the kind decides
  EXPECT_EQ(m.getDrawMode(), VY_DRAW_FACE);
}

TEST_F(ModelTest, MaterialIsCopiedAndInherited) {
  vy_Material red;
  red.setDiffuse(1.0, 0.0, 0.0);
  vy_Model parent;
  vy_Model child;
  ASSERT_TRUE(child.setParent(&parent, false));
  parent.setMaterial(red);
  red.setDiffuse(0.0, 1.0, 0.0);  // the model keeps its own copy
  EXPECT_FLOAT_EQ(parent.getMaterial()->getDiffuse().getR(), 1.0f);
  // The child has no material set, so its effective material is the parent's object itself, the
  // same pointer and not an equal copy.
  EXPECT_EQ(child.getEffectiveMaterial(), parent.getMaterial());

  // The pointer overload also copies; red was turned green above, so the child reads G = 1.
  child.setMaterial(&red);
  EXPECT_EQ(child.getEffectiveMaterial(), child.getMaterial());
  EXPECT_FLOAT_EQ(child.getMaterial()->getDiffuse().getG(), 1.0f);
  child.unsetMaterial();
  EXPECT_EQ(child.getEffectiveMaterial(), parent.getMaterial());
  // A null pointer unsets the child's material instead of setting one.
  child.setMaterial(static_cast<const vy_Material *>(nullptr));
  EXPECT_FALSE(child.isMaterialSet());

  // Nobody up the chain has one set: the model's own (default) material.
  parent.unsetMaterial();
  // With neither model's material set, the child resolves to the parent's own material at the top
  // of the chain, not to its own.
  EXPECT_EQ(child.getEffectiveMaterial(), parent.getMaterial());
  vy_Model alone;
  EXPECT_EQ(alone.getEffectiveMaterial(), alone.getMaterial());
}

TEST_F(ModelTest, ColoursAreCreatedOnFirstUseAndInherited) {
  vy_Model parent;
  vy_Model child;
  ASSERT_TRUE(child.setParent(&parent, false));
  // Colours have no default: with none set anywhere, the effective colour is null.
  EXPECT_EQ(child.getEffectivePointColor(), nullptr);

  // The first set creates the colour object; the float overload gives it alpha 1.
  parent.setPointColor(0.1f, 0.2f, 0.3f);
  ASSERT_NE(parent.getPointColor(), nullptr);
  EXPECT_TRUE(*parent.getPointColor() == vy_Color(0.1, 0.2, 0.3, 1.0));
  EXPECT_EQ(child.getEffectivePointColor(), parent.getPointColor());
  EXPECT_EQ(child.getEffectiveLineColor(), nullptr);

  child.setLineColor(vy_Color(0.5, 0.6, 0.7, 0.2));  // alpha becomes 1
  EXPECT_TRUE(*child.getLineColor() == vy_Color(0.5, 0.6, 0.7, 1.0));
  // A null pointer removes the colour object, so the getter returns null again.
  child.setPointColor(static_cast<const vy_Color *>(nullptr));
  EXPECT_EQ(child.getPointColor(), nullptr);
  const vy_Color blue(0, 0, 1, 1);
  child.setPointColor(&blue);
  EXPECT_EQ(child.getEffectivePointColor(), child.getPointColor());
  // After clearing, lookup falls back to the nearest ancestor that has a colour.
  child.clearPointColor();
  EXPECT_EQ(child.getEffectivePointColor(), parent.getPointColor());
  parent.setLineColor(&blue);
  child.clearLineColor();
  EXPECT_EQ(child.getEffectiveLineColor(), parent.getLineColor());
  EXPECT_EQ(reports.take(), "");
}

TEST_F(ModelTest, OutOfRangeColourKeepsTheFirstUseDefault) {
  vy_Model m;
  // The component 2.0 is out of range, so vy_Color reports it; the colour object is still created
  // on first use and keeps its default value.
  m.setPointColor(2.0f, 0.0f, 0.0f);
  EXPECT_EQ(reports.take(), reportText("vy_Color", "init", 1, "Color Value Error,"));
  ASSERT_NE(m.getPointColor(), nullptr);
  EXPECT_TRUE(*m.getPointColor() == vy_Color());
}

TEST_F(ModelTest, SizesAndFlags) {
  vy_Model m;
  // A size of zero or 1e-8 is ignored and the default 1.0 stays.
  m.setPointSize(0.0);
  m.setLineWidth(1e-8);
  EXPECT_EQ(m.getPointSize(), 1.0);
  EXPECT_EQ(m.getLineWidth(), 1.0);
  m.setPointSize(4.0);
  m.setLineWidth(2.5);
  EXPECT_EQ(m.getPointSize(), 4.0);
  EXPECT_EQ(m.getLineWidth(), 2.5);
  m.setPickMode(true);
  m.setSmoothMode(true);
  m.setReverseOrder(true);
  m.setMaterialMode(VY_MATERIAL_PALETTE);
  EXPECT_TRUE(m.getPickMode());
  EXPECT_TRUE(m.getSmoothMode());
  EXPECT_TRUE(m.getReverseOrder());
  EXPECT_EQ(m.getMaterialMode(), VY_MATERIAL_PALETTE);
}

// ---------------------------------------------------------------- world space

TEST_F(ModelTest, ChildPlacementGoesThroughTheParent) {
  vy_Model parent;
  vy_Model child;
  // A quarter turn of the parent maps local forward (0,0,-1) onto world +x.
  parent.glPosition(0, 0, 100);
  parent.glOrient(kPi / 2, 0, 0);
  child.glPosition(0, 0, -10);
  ASSERT_TRUE(child.setParent(&parent, false));
  // The child's local (0,0,-10) is turned onto +x by the parent and then shifted by (0,0,100),
  // which gives (10,0,100).
  EXPECT_TRUE(Near(child.getGlobalPosition(), vy_Vector(10, 0, 100)));
  EXPECT_TRUE(Near(child.getGlobalVec(), vy_Vector(1, 0, 0)));
  EXPECT_TRUE(Near(child.getGlobalUpvec(), vy_Vector(0, 1, 0)));
  EXPECT_TRUE(Near(child.getGlobalAngle(), vy_Angle(kPi / 2, 0, 0)));
  // The global matrix is the product parent × child, so the child's matrix acts first on a point.
  EXPECT_TRUE(Near(child.getGlobalMatrix(), parent.getMatrix() * child.getMatrix()));
  // Each inverse is checked by multiplying it with its matrix and comparing to the identity.
  EXPECT_TRUE(Near(child.getGlobalInvMatrix() * child.getGlobalMatrix(), vy_OrthoMatrix()));
  EXPECT_TRUE(Near(child.getGlobalBaseMatrix(), parent.getBaseMatrix() * child.getBaseMatrix()));
  EXPECT_TRUE(
      Near(child.getGlobalInvBaseMatrix() * child.getGlobalBaseMatrix(), vy_OrthoMatrix()));
  // Root-level models answer with their own placement.
  EXPECT_TRUE(Near(parent.getGlobalPosition(), vy_Vector(0, 0, 100)));
  EXPECT_TRUE(Near(parent.getGlobalAngle(), parent.getAngle()));
}

TEST_F(ModelTest, ParentScaleReachesTheChildren) {
  vy_Model parent;
  vy_Model child;
  parent.setScale(2.0);
  child.glPosition(1, 2, 3);
  ASSERT_TRUE(child.setParent(&parent, false));
  // Scale 2 doubles the position (1,2,3) to (2,4,6) and also stretches the forward vector to
  // length 2.
  EXPECT_TRUE(Near(child.getGlobalPosition(), vy_Vector(2, 4, 6)));
  EXPECT_TRUE(Near(child.getGlobalVec(), vy_Vector(0, 0, -2)));  // not renormalised
  EXPECT_TRUE(Near(child.getGlobalAngle(), vy_Angle(0, 0, 0)));
}

TEST_F(ModelTest, SetParentKeepingTheWorldPlacement) {
  vy_Model parent;
  parent.glPosition(0, 0, 100);
  parent.glOrient(kPi / 2, 0, 0);
  parent.setScale(2.0);
  vy_Model child;
  child.glPosition(10, 0, 0);
  child.glOrient(0.2, 0.1, 0.3);
  const vy_Vector worldVec = child.getVec();
  const vy_Vector worldUp = child.getUpvec();
  // With true, the world placement stays fixed and the local values are recomputed under the
  // shifted, turned and scaled parent.
  ASSERT_TRUE(child.setParent(&parent, true));
  EXPECT_TRUE(Near(child.getGlobalPosition(), vy_Vector(10, 0, 0)));
  vy_Vector v = child.getGlobalVec();
  vy_Vector u = child.getGlobalUpvec();
  // The global vectors carry the parent's scale 2, so they are normalised before they are compared
  // with the unit vectors from before reparenting.
  v.normalize();
  u.normalize();
  EXPECT_TRUE(Near(v, worldVec));
  EXPECT_TRUE(Near(u, worldUp));
  EXPECT_TRUE(Near(child.getGlobalAngle(), vy_Angle(0.2, 0.1, 0.3)));
  expectMirrored(child);
}

TEST_F(ModelTest, SetParentKeepingTheLocalPlacement) {
  vy_Model parent;
  parent.glPosition(5, 0, 0);
  vy_Model child;
  child.glPosition(1, 0, 0);
  ASSERT_TRUE(child.setParent(&parent, false));
  EXPECT_TRUE(Near(child.getPosition(), vy_Vector(1, 0, 0)));
  EXPECT_TRUE(Near(child.getGlobalPosition(), vy_Vector(6, 0, 0)));
  EXPECT_EQ(child.getParent(), &parent);
  expectMirrored(child);
  expectMirrored(parent);
}

TEST_F(ModelTest, ClearParentInBothFlavours) {
  vy_Model parent;
  parent.glPosition(5, 0, 0);
  parent.glOrient(kPi / 2, 0, 0);
  vy_Model keep;
  vy_Model jump;
  keep.glPosition(0, 0, -1);
  jump.glPosition(0, 0, -1);
  ASSERT_TRUE(keep.setParent(&parent, false));
  ASSERT_TRUE(jump.setParent(&parent, false));
  // Keeping the world placement, the child's (0,0,-1) turns onto (1,0,0) and is added to the
  // parent's (5,0,0), which gives (6,0,0); jump keeps its local values.
  keep.clearParent(true);
  jump.clearParent(false);
  EXPECT_EQ(keep.getParent(), nullptr);
  EXPECT_TRUE(Near(keep.getPosition(), vy_Vector(6, 0, 0)));
  EXPECT_TRUE(Near(keep.getVec(), vy_Vector(1, 0, 0)));
  EXPECT_TRUE(Near(jump.getPosition(), vy_Vector(0, 0, -1)));
  EXPECT_TRUE(Near(jump.getVec(), vy_Vector(0, 0, -1)));
  expectMirrored(keep);
  expectMirrored(jump);
  // Both clears remove the models from the parent's child list.
  EXPECT_TRUE(children(parent).empty());
  EXPECT_EQ(reports.take(), "");
}

TEST_F(ModelTest, SetParentNullDetaches) {
  vy_Model parent;
  vy_Model child;
  ASSERT_TRUE(child.setParent(&parent, false));
  // A null parent detaches the model, and the call counts as success.
  EXPECT_TRUE(child.setParent(nullptr, false));
  EXPECT_EQ(child.getParent(), nullptr);
  expectMirrored(child);
}

TEST_F(ModelTest, ReparentingMovesBetweenParents) {
  vy_Model first;
  vy_Model second;
  vy_Model child;
  first.glPosition(10, 0, 0);
  second.glPosition(0, 10, 0);
  child.glPosition(1, 1, 1);
  ASSERT_TRUE(child.setParent(&first, true));
  // Each world-keeping move recomputes local values: (-9,1,1) under first, then (1,-9,1) under
  // second, while the world position stays (1,1,1).
  ASSERT_TRUE(child.setParent(&second, true));
  EXPECT_TRUE(Near(child.getGlobalPosition(), vy_Vector(1, 1, 1)));
  EXPECT_TRUE(children(first).empty());
  EXPECT_EQ(children(second), std::vector<vy_Model *>({&child}));
  expectMirrored(child);
}

TEST_F(ModelTest, ParentLoopsAreRefusedAndChangeNothing) {
  vy_Model top;
  vy_Model a;
  vy_Model b;
  vy_Model c;
  ASSERT_TRUE(a.setParent(&top, false));
  ASSERT_TRUE(b.setParent(&a, false));
  ASSERT_TRUE(c.setParent(&b, false));
  a.glPosition(1, 2, 3);
  // Each refused call emits exactly this one report, which take() clears between checks.
  const std::string loop = reportText("vy_Model", "setParent", 1, "Parent Loop Error.");

  // Self-parenting, parenting under the descendant c, and the same loop attempted through addChild
  // are all refused.
  EXPECT_FALSE(a.setParent(&a, true));
  EXPECT_EQ(reports.take(), loop);
  EXPECT_FALSE(a.setParent(&c, true));
  EXPECT_EQ(reports.take(), loop);
  EXPECT_FALSE(c.addChild(&a, false));
  EXPECT_EQ(reports.take(), loop);

  EXPECT_EQ(a.getParent(), &top);  // the former parent is kept
  EXPECT_TRUE(Near(a.getPosition(), vy_Vector(1, 2, 3)));
  EXPECT_EQ(b.getParent(), &a);
  EXPECT_EQ(c.getParent(), &b);
  for (const vy_Model *m : {&top, &a, &b, &c}) expectMirrored(*m);
  // Depth counts from the tree root: top 1, a 2, b 3, c 4.
  EXPECT_EQ(c.getTreeNode()->getDepth(), 4);
  // Models left by other tests may sit deeper, so only a lower bound is checked.
  EXPECT_EQ(vy_GetModelTree().getRoot()->getDeepest() >= 4, true);
}

TEST_F(ModelTest, RootLevelModelUnderItsOwnChildIsRefused) {
  vy_Model a;
  vy_Model child;
  ASSERT_TRUE(a.addChild(&child, false));
  // Even a model with no parent cannot be put under its own child; both links stay as they were.
  EXPECT_FALSE(a.setParent(&child, false));
  EXPECT_EQ(a.getParent(), nullptr);
  EXPECT_EQ(child.getParent(), &a);
  expectMirrored(a);
  expectMirrored(child);
}

TEST_F(ModelTest, ChildOperations) {
  vy_Model parent;
  vy_Model a;
  vy_Model b;
  vy_Model c;
  vy_Model stranger;
  // A null child is accepted as a no-op that returns true, while removeChild(nullptr) below
  // returns false.
  EXPECT_TRUE(parent.addChild(nullptr, false));
  ASSERT_TRUE(parent.addChild(&a, false));
  ASSERT_TRUE(parent.addChild(&b, false));
  ASSERT_TRUE(parent.addChild(&c, false));
  EXPECT_EQ(children(parent), std::vector<vy_Model *>({&a, &b, &c}));

  EXPECT_FALSE(parent.removeChild(nullptr, false));
  EXPECT_FALSE(parent.removeChild(&stranger, false));  // never registered
  stranger.clearParent(false);
  EXPECT_FALSE(parent.removeChild(&stranger, false));  // not its child
  EXPECT_TRUE(parent.removeChild(&b, false));
  EXPECT_EQ(b.getParent(), nullptr);
  EXPECT_EQ(children(parent), std::vector<vy_Model *>({&a, &c}));

  parent.glPosition(0, 5, 0);
  // True keeps world placement, so a, at its parent's origin, ends at (0,5,0) as a root-level
  // model.
  parent.removeAllChildren(true);
  EXPECT_TRUE(children(parent).empty());
  EXPECT_EQ(a.getParent(), nullptr);
  EXPECT_EQ(c.getParent(), nullptr);
  EXPECT_TRUE(Near(a.getPosition(), vy_Vector(0, 5, 0)));
}

TEST_F(ModelTest, NextChildOfAnUnregisteredModelIsNull) {
  vy_Model m;
  vy_Model other;
  // An unregistered model has no node, so it reports no children whatever it is passed.
  EXPECT_EQ(m.nextChild(nullptr), nullptr);
  EXPECT_EQ(m.nextChild(&other), nullptr);
}

TEST_F(ModelTest, DestructionReRootsChildrenAndLeavesNoTrace) {
  vy_Model grandparent;
  vy_Model child;
  vy_Model grandchild;
  const vy_Model *dead = nullptr;
  {
    // Held by unique_ptr so that the parent is destroyed at the end of the block while its
    // relatives are still alive.
    auto parent = std::make_unique<vy_Model>();
    parent->glPosition(100, 0, 0);
    ASSERT_TRUE(parent->setParent(&grandparent, false));
    child.glPosition(1, 0, 0);
    ASSERT_TRUE(child.setParent(parent.get(), false));
    ASSERT_TRUE(grandchild.setParent(&child, false));
    dead = parent.get();
    EXPECT_EQ(modelsInTree().count(dead), 1u);
  }
  EXPECT_EQ(modelsInTree().count(dead), 0u);
  // The destroyed model's children move to the root level, not up to the grandparent, and keep
  // their local (1,0,0) rather than the world (101,0,0).
  EXPECT_EQ(child.getParent(), nullptr);
  EXPECT_TRUE(Near(child.getPosition(), vy_Vector(1, 0, 0)));  // local placement kept
  EXPECT_EQ(grandchild.getParent(), &child);
  EXPECT_TRUE(children(grandparent).empty());
  expectMirrored(child);
  expectMirrored(grandchild);
  // The grandchild now sits at depth 2, one below the root-level child.
  EXPECT_EQ(grandchild.getTreeNode()->getDepth(), 2);
}

TEST_F(ModelTest, NodesOfDestroyedModelsLeaveTheTree) {
  const int before = vy_GetModelTree().getNodeCount();
  {
    vy_Model a;
    vy_Model b;
    ASSERT_TRUE(b.setParent(&a, false));
    // Setting b's parent registers both models, one node each.
    EXPECT_EQ(vy_GetModelTree().getNodeCount(), before + 2);
  }
  EXPECT_EQ(vy_GetModelTree().getNodeCount(), before);
}

// ---------------------------------------------------------------- snapshots

TEST_F(ModelTest, RestoringWithoutASnapshotFails) {
  vy_Model m;
  // With no snapshot taken, both the full restore and the partial restore report failure.
  EXPECT_FALSE(m.restoreSnapshot());
  EXPECT_FALSE(m.restoreSnapshot(0.5));
}

TEST_F(ModelTest, SnapshotRestoresPlacement) {
  vy_Model m;
  m.glPosition(1, 2, 3);
  m.glOrient(0.3, 0.2, 0.1);
  m.takeSnapshot();
  EXPECT_TRUE(m.hasSnapshot());
  m.glPosition(9, 9, 9);
  m.glOrient(-1, 0, 0);
  ASSERT_TRUE(m.restoreSnapshot());
  EXPECT_TRUE(Near(m.getPosition(), vy_Vector(1, 2, 3)));
  EXPECT_TRUE(Near(m.getAngle(), vy_Angle(0.3, 0.2, 0.1)));
  vy_OrthoMatrix r;
  r.setEuler(0.3, 0.2, 0.1);
  // The forward vector is the snapshot rotation applied to the direction (0,0,-1) with w = 0.
  EXPECT_TRUE(Near(m.getVec(), (r * vy_HVector(0, 0, -1, 0)).getVector()));
  vy_OrthoMatrix t;
  t.setTranslation(1, 2, 3);
  // The base matrix is the translation times the rotation.
  EXPECT_TRUE(Near(m.getBaseMatrix(), t * r));
}

TEST_F(ModelTest, PartialRestoreInterpolates) {
  vy_Model m;
  // The snapshot holds the origin with no rotation; the placement set afterwards is the current
  // one.
  m.takeSnapshot();
  m.glPosition(10, 0, 0);
  m.glOrient(kPi / 2, 0, 0);
  // A fraction of 0, a fraction just above 0 and a fraction just above 1 are all refused, and the
  // placement is left as it was.
  EXPECT_FALSE(m.restoreSnapshot(0.0));
  EXPECT_FALSE(m.restoreSnapshot(5e-9));
  EXPECT_FALSE(m.restoreSnapshot(1.00000002));
  EXPECT_TRUE(Near(m.getPosition(), vy_Vector(10, 0, 0)));
  // Fraction 1.0 means the current placement itself, so nothing moves.
  ASSERT_TRUE(m.restoreSnapshot(1.0));
  EXPECT_TRUE(Near(m.getPosition(), vy_Vector(10, 0, 0)));
  EXPECT_TRUE(Near(m.getAngle(), vy_Angle(kPi / 2, 0, 0)));
  // Halfway from the snapshot to the current placement: (5,0,0) and a turn of kPi/4.
  ASSERT_TRUE(m.restoreSnapshot(0.5));
  EXPECT_TRUE(Near(m.getPosition(), vy_Vector(5, 0, 0)));
  EXPECT_TRUE(Near(m.getAngle(), vy_Angle(kPi / 4, 0, 0)));
}

TEST_F(ModelTest, SnapshotRecordsTheWorldPosition) {
  vy_Model parent;
  vy_Model child;
  parent.glPosition(0, 0, 50);
  ASSERT_TRUE(child.setParent(&parent, false));
  vy_Model wall;
  wall.glPosition(0, 0, 40);
  wall.setBoundaryRadius(1.0);
  child.setBoundaryRadius(1.0);
  // The child's snapshot records its world z of 50, not its local 0.
  child.takeSnapshot();
  wall.takeSnapshot();
  // Moving the parent carries the child through the wall.
  parent.glPosition(0, 0, 30);
  // The child moves in world space from z 50 to z 30, and the radius-1 spheres touch at z 42, so t
  // = (50-42)/(50-30) = 0.4.
  EXPECT_TRUE(child.isColliding(&wall));
  EXPECT_NEAR(child.getCollisionTime(&wall), 0.4, kTol);
}

// ---------------------------------------------------------------- collisions

TEST_F(ModelTest, BoundarySpheresIntersectUpToTouching) {
  vy_Model a;
  vy_Model b;
  a.setBoundaryRadius(1.0);
  b.setBoundaryRadius(-1.0);  // ignored
  b.setBoundaryRadius(0.0);   // ignored
  EXPECT_EQ(b.getBoundaryRadius(), 0.0);
  b.setBoundaryRadius(1.0);
  b.glPosition(2, 0, 0);
  // A centre distance of exactly 2, the sum of the radii, still counts as intersecting.
  EXPECT_TRUE(a.isIntersecting(&b));
  b.glPosition(2.000001, 0, 0);
  EXPECT_FALSE(a.isIntersecting(&b));
  EXPECT_FALSE(a.isIntersecting(nullptr));
}

TEST_F(ModelTest, CollisionNeedsBothSnapshots) {
  vy_Model a;
  vy_Model b;
  a.setBoundaryRadius(1.0);
  b.setBoundaryRadius(1.0);
  b.glPosition(10, 0, 0);
  a.takeSnapshot();
  // Only a has a snapshot, so the check fails and the time is 0.
  EXPECT_FALSE(a.isColliding(&b));
  EXPECT_EQ(a.getCollisionTime(&b), 0.0);
  EXPECT_FALSE(a.isColliding(nullptr));
  EXPECT_EQ(a.getCollisionTime(nullptr), 0.0);
  b.takeSnapshot();
  b.glPosition(0, 0, 0);
  // b moves from x 10 to x 0 while a stays at the origin; contact at distance 2 happens at x 2, so
  // t = (10-2)/10 = 0.8.
  EXPECT_TRUE(a.isColliding(&b));
  EXPECT_NEAR(a.getCollisionTime(&b), 0.8, kTol);
  b.glPosition(10, 5, 0);  // no relative motion left along x; drifted sideways
  // The closest distance along this path is 10, more than 2, so there is no collision and the time
  // falls back to 0.
  EXPECT_FALSE(a.isColliding(&b));
  EXPECT_EQ(a.getCollisionTime(&b), 0.0);
}

}  // namespace
