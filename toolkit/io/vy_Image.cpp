/*
 * Keeps an RGBA picture in a calloc'd block with power-of-two buffer sides, its rows stored
 * bottom-up. Every resize goes through sizeBuffer, which first runs resetImage, and so the texture
 * release hook, then reuses the block when it is large enough and at most four times too large,
 * and otherwise takes a fresh zero block. Pixel access maps image coordinates to buffer bytes
 * through getRowPointer, and every write marks the whole image for update. Reading and writing
 * files are left to the bitmap, PNG and JPEG helpers.
 */
#include <toolkit/io/vy_Image.h>

#include <toolkit/io/internal/vy_BitmapFile.h>
#include <toolkit/io/internal/vy_JpegFile.h>
#include <toolkit/io/internal/vy_PngFile.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// One hook for the whole process, shared by every image; null means no texture is released.
vy_Image::TextureReleaseHook textureReleaseHook = nullptr;

constexpr int minBufferSide = 64;

int clampByte(int value) { return std::clamp(value, 0, 255); }

bool isByte(int value) { return value >= 0 && value <= 255; }

}  // namespace

void vy_Image::setTextureReleaseHook(TextureReleaseHook hook) { textureReleaseHook = hook; }

vy_Image::TextureReleaseHook vy_Image::getTextureReleaseHook() { return textureReleaseHook; }

vy_Image::vy_Image(int w, int h) : vy_BaseObject(VY_KIND_IMAGE) {
  newImage(w, h, true);
}

vy_Image::vy_Image(const vy_Image &other) : vy_BaseObject(VY_KIND_IMAGE) {
  copyImage(&other);
}

vy_Image &vy_Image::operator=(const vy_Image &other) {
  copyImage(&other);
  return *this;
}

vy_Image::~vy_Image() { clear(); }

// Side 100 doubles 64 to 128; sides 1 to 64 give 64. Since maxSide is a power of two, the loop
// never passes it.
int vy_Image::bufferSide(int side) {
  if (side < 1 || side > maxSide) return 0;
  int value = minBufferSide;
  while (value < side) value *= 2;
  return value;
}

void vy_Image::BlockDeleter::operator()(unsigned char *memory) const { std::free(memory); }

std::size_t vy_Image::bufferBytes() const {
  return static_cast<std::size_t>(bufferSize.width) * static_cast<std::size_t>(bufferSize.height) *
         bytesPerPixel;
}

void vy_Image::newImage(int w, int h, bool initialize) {
  // A fresh block is zero already; a reused one is zeroed whatever
  // initialize says, so that every new image starts transparent black.
  static_cast<void>(initialize);
  sizeBuffer(w, h, true);
}

bool vy_Image::newImageForDecoding(int w, int h) { return sizeBuffer(w, h, false); }

bool vy_Image::sizeBuffer(int w, int h, bool zeroImage) {
  // The release hook runs here, while the old buffer size is still set.
  resetImage();
  const int bufferWidth = bufferSide(w);
  const int bufferHeight = bufferSide(h);
  // A refused side also drops the block, leaving an empty image; decoders learn of it through the
  // false result.
  if (bufferWidth == 0 || bufferHeight == 0) {
    block.reset();
    blockBytes = 0;
    return false;
  }
  const std::size_t bytes =
      static_cast<std::size_t>(bufferWidth) * static_cast<std::size_t>(bufferHeight) * bytesPerPixel;
  // A block is kept for a new picture that fits it, unless the picture is
  // so much smaller that the block would mostly lie idle.
  const bool reuse = block && blockBytes >= bytes && blockBytes / 4 <= bytes;
  // A 256x256 buffer needs 262144 bytes: a block of 1048576 is reused (its quarter is 262144), one
  // of 1048580 is not.
  if (!reuse) {
    block.reset();
    blockBytes = 0;
    // calloc: the system's fresh pages read as zero and are only backed
    // by memory once written.
    block.reset(static_cast<unsigned char *>(std::calloc(bytes, 1)));
    // When memory is short, the image stays empty as resetImage left it, and no block is held.
    if (!block) return false;
    blockBytes = bytes;
  }
  width = w;
  height = h;
  imageSize = {w, h};
  bufferSize = {bufferWidth, bufferHeight};
  data = block.get();
  // A fresh block needs no zeroing; a reused one is zeroed whole or, for decoders, only outside
  // the image.
  if (reuse) {
    if (zeroImage) {
      std::memset(data, 0, bytes);
    } else {
      zeroOutsideImage();
    }
  }
  markWhole();
  return true;
}

