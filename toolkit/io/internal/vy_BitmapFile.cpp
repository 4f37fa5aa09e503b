#include <toolkit/io/internal/vy_BitmapFile.h>

#include <toolkit/io/vy_Image.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

// On x86 the pixel loops turn four pixels at a time around with a byte
// shuffle, when the processor has one (every x86-64 processor of the last
// fifteen years does); elsewhere, and for the last few pixels of a row,
// one pixel at a time.
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define VY_BITMAP_SHUFFLE 1
#include <immintrin.h>
#else
#define VY_BITMAP_SHUFFLE 0
#endif

namespace {

constexpr std::size_t fileHeaderSize = 14;
constexpr std::size_t infoHeaderSize = 40;
constexpr std::size_t headersSize = fileHeaderSize + infoHeaderSize;

constexpr std::size_t signatureSize = 2;

bool hasSignature(const unsigned char *data, std::size_t size) {
  return size >= signatureSize && data[0] == 'B' && data[1] == 'M';
}

constexpr std::uint32_t compressionNone = 0;
constexpr std::uint32_t compressionRle8 = 1;
constexpr std::uint32_t compressionRle4 = 2;
constexpr std::uint32_t compressionBitFields = 3;

// Run-length data can describe a large picture in a few bytes (a run of 255
// pixels in two, an early end of the bitmap in two); a picture whose buffer
// lies beyond this many buffer bytes per byte of data is refused unread.
constexpr std::uint64_t rleBufferBytesPerByte = 4 * 1024;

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
  const std::size_t masksEnd = headersSize + 12;
  if (size < masksEnd || header.pixelOffset < masksEnd) return false;
  const unsigned char *masks = data + headersSize;
  if (vy_GetLE32(masks) != 0x00FF0000u || vy_GetLE32(masks + 4) != 0x0000FF00u ||
      vy_GetLE32(masks + 8) != 0x000000FFu)
    return false;
  if (header.infoSize >= 56 && size >= headersSize + 16) {
    const std::uint32_t alphaMask = vy_GetLE32(masks + 12);
    if (alphaMask != 0 && alphaMask != 0xFF000000u) return false;
    header.fourthByteIsAlpha = alphaMask != 0;
  }
  return true;
}

bool readHeader(const unsigned char *data, std::size_t size, BitmapHeader &header) {
  if (size < headersSize) return false;
  header.pixelOffset = vy_GetLE32(data + 10);
  header.infoSize = vy_GetLE32(data + 14);
  header.width = static_cast<std::int32_t>(vy_GetLE32(data + 18));
  header.height = static_cast<std::int32_t>(vy_GetLE32(data + 22));
  header.bitsPerPixel = vy_GetLE16(data + 28);
  header.compression = vy_GetLE32(data + 30);
  if (header.infoSize < infoHeaderSize || header.pixelOffset < fileHeaderSize + header.infoSize)
    return false;
  if (!vy_ImageSidesAcceptable(header.width, header.height)) return false;
  if (!depthAccepted(header.bitsPerPixel)) return false;
  if (header.compression == compressionBitFields) return readBitFields(data, size, header);
  if (header.compression == compressionRle8) return header.bitsPerPixel == 8;
  if (header.compression == compressionRle4) return header.bitsPerPixel == 4;
  return header.compression == compressionNone;
}

// Palette entries in RGBA; count says how many the file really holds.
struct Palette {
  std::array<std::array<unsigned char, 4>, 256> entries{};
  unsigned count = 0;
};

bool readPalette(const unsigned char *data, const BitmapHeader &header, Palette &palette) {
  const std::size_t start = fileHeaderSize + header.infoSize;
  const std::size_t available = (header.pixelOffset - start) / 4;
  const std::size_t usable = std::size_t{1} << header.bitsPerPixel;
  palette.count = static_cast<unsigned>(available < usable ? available : usable);
  for (unsigned i = 0; i < palette.count; ++i) {
    const unsigned char *entry = data + start + 4 * i;
    palette.entries[i] = {entry[2], entry[1], entry[0], 255};
  }
  return palette.count > 0;
}

