// The topology store of a half-edge solid: issues element IDs, keeps every
// vertex, half-edge, edge and loop reachable by its ID, recycles released
// IDs and element objects, walks elements in ID order, prints them and
// checks the links between them.
//
// The element with ID k sits in slot k - 1 of its kind. A released element
// stays in its slot (ID -1) and is reused for the next issue of its ID, so
// element pointers stay valid until clear() or the store's destruction.
#pragma once

#include <toolkit/shape/vy_IDAdmin.h>
#include <toolkit/solid/vy_Edge.h>
#include <toolkit/solid/vy_ElementPool.h>
#include <toolkit/solid/vy_Half.h>
#include <toolkit/solid/vy_Loop.h>
#include <toolkit/solid/vy_Vertex.h>

#include <cstddef>
#include <vector>

class vy_DataBase {
 public:
  vy_DataBase();
  vy_DataBase(const vy_DataBase &) = delete;
  vy_DataBase &operator=(const vy_DataBase &) = delete;
  virtual ~vy_DataBase();

  // --- vertices
  // A new vertex with the next free ID (released IDs first, the most
  // recently released first); null when no ID is left.
  vy_Vertex *newVertex();
  // The vertex with a chosen released ID; null when id is not released.
  vy_Vertex *newVertex(int id);
  // Null when id is not in use.
  vy_Vertex *getVertex(int id) const;
  // Releases the ID; false when it is not in use.
  bool eraseVertex(int id);
  // The vertex with the next ID in use after v's (null: the first); null at
  // the end, and for a released vertex.
  vy_Vertex *getNextVertex(const vy_Vertex *v) const;
  int getVertexCount() const;
  // Prints one vertex, or all with -1.
  void VPrint(int id = -1) const;
  // Checks one vertex, or all with -1.
  bool VCheck(int id = -1) const;

  // --- half-edges
  vy_Half *newHalf();
  vy_Half *newHalf(int id);
  vy_Half *getHalf(int id) const;
  bool eraseHalf(int id);
  vy_Half *getNextHalf(const vy_Half *h) const;
  int getHalfCount() const;
  void HPrint(int id = -1) const;
  bool HCheck(int id = -1) const;

  // --- edges
  vy_Edge *newEdge();
  vy_Edge *newEdge(int id);
  vy_Edge *getEdge(int id) const;
  bool eraseEdge(int id);
  vy_Edge *getNextEdge(const vy_Edge *e) const;
  int getEdgeCount() const;
  void EPrint(int id = -1) const;
  bool ECheck(int id = -1) const;

  // --- loops
  vy_Loop *newLoop();
  vy_Loop *newLoop(int id);
  vy_Loop *getLoop(int id) const;
  bool eraseLoop(int id);
  vy_Loop *getNextLoop(const vy_Loop *l) const;
  int getLoopCount() const;
  void LPrint(int id = -1) const;
  bool LCheck(int id = -1) const;

  // --- the whole store
  // Deletes every element; every kind starts again at ID 1.
  void clear();
  // All four checks (each always runs); true when all pass.
  bool checkAll() const;
  // Walks both stores in ID order kind by kind; true when every element
  // equals its counterpart and both walks end together.
  bool compareData(const vy_DataBase &other) const;
  // Makes this store a copy of other: the same IDs in use, the same fields,
  // links pointing at this store's elements with the same IDs. Pointers to
  // elements in slots beyond other's slot count become invalid.
  void copyData(const vy_DataBase &other);

