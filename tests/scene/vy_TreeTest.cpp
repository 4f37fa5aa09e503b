/*
 * Tests vy_Tree and its vy_TreeData nodes: adding, finding by ID, removing, moving, copying and
 * reordering nodes. After each change it checks that depth, getDeepest (the greatest depth in a
 * node's subtree, the node included), child indexes and creation order stay consistent. Payloads
 * count their own destruction, which shows that owned payloads die with their node, with the tree
 * or on clear(), while borrowed and copied ones do not. Foreign and null nodes are refused without
 * touching either tree, printing is checked through captured reports, and a derived tree shows
 * that createNode() decides the node type.
 */
#include <toolkit/scene/vy_Tree.h>

#include <support/vy_ReportCapture.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using vy_test::ReportCapture;

namespace {

// Counts its own destruction.
class CountedPayload : public vy_TreeBaseObject {
 public:
  explicit CountedPayload(int *deaths) : deaths_(deaths) {}
  // The counter must outlive the payload, and tests read it to see how many payloads a tree
  // deleted.
  ~CountedPayload() override { ++*deaths_; }

 private:
  int *deaths_;
};

std::vector<std::string> childNames(const vy_TreeData *node) {
  std::vector<std::string> names;
  // nextChildNode(nullptr) gives the first child, then sibling links follow in list order.
  for (const vy_TreeData *c = node->nextChildNode(nullptr); c; c = c->nextSibling()) {
    names.push_back(c->getName());
  }
  return names;
}

std::vector<std::string> creationOrder(const vy_Tree &tree) {
  std::vector<std::string> names;
  // The walk starts from nullptr and follows nextNode. This order is creation order, not
  // depth-first: adding c under a after b gives r, a, b, c.
  for (const vy_TreeData *n = tree.nextNode(nullptr); n; n = tree.nextNode(n)) {
    names.push_back(n->getName());
  }
  return names;
}

using Names = std::vector<std::string>;

TEST(TreeTest, NewTreeHoldsOnlyItsRoot) {
  vy_Tree tree("top");
  vy_TreeData *root = tree.getRoot();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->getName(), "top");
  EXPECT_EQ(root->getParentNode(), nullptr);
  EXPECT_EQ(root->getDepth(), 0);
  EXPECT_EQ(root->getDeepest(), 0);
  EXPECT_EQ(root->getChildCount(), 0);
  EXPECT_EQ(root->getIndex(), 0);
  EXPECT_EQ(root->nextSibling(), nullptr);
  EXPECT_TRUE(tree.contains(root));
  EXPECT_EQ(creationOrder(tree), Names({"top"}));
}

TEST(TreeTest, AddNodeAppendsAndTracksDepths) {
  vy_Tree tree("r");
  vy_TreeData *a = tree.addNode(tree.getRoot(), "a");
  vy_TreeData *b = tree.addNode(tree.getRoot(), "b");
  vy_TreeData *c = tree.addNode(a, "c");
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(childNames(tree.getRoot()), Names({"a", "b"}));
  EXPECT_EQ(c->getDepth(), 2);
  EXPECT_EQ(c->getParentNode(), a);
  EXPECT_EQ(b->getIndex(), 1);
  EXPECT_EQ(a->getDeepest(), 2);
  EXPECT_EQ(b->getDeepest(), 1);
  EXPECT_EQ(tree.getRoot()->getDeepest(), 2);
  EXPECT_EQ(creationOrder(tree), Names({"r", "a", "b", "c"}));
  EXPECT_EQ(tree.getNodeCount(), 4);
}

TEST(TreeTest, ForeignNodesAreRefused) {
  vy_Tree tree("r");
  vy_Tree other("o");
  vy_TreeData *stranger = other.addNode(other.getRoot(), "s");
  vy_TreeData *mine = tree.addNode(tree.getRoot(), "m");
  // Every operation rejects a node from another tree, or null, and returns false or nullptr.
  EXPECT_EQ(tree.addNode(stranger, "x"), nullptr);
  EXPECT_EQ(tree.addNode(nullptr, "x"), nullptr);
  EXPECT_FALSE(tree.contains(stranger));
  EXPECT_FALSE(tree.contains(nullptr));
  EXPECT_FALSE(tree.removeNode(stranger));
  EXPECT_FALSE(tree.moveNode(stranger, mine));
  EXPECT_FALSE(tree.moveNode(mine, stranger));
  EXPECT_EQ(tree.nextNode(stranger), nullptr);
  EXPECT_EQ(tree.copyNode(stranger, mine), nullptr);
  EXPECT_FALSE(tree.moveBack(1, stranger));
  EXPECT_FALSE(tree.moveForth(1, stranger));
  // The refused calls leave the other tree untouched, and s is still its only child.
  EXPECT_EQ(other.getRoot()->getChildCount(), 1);
}