int paletteIndex(const unsigned char *row, int x, int bitsPerPixel) {
  switch (bitsPerPixel) {
    case 1:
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
    if (index >= palette.count) return false;
    std::memcpy(out + 4 * x, palette.entries[index].data(), 4);
  }
  return true;
}

// Blue, green, red from x on, one pixel at a time.
void decodeRow24From(int x, const unsigned char *row, unsigned char *out, int width) {
  for (row += 3 * x, out += 4 * x; x < width; ++x, row += 3, out += 4) {
    out[0] = row[2];
    out[1] = row[1];
    out[2] = row[0];
    out[3] = 255;
  }
}

// Blue, green, red and transparency (or alpha) from x on, one pixel at a time.
void decodeRow32From(int x, const unsigned char *row, unsigned char *out, int width,
                     bool fourthByteIsAlpha) {
  for (row += 4 * x, out += 4 * x; x < width; ++x, row += 4, out += 4) {
    out[0] = row[2];
    out[1] = row[1];
    out[2] = row[0];
    out[3] = fourthByteIsAlpha ? row[3] : static_cast<unsigned char>(255 - row[3]);
  }
}

#if VY_BITMAP_SHUFFLE

bool hasByteShuffle() {
  static const bool has = __builtin_cpu_supports("ssse3");
  return has;
}

// Four pixels per step; each step loads 16 bytes of which it uses 12, so
// it stops while six pixels (18 bytes) are left and never reads past the
// row.
__attribute__((target("ssse3"))) int shuffleRow24(const unsigned char *row, unsigned char *out, int width) {
  const __m128i order = _mm_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1);
  const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  int x = 0;
  for (; x + 6 <= width; x += 4) {
    const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i *>(row + 3 * x));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 4 * x),
                     _mm_or_si128(_mm_shuffle_epi8(pixels, order), opaque));
  }
  return x;
}

// Four pixels per step; transparency becomes alpha by flipping its bits
// (255 - t == t ^ 255).
__attribute__((target("ssse3"))) int shuffleRow32(const unsigned char *row, unsigned char *out, int width,
                                                  bool fourthByteIsAlpha) {
  const __m128i order = _mm_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
  const __m128i flip = _mm_set1_epi32(fourthByteIsAlpha ? 0 : static_cast<int>(0xFF000000u));
  int x = 0;
  for (; x + 4 <= width; x += 4) {
    const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i *>(row + 4 * x));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 4 * x),
                     _mm_xor_si128(_mm_shuffle_epi8(pixels, order), flip));
  }
  return x;
}

#endif

void decodeRow24(const unsigned char *row, unsigned char *out, int width) {
  int x = 0;
#if VY_BITMAP_SHUFFLE
  if (hasByteShuffle()) x = shuffleRow24(row, out, width);
#endif
  decodeRow24From(x, row, out, width);
}

void decodeRow32(const unsigned char *row, unsigned char *out, int width, bool fourthByteIsAlpha) {
  int x = 0;
#if VY_BITMAP_SHUFFLE
  if (hasByteShuffle()) x = shuffleRow32(row, out, width, fourthByteIsAlpha);
#endif
  decodeRow32From(x, row, out, width, fourthByteIsAlpha);
}

