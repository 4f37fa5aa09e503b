// Storage for the elements of a topology store: objects are built in
// blocks that never move, so an element's address stays valid until the
// pool is cleared, and a million elements cost a few dozen allocations
// instead of a million.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <vector>

template <typename T>
class vy_ElementPool {
 public:
  vy_ElementPool() = default;
  vy_ElementPool(const vy_ElementPool &) = delete;
  vy_ElementPool &operator=(const vy_ElementPool &) = delete;
  ~vy_ElementPool() { clear(); }

  // A default-constructed element after the last one.
  T *create() {
    while (current_ < blocks_.size() && blocks_[current_].used == blocks_[current_].capacity) {
      ++current_;
    }
    if (current_ == blocks_.size()) addBlock();
    Block &block = blocks_[current_];
    T *element = ::new (static_cast<void *>(block.items + block.used)) T();
    ++block.used;
    ++size_;
    return element;
  }

  // Destroys the newest elements until count are left; the blocks stay.
  void truncate(std::size_t count) {
    while (size_ > count) {
      Block &block = blocks_[current_];
      if (block.used == 0) {
        --current_;
        continue;
      }
      block.items[--block.used].~T();
      --size_;
    }
  }

  // Destroys every element and frees the blocks.
  void clear() {
    truncate(0);
    std::allocator<T> allocator;
    for (Block &block : blocks_) allocator.deallocate(block.items, block.capacity);
    blocks_.clear();
    current_ = 0;
    capacity_ = 0;
  }

  std::size_t size() const { return size_; }
  // Bytes of element storage held, used or not.
  std::size_t capacityBytes() const { return capacity_ * sizeof(T); }

 private:
  struct Block {
    T *items;
    std::size_t capacity;
    std::size_t used;
  };

  // Blocks grow with the pool (small solids stay small), up to a size past
  // which larger blocks would only add slack.
  void addBlock() {
    const std::size_t capacity = std::clamp<std::size_t>(capacity_, kFirstBlock, kLargestBlock);
    blocks_.push_back(Block{std::allocator<T>().allocate(capacity), capacity, 0});
    capacity_ += capacity;
  }

  static constexpr std::size_t kFirstBlock = 8;
  static constexpr std::size_t kLargestBlock = 16384;

  std::vector<Block> blocks_;
  std::size_t current_ = 0;  // the block the next element goes into
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};
