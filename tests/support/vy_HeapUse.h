// Bytes the process's heap holds live, whoever allocated them (the OpenGL
// driver included): for tests that a repeated operation keeps nothing.
// Under AddressSanitizer its allocator is asked, since freed blocks wait in
// its quarantine; otherwise glibc's malloc.
#pragma once

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's own count (its header is not always installed).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace vy_test {

inline std::size_t liveHeapBytes() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
#endif
}

}  // namespace vy_test
