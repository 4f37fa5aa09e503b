#include <toolkit/io/internal/vy_JpegFile.h>

#include <toolkit/io/vy_Image.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>

// jpeglib.h first: jerror.h depends on its configuration.
#include <jpeglib.h>

#include <jerror.h>

namespace {

char clientText[] = "vy_Image JPEG Proc";

// Every JPEG stream starts with the start-of-image marker.
constexpr unsigned char startOfImage[] = {0xFF, 0xD8};

// A picture beyond this many pixels per byte of stream cannot come from an
// undamaged Huffman-coded file (every 8 x 8 block of the first scan costs
// at least one bit, 512 pixels a byte; the rest is headroom); it is refused
// before any pixel memory is taken. Each pixel is 4 bytes of the buffer.
constexpr std::uint64_t maxPixelsPerStreamByte = 1024;

// Progressive files can repeat scans without end, each one walking the whole
// image; real encoders use a dozen or so.
constexpr int maxScans = 500;

struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

[[noreturn]] void onJpegError(j_common_ptr info) {
  std::longjmp(reinterpret_cast<ErrorManager *>(info->err)->jump, 1);
}

bool isDamageWarning(int code) {
  switch (code) {
#if JPEG_LIB_VERSION >= 70 || defined(D_ARITH_CODING_SUPPORTED)
    case JWRN_ARITH_BAD_CODE:
#endif
    case JWRN_BOGUS_PROGRESSION:
    case JWRN_EXTRANEOUS_DATA:
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_JPEG_EOF:
    case JWRN_MUST_RESYNC:
    case JWRN_NOT_SEQUENTIAL:
    case JWRN_TOO_MUCH_DATA:
      return true;
    default:
      return false;
  }
}

// Warnings about damaged data end the read; other warnings and trace
// messages are dropped instead of going to stderr.
void onJpegMessage(j_common_ptr info, int level) {
  if (level < 0 && isDamageWarning(info->err->msg_code)) onJpegError(info);
}

void onJpegOutput(j_common_ptr) {}

void installErrorManager(ErrorManager &errors) {
  jpeg_std_error(&errors.base);
  errors.base.error_exit = onJpegError;
  errors.base.emit_message = onJpegMessage;
  errors.base.output_message = onJpegOutput;
}

void onProgress(j_common_ptr info) {
  auto *decompressor = reinterpret_cast<j_decompress_ptr>(info);
  if (decompressor->input_scan_number > maxScans) onJpegError(info);
}

// Owns one decompressor; its destruction frees everything libjpeg took.
struct Decompressor {
  jpeg_decompress_struct info{};
  ErrorManager errors{};
  jpeg_progress_mgr progress{};
  bool created = false;
  bool sized = false;  // the image took this picture's size
  ~Decompressor() {
    if (created) jpeg_destroy_decompress(&info);
  }
};

struct Compressor {
  jpeg_compress_struct info{};
  ErrorManager errors{};
  bool created = false;
  ~Compressor() {
    if (created) jpeg_destroy_compress(&info);
  }
};

bool colourSpaceAccepted(J_COLOR_SPACE space) {
  return space == JCS_YCbCr || space == JCS_RGB || space == JCS_GRAYSCALE;
}


// Where the compressed data comes from: a memory block or an open file
// (read from its start), with the size of either.
struct JpegSource {
  const unsigned char *data;
  std::size_t dataSize;
  std::FILE *file;
  std::uint64_t size;
};

void attachSource(j_decompress_ptr info, const JpegSource &source) {
  if (source.file != nullptr) {
    jpeg_stdio_src(info, source.file);
  } else {
    jpeg_mem_src(info, const_cast<unsigned char *>(source.data),
                 static_cast<unsigned long>(source.dataSize));
  }
}

// Everything between setjmp and the return must leave nothing to destroy:
// libjpeg errors jump straight back here.
vy_ImageStatus decode(Decompressor &d, vy_Image &image, const JpegSource &source) {
  if (setjmp(d.errors.jump)) return VY_IMAGE_BAD_DATA;
  jpeg_create_decompress(&d.info);
  d.created = true;
  d.info.client_data = clientText;
  d.progress.progress_monitor = onProgress;
  d.info.progress = &d.progress;
  attachSource(&d.info, source);
  jpeg_read_header(&d.info, TRUE);
  if (!colourSpaceAccepted(d.info.jpeg_color_space)) return VY_IMAGE_BAD_DATA;
  if (!vy_ImageSidesAcceptable(d.info.image_width, d.info.image_height)) return VY_IMAGE_BAD_DATA;
  if (!vy_ImageBufferWithinReach(d.info.image_width, d.info.image_height, source.size,
                                 4 * maxPixelsPerStreamByte))
    return VY_IMAGE_BAD_DATA;
  // libjpeg-turbo writes RGBA with alpha 255 itself: rows decode straight
  // into the image.
  d.info.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&d.info);
  if (d.info.output_components != 4 ||
      !vy_ImageSidesAcceptable(d.info.output_width, d.info.output_height))
    return VY_IMAGE_BAD_DATA;
  if (!image.newImageForDecoding(static_cast<int>(d.info.output_width),
                                 static_cast<int>(d.info.output_height)))
    return VY_IMAGE_NO_MEMORY;
  d.sized = true;
  while (d.info.output_scanline < d.info.output_height) {
    JSAMPROW row = image.getRowPointer(static_cast<int>(d.info.output_scanline));
    jpeg_read_scanlines(&d.info, &row, 1);
  }
  jpeg_finish_decompress(&d.info);
  return VY_IMAGE_OK;
}