// The buffer columns right of the image in its rows, and the rows above it.
void vy_Image::zeroOutsideImage() {
  // The image fills buffer rows 0 to height - 1 from the left, so the bytes to clear are the rest
  // of those rows and every row above.
  const std::size_t rowBytes = static_cast<std::size_t>(bufferSize.width) * bytesPerPixel;
  const std::size_t imageRowBytes = static_cast<std::size_t>(width) * bytesPerPixel;
  if (imageRowBytes < rowBytes)
    for (int row = 0; row < height; ++row)
      std::memset(data + row * rowBytes + imageRowBytes, 0, rowBytes - imageRowBytes);
  std::memset(data + height * rowBytes, 0, (bufferSize.height - height) * rowBytes);
}

void vy_Image::zeroPixels() {
  if (data == nullptr) return;
  // Saved first, because clear sets width and height to 0.
  const int w = width;
  const int h = height;
  // A fresh block instead of a memset: it costs no page of memory that the
  // image never wrote.
  clear();
  newImage(w, h, false);
}

void vy_Image::resetImage() {
  if (textureReleaseHook != nullptr) textureReleaseHook(*this);
  width = 0;
  height = 0;
  imageSize = {0, 0};
  bufferSize = {0, 0};
  data = nullptr;
  markWhole();
}

void vy_Image::clear() {
  resetImage();
  // Give the memory back: an emptied image should not keep a large block.
  block.reset();
  blockBytes = 0;
}

void vy_Image::copyImage(const vy_Image *src) {
  if (src == nullptr || src == this) return;
  // A source without a buffer empties this image.
  if (src->bufferSize.width <= 0 || src->bufferSize.height <= 0) {
    clear();
    return;
  }
  // The whole buffer is copied, bytes outside the image included, and both buffers are equally
  // large since their sides come from the same width and height. When sizing fails, this image
  // stays empty.
  if (!newImageForDecoding(src->width, src->height)) return;
  std::memcpy(data, src->data, bufferBytes());
}

bool vy_Image::subImage(const vy_Image *src, int x, int y, int w, int h) {
  if (src == nullptr || src == this) return false;
  if (x < 0 || y < 0 || w < 1 || h < 1) return false;
  // Written as subtractions so that x + w cannot overflow: x 10 and w 20 in a 25-wide source fail,
  // since 10 > 5.
  if (x > src->width - w || y > src->height - h) return false;
  newImage(w, h, false);
  // newImage leaves data null when the size is refused or memory is short.
  if (data == nullptr) return false;
  const std::size_t rowBytes = static_cast<std::size_t>(w) * bytesPerPixel;
  for (int i = 0; i < h; ++i) std::memcpy(getRowPointer(i), src->pixel(x, y + i), rowBytes);
  return true;
}

void vy_Image::putImage(const vy_Image *src, int x, int y) {
  if (src == nullptr || src->data == nullptr || data == nullptr) return;
  // A source that does not fit wholly inside is not clipped; nothing is written.
  if (x < 0 || y < 0 || x > width - src->width || y > height - src->height) return;
  const std::size_t rowBytes = static_cast<std::size_t>(src->width) * bytesPerPixel;
  // memmove: src may be this image itself.
  for (int i = 0; i < src->height; ++i) std::memmove(pixel(x, y + i), src->getRowPointer(i), rowBytes);
  markWhole();
}

unsigned char *vy_Image::getRowPointer(int y) {
  // The writable form forwards to the const one, so the bounds rule lives in one place.
  return const_cast<unsigned char *>(static_cast<const vy_Image *>(this)->getRowPointer(y));
}

const unsigned char *vy_Image::getRowPointer(int y) const {
  if (data == nullptr || y < 0 || y >= height) return nullptr;
  // Image row y is buffer row height - 1 - y: with height 3, the top row 0 is stored in buffer row
  // 2.
  const std::size_t bufferRow = static_cast<std::size_t>(height - 1 - y);
  return data + bufferRow * static_cast<std::size_t>(bufferSize.width) * bytesPerPixel;
}

bool vy_Image::isInside(int x, int y) const {
  return data != nullptr && x >= 0 && x < width && y >= 0 && y < height;
}

// Callers check isInside first.
unsigned char *vy_Image::pixel(int x, int y) {
  return getRowPointer(y) + static_cast<std::size_t>(x) * bytesPerPixel;
}

const unsigned char *vy_Image::pixel(int x, int y) const {
  return getRowPointer(y) + static_cast<std::size_t>(x) * bytesPerPixel;
}

int vy_Image::channel(int x, int y, int index) const {
  // -1 marks a point outside the image; index itself is not checked and must be 0 to 3.
  if (!isInside(x, y)) return -1;
  return pixel(x, y)[index];
}

bool vy_Image::setChannel(int x, int y, int index, int value) {
  if (!isInside(x, y)) return false;
  pixel(x, y)[index] = static_cast<unsigned char>(clampByte(value));
  markWhole();
  return true;
}