// Writes the headers and the pixel rows, bottom row first, each padded to
// stride bytes; false when a write fails.
bool writeContents(const vy_Image &image, std::FILE *file, bool transparency, std::size_t stride,
                   std::uint64_t fileSize) {
  const int width = image.getWidth();
  const int height = image.getHeight();
  const std::size_t pixelBytes = transparency ? 4 : 3;
  unsigned char header[headersSize] = {'B', 'M'};
  vy_PutLE32(header + 2, static_cast<std::uint32_t>(fileSize));
  vy_PutLE32(header + 10, headersSize);
  vy_PutLE32(header + 14, infoHeaderSize);
  vy_PutLE32(header + 18, static_cast<std::uint32_t>(width));
  vy_PutLE32(header + 22, static_cast<std::uint32_t>(height));
  vy_PutLE16(header + 26, 1);
  vy_PutLE16(header + 28, transparency ? 32 : 24);
  bool ok = std::fwrite(header, 1, sizeof header, file) == sizeof header;

  std::vector<unsigned char> row(stride, 0);
  for (int y = height - 1; ok && y >= 0; --y) {
    const unsigned char *in = image.getRowPointer(y);
    unsigned char *out = row.data();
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

bool isRunLength(const BitmapHeader &header) {
  return header.compression == compressionRle8 || header.compression == compressionRle4;
}

// Palette indices of a run-length bitmap, one byte per pixel, the first
// row the bottom one. Pixels the data skips (by a delta, an early end of a
// line or of the bitmap) keep index 0; pixels past a row's end are dropped.
class RunLengthDecoder {
 public:
  RunLengthDecoder(int width, int height, bool fourBit)
      : width_(width), height_(height), fourBit_(fourBit),
        indices_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0) {}

  // False when the data ends before its end-of-bitmap code.
  bool decode(const unsigned char *data, std::size_t size) {
    std::size_t at = 0;
    while (at + 2 <= size) {
      const unsigned count = data[at];
      const unsigned value = data[at + 1];
      at += 2;
      if (count > 0) {
        for (unsigned i = 0; i < count; ++i) put(fourBit_ ? nibble(value, i) : value);
        continue;
      }
      switch (value) {
        case 0:  // end of line
          x_ = 0;
          ++row_;
          break;
        case 1:  // end of bitmap
          return true;
        case 2:  // delta: move right and up
          if (at + 2 > size) return false;
          x_ += data[at];
          row_ += data[at + 1];
          at += 2;
          break;
        default: {  // literal pixels, padded to a 2-byte boundary
          const std::size_t bytes = fourBit_ ? (value + 1) / 2 : value;
          if (bytes > size - at) return false;
          for (unsigned i = 0; i < value; ++i)
            put(fourBit_ ? nibble(data[at + i / 2], i) : data[at + i]);
          at += bytes + (bytes & 1);
          break;
        }
      }
      if (row_ >= height_) return true;  // nothing more can be placed
    }
    return false;
  }

  // Row y of the image (0 = top).
  const unsigned char *row(int y) const {
    return indices_.data() + static_cast<std::size_t>(height_ - 1 - y) * static_cast<std::size_t>(width_);
  }

 private:
  static unsigned nibble(unsigned byte, unsigned i) { return i % 2 == 0 ? byte >> 4 : byte & 0x0F; }

  void put(unsigned index) {
    if (x_ < width_ && row_ < height_)
      indices_[static_cast<std::size_t>(row_) * static_cast<std::size_t>(width_) + x_] =
          static_cast<unsigned char>(index);
    ++x_;
  }

  int width_;
  int height_;
  bool fourBit_;
  std::vector<unsigned char> indices_;
  long long x_ = 0;
  long long row_ = 0;
};

vy_ImageStatus decodeRunLength(vy_Image &image, const unsigned char *pixels, std::size_t size,
                               const BitmapHeader &header, const Palette &palette) {
  if (!vy_ImageBufferWithinReach(header.width, header.height, size, rleBufferBytesPerByte))
    return VY_IMAGE_BAD_DATA;
  RunLengthDecoder decoder(header.width, header.height, header.compression == compressionRle4);
  if (!decoder.decode(pixels, size)) return VY_IMAGE_BAD_DATA;
  if (!image.newImageForDecoding(header.width, header.height)) return VY_IMAGE_NO_MEMORY;
  for (int y = 0; y < header.height; ++y)
    if (!decodeIndexedRow(decoder.row(y), image.getRowPointer(y), header.width, 8, palette))
      return VY_IMAGE_BAD_DATA;
  return VY_IMAGE_OK;
}

// The bytes from the pixel offset on: in memory, or still in an open file,
// from which rows are read one at a time into a small buffer.
class PixelSource {
 public:
  PixelSource(const unsigned char *data, std::uint64_t size) : data_(data), size_(size) {}
  PixelSource(std::FILE *file, std::uint64_t size) : file_(file), size_(size) {}
  std::uint64_t size() const { return size_; }

  // The next count bytes, or null when they cannot be had. From a file,
  // rows are read a few hundred kilobytes at a time.
  const unsigned char *next(std::size_t count) {
    if (file_ == nullptr) {
      const unsigned char *at = data_;
      data_ += count;
      return at;
    }
    if (end_ - start_ < count && !refill(count)) return nullptr;
    const unsigned char *at = row_.data() + start_;
    start_ += count;
    return at;
  }

  // Everything that is left, for run-length data.
  const unsigned char *all(std::size_t &count) {
    count = static_cast<std::size_t>(size_);
    if (file_ == nullptr) return data_;
    row_.resize(count);
    count = std::fread(row_.data(), 1, count, file_);
    return row_.data();
  }

 private:
  static constexpr std::size_t chunk = 256 * 1024;

  bool refill(std::size_t count) {
    const std::size_t kept = end_ - start_;
    const std::size_t wanted = std::max(count, chunk);
    if (row_.size() < wanted) row_.resize(wanted);
    std::memmove(row_.data(), row_.data() + start_, kept);
    start_ = 0;
    end_ = kept + std::fread(row_.data() + kept, 1, wanted - kept, file_);
    return end_ >= count;
  }

  const unsigned char *data_ = nullptr;
  std::FILE *file_ = nullptr;
  std::uint64_t size_;
  std::vector<unsigned char> row_;
  std::size_t start_ = 0;
  std::size_t end_ = 0;
};

// Decodes the pixels of a bitmap whose headers and palette (the bytes before
// the pixel offset) have been read.
vy_ImageStatus decodePixels(vy_Image &image, const BitmapHeader &header, const Palette &palette,
                            PixelSource &pixels) {
  const bool indexed = header.bitsPerPixel <= 8;
  if (isRunLength(header)) {
    std::size_t size = 0;
    const unsigned char *data = pixels.all(size);
    return decodeRunLength(image, data, size, header, palette);
  }
  // Every row must be there before the image is sized: a short file must
  // not make us allocate for the size its header claims.
  const std::uint64_t stride = rowBytes(header.bitsPerPixel, header.width);
  if (stride * static_cast<std::uint64_t>(header.height) > pixels.size()) return VY_IMAGE_BAD_DATA;

  if (!image.newImageForDecoding(header.width, header.height)) return VY_IMAGE_NO_MEMORY;
  // The first row in the file is the bottom row of the image.
  for (int y = header.height - 1; y >= 0; --y) {
    const unsigned char *row = pixels.next(static_cast<std::size_t>(stride));
    if (row == nullptr) return VY_IMAGE_BAD_DATA;
    unsigned char *out = image.getRowPointer(y);
    if (indexed) {
      if (!decodeIndexedRow(row, out, header.width, header.bitsPerPixel, palette))
        return VY_IMAGE_BAD_DATA;
    } else if (header.bitsPerPixel == 24) {
      decodeRow24(row, out, header.width);
    } else {
      decodeRow32(row, out, header.width, header.fourthByteIsAlpha);
    }
  }
  return VY_IMAGE_OK;
}

// Reads the headers and the palette from the bytes before the pixel offset
// (prefix, of which size are there); fileSize is the whole bitmap's size.
vy_ImageStatus readHeaders(const unsigned char *prefix, std::size_t size, std::uint64_t fileSize,
                           BitmapHeader &header, Palette &palette) {
  if (!hasSignature(prefix, size)) return VY_IMAGE_BAD_DATA;
  if (!readHeader(prefix, size, header)) return VY_IMAGE_BAD_DATA;
  if (header.pixelOffset > fileSize || header.pixelOffset > size) return VY_IMAGE_BAD_DATA;
  if (header.bitsPerPixel <= 8 && !readPalette(prefix, header, palette)) return VY_IMAGE_BAD_DATA;
  return VY_IMAGE_OK;
}

vy_ImageStatus decode(vy_Image &image, const unsigned char *data, std::size_t size) {
  if (data == nullptr) {
    image.clear();
    return VY_IMAGE_OK;
  }
  BitmapHeader header;
  Palette palette;
  const vy_ImageStatus status = readHeaders(data, size, size, header, palette);
  if (status != VY_IMAGE_OK) return status;
  PixelSource pixels(data + header.pixelOffset, size - header.pixelOffset);
  return decodePixels(image, header, palette, pixels);
}

// The file is read in two steps: everything before the pixel offset, then
// the rows one by one straight into the image, so that no copy of the
// whole file is made.
vy_ImageStatus readFileContents(vy_Image &image, const std::string &name) {
  vy_ImageInputFile file;
  if (!file.open(name)) return VY_IMAGE_CANNOT_OPEN;
  // The signature first: anything else is refused before it is read.
  std::vector<unsigned char> prefix(signatureSize);
  if (!file.read(prefix.data(), signatureSize) || !hasSignature(prefix.data(), signatureSize))
    return VY_IMAGE_BAD_DATA;
  prefix.resize(std::min<std::uint64_t>(file.size(), headersSize + 16));
  if (!file.read(prefix.data() + signatureSize, prefix.size() - signatureSize)) return VY_IMAGE_BAD_DATA;
  BitmapHeader header;
  if (!readHeader(prefix.data(), prefix.size(), header) || header.pixelOffset > file.size())
    return VY_IMAGE_BAD_DATA;
  if (header.pixelOffset > prefix.size()) {
    const std::size_t had = prefix.size();
    prefix.resize(header.pixelOffset);
    if (!file.read(prefix.data() + had, prefix.size() - had)) return VY_IMAGE_BAD_DATA;
  } else if (std::fseek(file.stream(), header.pixelOffset, SEEK_SET) != 0) {
    return VY_IMAGE_BAD_DATA;
  }
  Palette palette;
  const vy_ImageStatus status = readHeaders(prefix.data(), prefix.size(), file.size(), header, palette);
  if (status != VY_IMAGE_OK) return status;
  PixelSource pixels(file.stream(), file.size() - header.pixelOffset);
  return decodePixels(image, header, palette, pixels);
}

}  // namespace