TEST(TreeTest, RemoveNodeDeletesTheSubtreeAndOwnedPayloads) {
  int deaths = 0;
  CountedPayload kept(&deaths);
  vy_Tree tree("r");
  vy_TreeData *a = tree.addNode(tree.getRoot(), "a");
  vy_TreeData *b = tree.addNode(a, "b");
  vy_TreeData *c = tree.addNode(b, "c");
  tree.addNode(tree.getRoot(), "d");
  // The ID is copied now because removeNode(a) destroys b along with its subtree.
  const auto bId = b->getId();
  // unique_ptr and (pointer, true) give the node ownership, while (pointer, false) only borrows
  // kept, which lives on the stack.
  a->setObject(std::make_unique<CountedPayload>(&deaths));
  c->setObject(new CountedPayload(&deaths), true);
  b->setObject(&kept, false);
  EXPECT_TRUE(a->ownsObject());
  EXPECT_FALSE(b->ownsObject());
  EXPECT_EQ(tree.getRoot()->getDeepest(), 3);

  // The root cannot be removed.
  EXPECT_FALSE(tree.removeNode(tree.getRoot()));
  EXPECT_TRUE(tree.removeNode(a));
  EXPECT_EQ(deaths, 2);  // a's and c's payloads, not the borrowed one
  EXPECT_EQ(creationOrder(tree), Names({"r", "d"}));
  // The deepest value falls from 3 to 1 because only d remains under the root.
  EXPECT_EQ(tree.getRoot()->getDeepest(), 1);
  // b is gone: only its ID may be used now.
  EXPECT_EQ(tree.findNode(bId), nullptr);
}

TEST(TreeTest, IdsFindLiveNodesAndAreNeverReused) {
  vy_Tree tree("r");
  vy_TreeData *a = tree.addNode(tree.getRoot(), "a");
  vy_TreeData *b = tree.addNode(a, "b");
  EXPECT_EQ(tree.findNode(a->getId()), a);
  EXPECT_EQ(tree.findNode(b->getId()), b);
  EXPECT_EQ(tree.findNode(tree.getRoot()->getId()), tree.getRoot());
  EXPECT_NE(a->getId(), b->getId());

  // Deleted and new nodes alike: the new node, whatever its address, never
  // answers to an old ID.
  std::vector<std::uint64_t> seen = {tree.getRoot()->getId(), a->getId(), b->getId()};
  const std::uint64_t removedA = a->getId(), removedB = b->getId();
  ASSERT_TRUE(tree.removeNode(a));
  for (int i = 0; i < 8; ++i) {
    const vy_TreeData *fresh = tree.addNode(tree.getRoot(), "n" + std::to_string(i));
    EXPECT_EQ(std::count(seen.begin(), seen.end(), fresh->getId()), 0);
    seen.push_back(fresh->getId());
  }
  EXPECT_EQ(tree.findNode(removedA), nullptr);
  EXPECT_EQ(tree.findNode(removedB), nullptr);

  const std::uint64_t oldRoot = tree.getRoot()->getId();
  tree.clear("fresh");
  // clear() gives the new root an ID never used before, and the old root's ID no longer resolves.
  EXPECT_EQ(tree.findNode(oldRoot), nullptr);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), tree.getRoot()->getId()), 0);
}

TEST(TreeTest, MoveNodeCarriesTheSubtree) {
  vy_Tree tree("r");
  vy_TreeData *a = tree.addNode(tree.getRoot(), "a");
  vy_TreeData *b = tree.addNode(a, "b");
  vy_TreeData *c = tree.addNode(b, "c");
  vy_TreeData *d = tree.addNode(tree.getRoot(), "d");
  vy_TreeData *e = tree.addNode(d, "e");

  // The argument order is moveNode(newParent, node). A node can't go under itself, and a can't go
  // under c, its own descendant, and either refusal leaves the tree unchanged.
  EXPECT_FALSE(tree.moveNode(a, a));
  EXPECT_FALSE(tree.moveNode(c, a));  // under its own descendant
  EXPECT_EQ(b->getParentNode(), a);

  // e becomes b's parent, so b goes from depth 2 to 3 and c from 3 to 4, a is left with no
  // children, and d's subtree now reaches depth 4.
  ASSERT_TRUE(tree.moveNode(e, b));
  EXPECT_EQ(childNames(a), Names{});
  EXPECT_EQ(childNames(e), Names({"b"}));
  EXPECT_EQ(b->getDepth(), 3);
  EXPECT_EQ(c->getDepth(), 4);
  EXPECT_EQ(a->getDeepest(), 1);
  EXPECT_EQ(d->getDeepest(), 4);
  EXPECT_EQ(tree.getRoot()->getDeepest(), 4);

  // c is appended after a and d at depth 1, so d's deepest falls to 3 (d, e, b).
  ASSERT_TRUE(tree.moveNode(tree.getRoot(), c));
  EXPECT_EQ(childNames(tree.getRoot()), Names({"a", "d", "c"}));
  EXPECT_EQ(c->getDepth(), 1);
  EXPECT_EQ(d->getDeepest(), 3);
  EXPECT_EQ(tree.getRoot()->getDeepest(), 3);
  // a is a child of the root, so placing the root under a would make a cycle.
  EXPECT_FALSE(tree.moveNode(a, tree.getRoot()));
}

