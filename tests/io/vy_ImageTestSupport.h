// Helpers shared by the image tests: fixture paths, scratch files, the
// pixels the fixtures were made from and a bridge to ImageMagick.
#pragma once

#include <toolkit/io/vy_Image.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vy_ImageTestSupport {

using Rgba = std::array<int, 4>;

inline std::string fixture(const std::string &name) {
  return std::string(VY_TEST_DATA_DIR) + "/images/" + name;
}

inline std::vector<unsigned char> fileBytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

inline void writeBytes(const std::string &path, const std::vector<unsigned char> &bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A scratch file named after the running test, removed afterwards.
class ScratchFile {
 public:
  explicit ScratchFile(const std::string &extension) {
    const auto *test = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "_" + test->name() + extension;
    for (char &c : name)
      if (c == '/') c = '_';
    path_ = (std::filesystem::temp_directory_path() / ("vy_image_" + name)).string();
  }
  ~ScratchFile() { std::remove(path_.c_str()); }
  const std::string &path() const { return path_; }

 private:
  std::string path_;
};

// The 5 x 3 RGBA picture the colour fixtures were made from, row 0 on top.
inline const std::array<std::array<Rgba, 5>, 3> &sourcePixels() {
  static const std::array<std::array<Rgba, 5>, 3> pixels = {{
      {{{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 128}, {0, 0, 0, 0}}},
      {{{10, 20, 30, 255}, {40, 50, 60, 200}, {70, 80, 90, 255}, {100, 110, 120, 255}, {130, 140, 150, 50}}},
      {{{160, 170, 180, 255}, {190, 200, 210, 255}, {220, 230, 240, 255}, {250, 5, 15, 255}, {25, 35, 45, 255}}},
  }};
  return pixels;
}

// The 5 x 3 grey fixtures: pixel (x, y) = (5y + x) x 17.
inline int sourceGrey(int x, int y) { return (5 * y + x) * 17; }

// The 5 x 3 black-and-white fixtures: true where the pixel is black.
inline bool sourceBlack(int x, int y) {
  static const int bits[3][5] = {{1, 0, 1, 0, 1}, {0, 1, 1, 0, 0}, {1, 1, 1, 1, 0}};
  return bits[y][x] != 0;
}

// The 7 x 3 fixtures with 21 colours: pixel i = (12i, 255 - 12i, 37i mod 256).
inline Rgba source21(int x, int y) {
  const int i = 7 * y + x;
  return {12 * i, 255 - 12 * i, (37 * i) % 256, 255};
}

inline Rgba pixelOf(const vy_Image &image, int x, int y) {
  return {image.getR(x, y), image.getG(x, y), image.getB(x, y), image.getA(x, y)};
}

// Fills an image with a pattern that tells rows, columns and channels apart.
inline void paintPattern(vy_Image &image) {
  for (int y = 0; y < image.getHeight(); ++y)
    for (int x = 0; x < image.getWidth(); ++x)
      image.setRGBA(x, y, (x * 37 + y) % 256, (y * 53 + 7) % 256, (x * y + 11) % 256, (x + 3 * y) % 256);
}

// A device that refuses every write with "no space left".
inline bool haveDevFull() { return std::filesystem::exists("/dev/full"); }

inline bool haveImageMagick() {
  return std::system("identify -version > /dev/null 2>&1") == 0 &&
         std::system("convert -version > /dev/null 2>&1") == 0;
}

// Runs a shell command and returns its standard output.
inline std::string commandOutput(const std::string &command) {
  std::string output;
  if (std::FILE *pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
    pclose(pipe);
  }
  return output;
}

// The pixels of an image file as ImageMagick decodes them, RGBA, top row first.
inline std::vector<unsigned char> imageMagickRgba(const std::string &path) {
  const std::string out = commandOutput("convert '" + path + "' -depth 8 rgba:- 2>/dev/null");
  return std::vector<unsigned char>(out.begin(), out.end());
}

// Every pixel of the image equals ImageMagick's decode of the file, each
// channel within tolerance.
inline void expectMatchesImageMagick(const vy_Image &image, const std::string &path, int tolerance = 0) {
  const std::vector<unsigned char> expected = imageMagickRgba(path);
  const int w = image.getWidth();
  const int h = image.getHeight();
  ASSERT_EQ(expected.size(), static_cast<std::size_t>(w) * h * 4) << path;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const unsigned char *e = &expected[(static_cast<std::size_t>(y) * w + x) * 4];
      const Rgba got = pixelOf(image, x, y);
      for (int c = 0; c < 4; ++c) EXPECT_NEAR(got[c], e[c], tolerance) << x << ", " << y << " channel " << c;
    }
}

}  // namespace vy_ImageTestSupport
