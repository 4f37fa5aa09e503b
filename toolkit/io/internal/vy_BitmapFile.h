// Windows bitmap reading and writing for vy_Image: uncompressed 1, 4, 8, 24
// and 32 bits per pixel, and run-length coded 4 and 8 bits per pixel. The
// fourth byte of a 32-bit pixel holds transparency (255 - alpha), as the
// toolkit has always written it.
#pragma once

#include <toolkit/io/internal/vy_ImageCodec.h>

#include <cstddef>
#include <string>

class vy_Image;

namespace vy_BitmapFile {

// Decodes a bitmap that starts with its file header and is at most size
// bytes long. A null pointer leaves the image empty and succeeds.
vy_ImageStatus read(vy_Image &image, const unsigned char *data, std::size_t size);

// The same for a file; an empty name leaves the image empty and succeeds.
vy_ImageStatus readFile(vy_Image &image, const std::string &name);

// Writes 32 bits per pixel with transparency, else 24.
vy_ImageStatus write(const vy_Image &image, const std::string &name, bool transparency);

}  // namespace vy_BitmapFile
