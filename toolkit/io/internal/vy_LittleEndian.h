// Little-endian values in byte buffers, the byte order of the binary file
// formats (bitmaps, binary STL): read and written byte by byte, so that the
// host's own order and the buffer's alignment do not matter.
#pragma once

#include <cstdint>
#include <cstring>

inline std::uint16_t vy_GetLE16(const unsigned char *p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

inline std::uint32_t vy_GetLE32(const unsigned char *p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// An IEEE single-precision float stored as its 32 bits.
inline float vy_GetLEFloat(const unsigned char *p) {
  const std::uint32_t bits = vy_GetLE32(p);
  float value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

inline void vy_PutLE16(unsigned char *p, std::uint16_t value) {
  p[0] = static_cast<unsigned char>(value);
  p[1] = static_cast<unsigned char>(value >> 8);
}

inline void vy_PutLE32(unsigned char *p, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(value >> (8 * i));
}

inline void vy_PutLEFloat(unsigned char *p, float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  vy_PutLE32(p, bits);
}
