// Cost of face and vertex normals on a sphere of about one million
// triangles: the full computation against the incremental update after
// moving 1 %, 0.1 % and a single vertex.
#include <toolkit/shape/vy_Sphere.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsOf(const std::function<void()> &work) {
  const Clock::time_point start = Clock::now();
  work();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Best of several rounds: on a shared machine the fastest round is the one
// least disturbed by other work.
double best(const std::vector<double> &values) {
  return *std::min_element(values.begin(), values.end());
}

// Pushes count vertices, spread evenly over the mesh, slightly outward.
void moveVertices(vy_IndexFaceSet *set, int count, int round) {
  const int vertices = set->getPosSize();
  const int stride = std::max(1, vertices / count);
  for (int k = 0; k < count; ++k) {
    const int v = (k * stride + round * 7919) % vertices;
    set->moveVPosition(v, set->getPosVec(v) * (round % 2 ? 0.99 : 1.01));
  }
}

}  // namespace

int main() {
  constexpr int kDivide = 250;  // 16 d^2 - 8 d = 998000 triangles
  constexpr int kRounds = 7;

  std::unique_ptr<vy_Sphere> sphere;
  const double buildMs =
      millisecondsOf([&] { sphere = std::make_unique<vy_Sphere>(kDivide, 1.0); });
  std::printf("sphere: division %d, %d vertices, %d triangles (built with normals in %.1f ms)\n",
              kDivide, sphere->getPosSize(), sphere->getFaceSize(), buildMs);

  std::vector<double> fullFace, fullBoth;
  for (int r = 0; r < kRounds; ++r) {
    fullFace.push_back(millisecondsOf([&] { sphere->makeFaceNormals(); }));
    fullBoth.push_back(millisecondsOf([&] {
      sphere->makeFaceNormals();
      sphere->makeVertexNormals();
    }));
  }
  const double faceMs = best(fullFace);
  const double bothMs = best(fullBoth);
  std::printf("times are the best of %d rounds\n", kRounds);
  std::printf("full computation: face normals %.2f ms, face and vertex normals %.2f ms\n", faceMs,
              bothMs);

  // The first incremental update builds the vertex-to-face table once.
  moveVertices(sphere.get(), 1, 0);
  const double tableMs = millisecondsOf([&] { sphere->updateVertexNormals(); });
  std::printf("first incremental update (builds the vertex-to-face table): %.2f ms\n", tableMs);

  struct Share {
    const char *name;
    int count;
  };
  const int vertices = sphere->getPosSize();
  const Share shares[] = {{"1%", vertices / 100}, {"0.1%", vertices / 1000}, {"one vertex", 1}};
  std::printf("%-12s %10s %14s %10s %16s %10s\n", "moved", "vertices", "faces only ms",
              "ratio", "face+vertex ms", "ratio");
  for (const Share &share : shares) {
    std::vector<double> faceOnly, both;
    for (int r = 0; r < kRounds; ++r) {
      moveVertices(sphere.get(), share.count, r + 1);
      faceOnly.push_back(millisecondsOf([&] { sphere->updateFaceNormals(); }));
      sphere->updateVertexNormals();
      moveVertices(sphere.get(), share.count, r + 2);
      both.push_back(millisecondsOf([&] { sphere->updateVertexNormals(); }));
    }
    const double f = best(faceOnly), b = best(both);
    std::printf("%-12s %10d %14.4f %10.5f %16.4f %10.5f\n", share.name, share.count, f,
                f / faceMs, b, b / bothMs);
  }
  return 0;
}
