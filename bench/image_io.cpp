// Image file speed for a 2048 x 2048 picture read again and again into the
// same image, each figure next to its anchor from the same rounds: libpng
// and libjpeg-turbo decoding the same file, a memcpy of the picture's bytes
// for the bitmap reader, and libjpeg-turbo encoding the same pixels for the
// JPEG writer.
//
// Why the comparison is fair: every side produces the same output (RGBA
// pixels, the peers decoding straight to RGBA, the peer encoder taking the
// same rows at the same quality) into a buffer it keeps from round to
// round, so no side pays page faults the other does not (the faults of
// each are printed); the files are in the page cache for all (one untimed
// round first); CPU time, rounds interleaved with the order rotated, the
// ratio of the medians as the headline; huge pages for every side
// (vy_BenchTiming.h). The files are written by the toolkit's writers, which
// hand the system large blocks, so the system keeps them in large cached
// pages. A file written in 4 KiB pieces sits in small ones, which take any
// reader about three times as long to copy out: the 24-bit bitmap is also
// read from such a copy, for comparison.
//
//   bench_image_io [rounds, default 7, at least 5]
#include <toolkit/io/vy_Image.h>

#include "vy_BenchTiming.h"

#include <png.h>
#include <jpeglib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int side = 2048;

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

// An RGBA picture the anchors decode into, kept from round to round.
struct RgbaBuffer {
  std::vector<unsigned char> pixels;
  std::vector<unsigned char *> rows;
  void size(unsigned width, unsigned height) {
    pixels.resize(static_cast<std::size_t>(width) * height * 4);
    rows.resize(height);
    for (unsigned y = 0; y < height; ++y) rows[y] = pixels.data() + static_cast<std::size_t>(y) * width * 4;
  }
};

// libpng reading an 8-bit RGBA file on its own.
bool libpngDecode(const std::string &path, RgbaBuffer &out) {
  std::FILE *file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  bool ok = false;
  if (!setjmp(png_jmpbuf(png))) {
    png_init_io(png, file);
    png_read_info(png, info);
    out.size(png_get_image_width(png, info), png_get_image_height(png, info));
    png_read_image(png, out.rows.data());
    png_read_end(png, nullptr);
    ok = true;
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  return ok;
}

// libjpeg-turbo decoding straight to RGBA on its own.
bool libjpegDecode(const std::string &path, RgbaBuffer &out) {
  std::FILE *file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  jpeg_decompress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, file);
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&info);
  out.size(info.output_width, info.output_height);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = out.rows[info.output_scanline];
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  std::fclose(file);
  return true;
}

// libjpeg-turbo encoding RGBA rows, top row first, at quality 80.
bool libjpegEncode(const vy_Image &image, const std::string &path) {
  std::FILE *file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, file);
  info.image_width = side;
  info.image_height = side;
  info.input_components = 4;
  info.in_color_space = JCS_EXT_RGBX;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 80, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(image.getRowPointer(static_cast<int>(info.next_scanline)));
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return std::fclose(file) == 0;
}

// A copy of the file made with unbuffered 4 KiB writes.
bool copyInSmallWrites(const std::string &from, const std::string &to) {
  std::FILE *in = std::fopen(from.c_str(), "rb");
  std::FILE *out = std::fopen(to.c_str(), "wb");
  bool ok = in && out && std::setvbuf(out, nullptr, _IONBF, 0) == 0;
  char piece[4096];
  std::size_t got = 0;
  while (ok && (got = std::fread(piece, 1, sizeof piece, in)) > 0) ok = std::fwrite(piece, 1, got, out) == got;
  if (in) std::fclose(in);
  if (out && std::fclose(out) != 0) ok = false;
  return ok;
}

void check(bool ok, const char *what) {
  if (!ok) {
    std::fprintf(stderr, "bench_image_io: %s failed\n", what);
    std::exit(1);
  }
}

}  // namespace

int main(int argc, char **argv) {
  const int rounds = vy_bench::roundsFrom(argc > 1 ? argv[1] : nullptr, 7);
  vy_bench::useSameMemoryPolicy(argv);
  vy_Image image(side, side);
  paint(image);
  const std::string base = (std::filesystem::temp_directory_path() / "vy_bench_image_io").string();
  const std::string png = base + ".png", jpg = base + ".jpg", bmp24 = base + ".bmp",
                    bmp32 = base + "32.bmp", bmp24small = base + "_small_pages.bmp", jpgOut = base + "_out.jpg", jpgPeer = base + "_peer.jpg";
  check(image.writePNG(png, true) && image.writeJPG(jpg, 80) && image.writeBMP(bmp24) &&
            image.writeBMP(bmp32, true),
        "writing the test files");
  check(copyInSmallWrites(bmp24, bmp24small), "copying the bitmap in 4 KiB pieces");

  vy_Image back;
  RgbaBuffer peer;
  const std::size_t pictureBytes = static_cast<std::size_t>(side) * side * 4;
  std::vector<unsigned char> copyFrom(image.getBufPointer(), image.getBufPointer() + pictureBytes);
  std::vector<unsigned char> copyTo(pictureBytes);
  const std::vector<vy_bench::Task> tasks = {
      {"vy readPNG (RGBA)", [&] { check(back.readPNG(png), "readPNG"); }},
      {"libpng", [&] { check(libpngDecode(png, peer), "libpng"); }},
      {"vy readJPG", [&] { check(back.readJPG(jpg), "readJPG"); }},
      {"libjpeg-turbo", [&] { check(libjpegDecode(jpg, peer), "libjpeg"); }},
      {"vy readBMP 24", [&] { check(back.readBMP(bmp24), "readBMP 24"); }},
      {"vy readBMP 32", [&] { check(back.readBMP(bmp32), "readBMP 32"); }},
      {"vy readBMP 24, written in 4 KiB pieces", [&] { check(back.readBMP(bmp24small), "readBMP 24"); }},
      {"memcpy of the RGBA picture", [&] { std::memcpy(copyTo.data(), copyFrom.data(), pictureBytes); }},
      {"vy writeJPG q80", [&] { check(image.writeJPG(jpgOut, 80), "writeJPG"); }},
      {"libjpeg-turbo encode", [&] { check(libjpegEncode(image, jpgPeer), "libjpeg encode"); }},
  };
  // One untimed round: files in the page cache, buffers sized.
  for (const vy_bench::Task &task : tasks) task.work();
  const std::vector<vy_bench::Summary> t = vy_bench::runInterleaved(tasks, rounds);

  std::printf("%d x %d RGBA, %.0f MiB of pixels; CPU time over %d interleaved rounds, reads "
              "into an image of the same size; ratio = anchor time / ours\n",
              side, side, pictureBytes / 1048576.0, rounds);
  vy_bench::printAgainst(tasks[0].name, t[0], tasks[1].name, t[1]);
  vy_bench::printAgainst(tasks[2].name, t[2], tasks[3].name, t[3]);
  vy_bench::printAgainst(tasks[4].name, t[4], tasks[7].name, t[7]);
  vy_bench::printAgainst(tasks[5].name, t[5], tasks[7].name, t[7]);
  vy_bench::printAgainst(tasks[6].name, t[6], tasks[7].name, t[7]);
  vy_bench::printAgainst(tasks[8].name, t[8], tasks[9].name, t[9]);
  for (const std::string &path : {png, jpg, bmp24, bmp32, bmp24small, jpgOut, jpgPeer})
    std::filesystem::remove(path);
  return 0;
}
