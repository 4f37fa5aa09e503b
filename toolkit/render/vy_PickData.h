// The result of a pick: one record per model element found under a window
// point, with the model, the element's ID and kind (VY_KIND_LOOP for a face
// or loop, VY_KIND_EDGE, VY_KIND_VERTEX) and the depth range, in window
// depth [0, 1], that the element covers inside the pick square.
//
// The graphics engine fills it in the order OpenGL reports the hits, which
// is drawing order; sortByNearDepth puts the nearest element first.
#pragma once

#include <toolkit/shape/vy_BaseObject.h>

#include <vector>

class vy_Model;

class vy_PickData : public vy_BaseObject {
 public:
  vy_PickData() : vy_BaseObject(VY_KIND_PICKDATA) {}
  vy_PickData(const vy_PickData &) = default;
  vy_PickData &operator=(const vy_PickData &) = default;
  virtual ~vy_PickData() = default;

  void clearPicks();
  void addRecord(vy_Model *model, int elementID, int elementKind, double nearDepth,
                 double farDepth);

  int getRecordCount() const { return static_cast<int>(models_.size()); }
  // The five values of record `index`. An index outside [0, count) is
  // reported and answers null, -1 (ID and kind) or 1.0 (depths, as far away
  // as the depth range goes).
  vy_Model *getModel(int index) const;
  int getElementID(int index) const;
  int getElementKind(int index) const;
  double getNearDepth(int index) const;
  double getFarDepth(int index) const;

  // Nearest first by near depth; records of equal near depth keep their
  // order.
  void sortByNearDepth();

 private:
  bool validIndex(int index, const char *operation, int code) const;

  std::vector<vy_Model *> models_;  // not owned
  std::vector<int> elementIDs_;
  std::vector<int> elementKinds_;
  std::vector<double> nearDepths_;
  std::vector<double> farDepths_;
};