vy_Color vy_Image::getColor(int x, int y) const {
  vy_Color color;
  if (!isInside(x, y)) {
    // Outside the image, opaque black.
    color.init(0.0f, 0.0f, 0.0f, 1.0f);
    return color;
  }
  const unsigned char *p = pixel(x, y);
  color.init(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f);
  return color;
}

bool vy_Image::setRGBA(int x, int y, int r, int g, int b, int a) {
  if (!isInside(x, y)) return false;
  unsigned char *p = pixel(x, y);
  p[0] = static_cast<unsigned char>(clampByte(r));
  p[1] = static_cast<unsigned char>(clampByte(g));
  p[2] = static_cast<unsigned char>(clampByte(b));
  p[3] = static_cast<unsigned char>(clampByte(a));
  markWhole();
  return true;
}

bool vy_Image::setRGB(int x, int y, int r, int g, int b) { return setRGBA(x, y, r, g, b, 255); }

bool vy_Image::setColor(int x, int y, const vy_Color &c) {
  // The small offset keeps values such as 0.6f * 255 from truncating one
  // step low; the clamp guards the byte against components a hair outside
  // 0 to 1, which colours accept.
  auto toByte = [](float component) {
    return clampByte(static_cast<int>((static_cast<double>(component) + 0.00000001) * 255.0));
  };
  return setRGBA(x, y, toByte(c.getR()), toByte(c.getG()), toByte(c.getB()), toByte(c.getA()));
}

void vy_Image::fillColor(int r, int g, int b, int a) {
  // A component outside 0 to 255 leaves the image as it is, unlike setRGBA, which clamps.
  if (!isByte(r) || !isByte(g) || !isByte(b) || !isByte(a)) return;
  const unsigned char rgba[4] = {static_cast<unsigned char>(r), static_cast<unsigned char>(g),
                                 static_cast<unsigned char>(b), static_cast<unsigned char>(a)};
  const std::size_t bytes = bufferBytes();
  // Fills the whole buffer, outside the image too; an empty image has buffer size 0, so nothing is
  // written.
  for (std::size_t i = 0; i < bytes; i += bytesPerPixel) std::memcpy(data + i, rgba, 4);
  markWhole();
}

void vy_Image::setUpdate(bool on) {
  updateMark = on;
  // On means the all -1 area that markWhole sets; off gives an all-zero area.
  updateArea = on ? vy_Rect{-1, -1, -1, -1} : vy_Rect{0, 0, 0, 0};
}

void vy_Image::setUpdateArea(int x, int y, int w, int h) {
  // Setting an area turns the mark on as well.
  updateArea = {x, y, w, h};
  updateMark = true;
}

bool vy_Image::readBMP(const std::string &name) {
  // Each reader and writer reports true only when its helper returns VY_IMAGE_OK.
  return vy_BitmapFile::readFile(*this, name) == VY_IMAGE_OK;
}

bool vy_Image::readBMPData(const unsigned char *bytes) {
  // Without a size, the helper is given vy_unknownSize and has no length to stop at.
  return vy_BitmapFile::read(*this, bytes, vy_unknownSize) == VY_IMAGE_OK;
}

bool vy_Image::readBMPData(const unsigned char *bytes, std::size_t size) {
  return vy_BitmapFile::read(*this, bytes, size) == VY_IMAGE_OK;
}

bool vy_Image::readPNG(const std::string &name) {
  return vy_PngFile::readFile(*this, name) == VY_IMAGE_OK;
}

bool vy_Image::readPNGData(const unsigned char *bytes) {
  return vy_PngFile::read(*this, bytes, vy_unknownSize) == VY_IMAGE_OK;
}

bool vy_Image::readPNGData(const unsigned char *bytes, std::size_t size) {
  return vy_PngFile::read(*this, bytes, size) == VY_IMAGE_OK;
}

bool vy_Image::readJPG(const std::string &name) {
  return vy_JpegFile::readFile(*this, name) == VY_IMAGE_OK;
}

bool vy_Image::readJPGData(const unsigned char *bytes, std::size_t size) {
  return vy_JpegFile::read(*this, bytes, size) == VY_IMAGE_OK;
}

bool vy_Image::writeBMP(const std::string &name, bool transparency) const {
  return vy_BitmapFile::write(*this, name, transparency) == VY_IMAGE_OK;
}

bool vy_Image::writePNG(const std::string &name, bool transparency) const {
  return vy_PngFile::write(*this, name, transparency) == VY_IMAGE_OK;
}

bool vy_Image::writeJPG(const std::string &name, int quality) const {
  return vy_JpegFile::write(*this, name, quality) == VY_IMAGE_OK;
}