// A read that fails after sizing the image leaves it zeroed.
vy_ImageStatus decodeOrZero(Decompressor &d, vy_Image &image, const JpegSource &source) {
  const vy_ImageStatus status = decode(d, image, source);
  if (status != VY_IMAGE_OK && d.sized) image.zeroPixels();
  return status;
}

vy_ImageStatus encode(Compressor &c, const vy_Image &image, std::FILE *file, int quality) {
  if (setjmp(c.errors.jump)) return VY_IMAGE_BAD_DATA;
  jpeg_create_compress(&c.info);
  c.created = true;
  c.info.client_data = clientText;
  jpeg_stdio_dest(&c.info, file);
  c.info.image_width = static_cast<JDIMENSION>(image.getWidth());
  c.info.image_height = static_cast<JDIMENSION>(image.getHeight());
  // libjpeg-turbo takes the image's RGBA rows as they are and skips the
  // fourth byte: no row is copied.
  c.info.input_components = 4;
  c.info.in_color_space = JCS_EXT_RGBX;
  jpeg_set_defaults(&c.info);
  jpeg_set_quality(&c.info, quality, TRUE);
  jpeg_start_compress(&c.info, TRUE);
  while (c.info.next_scanline < c.info.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(image.getRowPointer(static_cast<int>(c.info.next_scanline)));
    jpeg_write_scanlines(&c.info, &row, 1);
  }
  jpeg_finish_compress(&c.info);
  return VY_IMAGE_OK;
}

}  // namespace

namespace vy_JpegFile {

vy_ImageStatus read(vy_Image &image, const unsigned char *data, std::size_t size) {
  if (data == nullptr || size == 0) return VY_IMAGE_BAD_DATA;
  Decompressor decompressor;
  installErrorManager(decompressor.errors);
  decompressor.info.err = &decompressor.errors.base;
  return decodeOrZero(decompressor, image, JpegSource{data, size, nullptr, size});
}

vy_ImageStatus readFile(vy_Image &image, const std::string &name) {
  vy_ImageInputFile file;
  if (!file.open(name)) return VY_IMAGE_CANNOT_OPEN;
  // The start-of-image marker first: anything else is refused before it
  // is read. libjpeg then reads the file from its start.
  unsigned char marker[sizeof startOfImage];
  if (!file.read(marker, sizeof marker) || std::memcmp(marker, startOfImage, sizeof marker) != 0 ||
      std::fseek(file.stream(), 0, SEEK_SET) != 0)
    return VY_IMAGE_BAD_DATA;
  Decompressor decompressor;
  installErrorManager(decompressor.errors);
  decompressor.info.err = &decompressor.errors.base;
  return decodeOrZero(decompressor, image, JpegSource{nullptr, 0, file.stream(), file.size()});
}

vy_ImageStatus write(const vy_Image &image, const std::string &name, int quality) {
  if (image.getBufPointer() == nullptr) return VY_IMAGE_BAD_DATA;
  return vy_WriteFile(name, [&](std::FILE *file) {
    Compressor compressor;
    installErrorManager(compressor.errors);
    compressor.info.err = &compressor.errors.base;
    return encode(compressor, image, file, std::clamp(quality, 0, 100));
  });
}

}  // namespace vy_JpegFile
