// A set of element pointers for the walks of one operation (the vertices
// met round a vertex, the half-edges of a cycle): open addressing in a
// power-of-two table, so that membership costs the same round a vertex of
// two hundred edges as round one of six. Small sets live in the object
// itself; only a large one allocates its table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class vy_PointerSet {
 public:
  vy_PointerSet() { table_.fill(nullptr); }
  vy_PointerSet(const vy_PointerSet &) = delete;
  vy_PointerSet &operator=(const vy_PointerSet &) = delete;

  // Adds p (not null); false when it was there already.
  bool insert(const void *p) {
    if (2 * (size_ + 1) > mask_ + 1) grow();
    for (std::size_t i = slotOf(p);; i = (i + 1) & mask_) {
      if (slots()[i] == p) return false;
      if (!slots()[i]) {
        slots()[i] = p;
        ++size_;
        return true;
      }
    }
  }

  bool contains(const void *p) const {
    for (std::size_t i = slotOf(p);; i = (i + 1) & mask_) {
      if (slots()[i] == p) return true;
      if (!slots()[i]) return false;
    }
  }

  std::size_t size() const { return size_; }

 private:
  static constexpr std::size_t kInline = 64;

  const void **slots() { return large_.empty() ? table_.data() : large_.data(); }
  const void *const *slots() const { return large_.empty() ? table_.data() : large_.data(); }

  std::size_t slotOf(const void *p) const {
    // Element addresses differ in their middle bits; the multiplication
    // carries those into the top bits, which the shift brings down.
    const std::uint64_t x = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p));
    return static_cast<std::size_t>((x * 0x9E3779B97F4A7C15ull) >> 32) & mask_;
  }

  void grow() {
    // The old entries stay where they are (the inline table, or the old
    // large one moved aside) while the new table fills.
    std::vector<const void *> old;
    old.swap(large_);
    const void *const *from = old.empty() ? table_.data() : old.data();
    const std::size_t count = mask_ + 1;
    large_.assign(2 * count, nullptr);
    mask_ = large_.size() - 1;
    size_ = 0;
    for (std::size_t i = 0; i < count; ++i) {
      if (from[i]) insert(from[i]);
    }
  }

  std::array<const void *, kInline> table_;
  std::vector<const void *> large_;
  std::size_t mask_ = kInline - 1;
  std::size_t size_ = 0;
};