TEST(TreeTest, CopyNodeSharesThePayloadWithoutOwningIt) {
  int deaths = 0;
  vy_Tree tree("r");
  vy_TreeData *a = tree.addNode(tree.getRoot(), "a");
  vy_TreeData *b = tree.addNode(tree.getRoot(), "b");
  a->setObject(std::make_unique<CountedPayload>(&deaths));
  // copyNode(parent, source) adds a copy of a under b with a's name and the same payload pointer.
  // The copy doesn't own the payload, so removing the copy deletes nothing, while removing a
  // deletes it once.
  vy_TreeData *copy = tree.copyNode(b, a);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getName(), "a");
  EXPECT_EQ(copy->getObject(), a->getObject());
  EXPECT_EQ(copy->getParentNode(), b);
  EXPECT_FALSE(copy->ownsObject());
  EXPECT_TRUE(tree.removeNode(copy));
  EXPECT_EQ(deaths, 0);
  EXPECT_TRUE(tree.removeNode(a));
  EXPECT_EQ(deaths, 1);
}

TEST(TreeTest, ReplacingAnOwnedPayloadDeletesIt) {
  int deaths = 0;
  vy_Tree tree("r");
  vy_TreeData *a = tree.addNode(tree.getRoot(), "a");
  auto *first = new CountedPayload(&deaths);
  a->setObject(first, true);
  a->setObject(first, true);  // the same payload again: nothing deleted
  EXPECT_EQ(deaths, 0);
  // A different owned payload replaces first and deletes it, and setting nullptr then deletes the
  // second payload.
  a->setObject(std::make_unique<CountedPayload>(&deaths));
  EXPECT_EQ(deaths, 1);
  a->setObject(nullptr);
  EXPECT_EQ(deaths, 2);
  EXPECT_EQ(a->getObject(), nullptr);
}

// One reorder case: moveForth or moveBack by count, applied to the named child of a root holding
// a, b, c, d in that order, and the child order expected afterwards.
struct SiblingMove {
  const char *label;
  bool forth;
  int count;
  const char *node;
  Names expected;
};

// Names the case in test listings.
void PrintTo(const SiblingMove &value, std::ostream *os) {
  *os << value.label;
}

class TreeSiblingMoveTest : public ::testing::TestWithParam<SiblingMove> {};

TEST_P(TreeSiblingMoveTest, ReordersTheParentsChildList) {
  const SiblingMove &m = GetParam();
  vy_Tree tree("r");
  vy_TreeData *target = nullptr;
  for (const char *name : {"a", "b", "c", "d"}) {
    vy_TreeData *n = tree.addNode(tree.getRoot(), name);
    if (std::string(name) == m.node) target = n;
  }
  // Every case succeeds, even when the order does not change (a zero count, or the last node
  // moving forth).
  ASSERT_TRUE(m.forth ? tree.moveForth(m.count, target) : tree.moveBack(m.count, target));
  EXPECT_EQ(childNames(tree.getRoot()), m.expected);
  // The node's index must match its new position, so getIndex stays in step with the reordered
  // list.
  EXPECT_EQ(target->getIndex(),
            static_cast<int>(std::find(m.expected.begin(), m.expected.end(),
                                       std::string(m.node)) - m.expected.begin()));
}

