/*
 * Keeps four tables, one per element kind, each pairing an ID manager with slots where ID n lives
 * in slot n-1. Shared templates do the work for every kind. Issuing either creates the next slot
 * or reuses a released element. Erasing frees the ID and releases the element, but its slot stays.
 * Walks follow the ID manager's order. copyData resizes all four tables before any element is
 * filled, so that links between kinds can be mapped into this store.
 */
#include <toolkit/solid/vy_DataBase.h>

#include <toolkit/render/vy_Report.h>

// A new store is set up by the same clear that empties one.
vy_DataBase::vy_DataBase() { clear(); }

vy_DataBase::~vy_DataBase() = default;

// ------------------------------------------------------- generic per kind

template <typename T>
T *vy_DataBase::issue(Table<T> &table, int id) {
  // Slots exist for every ID up to the highest one issued, so a new ID is
  // at most one past the end; the loop only guards that.
  const std::size_t slot = static_cast<std::size_t>(id) - 1;
  while (table.slots.size() < slot) table.slots.create();
  // With 3 slots, ID 4 gives slot 3, which equals the size, so a fresh element is created.
  if (table.slots.size() == slot) {
    // A newly constructed element is already in the state of a fresh
    // issue but for its ID.
    T *element = table.slots.create();
    element->setID(id);
    return element;
  }
  // An ID inside the slots names an element released earlier, and reuse hands it the ID.
  T *element = table.slots.at(slot);
  element->reuse(id);
  return element;
}

template <typename T>
T *vy_DataBase::newElement(Table<T> &table) {
  const int id = table.ids.getNewID();
  // An ID below 1 from the manager means none could be issued.
  if (id < 1) return nullptr;
  return issue(table, id);
}

template <typename T>
T *vy_DataBase::newElement(Table<T> &table, int id) {
  // Null when the manager refuses to reclaim this particular ID.
  if (!table.ids.reclaimID(id)) return nullptr;
  return issue(table, id);
}

template <typename T>
T *vy_DataBase::getElement(const Table<T> &table, int id) {
  // Only IDs the manager reports present reach the slot lookup; any other ID gives null.
  return table.ids.existID(id) ? table.slots.at(static_cast<std::size_t>(id) - 1) : nullptr;
}

template <typename T>
bool vy_DataBase::eraseElement(Table<T> &table, int id) {
  if (!table.ids.eraseID(id)) return false;
  // The slot is kept, so a later issue of this ID reuses the same element.
  table.slots.at(static_cast<std::size_t>(id) - 1)->release();
  return true;
}

template <typename T>
T *vy_DataBase::getNextElement(const Table<T> &table, const T *element) {
  // A released element has lost its place in the order: its walk ends
  // rather than starting over from the first element.
  if (element && element->getID() < 1) return nullptr;
  // Starts from 0 when no element is given; the ID found indexes slot next - 1.
  const int next = table.ids.getNextID(element ? element->getID() : 0);
  return next >= 1 ? table.slots.at(static_cast<std::size_t>(next) - 1) : nullptr;
}

template <typename T>
void vy_DataBase::printElements(const Table<T> &table, int id, const char *operation,
                                const char *adminError) {
  // -1 asks for every element; released ones carry ID -1 and are skipped.
  if (id == -1) {
    for (std::size_t i = 0; i < table.slots.size(); ++i) {
      const T *element = table.slots.at(i);
      if (element->getID() != -1) element->Print();
    }
    return;
  }
  const T *element = getElement(table, id);
  if (!element) {
    // An ID not in use is reported instead of printed.
    vy_ReportError("vy_DataBase", operation, 1, adminError);
    return;
  }
  element->Print();
}

template <typename T, typename CheckFn>
bool vy_DataBase::checkElements(const Table<T> &table, int id, const char *operation,
                                const char *adminError, CheckFn check) {
  if (id == -1) {
    // Checking goes on after a failure, so every live element is checked.
    bool ok = true;
    for (std::size_t i = 0; i < table.slots.size(); ++i) {
      const T *element = table.slots.at(i);
      if (element->getID() != -1 && !check(*element)) ok = false;
    }
    return ok;
  }
  const T *element = getElement(table, id);
  if (!element) {
    vy_ReportError("vy_DataBase", operation, 1, adminError);
    return false;
  }
  return check(*element);
}

template <typename T>
bool vy_DataBase::compareElements(const Table<T> &mine, const Table<T> &theirs) {
  const T *a = getNextElement(mine, static_cast<const T *>(nullptr));
  const T *b = getNextElement(theirs, static_cast<const T *>(nullptr));
  // Steps through both tables in ID order and compares elements in pairs with isEqual; if one
  // table has elements left over, the final test fails.
  for (; a && b; a = getNextElement(mine, a), b = getNextElement(theirs, b)) {
    if (!a->isEqual(*b)) return false;
  }
  return !a && !b;
}

