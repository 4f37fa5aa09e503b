/*
 * Keeps a tree's nodes in three structures that insertNode and deleteSubtree update together.
 * nodes_ owns them in creation order, index_ maps each node's address to its list position, and
 * byId_ maps IDs to nodes. Parent and child links are raw pointers, with each node's children_
 * vector holding its children in order. After each structural change, setDepths resets depths
 * where needed and refreshDeepest recomputes deepest_ up the ancestor chain.
 */
#include <toolkit/scene/vy_Tree.h>

#include <toolkit/render/vy_Report.h>

#include <algorithm>

// ---------------------------------------------------------------- vy_TreeData

vy_TreeData *vy_TreeData::nextChildNode(const vy_TreeData *previous) const {
  if (children_.empty()) return nullptr;
  if (!previous) return children_.front();
  // Linear search; a previous that is the last child, or not a child at all, yields null.
  auto it = std::find(children_.begin(), children_.end(), previous);
  if (it == children_.end() || ++it == children_.end()) return nullptr;
  return *it;
}

vy_TreeData *vy_TreeData::nextSibling() const {
  return parent_ ? parent_->nextChildNode(this) : nullptr;
}

int vy_TreeData::getIndex() const {
  if (!parent_) return 0;
  const auto &siblings = parent_->children_;
  return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void vy_TreeData::setObject(vy_TreeBaseObject *object, bool owned) {
  // Passing the owned payload again with owned false releases it without deleting it; with owned
  // true nothing changes.
  if (object == ownedObject_.get()) {
    // Same payload again: only the ownership may change hands.
    if (!owned) ownedObject_.release();
    object_ = object;
    return;
  }
  // Any previously owned payload is deleted here, even when the new one is not owned.
  ownedObject_.reset(owned ? object : nullptr);
  object_ = object;
}

void vy_TreeData::setObject(std::unique_ptr<vy_TreeBaseObject> object) {
  vy_TreeBaseObject *raw = object.release();
  setObject(raw, raw != nullptr);
}

void vy_TreeData::Print() const {
  vy_ReportMessage(std::string(static_cast<size_t>(depth_), '\t') +
                   vy_FormatString("(%s, %d)", name_.c_str(), deepest_));
  for (const vy_TreeData *child : children_) child->Print();
}

// ---------------------------------------------------------------- vy_Tree

vy_Tree::vy_Tree(const std::string &rootName) { root_ = insertNode(nullptr, rootName); }

vy_Tree::~vy_Tree() = default;

std::unique_ptr<vy_TreeData> vy_Tree::createNode() { return std::make_unique<vy_TreeData>(); }

vy_TreeData *vy_Tree::insertNode(vy_TreeData *parent, const std::string &name) {
  std::unique_ptr<vy_TreeData> node = createNode();
  vy_TreeData *raw = node.get();
  raw->tree_ = this;
  // Pre-increment makes the first ID 1, and lastId_ is never reset, so no ID is reused, even after
  // clear.
  raw->id_ = ++lastId_;
  raw->name_ = name;
  raw->parent_ = parent;
  raw->depth_ = parent ? parent->depth_ + 1 : 0;
  raw->deepest_ = raw->depth_;
  nodes_.push_back(std::move(node));
  // List iterators stay valid while other nodes are added or erased, so the stored position stays
  // usable.
  index_[raw] = std::prev(nodes_.end());
  byId_[raw->id_] = raw;
  if (parent) {
    parent->children_.push_back(raw);
    refreshDeepest(parent);
  }
  return raw;
}

void vy_Tree::clear(const std::string &rootName) {
  index_.clear();
  byId_.clear();
  nodes_.clear();
  root_ = insertNode(nullptr, rootName);
}

vy_TreeData *vy_Tree::addNode(vy_TreeData *parent, const std::string &name) {
  if (!contains(parent)) return nullptr;
  return insertNode(parent, name);
}

bool vy_Tree::contains(const vy_TreeData *node) const {
  return node && index_.count(node) != 0;
}

vy_TreeData *vy_Tree::findNode(std::uint64_t id) const {
  auto it = byId_.find(id);
  return it == byId_.end() ? nullptr : it->second;
}

bool vy_Tree::removeNode(vy_TreeData *node) {
  if (!contains(node) || node == root_) return false;
  // Saved before detaching, which clears parent_, so the old ancestors' deepest_ can be refreshed
  // afterwards.
  vy_TreeData *parent = node->parent_;
  detachFromParent(node);
  deleteSubtree(node);
  refreshDeepest(parent);
  return true;
}

void vy_Tree::deleteSubtree(vy_TreeData *node) {
  // Children first, so no node outlives the node it hangs under.
  for (vy_TreeData *child : node->children_) deleteSubtree(child);
  auto it = index_.find(node);
  NodeList::iterator position = it->second;
  index_.erase(it);
  byId_.erase(node->id_);
  nodes_.erase(position);  // deletes the node and any payload it owns
}

bool vy_Tree::moveNode(vy_TreeData *newParent, vy_TreeData *node) {
  if (!contains(newParent) || !contains(node)) return false;
  // Walking up from newParent refuses node itself and any descendant. Every node descends from the
  // root, so the root can never be moved.
  for (const vy_TreeData *n = newParent; n; n = n->parent_) {
    if (n == node) return false;  // would hang the node under itself
  }
  vy_TreeData *oldParent = node->parent_;
  detachFromParent(node);
  node->parent_ = newParent;
  newParent->children_.push_back(node);
  setDepths(node, newParent->depth_ + 1);
  refreshDeepest(oldParent);
  refreshDeepest(newParent);
  return true;
}

vy_TreeData *vy_Tree::nextNode(const vy_TreeData *previous) const {
  if (!previous) return nodes_.empty() ? nullptr : nodes_.front().get();
  auto it = index_.find(previous);
  if (it == index_.end()) return nullptr;
  auto next = std::next(it->second);
  return next == nodes_.end() ? nullptr : next->get();
}

vy_TreeData *vy_Tree::copyNode(vy_TreeData *parent, const vy_TreeData *node) {
  // node may belong to another tree. Only its name and payload pointer are copied, not its
  // children, and the copy gets a fresh ID.
  if (!contains(parent) || !node) return nullptr;
  vy_TreeData *copy = insertNode(parent, node->name_);
  copy->setObject(node->object_, false);
  return copy;
}

bool vy_Tree::moveBack(int count, vy_TreeData *node) {
  if (!contains(node) || node == root_) return false;
  const int index = node->getIndex();
  // Example: index 3 with count 2 moves to 1; count 5 or −1 moves to 0.
  moveWithinSiblings(node, (count < 0 || count > index) ? 0 : index - count);
  return true;
}

bool vy_Tree::moveForth(int count, vy_TreeData *node) {
  if (!contains(node) || node == root_) return false;
  const int index = node->getIndex();
  const int last = node->parent_->getChildCount() - 1;
  // Example: with four children, index 1 and count 5, count exceeds last − index = 2, so the node
  // goes to index 3.
  moveWithinSiblings(node, (count < 0 || count > last - index) ? last : index + count);
  return true;
}

void vy_Tree::moveWithinSiblings(vy_TreeData *node, int newIndex) {
  auto &siblings = node->parent_->children_;
  // After the erase the list is one shorter. newIndex is at most the old last index, which equals
  // the new size, so the insert position is valid.
  siblings.erase(siblings.begin() + node->getIndex());
  siblings.insert(siblings.begin() + newIndex, node);
}

void vy_Tree::Print() const {
  if (root_) root_->Print();
}

void vy_Tree::detachFromParent(vy_TreeData *node) {
  vy_TreeData *parent = node->parent_;
  if (!parent) return;
  auto &siblings = parent->children_;
  siblings.erase(std::find(siblings.begin(), siblings.end(), node));
  node->parent_ = nullptr;
}

void vy_Tree::setDepths(vy_TreeData *node, int depth) {
  node->depth_ = depth;
  node->deepest_ = depth;
  for (vy_TreeData *child : node->children_) {
    setDepths(child, depth + 1);
    node->deepest_ = std::max(node->deepest_, child->deepest_);
  }
}

void vy_Tree::refreshDeepest(vy_TreeData *node) {
  // Assumes the children's deepest_ values are current; a null start, as for a parentless node,
  // does nothing.
  for (vy_TreeData *n = node; n; n = n->parent_) {
    int deepest = n->depth_;
    for (const vy_TreeData *child : n->children_) deepest = std::max(deepest, child->deepest_);
    n->deepest_ = deepest;
  }
}
