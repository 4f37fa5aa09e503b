#include <toolkit/render/vy_PickData.h>

#include <toolkit/render/vy_Report.h>

#include <algorithm>
#include <cstddef>
#include <numeric>

namespace {

constexpr double kNoDepth = 1.0;

// The entries of `values` in the order of `order`.
template <typename T>
std::vector<T> permuted(const std::vector<T> &values, const std::vector<std::size_t> &order) {
  std::vector<T> result;
  result.reserve(values.size());
  for (std::size_t i : order) result.push_back(values[i]);
  return result;
}

}  // namespace

void vy_PickData::clearPicks() {
  models.clear();
  elementIDs.clear();
  elementKinds.clear();
  nearDepths.clear();
  farDepths.clear();
}

void vy_PickData::addRecord(vy_Model *model, int elementID, int elementKind, double nearDepth,
                            double farDepth) {
  models.push_back(model);
  elementIDs.push_back(elementID);
  elementKinds.push_back(elementKind);
  nearDepths.push_back(nearDepth);
  farDepths.push_back(farDepth);
}

bool vy_PickData::validIndex(int index, const char *operation, int code) const {
  if (index >= 0 && index < getRecordCount()) return true;
  vy_ReportError("vy_PickData", operation, code, "Record Index Error.");
  return false;
}

vy_Model *vy_PickData::getModel(int index) const {
  return validIndex(index, "getModel", 1) ? models[static_cast<std::size_t>(index)] : nullptr;
}

int vy_PickData::getElementID(int index) const {
  return validIndex(index, "getElementID", 1) ? elementIDs[static_cast<std::size_t>(index)] : -1;
}

int vy_PickData::getElementKind(int index) const {
  return validIndex(index, "getElementKind", 1) ? elementKinds[static_cast<std::size_t>(index)]
                                                : -1;
}

double vy_PickData::getNearDepth(int index) const {
  return validIndex(index, "getNearDepth", 1) ? nearDepths[static_cast<std::size_t>(index)]
                                              : kNoDepth;
}

double vy_PickData::getFarDepth(int index) const {
  return validIndex(index, "getFarDepth", 1) ? farDepths[static_cast<std::size_t>(index)]
                                             : kNoDepth;
}

void vy_PickData::sortByNearDepth() {
  std::vector<std::size_t> order(models.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [this](std::size_t a, std::size_t b) { return nearDepths[a] < nearDepths[b]; });
  models = permuted(models, order);
  elementIDs = permuted(elementIDs, order);
  elementKinds = permuted(elementKinds, order);
  nearDepths = permuted(nearDepths, order);
  farDepths = permuted(farDepths, order);
}
