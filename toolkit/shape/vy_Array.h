// Growable packed array whose entries are addressed by IDs from an ID
// allocator: entry i holds the element with ID i, so while the IDs have no
// holes the buffer is one dense array (e.g. of vy_FVector for OpenGL).
#pragma once

#include <toolkit/shape/vy_IDAdmin.h>

#include <algorithm>
#include <climits>
#include <vector>

template <typename T>
class vy_Array {
 public:
  vy_Array() : ids_(0) {}
  virtual ~vy_Array() = default;

  // Stores value under a new (or released) ID and returns that ID.
  int push(const T &value) {
    const int id = ids_.getNewID();
    if (id < 0) return -1;
    if (id >= capacity_) {
      // The first entry gets a buffer of one; after that, without holes the
      // new ID is the next one past the end and doubling keeps pushes
      // amortised constant.
      long long capacity = std::max(capacity_, 1);
      while (id >= capacity) capacity *= 2;
      grow(static_cast<int>(std::min<long long>(capacity, INT_MAX)));
    }
    buffer_[id] = value;
    return id;
  }

  bool set(int id, const T &value) {
    if (!ids_.existID(id)) return false;
    buffer_[id] = value;
    return true;
  }
  T *get(int id) { return ids_.existID(id) ? &buffer_[id] : nullptr; }
  const T *get(int id) const { return ids_.existID(id) ? &buffer_[id] : nullptr; }
  bool erase(int id) { return ids_.eraseID(id); }
  // Releases every ID; the buffer and its capacity stay.
  void clear() { ids_.init(0); }

  const T *getBuffer() const { return buffer_.empty() ? nullptr : buffer_.data(); }
  int getCapacity() const { return capacity_; }
  const vy_IDAdmin &getIDAdmin() const { return ids_; }

 private:
  void grow(int capacity) {
    buffer_.resize(static_cast<size_t>(capacity), T());
    capacity_ = capacity;
  }

  std::vector<T> buffer_;
  int capacity_ = 0;
  vy_IDAdmin ids_;
};
