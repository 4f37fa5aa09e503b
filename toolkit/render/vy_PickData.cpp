/*
 * Keeps pick records as five parallel vectors, where the entries at one index form one record.
 * addRecord appends to all five and clearPicks empties all five, so their lengths stay equal and
 * getRecordCount can read any one of them. Each getter checks its index through validIndex and
 * answers a fallback value after a report. sortByNearDepth sorts a list of indices and rebuilds
 * every vector from that one list, so a record's five values stay together.
 */
#include <toolkit/render/vy_PickData.h>

#include <toolkit/render/vy_Report.h>

#include <algorithm>
#include <cstddef>
#include <numeric>

namespace {

// The far end of window depth [0, 1], which the depth getters answer for a bad index.
constexpr double kNoDepth = 1.0;

// The entries of `values` in the order of `order`.
template <typename T>
std::vector<T> permuted(const std::vector<T> &values, const std::vector<std::size_t> &order) {
  std::vector<T> result;
  result.reserve(values.size());
  // Each entry of order must be below values.size(); sortByNearDepth passes a permutation of all
  // indices.
  for (std::size_t i : order) result.push_back(values[i]);
  return result;
}

}  // namespace

void vy_PickData::clearPicks() {
  models_.clear();
  elementIDs_.clear();
  elementKinds_.clear();
  nearDepths_.clear();
  farDepths_.clear();
}

void vy_PickData::addRecord(vy_Model *model, int elementID, int elementKind, double nearDepth,
                            double farDepth) {
  models_.push_back(model);
  elementIDs_.push_back(elementID);
  elementKinds_.push_back(elementKind);
  nearDepths_.push_back(nearDepth);
  farDepths_.push_back(farDepth);
}

bool vy_PickData::validIndex(int index, const char *operation, int code) const {
  // With three records only 0, 1 and 2 pass; 3 or -1 reports "Record Index Error." under
  // vy_PickData with the operation's name and the caller's code.
  if (index >= 0 && index < getRecordCount()) return true;
  vy_ReportError("vy_PickData", operation, code, "Record Index Error.");
  return false;
}

vy_Model *vy_PickData::getModel(int index) const {
  return validIndex(index, "getModel", 1) ? models_[static_cast<std::size_t>(index)] : nullptr;
}

int vy_PickData::getElementID(int index) const {
  return validIndex(index, "getElementID", 1) ? elementIDs_[static_cast<std::size_t>(index)] : -1;
}

int vy_PickData::getElementKind(int index) const {
  return validIndex(index, "getElementKind", 1) ? elementKinds_[static_cast<std::size_t>(index)]
                                                : -1;
}

double vy_PickData::getNearDepth(int index) const {
  return validIndex(index, "getNearDepth", 1) ? nearDepths_[static_cast<std::size_t>(index)]
                                              : kNoDepth;
}

double vy_PickData::getFarDepth(int index) const {
  return validIndex(index, "getFarDepth", 1) ? farDepths_[static_cast<std::size_t>(index)]
                                             : kNoDepth;
}

void vy_PickData::sortByNearDepth() {
  std::vector<std::size_t> order(models_.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // The sort is stable, so records of equal near depth keep drawing order: near depths 0.5, 0.2,
  // 0.5 give the order 1, 0, 2.
  std::stable_sort(order.begin(), order.end(),
                   [this](std::size_t a, std::size_t b) { return nearDepths_[a] < nearDepths_[b]; });
  // Every vector is rebuilt from its old contents through the same order, so the records stay
  // aligned.
  models_ = permuted(models_, order);
  elementIDs_ = permuted(elementIDs_, order);
  elementKinds_ = permuted(elementKinds_, order);
  nearDepths_ = permuted(nearDepths_, order);
  farDepths_ = permuted(farDepths_, order);
}