template <typename T>
bool vy_DataBase::hasReleased(const Table<T> &table) {
  // Fewer IDs in use than slots means some slot holds a released element: 5 slots with 4 IDs in
  // use gives true.
  return static_cast<std::size_t>(table.ids.getUsedCount()) != table.slots.size();
}

template <typename T>
std::size_t vy_DataBase::tableBytes(const Table<T> &table) {
  // Slot capacity plus getMaxID() + 1 bytes counted for the ID manager.
  return table.slots.capacityBytes() +
         static_cast<std::size_t>(table.ids.getMaxID() + 1);
}

// Resizes the slots to the other table's and takes over its IDs; the
// fields and links are copied by the caller once all four kinds match.
template <typename T>
void vy_DataBase::copyTable(Table<T> &mine, const Table<T> &theirs) {
  // IDs are copied first, then the slots grow or are cut to the same count, so slot i matches ID i
  // + 1 in both stores.
  mine.ids = theirs.ids;
  while (mine.slots.size() < theirs.slots.size()) mine.slots.create();
  mine.slots.truncate(theirs.slots.size());
}

// Copies the elements in use in the other table; those whose ID is free
// there are left released and unlinked.
template <typename T, typename CopyFn>
void vy_DataBase::copyElements(Table<T> &mine, const Table<T> &theirs, CopyFn copyOne) {
  for (std::size_t i = 0; i < mine.slots.size(); ++i) {
    T *element = mine.slots.at(i);
    // Every slot is first given its ID; slots whose ID is free in the other store are released
    // again.
    element->reuse(static_cast<int>(i) + 1);
    if (theirs.slots.at(i)->getID() == -1) {
      element->release();
    } else {
      copyOne(*element, *theirs.slots.at(i));
    }
  }
}

// ------------------------------------------------------------- vertices

vy_Vertex *vy_DataBase::newVertex() { return newElement(vertices_); }
vy_Vertex *vy_DataBase::newVertex(int id) { return newElement(vertices_, id); }
vy_Vertex *vy_DataBase::getVertex(int id) const { return getElement(vertices_, id); }
bool vy_DataBase::eraseVertex(int id) { return eraseElement(vertices_, id); }
vy_Vertex *vy_DataBase::getNextVertex(const vy_Vertex *v) const {
  return getNextElement(vertices_, v);
}
// Counts the IDs in use, so released elements are left out.
int vy_DataBase::getVertexCount() const { return vertices_.ids.getUsedCount(); }
void vy_DataBase::VPrint(int id) const {
  printElements(vertices_, id, "VPrint", "Vertex Admin Error.");
}
bool vy_DataBase::VCheck(int id) const {
  return checkElements(vertices_, id, "VCheck", "Vertex Admin Error.",
                       [](const vy_Vertex &v) { return v.Check(); });
}

// ------------------------------------------------------------ half-edges

vy_Half *vy_DataBase::newHalf() { return newElement(halves_); }
vy_Half *vy_DataBase::newHalf(int id) { return newElement(halves_, id); }
vy_Half *vy_DataBase::getHalf(int id) const { return getElement(halves_, id); }
bool vy_DataBase::eraseHalf(int id) { return eraseElement(halves_, id); }
vy_Half *vy_DataBase::getNextHalf(const vy_Half *h) const { return getNextElement(halves_, h); }
int vy_DataBase::getHalfCount() const { return halves_.ids.getUsedCount(); }
void vy_DataBase::HPrint(int id) const {
  printElements(halves_, id, "HPrint", "Half Edge Admin Error.");
}
bool vy_DataBase::HCheck(int id) const {
  // Worked out once for the whole check: whether any of the four tables holds a released element,
  // which the half-edge check takes into account.
  const bool anyReleased = hasReleased(vertices_) || hasReleased(halves_) || hasReleased(edges_) ||
                           hasReleased(loops_);
  return checkElements(halves_, id, "HCheck", "Half Edge Admin Error.",
                       [anyReleased](const vy_Half &h) { return h.Check(anyReleased); });
}

// ----------------------------------------------------------------- edges