// Counts are clamped to the ends of the list, and a negative count moves the node all the way. For
// example, BackOne moves c from index 2 to 1, past b, and BackNegative puts d first.
const SiblingMove kSiblingMoves[] = {
    {"BackOne", false, 1, "c", {"a", "c", "b", "d"}},
    {"BackToFront", false, 2, "c", {"c", "a", "b", "d"}},
    {"BackPastFront", false, 9, "c", {"c", "a", "b", "d"}},
    {"BackNegative", false, -1, "d", {"d", "a", "b", "c"}},
    {"BackZero", false, 0, "b", {"a", "b", "c", "d"}},
    {"ForthOne", true, 1, "b", {"a", "c", "b", "d"}},
    {"ForthToEnd", true, 2, "b", {"a", "c", "d", "b"}},
    {"ForthPastEnd", true, 7, "a", {"b", "c", "d", "a"}},
    {"ForthNegative", true, -3, "a", {"b", "c", "d", "a"}},
    {"ForthZero", true, 0, "c", {"a", "b", "c", "d"}},
    {"ForthLastStays", true, 1, "d", {"a", "b", "c", "d"}},
};

INSTANTIATE_TEST_SUITE_P(Moves, TreeSiblingMoveTest, ::testing::ValuesIn(kSiblingMoves),
                         [](const testing::TestParamInfo<SiblingMove> &info) {
                           // The label becomes the case suffix, as in
                           // Moves/TreeSiblingMoveTest.ReordersTheParentsChildList/BackOne.
                           return std::string(info.param.label);
                         });

TEST(TreeTest, RootCannotMoveAmongSiblings) {
  vy_Tree tree("r");
  // The root has no parent and so no sibling list to move within.
  EXPECT_FALSE(tree.moveBack(1, tree.getRoot()));
  EXPECT_FALSE(tree.moveForth(1, tree.getRoot()));
}

TEST(TreeTest, ChildIterationStopsAtStrangers) {
  vy_Tree tree("r");
  vy_TreeData *a = tree.addNode(tree.getRoot(), "a");
  vy_TreeData *b = tree.addNode(a, "b");
  // Given a node that is not its direct child, here the grandchild b, nextChildNode returns
  // nullptr.
  EXPECT_EQ(tree.getRoot()->nextChildNode(b), nullptr);
  EXPECT_EQ(a->nextChildNode(nullptr), b);
  EXPECT_EQ(a->nextChildNode(b), nullptr);
  EXPECT_EQ(b->nextChildNode(nullptr), nullptr);
}

TEST(TreeTest, ClearStartsOverWithANewRoot) {
  int deaths = 0;
  vy_Tree tree("r");
  vy_TreeData *a = tree.addNode(tree.getRoot(), "a");
  a->setObject(std::make_unique<CountedPayload>(&deaths));
  const auto aId = a->getId();
  // clear() deletes every node and owned payload, then builds a single root with the given name.
  tree.clear("fresh");
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(tree.findNode(aId), nullptr);
  EXPECT_EQ(tree.getRoot()->getName(), "fresh");
  EXPECT_EQ(creationOrder(tree), Names({"fresh"}));
}

TEST(TreeTest, DestroyingTheTreeDeletesOwnedPayloads) {
  int deaths = 0;
  {
    vy_Tree tree("r");
    // The owned payloads of both the root and a child die with the tree at the closing brace.
    tree.addNode(tree.getRoot(), "a")->setObject(std::make_unique<CountedPayload>(&deaths));
    tree.getRoot()->setObject(std::make_unique<CountedPayload>(&deaths));
  }
  EXPECT_EQ(deaths, 2);
}

TEST(TreeTest, PrintIndentsByDepthAndShowsTheDeepest) {
  ReportCapture reports;
  vy_Tree tree("r");
  vy_TreeData *a = tree.addNode(tree.getRoot(), "a");
  tree.addNode(a, "c");
  vy_TreeData *b = tree.addNode(tree.getRoot(), "b");
  tree.Print();
  // Each node prints as (name, deepest) with one tab per depth level, so r and a show 2 and b
  // shows 1. Printing a single node keeps its depth indentation.
  EXPECT_EQ(reports.take(), "(r, 2)\n\t(a, 2)\n\t\t(c, 2)\n\t(b, 1)\n");
  b->Print();
  EXPECT_EQ(reports.take(), "\t(b, 1)\n");
}

class TaggedNode : public vy_TreeData {};

class TaggedTree : public vy_Tree {
 public:
  TaggedTree() : vy_Tree("tagged") {}

 protected:
  // createNode is the hook the tree uses to make new nodes, so addNode on this tree returns
  // TaggedNode objects.
  std::unique_ptr<vy_TreeData> createNode() override { return std::make_unique<TaggedNode>(); }
};

TEST(TreeTest, DerivedTreesCreateTheirOwnNodes) {
  TaggedTree tree;
  vy_TreeData *n = tree.addNode(tree.getRoot(), "x");
  EXPECT_NE(dynamic_cast<TaggedNode *>(n), nullptr);
}

}  // namespace
