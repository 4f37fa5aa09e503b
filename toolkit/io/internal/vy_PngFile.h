// PNG reading and writing for vy_Image through libpng.
#pragma once

#include <toolkit/io/internal/vy_ImageCodec.h>

#include <cstddef>
#include <string>

class vy_Image;

namespace vy_PngFile {

// Decodes a PNG stream of at most size bytes that starts with its
// signature. Accepted: 8-bit RGB, RGBA, grey and palette, and 1-bit grey.
// A stream refused before its size is known leaves the image unchanged.
vy_ImageStatus read(vy_Image &image, const unsigned char *data, std::size_t size);

vy_ImageStatus readFile(vy_Image &image, const std::string &name);

// Writes 8-bit RGBA with transparency, else 8-bit RGB.
vy_ImageStatus write(const vy_Image &image, const std::string &name, bool transparency);

}  // namespace vy_PngFile