vy_Edge *vy_DataBase::newEdge() { return newElement(edges_); }
vy_Edge *vy_DataBase::newEdge(int id) { return newElement(edges_, id); }
vy_Edge *vy_DataBase::getEdge(int id) const { return getElement(edges_, id); }
bool vy_DataBase::eraseEdge(int id) { return eraseElement(edges_, id); }
vy_Edge *vy_DataBase::getNextEdge(const vy_Edge *e) const { return getNextElement(edges_, e); }
int vy_DataBase::getEdgeCount() const { return edges_.ids.getUsedCount(); }
void vy_DataBase::EPrint(int id) const { printElements(edges_, id, "EPrint", "Edge Admin Error."); }
bool vy_DataBase::ECheck(int id) const {
  return checkElements(edges_, id, "ECheck", "Edge Admin Error.",
                       [](const vy_Edge &e) { return e.Check(); });
}

// ----------------------------------------------------------------- loops

vy_Loop *vy_DataBase::newLoop() { return newElement(loops_); }
vy_Loop *vy_DataBase::newLoop(int id) { return newElement(loops_, id); }
vy_Loop *vy_DataBase::getLoop(int id) const { return getElement(loops_, id); }
bool vy_DataBase::eraseLoop(int id) { return eraseElement(loops_, id); }
vy_Loop *vy_DataBase::getNextLoop(const vy_Loop *l) const { return getNextElement(loops_, l); }
int vy_DataBase::getLoopCount() const { return loops_.ids.getUsedCount(); }
void vy_DataBase::LPrint(int id) const { printElements(loops_, id, "LPrint", "Loop Admin Error."); }
bool vy_DataBase::LCheck(int id) const {
  // The current half-edge count is passed to each loop's check.
  const int halfLimit = getHalfCount();
  return checkElements(loops_, id, "LCheck", "Loop Admin Error",
                       [halfLimit](const vy_Loop &l) { return l.Check(halfLimit); });
}

// -------------------------------------------------------- the whole store

void vy_DataBase::clear() {
  vertices_.ids.init(1);
  halves_.ids.init(1);
  edges_.ids.init(1);
  loops_.ids.init(1);
  vertices_.slots.clear();
  halves_.slots.clear();
  edges_.slots.clear();
  loops_.slots.clear();
}

bool vy_DataBase::checkAll() const {
  // Each kind is checked in its own statement, so all four run and report even when an earlier one
  // fails.
  const bool vertices = VCheck(-1);
  const bool halves = HCheck(-1);
  const bool edges = ECheck(-1);
  const bool loops = LCheck(-1);
  return vertices && halves && edges && loops;
}

bool vy_DataBase::compareData(const vy_DataBase &other) const {
  // Stops at the first kind that differs.
  return compareElements(vertices_, other.vertices_) && compareElements(halves_, other.halves_) &&
         compareElements(edges_, other.edges_) && compareElements(loops_, other.loops_);
}

void vy_DataBase::copyData(const vy_DataBase &other) {
  // Copying onto itself returns at once.
  if (&other == this) return;
  // All four tables are sized before any element is filled, because each kind links to elements of
  // the others.
  copyTable(vertices_, other.vertices_);
  copyTable(halves_, other.halves_);
  copyTable(edges_, other.edges_);
  copyTable(loops_, other.loops_);

  copyElements(vertices_, other.vertices_, [this](vy_Vertex &mine, const vy_Vertex &theirs) {
    mine.copyFields(theirs);
    // Every link goes through counterpart before it is set.
    mine.setOneHalf(counterpart(theirs.getOneHalf()));
  });
  copyElements(halves_, other.halves_, [this](vy_Half &mine, const vy_Half &theirs) {
    mine.setMark(theirs.getMark());
    mine.setVertex(counterpart(theirs.getVertex()));
    mine.setNext(counterpart(theirs.getNext()));
    mine.setPrev(counterpart(theirs.getPrev()));
    mine.setEdge(counterpart(theirs.getEdge()));
    mine.setLoop(counterpart(theirs.getLoop()));
  });
  copyElements(edges_, other.edges_, [this](vy_Edge &mine, const vy_Edge &theirs) {
    mine.copyFields(theirs);
    mine.setLeft(counterpart(theirs.getLeft()));
    mine.setRight(counterpart(theirs.getRight()));
  });
  copyElements(loops_, other.loops_, [this](vy_Loop &mine, const vy_Loop &theirs) {
    // Loops are filled last, with this store passed in, after the other three kinds are filled.
    mine.copyFields(theirs, *this);
    mine.setOneHalf(counterpart(theirs.getOneHalf()));
  });
}

std::size_t vy_DataBase::memoryBytes() const {
  // The object itself plus each table's slot capacity and ID bytes.
  return sizeof(*this) + tableBytes(vertices_) + tableBytes(halves_) + tableBytes(edges_) +
         tableBytes(loops_);
}
