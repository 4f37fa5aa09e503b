// Read and write speed of the image files for a 2048 x 2048 picture, in
// megabytes of RGBA pixels per second.
#include <toolkit/io/vy_Image.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

namespace {

constexpr int side = 2048;
constexpr int repeats = 3;

// Smooth gradients with a little texture: neither trivially compressible
// nor noise, roughly like a photograph or a rendered frame.
void paint(vy_Image &image) {
  unsigned seed = 12345;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      seed = seed * 1103515245u + 12345u;
      const int noise = static_cast<int>((seed >> 16) & 7);
      image.setRGBA(x, y, (x / 8 + noise) & 255, (y / 8 + noise) & 255, ((x + y) / 16) & 255,
                    255 - ((x * y) >> 14 & 255));
    }
}

double seconds(const std::function<bool()> &step, bool &ok) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < repeats; ++i) ok = step() && ok;
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  return elapsed.count() / repeats;
}

void measure(const char *label, const std::string &path, const std::function<bool()> &write,
             const std::function<bool()> &read) {
  const double megabytes = static_cast<double>(side) * side * 4 / (1024.0 * 1024.0);
  bool ok = true;
  const double writeTime = seconds(write, ok);
  const double readTime = seconds(read, ok);
  const auto fileBytes = std::filesystem::file_size(path);
  std::printf("%-12s write %8.1f MB/s   read %8.1f MB/s   file %9.1f KB%s\n", label,
              megabytes / writeTime, megabytes / readTime, fileBytes / 1024.0, ok ? "" : "   FAILED");
  std::filesystem::remove(path);
}

}  // namespace

int main() {
  vy_Image image(side, side);
  paint(image);
  vy_Image back;
  const std::string dir = std::filesystem::temp_directory_path().string() + "/vy_bench_image_io";
  std::printf("%d x %d RGBA (%d MB of pixels), mean of %d runs\n", side, side, side * side * 4 >> 20,
              repeats);
  measure("BMP 24", dir + ".bmp", [&] { return image.writeBMP(dir + ".bmp"); },
          [&] { return back.readBMP(dir + ".bmp"); });
  measure("BMP 32", dir + "32.bmp", [&] { return image.writeBMP(dir + "32.bmp", true); },
          [&] { return back.readBMP(dir + "32.bmp"); });
  measure("PNG RGB", dir + ".png", [&] { return image.writePNG(dir + ".png"); },
          [&] { return back.readPNG(dir + ".png"); });
  measure("PNG RGBA", dir + "a.png", [&] { return image.writePNG(dir + "a.png", true); },
          [&] { return back.readPNG(dir + "a.png"); });
  measure("JPEG q80", dir + ".jpg", [&] { return image.writeJPG(dir + ".jpg", 80); },
          [&] { return back.readJPG(dir + ".jpg"); });
  return 0;
}