namespace vy_BitmapFile {

// Every failed read leaves the image empty. The image is not cleared
// before a read that succeeds, so that its pixel block can be reused.
vy_ImageStatus read(vy_Image &image, const unsigned char *data, std::size_t size) {
  const vy_ImageStatus status = decode(image, data, size);
  if (status != VY_IMAGE_OK) image.clear();
  return status;
}

vy_ImageStatus readFile(vy_Image &image, const std::string &name) {
  if (name.empty()) {
    image.clear();
    return VY_IMAGE_OK;
  }
  const vy_ImageStatus status = readFileContents(image, name);
  if (status != VY_IMAGE_OK) image.clear();
  return status;
}

vy_ImageStatus write(const vy_Image &image, const std::string &name, bool transparency) {
  if (image.getBufPointer() == nullptr) return VY_IMAGE_BAD_DATA;
  const std::size_t pixelBytes = transparency ? 4 : 3;
  const std::size_t stride = (static_cast<std::size_t>(image.getWidth()) * pixelBytes + 3) / 4 * 4;
  const std::uint64_t fileSize =
      headersSize + static_cast<std::uint64_t>(stride) * static_cast<std::uint64_t>(image.getHeight());
  if (fileSize > 0xFFFFFFFFu) return VY_IMAGE_BAD_DATA;
  return vy_WriteFile(name, [&](std::FILE *file) {
    return writeContents(image, file, transparency, stride, fileSize) ? VY_IMAGE_OK : VY_IMAGE_BAD_DATA;
  });
}

}  // namespace vy_BitmapFile
