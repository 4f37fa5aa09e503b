// The vertex list a reader builds: every corner position it meets gets a
// vertex number (counted from 1). With merging, corners that share a
// position (within the vector tolerance) get the same number; without, each
// corner is a vertex of its own.
#pragma once

#include <toolkit/io/vy_HeapBase.h>
#include <toolkit/math/vy_Vector.h>

#include <climits>
#include <vector>

class vy_VertexList {
 public:
  explicit vy_VertexList(bool merge = false) : merge_(merge) {}

  void reset(bool merge) {
    merge_ = merge;
    vertices_.clear();
    positions_.clear();
  }

  // Room for count corners; merged corners are far fewer than read, so
  // nothing is set aside for them.
  void reserve(std::size_t count) {
    if (!merge_) vertices_.reserve(count);
  }

  // The number of p's vertex; 0 when no int can number another vertex.
  int add(const vy_Vector &p) {
    if (merge_) return positions_.search(p);
    if (vertices_.size() >= static_cast<std::size_t>(INT_MAX)) return 0;
    vertices_.push_back(p);
    return static_cast<int>(vertices_.size());
  }

  std::size_t size() const {
    return merge_ ? static_cast<std::size_t>(positions_.getSize()) : vertices_.size();
  }

  // The vertices in number order; the list is empty afterwards.
  std::vector<vy_Vector> take() {
    std::vector<vy_Vector> out = merge_ ? positions_.takeEntries() : std::move(vertices_);
    reset(merge_);
    return out;
  }

 private:
  bool merge_;
  std::vector<vy_Vector> vertices_;
  vy_HeapBase<vy_Vector> positions_;
};
