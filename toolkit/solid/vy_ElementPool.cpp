#include <toolkit/solid/vy_ElementPool.h>

#include <atomic>
#include <cstdint>

// Under AddressSanitizer the blocks come from the checked heap, so that a
// use of an element after its store released it is still caught.
#if defined(__SANITIZE_ADDRESS__)
#define VY_MAP_LARGE_BLOCKS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VY_MAP_LARGE_BLOCKS 0
#endif
#endif
#if !defined(VY_MAP_LARGE_BLOCKS) && defined(__linux__)
#define VY_MAP_LARGE_BLOCKS 1
#elif !defined(VY_MAP_LARGE_BLOCKS)
#define VY_MAP_LARGE_BLOCKS 0
#endif

#if VY_MAP_LARGE_BLOCKS
#include <sys/mman.h>
#endif

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
static_assert(vy_LargeBlocks::kBytes % kHugePage == 0, "large blocks are whole huge pages");

std::atomic<std::size_t> largeBytesHeld{0};

}  // namespace

#if VY_MAP_LARGE_BLOCKS

void *vy_LargeBlocks::allocate() {
  // One huge page more than needed, then the ends cut off, so that the
  // block starts on a huge-page boundary.
  const std::size_t span = kBytes + kHugePage;
  void *raw = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) throw std::bad_alloc();
  const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t begin = (start + kHugePage - 1) & ~(std::uintptr_t{kHugePage} - 1);
  const std::uintptr_t end = begin + kBytes;
  if (begin > start) munmap(raw, begin - start);
  if (start + span > end) munmap(reinterpret_cast<void *>(end), start + span - end);
  void *block = reinterpret_cast<void *>(begin);
  // Only a hint: without transparent huge pages the block is still usable.
  madvise(block, kBytes, MADV_HUGEPAGE);
  largeBytesHeld += kBytes;
  return block;
}

void vy_LargeBlocks::release(void *block) {
  if (!block) return;
  munmap(block, kBytes);
  largeBytesHeld -= kBytes;
}

#else

void *vy_LargeBlocks::allocate() {
  void *block = ::operator new(kBytes, std::align_val_t{kHugePage});
  largeBytesHeld += kBytes;
  return block;
}

void vy_LargeBlocks::release(void *block) {
  if (!block) return;
  ::operator delete(block, std::align_val_t{kHugePage});
  largeBytesHeld -= kBytes;
}

#endif

std::size_t vy_LargeBlocks::heldBytes() { return largeBytesHeld; }
