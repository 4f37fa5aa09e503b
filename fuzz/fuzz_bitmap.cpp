// libFuzzer entry: feeds arbitrary bytes to vy_Image::readBMPData.
#include <toolkit/io/vy_Image.h>

#include "vy_FuzzCheck.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  vy_Image image;
  if (image.readBMPData(data, size)) vy_FuzzCheckImage(image);
  return 0;
}
