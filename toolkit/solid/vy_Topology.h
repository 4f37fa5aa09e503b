// Common part of the half-edge elements: an ID, a scratch mark for
// traversals and the element type; plus the material part that vertices,
// edges and loops carry.
#pragma once

#include <toolkit/shape/vy_Attribute.h>
#include <toolkit/shape/vy_BaseObject.h>
#include <toolkit/shape/vy_Shape.h>

#include <cstdint>

enum vy_TopologyType : std::uint8_t {
  VY_TOPOLOGY_VERTEX = 1,
  VY_TOPOLOGY_HALF = 2,
  VY_TOPOLOGY_EDGE = 3,
  VY_TOPOLOGY_LOOP = 4,
  VY_TOPOLOGY_UNSET = 255
};

class vy_Topology : public vy_Attribute, public vy_BaseObject {
 public:
  // An element is compared and copied field by field through its store;
  // copying the object itself would duplicate links into another store.
  vy_Topology(const vy_Topology &) = delete;
  vy_Topology &operator=(const vy_Topology &) = delete;
  ~vy_Topology() override = default;

  // -1 while the element is not in use.
  int getID() const { return id_; }
  // A value of 0 or below is stored as -1.
  void setID(int id) { id_ = id > 0 ? id : -1; }

  std::uint8_t getMark() const { return mark_; }
  void setMark(std::uint8_t mark) { mark_ = mark; }

  vy_TopologyType getType() const { return type_; }

  // Sets the ID and the type, clears the attributes and the mark.
  void init(int id, vy_TopologyType type) {
    setID(id);
    clearAttr();
    type_ = type;
    mark_ = 0;
  }

 protected:
  explicit vy_Topology(vy_TopologyType type) : vy_BaseObject(VY_KIND_NONE), type_(type) {}

  // Releases the element (the store does this when its ID is erased): no ID,
  // no attributes, no mark.
  void releaseTopology() {
    id_ = -1;
    clearAttr();
    mark_ = 0;
  }

 private:
  int id_ = -1;
  std::uint8_t mark_ = 0;
  vy_TopologyType type_ = VY_TOPOLOGY_UNSET;
};

// Index into the solid's palette and how the drawers use it.
class vy_TopologyMaterial {
 public:
  vy_TopologyMaterial() = default;
  vy_TopologyMaterial(const vy_TopologyMaterial &) = default;
  vy_TopologyMaterial &operator=(const vy_TopologyMaterial &) = default;
  virtual ~vy_TopologyMaterial() = default;

  int getMaterialIndex() const { return materialIndex_; }
  void setMaterialIndex(int index) { materialIndex_ = index; }
  vy_MaterialUse getMaterialMode() const { return materialMode_; }
  void setMaterialMode(vy_MaterialUse mode) { materialMode_ = mode; }

  void copyMaterial(const vy_TopologyMaterial &other) { *this = other; }
  void resetMaterial() { *this = vy_TopologyMaterial(); }

 private:
  int materialIndex_ = -1;
  vy_MaterialUse materialMode_ = VY_MATERIAL_OWN;
};

// The ID of a linked element; 0 (never an element ID) for no link.
inline int vy_LinkID(const vy_Topology *element) { return element ? element->getID() : 0; }
