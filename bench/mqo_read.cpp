// Metasequoia reading speed and memory on a sphere of about one million
// triangles, next to two anchors measured in the same run:
//  - assimp's OBJ reader on the same mesh written as OBJ, the peer a user
//    would otherwise reach for;
//  - the read-plus-parse limit (vy_BenchParseLimit.h): the file streamed
//    through one reused block and every number in it parsed with
//    fast_float, what any text reader must at least do.
// A first read in a fresh process (this program started again per read,
// so that page faults on new memory count as for a program that loads one
// model) and repeated reads in one process are timed. A further child
// measures the peak memory of a read against the size of the face set it
// leaves.
//
// Why the comparison is fair: each side reads the same mesh (positions and
// triangles) into a new mesh of its own; the limit streams instead of
// filling a fresh whole-file buffer, whose page faults no reader needs to
// pay. First reads: every side starts in a new process and pays its own
// faults. Repeated reads: the heap keeps what is freed and hands out no
// separate mappings (for every side alike), so after the untimed warm-up no
// side faults for memory an earlier round had (a large buffer mapped anew
// each time would otherwise fault for one side only). The faults of each
// side are printed. CPU time, rounds interleaved with the order rotated,
// the ratio of the medians as the headline; huge pages for every side (vy_BenchTiming.h).
//
//   bench_mqo_read [sphere division, default 250 (998,000 triangles)] [rounds, default 7, at least 5]
#include "vy_BenchParseLimit.h"
#include "vy_BenchTiming.h"

#include <toolkit/io/vy_IFSTexture.h>
#include <toolkit/io/vy_Image.h>
#include <toolkit/io/vy_MQOParser.h>
#include <toolkit/shape/vy_IndexFaceSet.h>
#include <toolkit/shape/vy_Sphere.h>

#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr const char *kObject = "sphere";

bool writeFile(const std::string &path, const std::string &text) {
  FILE *file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  return std::fclose(file) == 0 && ok;
}

void appendf(std::string *text, const char *format, ...) __attribute__((format(printf, 2, 3)));
void appendf(std::string *text, const char *format, ...) {
  char line[512];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  if (n > 0) text->append(line, static_cast<std::size_t>(std::min<int>(n, sizeof line - 1)));
}

// The sphere as Metasequoia writes it (CR LF, six decimals), optionally with
// per-corner coordinates; and the same positions and faces as OBJ.
std::string sphereAsMQO(const vy_IndexFaceSet &sphere, bool withCoords) {
  std::string text = "Metasequoia Document\r\nFormat Text Ver 1.0\r\n\r\n";
  text +=
      "Material 1 {\r\n\t\"mat1\" col(1.000 1.000 1.000 1.000) dif(0.800) amb(0.600) "
      "emi(0.000) spc(0.000) power(5.00)\r\n}\r\n";
  appendf(&text, "Object \"%s\" {\r\n\tdepth 0\r\n\tvisible 15\r\n\tvertex %d {\r\n", kObject,
          sphere.getPosSize());
  for (const vy_FVector &p : sphere.getPositions())
    appendf(&text, "\t\t%.6f %.6f %.6f\r\n", p.x, p.y, p.z);
  appendf(&text, "\t}\r\n\tface %d {\r\n", sphere.getFaceSize());
  auto uv = [&](int v, double *u, double *w) {
    const vy_FVector &p = sphere.getPositions()[v];
    *u = 0.5 + std::atan2(p.z, p.x) / (2 * M_PI);
    *w = 0.5 - std::asin(std::clamp(p.y, -1.0f, 1.0f)) / M_PI;
  };
  for (int f = 0; f < sphere.getFaceSize(); ++f) {
    // The reader turns the winding around: write it the other way.
    const int a = sphere.getFaceData(f, 2), b = sphere.getFaceData(f, 1), c = sphere.getFaceData(f, 0);
    if (!withCoords) {
      appendf(&text, "\t\t3 V(%d %d %d) M(0)\r\n", a, b, c);
      continue;
    }
    double u[3], w[3];
    uv(a, &u[0], &w[0]);
    uv(b, &u[1], &w[1]);
    uv(c, &u[2], &w[2]);
    appendf(&text, "\t\t3 V(%d %d %d) M(0) UV(%.5f %.5f %.5f %.5f %.5f %.5f)\r\n", a, b, c, u[0],
            w[0], u[1], w[1], u[2], w[2]);
  }
  text += "\t}\r\n}\r\nEof\r\n";
  return text;
}

