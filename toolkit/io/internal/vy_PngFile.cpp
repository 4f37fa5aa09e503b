#include <toolkit/io/internal/vy_PngFile.h>

#include <toolkit/io/vy_Image.h>

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

namespace {

constexpr std::size_t signatureBytes = 4;

// Deflate turns at most 1032 output bytes out of one input byte; a stream
// claiming a bigger picture than its size can carry is damaged, and
// refusing it early keeps a forged header from making us allocate
// gigabytes.
constexpr std::uint64_t maxDeflateRatio = 1032;

// Ancillary chunks other than the transparency chunk carry nothing the
// image uses. libpng would buffer each
// one whole (a damaged length field asks for gigabytes) and inflate the
// compressed ones; skipping them reads past their bytes in small pieces.
// Five bytes per chunk: its name and a terminating zero.
constexpr char ignoredChunks[] =
    "bKGD\0cHRM\0eXIf\0gAMA\0hIST\0iCCP\0iTXt\0oFFs\0pCAL\0pHYs\0"
    "sBIT\0sCAL\0sPLT\0sRGB\0sTER\0tEXt\0tIME\0zTXt";
constexpr int ignoredChunkCount = sizeof ignoredChunks / 5;

// Limit for anything libpng still buffers whole.
constexpr png_alloc_size_t chunkMemoryLimit = 8u * 1024u * 1024u;

void ignoreAncillaryChunks(png_structp png) {
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER,
                              reinterpret_cast<png_const_bytep>(ignoredChunks), ignoredChunkCount);
  png_set_chunk_malloc_max(png, chunkMemoryLimit);
}

// libpng reports through these: errors jump back to the reader or writer,
// warnings are dropped (a damaged ancillary chunk must not spill onto the
// user's console).
[[noreturn]] void onPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void onPngWarning(png_structp, png_const_charp) {}

struct MemoryStream {
  const unsigned char *data;
  std::size_t size;
  std::size_t position;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t count) {
  auto *stream = static_cast<MemoryStream *>(png_get_io_ptr(png));
  if (count > stream->size - stream->position) png_error(png, "truncated stream");
  std::memcpy(out, stream->data + stream->position, count);
  stream->position += count;
}

// Owns libpng's read structures for the length of one read.
class PngReader {
 public:
  PngReader() {
    png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onPngError, onPngWarning);
    if (png != nullptr) info = png_create_info_struct(png);
  }
  ~PngReader() { png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr); }
  PngReader(const PngReader &) = delete;
  PngReader &operator=(const PngReader &) = delete;
  bool valid() const { return png != nullptr && info != nullptr; }

  png_structp png = nullptr;
  png_infop info = nullptr;
};

class PngWriter {
 public:
  PngWriter() {
    png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onPngError, onPngWarning);
    if (png != nullptr) info = png_create_info_struct(png);
  }
  ~PngWriter() { png_destroy_write_struct(&png, info != nullptr ? &info : nullptr); }
  PngWriter(const PngWriter &) = delete;
  PngWriter &operator=(const PngWriter &) = delete;
  bool valid() const { return png != nullptr && info != nullptr; }

  png_structp png = nullptr;
  png_infop info = nullptr;
};

bool isPalette(png_structp png, png_infop info) {
  return png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE;
}