  const vy_IDAdmin &getVertexIDAdmin() const { return vertices_.ids; }
  const vy_IDAdmin &getHalfIDAdmin() const { return halves_.ids; }
  const vy_IDAdmin &getEdgeIDAdmin() const { return edges_.ids; }
  const vy_IDAdmin &getLoopIDAdmin() const { return loops_.ids; }
  // Slots per kind, in use or released.
  int getVertexSlotCount() const { return static_cast<int>(vertices_.slots.size()); }
  int getHalfSlotCount() const { return static_cast<int>(halves_.slots.size()); }
  int getEdgeSlotCount() const { return static_cast<int>(edges_.slots.size()); }
  int getLoopSlotCount() const { return static_cast<int>(loops_.slots.size()); }
  // The element in slot id - 1, in use or released (the data file keeps
  // released slots too); null outside the slots.
  vy_Vertex *getVertexSlot(int id) const { return slotOf(vertices_, id); }
  vy_Half *getHalfSlot(int id) const { return slotOf(halves_, id); }
  vy_Edge *getEdgeSlot(int id) const { return slotOf(edges_, id); }
  vy_Loop *getLoopSlot(int id) const { return slotOf(loops_, id); }
  // Bytes the store holds for elements, slots and IDs (for measurements).
  std::size_t memoryBytes() const;

  // The element of this store with the ID of an element of another store
  // (or of this one); null for null or an ID not in use here.
  vy_Vertex *counterpart(const vy_Vertex *v) const { return v ? getVertex(v->getID()) : nullptr; }
  vy_Half *counterpart(const vy_Half *h) const { return h ? getHalf(h->getID()) : nullptr; }
  vy_Edge *counterpart(const vy_Edge *e) const { return e ? getEdge(e->getID()) : nullptr; }
  vy_Loop *counterpart(const vy_Loop *l) const { return l ? getLoop(l->getID()) : nullptr; }

  // Does the element belong to this store and is it in use? (A pointer
  // from elsewhere is not dereferenced.)
  bool owns(const vy_Vertex *v) const { return vertices_.slots.contains(v) && v->getID() > 0; }
  bool owns(const vy_Half *h) const { return halves_.slots.contains(h) && h->getID() > 0; }
  bool owns(const vy_Edge *e) const { return edges_.slots.contains(e) && e->getID() > 0; }
  bool owns(const vy_Loop *l) const { return loops_.slots.contains(l) && l->getID() > 0; }

  // One element table: the IDs and the slots (entry k - 1 holds the
  // element object of ID k).
  template <typename T>
  struct Table {
    vy_IDAdmin ids{1};
    vy_ElementPool<T> slots;
  };

 private:
  template <typename T>
  static T *slotOf(const Table<T> &table, int id) {
    return id >= 1 && static_cast<std::size_t>(id) <= table.slots.size()
               ? table.slots.at(static_cast<std::size_t>(id) - 1)
               : nullptr;
  }
  template <typename T>
  static T *issue(Table<T> &table, int id);
  template <typename T>
  static T *newElement(Table<T> &table);
  template <typename T>
  static T *newElement(Table<T> &table, int id);
  template <typename T>
  static T *getElement(const Table<T> &table, int id);
  template <typename T>
  static bool eraseElement(Table<T> &table, int id);
  template <typename T>
  static T *getNextElement(const Table<T> &table, const T *element);
  template <typename T>
  static void printElements(const Table<T> &table, int id, const char *operation,
                            const char *adminError);
  template <typename T, typename CheckFn>
  static bool checkElements(const Table<T> &table, int id, const char *operation,
                            const char *adminError, CheckFn check);
  template <typename T>
  static bool compareElements(const Table<T> &mine, const Table<T> &theirs);
  template <typename T>
  static void copyTable(Table<T> &mine, const Table<T> &theirs);
  template <typename T, typename CopyFn>
  static void copyElements(Table<T> &mine, const Table<T> &theirs, CopyFn copyOne);
  template <typename T>
  static std::size_t tableBytes(const Table<T> &table);
  // Does the table hold a released element (a slot whose ID is free)?
  template <typename T>
  static bool hasReleased(const Table<T> &table);

  Table<vy_Vertex> vertices_;
  Table<vy_Half> halves_;
  Table<vy_Edge> edges_;
  Table<vy_Loop> loops_;
};