std::string sphereAsOBJ(const vy_IndexFaceSet &sphere) {
  std::string text = "o sphere\n";
  for (const vy_FVector &p : sphere.getPositions()) appendf(&text, "v %.6f %.6f %.6f\n", p.x, p.y, p.z);
  for (int f = 0; f < sphere.getFaceSize(); ++f)
    appendf(&text, "f %d %d %d\n", sphere.getFaceData(f, 0) + 1, sphere.getFaceData(f, 1) + 1,
            sphere.getFaceData(f, 2) + 1);
  return text;
}

void fail(const char *what) {
  std::fprintf(stderr, "%s failed\n", what);
  std::exit(1);
}

void readWithMQOParser(const std::string &path, int faces) {
  vy_IndexFaceSet set;
  vy_MQOParser parser;
  parser.setParserData(&set);
  if (!parser.readMQOFile(path, kObject, -1, true) || set.getFaceSize() != faces)
    fail("vy_MQOParser");
}

void readWithAssimp(const std::string &path, int faces) {
  Assimp::Importer importer;
  const aiScene *scene = importer.ReadFile(path, 0);
  if (!scene || scene->mNumMeshes != 1 || static_cast<int>(scene->mMeshes[0]->mNumFaces) != faces)
    fail("assimp");
}

// This program run again as a fresh process ("--child WHAT FILE FACES"),
// so that a first read meets a process that has read nothing before, as a
// program that loads one model does. It prints one line of figures.
std::string childOutput(const std::string &what, const std::string &path, int faces) {
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) fail("readlink");
  self[n] = '\0';
  const std::string command = std::string("'") + self + "' --child " + what + " '" + path + "' " +
                              std::to_string(faces);
  std::fflush(nullptr);
  FILE *pipe = popen(command.c_str(), "r");
  if (!pipe) fail("popen");
  char line[256] = "";
  const bool got = std::fgets(line, sizeof line, pipe) != nullptr;
  if (pclose(pipe) != 0 || !got) fail(("child " + what).c_str());
  return line;
}

// A read measured in a child of its own: what the child runs and on which file.
struct FirstRead {
  std::string name;
  std::string what;
  std::string path;
};

// Every read in a child of its own per round, the order rotated from round
// to round as in vy_bench::runInterleaved.
std::vector<vy_bench::Summary> firstReads(const std::vector<FirstRead> &reads, int faces,
                                          int rounds) {
  std::vector<std::vector<vy_bench::Measure>> runs(reads.size());
  for (int r = 0; r < rounds; ++r)
    for (std::size_t t : vy_bench::rotatedOrder(reads.size(), r)) {
      vy_bench::Measure run;
      if (std::sscanf(childOutput(reads[t].what, reads[t].path, faces).c_str(), "%lf %lld", &run.ms,
                      &run.faults) != 2)
        fail("reading a child's figures");
      runs[t].push_back(run);
    }
  std::vector<vy_bench::Summary> out;
  for (const auto &series : runs) out.push_back(vy_bench::summarize(series));
  return out;
}

template <typename T>
long long bytesOf(const std::vector<T> &v) {
  return static_cast<long long>(v.capacity() * sizeof(T));
}

// Peak growth of the resident set during one read, against the bytes of
// the arrays the finished face set keeps.
std::string memoryOfARead(const std::string &path, int faces) {
  const long long before = vy_bench::residentBytes();
  vy_IndexFaceSet set;
  {
    vy_MQOParser parser;
    parser.setParserData(&set);
    if (!parser.readMQOFile(path, kObject, -1, true) || set.getFaceSize() != faces) fail("read");
  }
  const long long peak = vy_bench::peakResidentBytes() - before;
  const long long kept = bytesOf(set.getPositions()) + bytesOf(set.getVertexNormals()) +
                         bytesOf(set.getFaceNormals()) + bytesOf(set.getFaceIndices()) +
                         bytesOf(set.getEdges()) + bytesOf(set.getElemMaterialIDs());
  const double mib = 1024.0 * 1024.0;
  char line[256];
  std::snprintf(line, sizeof line,
                "memory: peak growth of a read %.1f MiB | finished face set %.1f MiB | ratio %.2fx",
                peak / mib, kept / mib, static_cast<double>(peak) / kept);
  return line;
}

int runChild(const std::string &what, const std::string &path, int faces) {
  if (what == "memory") {
    std::printf("%s\n", memoryOfARead(path, faces).c_str());
    return 0;
  }
  std::function<void()> work;
  if (what == "mqo") work = [&] { readWithMQOParser(path, faces); };
  if (what == "limit") work = [&] { vy_bench::readAndParseEveryNumber(path); };
  if (what == "assimp") work = [&] { readWithAssimp(path, faces); };
  if (!work) return 1;
  const vy_bench::Measure run = vy_bench::measure(work);
  std::printf("%.3f %lld\n", run.ms, run.faults);
  return 0;
}

