// A generic named tree: the tree owns its nodes (kept in creation order as
// well as in parent/child order); a node may own the payload it carries.
//
// Node arguments are null or a live node, of this tree or of another one.
// removeNode, clear and the tree's destructor delete nodes; a pointer to a
// deleted node must not be passed again: its address may already belong to
// a new node, which the operation would then act on. A caller that needs to
// learn later whether a node still exists keeps the node's ID and asks
// findNode, which never mistakes a new node for a deleted one.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class vy_Tree;

// Payload base for tree nodes.
class vy_TreeBaseObject {
 public:
  vy_TreeBaseObject() = default;
  virtual ~vy_TreeBaseObject() = default;
};

// One node. Nodes are created and destroyed only by their tree.
class vy_TreeData {
 public:
  vy_TreeData() = default;
  virtual ~vy_TreeData() = default;
  vy_TreeData(const vy_TreeData &) = delete;
  vy_TreeData &operator=(const vy_TreeData &) = delete;

  const std::string &getName() const { return name_; }
  // Unique within the node's tree; never given to another node of it.
  std::uint64_t getId() const { return id_; }
  vy_TreeData *getParentNode() const { return parent_; }
  vy_Tree *getTree() const { return tree_; }
  int getDepth() const { return depth_; }
  // The largest depth of any node in this node's subtree (its own included).
  int getDeepest() const { return deepest_; }
  int getChildCount() const { return static_cast<int>(children_.size()); }
  const std::vector<vy_TreeData *> &getChildren() const { return children_; }

  // First child for null, else the child after previous; null at the end or
  // when previous is not a child of this node.
  vy_TreeData *nextChildNode(const vy_TreeData *previous) const;
  vy_TreeData *nextSibling() const;
  // Position among the parent's children, 0 for the root.
  int getIndex() const;

  // Attaches a payload; an owned payload is deleted with the node or when
  // another payload replaces it.
  void setObject(vy_TreeBaseObject *object, bool owned = false);
  void setObject(std::unique_ptr<vy_TreeBaseObject> object);
  vy_TreeBaseObject *getObject() const { return object_; }
  bool ownsObject() const { return ownedObject_ != nullptr; }

  // The subtree through the message output: one line per node, indented by
  // tabs to its depth, "(name, deepest)".
  void Print() const;

 private:
  friend class vy_Tree;

  vy_TreeBaseObject *object_ = nullptr;
  std::unique_ptr<vy_TreeBaseObject> ownedObject_;
  vy_Tree *tree_ = nullptr;
  std::uint64_t id_ = 0;
  std::string name_;
  vy_TreeData *parent_ = nullptr;
  std::vector<vy_TreeData *> children_;
  int depth_ = 0;
  int deepest_ = 0;
};

class vy_Tree {
 public:
  explicit vy_Tree(const std::string &rootName = "root");
  virtual ~vy_Tree();
  vy_Tree(const vy_Tree &) = delete;
  vy_Tree &operator=(const vy_Tree &) = delete;

  // Deletes every node with its payloads and starts again with a new root.
  void clear(const std::string &rootName);
  vy_TreeData *getRoot() const { return root_; }
  int getNodeCount() const { return static_cast<int>(nodes_.size()); }

  // New last child of parent; null when parent is not a node of this tree.
  vy_TreeData *addNode(vy_TreeData *parent, const std::string &name);
  // Deletes the node with its subtree; false for the root or a foreign node.
  bool removeNode(vy_TreeData *node);
  // Makes node (with its subtree) the last child of newParent; refuses
  // foreign nodes and moves that would put a node under itself.
  bool moveNode(vy_TreeData *newParent, vy_TreeData *node);
  // Whether a live node belongs to this tree (see the note on node
  // arguments above).
  bool contains(const vy_TreeData *node) const;
  // The live node with this ID; null once that node has been deleted.
  vy_TreeData *findNode(std::uint64_t id) const;
  // All nodes in creation order: the first for null, then the one after
  // previous; null at the end or for a foreign node.
  vy_TreeData *nextNode(const vy_TreeData *previous) const;
  // New child of parent with node's name and payload; the copy does not own
  // the payload, the original keeps it.
  vy_TreeData *copyNode(vy_TreeData *parent, const vy_TreeData *node);
  // Move node toward the front (moveBack) or the end (moveForth) of its
  // parent's child list by count places; a negative count or one past the
  // list's end goes all the way.
  bool moveBack(int count, vy_TreeData *node);
  bool moveForth(int count, vy_TreeData *node);

  // Prints the whole tree from the root.
  void Print() const;

 protected:
  // Creates an empty node; derived trees may return their own node class.
  virtual std::unique_ptr<vy_TreeData> createNode();

 private:
  using NodeList = std::list<std::unique_ptr<vy_TreeData>>;

  vy_TreeData *insertNode(vy_TreeData *parent, const std::string &name);
  void deleteSubtree(vy_TreeData *node);
  void moveWithinSiblings(vy_TreeData *node, int newIndex);
  static void detachFromParent(vy_TreeData *node);
  static void setDepths(vy_TreeData *node, int depth);
  static void refreshDeepest(vy_TreeData *node);

  NodeList nodes_;
  std::unordered_map<const vy_TreeData *, NodeList::iterator> index_;
  std::unordered_map<std::uint64_t, vy_TreeData *> byId_;
  std::uint64_t lastId_ = 0;
  vy_TreeData *root_ = nullptr;
};
