// Uses the installed toolkit: its headers, its math, and an image written and
// read back through the PNG and JPEG libraries the toolkit links privately.
// It calls nothing of the renderer, yet linking vy::toolkit brings the report
// windows along.
#include <toolkit/io/vy_Image.h>
#include <toolkit/math/vy_Vector.h>
#include <toolkit/render/vy_Report.h>

#include <cstdio>
#include <string>

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: consumer SCRATCH-FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];

  const vy_Vector z = vy_Vector(1, 0, 0) ^ vy_Vector(0, 1, 0);
  if (!(z == vy_Vector(0, 0, 1))) {
    std::fprintf(stderr, "cross product: (%g, %g, %g)\n", z.x, z.y, z.z);
    return 1;
  }

  vy_Image image(4, 2);
  image.fillColor(10, 200, 30, 255);
  vy_Image png, jpeg;
  if (!image.writePNG(folder + "/consumer.png") || !png.readPNG(folder + "/consumer.png") ||
      png.getWidth() != 4 || png.getG(3, 1) != 200) {
    std::fprintf(stderr, "PNG round trip failed\n");
    return 1;
  }
  if (!image.writeJPG(folder + "/consumer.jpg", 95) || !jpeg.readJPG(folder + "/consumer.jpg") ||
      jpeg.getHeight() != 2) {
    std::fprintf(stderr, "JPEG round trip failed\n");
    return 1;
  }
  if (vy_GetReportListener() == nullptr) {
    std::fprintf(stderr, "no report window attached\n");
    return 1;
  }
  std::printf("consumer: toolkit found, linked and working\n");
  return 0;
}
