// JPEG reading and writing for vy_Image through the IJG libjpeg interface.
#pragma once

#include <toolkit/io/internal/vy_ImageCodec.h>

#include <cstddef>
#include <string>

class vy_Image;

namespace vy_JpegFile {

// Decodes a JPEG stream of size bytes. Colour and greyscale images are
// accepted (grey becomes red = green = blue); CMYK and YCCK are refused,
// and so is damaged data, which libjpeg would otherwise patch over.
vy_ImageStatus read(vy_Image &image, const unsigned char *data, std::size_t size);

vy_ImageStatus readFile(vy_Image &image, const std::string &name);

// Writes a baseline colour JPEG; quality is clamped to 0 to 100.
vy_ImageStatus write(const vy_Image &image, const std::string &name, int quality);

}  // namespace vy_JpegFile