// Asks libpng to hand every colour type and depth other than palettes over
// as 8-bit RGBA rows, so that rows decode straight into the image: grey of
// fewer than 8 bits expanded, the transparency chunk turned into alpha, 16
// bits cut to their high byte (as ImageMagick reads them), grey copied to red,
// green and blue, and alpha 255 added where the file has none. Palette
// rows come as one index byte per pixel, which expandPaletteRows looks up:
// libpng would turn an index past the palette into black instead of
// refusing it.
void requestRows(png_structp png, png_infop info) {
  png_set_interlace_handling(png);
  if (isPalette(png, info)) {
    png_set_packing(png);
    return;
  }
  const int colorType = png_get_color_type(png, info);
  const bool hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 ||
                        png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  png_set_expand(png);
  png_set_strip_16(png);
  if ((colorType & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
  if (!hasAlpha) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
}

bool rowsAsRequested(png_structp png, png_infop info, png_uint_32 width) {
  const png_size_t rowBytes = png_get_rowbytes(png, info);
  if (png_get_bit_depth(png, info) != 8) return false;
  if (isPalette(png, info)) return rowBytes == width && png_get_channels(png, info) == 1;
  return rowBytes == static_cast<png_size_t>(width) * 4 && png_get_channels(png, info) == 4;
}

// Room for the image's buffer: each byte of the stream inflates to at most
// maxDeflateRatio bytes, and each of those may be a whole pixel (4 bytes
// in the buffer).
bool bufferWithinReach(png_uint_32 width, png_uint_32 height, std::size_t streamSize) {
  if (streamSize == vy_unknownSize) return true;
  return vy_ImageBufferWithinReach(width, height, streamSize, 4 * maxDeflateRatio);
}

// Palette rows hold one index per pixel at the row's start; they are
// expanded in place from the right so no index is overwritten before use.
// Entries past the transparency chunk's list are opaque.
bool expandPaletteRows(png_structp png, png_infop info, vy_Image &image) {
  png_colorp colours = nullptr;
  int count = 0;
  if (png_get_PLTE(png, info, &colours, &count) == 0 || count <= 0) return false;
  png_bytep alphas = nullptr;
  int alphaCount = 0;
  if (png_get_tRNS(png, info, &alphas, &alphaCount, nullptr) == 0) alphaCount = 0;
  for (int y = 0; y < image.getHeight(); ++y) {
    unsigned char *row = image.getRowPointer(y);
    for (int x = image.getWidth() - 1; x >= 0; --x) {
      const int index = row[x];
      if (index >= count) return false;
      unsigned char *out = row + 4 * x;
      out[0] = colours[index].red;
      out[1] = colours[index].green;
      out[2] = colours[index].blue;
      out[3] = index < alphaCount ? alphas[index] : 255;
    }
  }
  return true;
}

std::size_t clampedSize(std::uint64_t size) {
  return size < vy_unknownSize ? static_cast<std::size_t>(size) : vy_unknownSize - 1;
}

// What the read did to the image, kept outside the long-jump frame.
struct DecodeState {
  std::vector<png_bytep> rows;
  bool sized = false;
};

vy_ImageStatus decode(PngReader &reader, vy_Image &image, DecodeState &state,
                      std::size_t streamSize) {
  png_structp png = reader.png;
  png_infop info = reader.info;
  png_set_sig_bytes(png, static_cast<int>(signatureBytes));
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  if (!vy_ImageSidesAcceptable(width, height)) return VY_IMAGE_BAD_DATA;
  if (!bufferWithinReach(width, height, streamSize)) return VY_IMAGE_BAD_DATA;
  if (png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE &&
      png_get_valid(png, info, PNG_INFO_PLTE) == 0)
    return VY_IMAGE_BAD_DATA;

  requestRows(png, info);
  png_read_update_info(png, info);
  if (!rowsAsRequested(png, info, width)) return VY_IMAGE_BAD_DATA;
  try {
    state.rows.resize(height);
  } catch (const std::bad_alloc &) {
    return VY_IMAGE_NO_MEMORY;
  }
  if (!image.newImageForDecoding(static_cast<int>(width), static_cast<int>(height)))
    return VY_IMAGE_NO_MEMORY;
  state.sized = true;
  for (png_uint_32 y = 0; y < height; ++y) state.rows[y] = image.getRowPointer(static_cast<int>(y));
  png_read_image(png, state.rows.data());
  png_read_end(png, nullptr);
  if (isPalette(png, info) && !expandPaletteRows(png, info, image)) return VY_IMAGE_BAD_DATA;
  return VY_IMAGE_OK;
}

// libpng's error path jumps back into this frame; no object with a
// destructor may live in it, so the callers own them. A read that fails
// after sizing the image leaves it zeroed.
vy_ImageStatus decodeGuarded(PngReader &reader, vy_Image &image, DecodeState &state,
                             std::size_t streamSize) {
  // Assigned on both paths after the jump point, so that no value of it
  // lives across the jump.
  vy_ImageStatus status;
  if (setjmp(png_jmpbuf(reader.png)) == 0)
    status = decode(reader, image, state, streamSize);
  else
    status = VY_IMAGE_BAD_DATA;
  if (status != VY_IMAGE_OK && state.sized) image.zeroPixels();
  return status;
}

vy_ImageStatus encode(PngWriter &writer, const vy_Image &image, std::FILE *file, bool transparency,
                      std::vector<unsigned char> &row) {
  png_structp png = writer.png;
  png_infop info = writer.info;
  png_init_io(png, file);
  const int width = image.getWidth();
  const int height = image.getHeight();
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               transparency ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    const unsigned char *in = image.getRowPointer(y);
    if (transparency) {
      png_write_row(png, const_cast<png_bytep>(in));
      continue;
    }
    for (int x = 0; x < width; ++x) std::memcpy(&row[3 * static_cast<std::size_t>(x)], in + 4 * x, 3);
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  return VY_IMAGE_OK;
}

vy_ImageStatus encodeGuarded(PngWriter &writer, const vy_Image &image, std::FILE *file,
                             bool transparency, std::vector<unsigned char> &row) {
  if (setjmp(png_jmpbuf(writer.png))) return VY_IMAGE_BAD_DATA;
  return encode(writer, image, file, transparency, row);
}

}  // namespace

namespace vy_PngFile {

vy_ImageStatus read(vy_Image &image, const unsigned char *data, std::size_t size) {
  if (data == nullptr || size < signatureBytes) return VY_IMAGE_BAD_DATA;
  if (png_sig_cmp(data, 0, signatureBytes) != 0) return VY_IMAGE_BAD_DATA;
  PngReader reader;
  if (!reader.valid()) return VY_IMAGE_BAD_DATA;
  MemoryStream stream{data, size, signatureBytes};
  png_set_read_fn(reader.png, &stream, readFromMemory);
  ignoreAncillaryChunks(reader.png);
  DecodeState state;
  return decodeGuarded(reader, image, state, size);
}

vy_ImageStatus readFile(vy_Image &image, const std::string &name) {
  vy_ImageInputFile file;
  if (!file.open(name)) return VY_IMAGE_CANNOT_OPEN;
  // The signature first: anything else is refused before it is read.
  unsigned char signature[signatureBytes];
  if (!file.read(signature, signatureBytes) || png_sig_cmp(signature, 0, signatureBytes) != 0)
    return VY_IMAGE_BAD_DATA;
  PngReader reader;
  if (!reader.valid()) return VY_IMAGE_BAD_DATA;
  png_init_io(reader.png, file.stream());
  ignoreAncillaryChunks(reader.png);
  DecodeState state;
  return decodeGuarded(reader, image, state, clampedSize(file.size()));
}

vy_ImageStatus write(const vy_Image &image, const std::string &name, bool transparency) {
  if (image.getBufPointer() == nullptr) return VY_IMAGE_BAD_DATA;
  return vy_WriteFile(name, [&](std::FILE *file) {
    PngWriter writer;
    if (!writer.valid()) return VY_IMAGE_BAD_DATA;
    std::vector<unsigned char> row(static_cast<std::size_t>(image.getWidth()) * 3);
    return encodeGuarded(writer, image, file, transparency, row);
  });
}

}  // namespace vy_PngFile