void printRate(const char *what, const vy_bench::Summary &s, double megabytes, int triangles) {
  std::printf("%-34s %7.1f MB/s  %5.2f M triangles/s (min), %7.1f MB/s (median)\n", what,
              megabytes / (s.min / 1e3), triangles / 1e6 / (s.min / 1e3),
              megabytes / (s.median / 1e3));
}

}  // namespace

int main(int argc, char **argv) {
  if (argc == 5 && std::string(argv[1]) == "--child") return runChild(argv[2], argv[3], std::atoi(argv[4]));
  const int divide = argc > 1 ? std::max(4, std::atoi(argv[1])) : 250;
  const int rounds = vy_bench::roundsFrom(argc > 2 ? argv[2] : nullptr, 7);
  vy_bench::useSameMemoryPolicy(argv);

  vy_Sphere sphere(divide, 1.0);
  const int faces = sphere.getFaceSize();
  const std::string mqoPath = "bench_mqo_read_sphere.mqo";
  const std::string objPath = "bench_mqo_read_sphere.obj";
  const std::string uvPath = "bench_mqo_read_sphere_uv.mqo";
  const std::string mqo = sphereAsMQO(sphere, false);
  const std::string uv = sphereAsMQO(sphere, true);
  if (!writeFile(mqoPath, mqo) || !writeFile(objPath, sphereAsOBJ(sphere)) || !writeFile(uvPath, uv))
    fail("writing the sphere files");
  const double megabytes = mqo.size() / 1e6;
  std::printf("sphere: %d vertices, %d triangles; Metasequoia file %.1f MB (%.1f MB with "
              "coordinates); CPU time, %d interleaved rounds; ratio = anchor time / ours\n",
              sphere.getPosSize(), faces, megabytes, uv.size() / 1e6, rounds);

  std::vector<vy_bench::Task> tasks = {
      {"vy_MQOParser", [&] { readWithMQOParser(mqoPath, faces); }},
      {"read + parse limit", [&] { vy_bench::readAndParseEveryNumber(mqoPath); }},
  };
  std::vector<FirstRead> firstTasks = {
      {"vy_MQOParser", "mqo", mqoPath},
      {"read + parse limit", "limit", mqoPath},
  };
  tasks.push_back({"assimp OBJ", [&] { readWithAssimp(objPath, faces); }});
  firstTasks.push_back({"assimp OBJ", "assimp", objPath});

  std::printf("\n-- first read in a fresh process\n");
  const std::vector<vy_bench::Summary> first = firstReads(firstTasks, faces, rounds);
  for (std::size_t t = 1; t < tasks.size(); ++t)
    vy_bench::printAgainst("vy_MQOParser", first[0], tasks[t].name, first[t]);
  printRate("vy_MQOParser", first[0], megabytes, faces);

  std::printf("\n-- repeated reads in one process (the heap keeps what is freed, for every side)\n");
  vy_bench::keepFreedMemory();
  for (const vy_bench::Task &task : tasks) task.work();  // warm-up
  const std::vector<vy_bench::Summary> repeated = vy_bench::runInterleaved(tasks, rounds);
  for (std::size_t t = 1; t < tasks.size(); ++t)
    vy_bench::printAgainst("vy_MQOParser", repeated[0], tasks[t].name, repeated[t]);
  printRate("vy_MQOParser", repeated[0], megabytes, faces);

  std::printf("\n-- with a coordinate per corner, into a textured face set (seams split)\n");
  vy_Image image(256, 256);
  const std::vector<vy_bench::Task> textured = {
      {"vy_IFSTexture::readMQOFile",
       [&] {
         vy_IFSTexture shape(&image);
         if (!shape.readMQOFile(uvPath, kObject, -1, true)) fail("vy_IFSTexture");
       }},
      {"read + parse limit", [&] { vy_bench::readAndParseEveryNumber(uvPath); }},
  };
  for (const vy_bench::Task &task : textured) task.work();  // warm-up
  const std::vector<vy_bench::Summary> tex = vy_bench::runInterleaved(textured, rounds);
  vy_bench::printAgainst(textured[0].name, tex[0], textured[1].name, tex[1]);
  printRate(textured[0].name.c_str(), tex[0], uv.size() / 1e6, faces);

  std::printf("\n%s", childOutput("memory", mqoPath, faces).c_str());
  std::remove(mqoPath.c_str());
  std::remove(objPath.c_str());
  std::remove(uvPath.c_str());
  return 0;
}
