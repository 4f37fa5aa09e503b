/*
 * Reads uncompressed BMP data of 1, 4, 8, 24 or 32 bits into an RGBA vy_Image, and writes 24- or
 * 32-bit files. A read checks the signature first. readHeader then checks the headers, and
 * readBitFields checks the masks of a 32-bit bit-field file. readPalette takes the colour table of
 * an indexed file. Only once all the pixel data is known to be present is the image sized and
 * filled, row by row from the bottom. A write computes the padded row size and the file size up
 * front, and hands writeContents to vy_WriteFile.
 */
#include <toolkit/io/vy_BitmapFile.h>

#include <toolkit/io/vy_Image.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr std::size_t fileHeaderSize = 14;
constexpr std::size_t infoHeaderSize = 40;
// The two headers together take 54 bytes; the bit-field masks start at this offset.
constexpr std::size_t headersSize = fileHeaderSize + infoHeaderSize;

constexpr std::size_t signatureSize = 2;

bool hasSignature(const unsigned char *data, std::size_t size) {
  return size >= signatureSize && data[0] == 'B' && data[1] == 'M';
}

constexpr std::uint32_t compressionNone = 0;
constexpr std::uint32_t compressionBitFields = 3;

struct BitmapHeader {
  std::uint32_t pixelOffset = 0;
  std::uint32_t infoSize = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  int bitsPerPixel = 0;
  std::uint32_t compression = 0;
  // The fourth byte of a 32-bit pixel: transparency in the classic layout,
  // alpha when bit fields name it as such.
  bool fourthByteIsAlpha = false;
};

// Rows are padded to whole 4-byte words: 24 bits and width 5 give (120 + 31) / 32 * 4 = 16 bytes.
// The 64-bit arithmetic keeps a large width from overflowing.
std::uint64_t rowBytes(int bitsPerPixel, std::int32_t width) {
  return (static_cast<std::uint64_t>(bitsPerPixel) * static_cast<std::uint64_t>(width) + 31) / 32 * 4;
}

bool depthAccepted(int bitsPerPixel) {
  return bitsPerPixel == 1 || bitsPerPixel == 4 || bitsPerPixel == 8 || bitsPerPixel == 24 ||
         bitsPerPixel == 32;
}

// 32-bit bit fields are accepted when they describe the plain blue, green,
// red byte order; the alpha mask, when the header has one, says whether the
// fourth byte is alpha.
bool readBitFields(const unsigned char *data, std::size_t size, BitmapHeader &header) {
  if (header.bitsPerPixel != 32) return false;
  // The three 4-byte masks follow the 40-byte info header (bytes 54 to 65) and must end before the
  // pixel data.
  const std::size_t masksEnd = headersSize + 12;
  if (size < masksEnd || header.pixelOffset < masksEnd) return false;
  const unsigned char *masks = data + headersSize;
  if (vy_GetLE32(masks) != 0x00FF0000u || vy_GetLE32(masks + 4) != 0x0000FF00u ||
      vy_GetLE32(masks + 8) != 0x000000FFu)
    return false;
  // An info header of 56 bytes or more also holds an alpha mask. A shorter one leaves
  // fourthByteIsAlpha false, so the fourth byte is read as transparency.
  if (header.infoSize >= 56 && size >= headersSize + 16) {
    const std::uint32_t alphaMask = vy_GetLE32(masks + 12);
    if (alphaMask != 0 && alphaMask != 0xFF000000u) return false;
    header.fourthByteIsAlpha = alphaMask != 0;
  }
  return true;
}

bool readHeader(const unsigned char *data, std::size_t size, BitmapHeader &header) {
  if (size < headersSize) return false;
  // Fields are read at their fixed offsets in the two headers; width and height are taken as
  // signed.
  header.pixelOffset = vy_GetLE32(data + 10);
  header.infoSize = vy_GetLE32(data + 14);
  header.width = static_cast<std::int32_t>(vy_GetLE32(data + 18));
  header.height = static_cast<std::int32_t>(vy_GetLE32(data + 22));
  header.bitsPerPixel = vy_GetLE16(data + 28);
  header.compression = vy_GetLE32(data + 30);
  // The palette or masks lie between the headers and the pixels, so the pixel offset may not come
  // before the end of the info header.
  if (header.infoSize < infoHeaderSize || header.pixelOffset < fileHeaderSize + header.infoSize)
    return false;
  if (!vy_ImageSidesAcceptable(header.width, header.height)) return false;
  if (!depthAccepted(header.bitsPerPixel)) return false;
  if (header.compression == compressionBitFields) return readBitFields(data, size, header);
  // Any compression other than none or bit fields is refused.
  return header.compression == compressionNone;
}

