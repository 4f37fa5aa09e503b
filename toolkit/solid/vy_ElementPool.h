// Storage for the elements of a topology store: a growable array of
// element objects addressed by index, built in blocks that never move, so
// an element's address stays valid until the pool is cleared or cut back
// below it, and a million elements cost a few dozen allocations instead of
// a million.
//
// Past the first few ten thousand elements the blocks are large and come
// straight from the system on huge-page boundaries, marked for transparent
// huge pages: a solid of a million faces then faults in a few hundred pages
// instead of a hundred thousand, work of the kernel that would otherwise
// take most of the time of its build.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <new>
#include <utility>
#include <vector>

// The large blocks: whole huge pages, each block starting on a huge-page
// boundary. Where the system offers no such mapping they are ordinary
// aligned allocations.
class vy_LargeBlocks {
 public:
  // Every large block holds this many bytes (a multiple of the huge page).
  static constexpr std::size_t kBytes = std::size_t{2} << 20;
  // A block of kBytes; throws std::bad_alloc like any allocation.
  static void *allocate();
  static void release(void *block);
  // Bytes of large blocks held by all pools of the process (for
  // measurements: they do not show in the heap's own statistics).
  static std::size_t heldBytes();
};

template <typename T>
class vy_ElementPool {
 public:
  vy_ElementPool() = default;
  vy_ElementPool(const vy_ElementPool &) = delete;
  vy_ElementPool &operator=(const vy_ElementPool &) = delete;
  ~vy_ElementPool() { clear(); }

  // A default-constructed element at index size().
  T *create() {
    const std::size_t block = blockOf(size_);
    if (block == blocks_.size()) addBlock();
    T *element = ::new (static_cast<void *>(blocks_[block] + (size_ - blockStart(block)))) T();
    ++size_;
    return element;
  }

  // The element at index (below size()).
  T *at(std::size_t index) const {
    const std::size_t block = blockOf(index);
    return blocks_[block] + (index - blockStart(block));
  }

  std::size_t size() const { return size_; }

  // Destroys the newest elements until count are left; the blocks stay.
  // Every object in the pool was made as a T, so its destructor is called
  // by name, without a look into its virtual table, block by block.
  void truncate(std::size_t count) {
    while (size_ > count) {
      const std::size_t block = blockOf(size_ - 1);
      const std::size_t first = std::max(count, blockStart(block));
      T *items = blocks_[block];
      for (std::size_t i = size_; i > first; --i) items[i - 1 - blockStart(block)].T::~T();
      size_ = first;
    }
  }

  // Destroys every element and frees the blocks.
  void clear() {
    truncate(0);
    std::allocator<T> allocator;
    for (std::size_t b = 0; b < blocks_.size(); ++b) {
      if (b > kLastDoubling) {
        vy_LargeBlocks::release(blocks_[b]);
      } else {
        allocator.deallocate(blocks_[b], blockCapacity(b));
      }
    }
    blocks_.clear();
    byAddress_.clear();
  }

  // Is element one of this pool's live objects? Looks only at addresses:
  // a pointer from elsewhere is never dereferenced.
  bool contains(const T *element) const {
    const std::less<const T *> before;
    auto it = std::upper_bound(byAddress_.begin(), byAddress_.end(), element,
                               [&before](const T *p, const std::pair<const T *, std::size_t> &block) {
                                 return before(p, block.first);
                               });
    if (it == byAddress_.begin()) return false;
    --it;
    const T *begin = it->first;
    const std::size_t block = it->second;
    if (!before(element, begin + blockCapacity(block))) return false;
    return blockStart(block) + static_cast<std::size_t>(element - begin) < size_;
  }

  // Bytes of element storage held, used or not, with the block tables.
  std::size_t capacityBytes() const {
    const std::size_t blocks = blocks_.size();
    const std::size_t small = std::min(blocks, kLastDoubling + 1);
    const std::size_t smallElements = small == 0 ? 0 : blockStart(small - 1) + blockCapacity(small - 1);
    return smallElements * sizeof(T) + (blocks - small) * vy_LargeBlocks::kBytes +
           blocks_.capacity() * sizeof(T *) + byAddress_.capacity() * sizeof(byAddress_[0]);
  }

 private:
  // Blocks 0 and 1 hold 8 elements each, every further block twice as many
  // up to 2^kLargestShift (small solids stay small): block b >= 1 starts
  // at 8 * 2^(b - 1). From index kFixedFrom on every block is a large one
  // holding kLargeCount elements. Index to block is a bit scan below
  // kFixedFrom and a division by a constant above.
  static constexpr std::size_t kFirstShift = 3;     // 8 elements
  static constexpr std::size_t kLargestShift = 14;  // 16384 elements
  static constexpr std::size_t kLastDoubling = kLargestShift - kFirstShift + 1;  // block 12
  static constexpr std::size_t kFixedFrom = std::size_t{2} << kLargestShift;    // index of block 13
  static constexpr std::size_t kLargeCount = vy_LargeBlocks::kBytes / sizeof(T);
  static_assert(kLargeCount > 0, "an element fits a large block");

  static std::size_t blockOf(std::size_t index) {
    if (index < (std::size_t{1} << kFirstShift)) return 0;
    if (index < kFixedFrom) {
      const std::size_t log2 = 63 - static_cast<std::size_t>(__builtin_clzll(index));
      return log2 - kFirstShift + 1;
    }
    return kLastDoubling + 1 + (index - kFixedFrom) / kLargeCount;
  }
  static std::size_t blockStart(std::size_t block) {
    if (block == 0) return 0;
    if (block <= kLastDoubling) return std::size_t{1} << (block + kFirstShift - 1);
    return kFixedFrom + (block - kLastDoubling - 1) * kLargeCount;
  }
  static std::size_t blockCapacity(std::size_t block) {
    if (block == 0) return std::size_t{1} << kFirstShift;
    if (block <= kLastDoubling) return std::size_t{1} << (block + kFirstShift - 1);
    return kLargeCount;
  }

  void addBlock() {
    const std::size_t block = blocks_.size();
    T *items = block > kLastDoubling ? static_cast<T *>(vy_LargeBlocks::allocate())
                                     : std::allocator<T>().allocate(blockCapacity(block));
    blocks_.push_back(items);
    const std::pair<const T *, std::size_t> entry(items, block);
    byAddress_.insert(std::upper_bound(byAddress_.begin(), byAddress_.end(), entry,
                                       [](const auto &a, const auto &b) {
                                         return std::less<const T *>()(a.first, b.first);
                                       }),
                      entry);
  }

  std::vector<T *> blocks_;
  std::vector<std::pair<const T *, std::size_t>> byAddress_;  // sorted by address
  std::size_t size_ = 0;
};
