// Metasequoia reading speed: a generated grid of about one million textured
// quads is read into a face set and into a textured face set, next to the
// time it takes merely to read the same bytes.
//
//   bench_mqo_read [quads per side, default 1000] [repetitions, default 3]
#include <toolkit/io/vy_IFSTexture.h>
#include <toolkit/io/vy_Image.h>
#include <toolkit/io/vy_MQOParser.h>
#include <toolkit/shape/vy_IndexFaceSet.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

// A side x side grid of quads with one coordinate per vertex, as Metasequoia
// writes it (CR LF line breaks, four decimals).
std::string makeGrid(int side) {
  std::string text = "Metasequoia Document\r\nFormat Text Ver 1.0\r\n\r\n";
  text +=
      "Material 1 {\r\n\t\"grid\" col(1.000 1.000 1.000 1.000) dif(0.800) amb(0.600) "
      "emi(0.000) spc(0.000) power(5.00) tex(\"grid.bmp\")\r\n}\r\n";
  const int points = side + 1;
  char line[256];
  std::snprintf(line, sizeof line, "Object \"grid\" {\r\n\tvertex %d {\r\n", points * points);
  text += line;
  for (int j = 0; j < points; ++j) {
    for (int i = 0; i < points; ++i) {
      std::snprintf(line, sizeof line, "\t\t%.4f %.4f %.4f\r\n", i * 0.5, j * 0.5,
                    0.25 * ((i * 7 + j * 3) % 5));
      text += line;
    }
  }
  std::snprintf(line, sizeof line, "\t}\r\n\tface %d {\r\n", side * side);
  text += line;
  const double step = 1.0 / side;
  for (int j = 0; j < side; ++j) {
    for (int i = 0; i < side; ++i) {
      const int a = j * points + i;
      std::snprintf(line, sizeof line,
                    "\t\t4 V(%d %d %d %d) M(0) UV(%.5f %.5f %.5f %.5f %.5f %.5f %.5f %.5f)\r\n", a,
                    a + points, a + points + 1, a + 1, i * step, j * step, i * step, (j + 1) * step,
                    (i + 1) * step, (j + 1) * step, (i + 1) * step, j * step);
      text += line;
    }
  }
  text += "\t}\r\n}\r\nEof\r\n";
  return text;
}

bool writeFile(const std::string &path, const std::string &text) {
  FILE *file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  return std::fclose(file) == 0 && ok;
}

// Best of the repetitions, in seconds.
double bestTime(int repetitions, const std::function<bool()> &run) {
  double best = 1e30;
  for (int r = 0; r < repetitions; ++r) {
    const auto start = std::chrono::steady_clock::now();
    if (!run()) {
      std::fprintf(stderr, "read failed\n");
      std::exit(1);
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
  }
  return best;
}

void printRow(const char *what, double seconds, double megabytes) {
  std::printf("%-40s %8.3f s %10.1f MB/s\n", what, seconds, megabytes / seconds);
}

}  // namespace

int main(int argc, char **argv) {
  const int side = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
  const int repetitions = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  const std::string path = "bench_mqo_read_grid.mqo";
  const std::string text = makeGrid(side);
  if (!writeFile(path, text)) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return 1;
  }
  const double megabytes = text.size() / 1e6;
  std::printf("file: %s, %.1f MB, %d quads (%d triangles), best of %d\n", path.c_str(), megabytes,
              side * side, 2 * side * side, repetitions);

  const double plain = bestTime(repetitions, [&] {
    FILE *file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    std::vector<char> block(1 << 16);
    std::size_t total = 0;
    std::size_t got = 0;
    while ((got = std::fread(block.data(), 1, block.size(), file)) > 0) total += got;
    std::fclose(file);
    return total == text.size();
  });
  printRow("reading the bytes (fread)", plain, megabytes);

  const double faceSet = bestTime(repetitions, [&] {
    vy_IndexFaceSet set;
    vy_MQOParser parser;
    parser.setParserData(&set);
    return parser.readMQOFile(path, "grid", -1, true) && set.getFaceSize() == 2 * side * side;
  });
  printRow("vy_MQOParser into vy_IndexFaceSet", faceSet, megabytes);

  vy_Image image(256, 256);
  const double textured = bestTime(repetitions, [&] {
    vy_IFSTexture shape(&image);
    return shape.readMQOFile(path, "grid", -1, true) &&
           shape.getFaceSet()->getFaceSize() == 2 * side * side;
  });
  printRow("vy_IFSTexture::readMQOFile (seams on)", textured, megabytes);

  std::printf("parsing costs %.1fx the plain read\n", faceSet / plain);
  std::remove(path.c_str());
  return 0;
}