// Palette entries in RGBA; count says how many the file really holds.
struct Palette {
  std::array<std::array<unsigned char, 4>, 256> entries{};
  unsigned count = 0;
};

bool readPalette(const unsigned char *data, const BitmapHeader &header, Palette &palette) {
  const std::size_t start = fileHeaderSize + header.infoSize;
  // The palette fills the gap between the info header and the pixels at 4 bytes per entry, cut to
  // the 2^bits entries an index can reach. With a 40-byte info header and pixel offset 62, (62 −
  // 54) / 4 gives 2 entries, both usable by 1-bit data. File entries are blue, green, red and an
  // ignored byte; they are stored as red, green, blue, 255.
  const std::size_t available = (header.pixelOffset - start) / 4;
  const std::size_t usable = std::size_t{1} << header.bitsPerPixel;
  palette.count = static_cast<unsigned>(available < usable ? available : usable);
  for (unsigned i = 0; i < palette.count; ++i) {
    const unsigned char *entry = data + start + 4 * i;
    palette.entries[i] = {entry[2], entry[1], entry[0], 255};
  }
  // An indexed file with no entry at all is refused.
  return palette.count > 0;
}

int paletteIndex(const unsigned char *row, int x, int bitsPerPixel) {
  switch (bitsPerPixel) {
    case 1:
      // The leftmost pixel sits in the highest bit, so x = 9 takes bit 6 of byte 1. For 4 bits the
      // high nibble comes first.
      return (row[x / 8] >> (7 - x % 8)) & 1;
    case 4:
      return x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0x0F;
    default:
      return row[x];
  }
}

bool decodeIndexedRow(const unsigned char *row, unsigned char *out, int width, int bitsPerPixel,
                      const Palette &palette) {
  for (int x = 0; x < width; ++x) {
    const unsigned index = static_cast<unsigned>(paletteIndex(row, x, bitsPerPixel));
    // An index past the entries the file holds is refused, and read then clears the image.
    if (index >= palette.count) return false;
    std::memcpy(out + 4 * x, palette.entries[index].data(), 4);
  }
  return true;
}

void decodeRow24(const unsigned char *row, unsigned char *out, int width) {
  for (int x = 0; x < width; ++x, row += 3, out += 4) {
    out[0] = row[2];
    out[1] = row[1];
    out[2] = row[0];
    out[3] = 255;
  }
}

void decodeRow32(const unsigned char *row, unsigned char *out, int width, bool fourthByteIsAlpha) {
  for (int x = 0; x < width; ++x, row += 4, out += 4) {
    out[0] = row[2];
    out[1] = row[1];
    out[2] = row[0];
    // Without an alpha mask the fourth byte counts transparency, so 0 becomes alpha 255.
    // writeContents stores 255 minus alpha the same way, so a 32-bit file it writes reads back
    // with its alpha.
    out[3] = fourthByteIsAlpha ? row[3] : static_cast<unsigned char>(255 - row[3]);
  }
}


// Writes the headers and the pixel rows, bottom row first, each padded to
// stride bytes; false when a write fails.
bool writeContents(const vy_Image &image, std::FILE *file, bool transparency, std::size_t stride,
                   std::uint64_t fileSize) {
  const int width = image.getWidth();
  const int height = image.getHeight();
  const std::size_t pixelBytes = transparency ? 4 : 3;
  // Every header byte not set below stays zero, the compression field (none) among them.
  unsigned char header[headersSize] = {'B', 'M'};
  vy_PutLE32(header + 2, static_cast<std::uint32_t>(fileSize));
  // The pixels follow the headers directly, since no palette is written.
  vy_PutLE32(header + 10, headersSize);
  vy_PutLE32(header + 14, infoHeaderSize);
  vy_PutLE32(header + 18, static_cast<std::uint32_t>(width));
  vy_PutLE32(header + 22, static_cast<std::uint32_t>(height));
  vy_PutLE16(header + 26, 1);
  vy_PutLE16(header + 28, transparency ? 32 : 24);
  bool ok = std::fwrite(header, 1, sizeof header, file) == sizeof header;

  // The row is zeroed once, so the padding past width × pixelBytes stays zero in every row.
  std::vector<unsigned char> row(stride, 0);
  // ok stops the loop at the first failed write.
  for (int y = height - 1; ok && y >= 0; --y) {
    const unsigned char *in = image.getRowPointer(y);
    unsigned char *out = row.data();
    // The image holds 4 bytes per pixel as red, green, blue, alpha; the file takes blue, green,
    // red.
    for (int x = 0; x < width; ++x, in += 4, out += pixelBytes) {
      out[0] = in[2];
      out[1] = in[1];
      out[2] = in[0];
      if (transparency) out[3] = static_cast<unsigned char>(255 - in[3]);
    }
    ok = std::fwrite(row.data(), 1, stride, file) == stride;
  }
  return ok;
}

}  // namespace

