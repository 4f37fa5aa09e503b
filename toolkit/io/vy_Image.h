// An 8-bit RGBA picture kept in the layout OpenGL takes as a texture:
// power-of-two buffer sides, rows stored bottom-up, the image in the
// lower-left corner of the buffer.
#pragma once

#include <toolkit/shape/vy_BaseObject.h>
#include <toolkit/shape/vy_Color.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// A width and a height in pixels.
struct vy_Dimension {
  int width = 0;
  int height = 0;
};

// A rectangle in image coordinates: x, y of the top-left corner, w, h.
struct vy_Rect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
};

class vy_Image : public vy_BaseObject {
 public:
  // Called by clear() while the buffer size is still set, so that the texture
  // drawer (which installs it) can release the image's texture and count the
  // freed bytes; called for every clear. The drawer deletes a texture only
  // under its own context: an image may go whatever context is current.
  using TextureReleaseHook = void (*)(vy_Image &image);
  static void setTextureReleaseHook(TextureReleaseHook hook);
  static TextureReleaseHook getTextureReleaseHook();

  // Longest side an image may have; larger requests leave the image empty.
  static constexpr int maxSide = 65536;
  static constexpr int bytesPerPixel = 4;

  explicit vy_Image(int w = 0, int h = 0);
  vy_Image(const vy_Image &other);
  vy_Image &operator=(const vy_Image &other);
  virtual ~vy_Image();

  // Size and storage. A new block comes from the system already zero, so
  // sizing an image touches no memory; a block that fits the new size is
  // reused (and then zeroed).
  void newImage(int w, int h, bool initialize);
  // For readers that write every pixel of the image: sizes the image as
  // newImage does, reusing the block when it fits, but leaves the image's
  // own pixels unwritten when the block is reused (the buffer outside the
  // image is zero either way). False when the size is refused or memory
  // is short. A reader that fails after this calls zeroPixels.
  bool newImageForDecoding(int w, int h);
  // Every byte of the buffer 0 again, without touching memory that was
  // never written.
  void zeroPixels();
  void clear();
  void copyImage(const vy_Image *src);
  bool subImage(const vy_Image *src, int x, int y, int w, int h);
  void putImage(const vy_Image *src, int x, int y);
  int getWidth() const { return width; }
  int getHeight() const { return height; }
  const vy_Dimension *getImageSize() const { return &imageSize; }
  const vy_Dimension *getBufferSize() const { return &bufferSize; }
  const unsigned char *getBufPointer() const { return data; }
  // First byte of image row y (0 = top row), or null outside the image. The
  // row holds width x 4 bytes; the readers decode straight into it.
  unsigned char *getRowPointer(int y);
  const unsigned char *getRowPointer(int y) const;
  // Buffer side for an image side: the smallest power of two that is at
  // least 64 and at least the side; 0 for a side outside 1 to maxSide.
  static int bufferSide(int side);

  // Pixels.
  bool isInside(int x, int y) const;
  int getR(int x, int y) const { return channel(x, y, 0); }
  int getG(int x, int y) const { return channel(x, y, 1); }
  int getB(int x, int y) const { return channel(x, y, 2); }
  int getA(int x, int y) const { return channel(x, y, 3); }
  vy_Color getColor(int x, int y) const;
  bool setRGBA(int x, int y, int r, int g, int b, int a);
  bool setRGB(int x, int y, int r, int g, int b);
  bool setR(int x, int y, int value) { return setChannel(x, y, 0, value); }
  bool setG(int x, int y, int value) { return setChannel(x, y, 1, value); }
  bool setB(int x, int y, int value) { return setChannel(x, y, 2, value); }
  bool setA(int x, int y, int value) { return setChannel(x, y, 3, value); }
  bool setColor(int x, int y, const vy_Color &c);
  void fillColor(int r, int g, int b, int a);

  // Update mark and texture name, kept for the texture drawer.
  void setUpdate(bool on);
  bool getUpdate() const { return updateMark; }
  void setUpdateArea(int x, int y, int w, int h);
  vy_Rect getUpdateArea() const { return updateArea; }
  void setTexID(unsigned int id) { texID = id; }
  unsigned int getTexID() const { return texID; }

  // Files and memory. Every reader returns false on data it cannot decode
  // and never reads past the given size. The memory readers without a size
  // trust the caller to pass a complete stream.
  bool readBMP(const std::string &name);
  bool readBMPData(const unsigned char *bytes);
  bool readBMPData(const unsigned char *bytes, std::size_t size);
  bool readPNG(const std::string &name);
  bool readPNGData(const unsigned char *bytes);
  bool readPNGData(const unsigned char *bytes, std::size_t size);
  bool readJPG(const std::string &name);
  bool readJPGData(const unsigned char *bytes, std::size_t size);
  bool writeBMP(const std::string &name, bool transparency = false) const;
  bool writePNG(const std::string &name, bool transparency = false) const;
  bool writeJPG(const std::string &name, int quality) const;

 private:
  unsigned char *pixel(int x, int y);
  const unsigned char *pixel(int x, int y) const;
  int channel(int x, int y, int index) const;
  bool setChannel(int x, int y, int index, int value);
  void markWhole() { setUpdate(true); }

  struct BlockDeleter {
    void operator()(unsigned char *block) const;
  };
  // Sizes and marks as newImage does; zeroImage false leaves the image's
  // pixels of a reused block as they were.
  bool sizeBuffer(int w, int h, bool zeroImage);
  // Everything clear() does except giving the block back.
  void resetImage();
  std::size_t bufferBytes() const;
  void zeroOutsideImage();

  int width = 0;
  int height = 0;
  vy_Dimension bufferSize;
  // The pixel block, from calloc; blockBytes may exceed the buffer's size
  // when a larger block was reused.
  std::unique_ptr<unsigned char[], BlockDeleter> block;
  std::size_t blockBytes = 0;
  unsigned char *data = nullptr;
  unsigned int texID = 0;
  bool updateMark = false;
  vy_Rect updateArea;
  vy_Dimension imageSize;  // mirrors width and height for getImageSize()
};
