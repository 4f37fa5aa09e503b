// After a successful read every row of the image must be readable; touching
// each byte lets the sanitizers see a buffer that is too small.
#pragma once

#include <toolkit/io/vy_Image.h>

#include <cstdlib>

inline void vy_FuzzCheckImage(const vy_Image &image) {
  if (image.getWidth() < 1 || image.getHeight() < 1 || image.getBufPointer() == nullptr) std::abort();
  unsigned sum = 0;
  for (int y = 0; y < image.getHeight(); ++y) {
    const unsigned char *row = image.getRowPointer(y);
    for (int i = 0; i < image.getWidth() * 4; ++i) sum += row[i];
  }
  // Keeps the loop from being optimised away.
  if (sum == 0xFFFFFFFFu) std::abort();
}