namespace vy_BitmapFile {

vy_ImageStatus read(vy_Image &image, const unsigned char *data, std::size_t size) {
  // The image is cleared first, so a refused file leaves it empty. Null data gives an empty image
  // and OK.
  image.clear();
  if (data == nullptr) return VY_IMAGE_OK;
  if (!hasSignature(data, size)) return VY_IMAGE_BAD_DATA;
  BitmapHeader header;
  if (!readHeader(data, size, header)) return VY_IMAGE_BAD_DATA;
  Palette palette;
  const bool indexed = header.bitsPerPixel <= 8;
  // This is checked before readPalette, which reads up to the pixel offset, and before the
  // subtraction below, which would otherwise wrap.
  if (header.pixelOffset > size) return VY_IMAGE_BAD_DATA;
  if (indexed && !readPalette(data, header, palette)) return VY_IMAGE_BAD_DATA;
  // Every row must be there before the image is sized: a short file must
  // not make us allocate for the size its header claims.
  const std::uint64_t stride = rowBytes(header.bitsPerPixel, header.width);
  // For example, 24 bits, width 5 and height 100 need 1600 bytes after the pixel offset; the
  // product is 64-bit.
  if (stride * static_cast<std::uint64_t>(header.height) > size - header.pixelOffset)
    return VY_IMAGE_BAD_DATA;

  image.newImage(header.width, header.height, false);
  // A failed allocation shows as a null buffer.
  if (image.getBufPointer() == nullptr) return VY_IMAGE_NO_MEMORY;
  const unsigned char *row = data + header.pixelOffset;
  // The first row in the file is the bottom row of the image.
  for (int y = header.height - 1; y >= 0; --y, row += stride) {
    unsigned char *out = image.getRowPointer(y);
    if (indexed) {
      // A bad index clears the half-filled image so that none of it is returned.
      if (!decodeIndexedRow(row, out, header.width, header.bitsPerPixel, palette)) {
        image.clear();
        return VY_IMAGE_BAD_DATA;
      }
    } else if (header.bitsPerPixel == 24) {
      decodeRow24(row, out, header.width);
    } else {
      decodeRow32(row, out, header.width, header.fourthByteIsAlpha);
    }
  }
  return VY_IMAGE_OK;
}

vy_ImageStatus readFile(vy_Image &image, const std::string &name) {
  image.clear();
  // An empty name, like null data in read, gives an empty image and OK.
  if (name.empty()) return VY_IMAGE_OK;
  vy_ImageInputFile file;
  if (!file.open(name)) return VY_IMAGE_CANNOT_OPEN;
  // The signature first: anything else is refused before it is read.
  std::vector<unsigned char> bytes(signatureSize);
  if (!file.read(bytes.data(), signatureSize) || !hasSignature(bytes.data(), signatureSize))
    return VY_IMAGE_BAD_DATA;
  // Only after the signature matches is the rest read into the same vector, after those two bytes,
  // and decoded from memory by read.
  if (!file.readRest(bytes, signatureSize)) return VY_IMAGE_BAD_DATA;
  return read(image, bytes.data(), bytes.size());
}

vy_ImageStatus write(const vy_Image &image, const std::string &name, bool transparency) {
  if (image.getBufPointer() == nullptr) return VY_IMAGE_BAD_DATA;
  const std::size_t pixelBytes = transparency ? 4 : 3;
  // Rows are padded to 4 bytes: width 5 at 3 bytes a pixel gives (15 + 3) / 4 * 4 = 16.
  const std::size_t stride = (static_cast<std::size_t>(image.getWidth()) * pixelBytes + 3) / 4 * 4;
  const std::uint64_t fileSize =
      headersSize + static_cast<std::uint64_t>(stride) * static_cast<std::uint64_t>(image.getHeight());
  // The header's size field is 32 bits. Width 5 and height 2 give 54 + 32 = 86; anything past
  // 0xFFFFFFFF is refused before vy_WriteFile is called.
  if (fileSize > 0xFFFFFFFFu) return VY_IMAGE_BAD_DATA;
  return vy_WriteFile(name, [&](std::FILE *file) {
    // A failed write inside the body comes back as VY_IMAGE_BAD_DATA.
    return writeContents(image, file, transparency, stride, fileSize) ? VY_IMAGE_OK : VY_IMAGE_BAD_DATA;
  });
}

}  // namespace vy_BitmapFile
