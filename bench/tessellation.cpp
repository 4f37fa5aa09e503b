// Triangulation of many non-convex faces: the toolkit's ear clipping next to
// GLU's tessellator on the same outlines (random star-shaped outlines with
// deep reflex corners, and combs). The toolkit leaves corners on straight
// runs out of its triangles, so it may count fewer triangles than GLU for the
// same faces; faces per second compares the work done.
//
// Why the comparison is fair: both sides are asked for the same output,
// separate triangles (GLU's edge-flag callback keeps it from making fans
// and strips), with the face normal given, from the same outlines; each
// keeps its working storage from round to round after an untimed warm-up.
// CPU time, rounds interleaved with the order rotated, the ratio of the
// medians as the headline with the page faults of each; huge pages for
// every side (vy_BenchTiming.h).
#include <toolkit/math/vy_MathConstants.h>
#include <toolkit/math/vy_Tessellator.h>

#include <toolkit/render/vy_GL.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "vy_BenchTiming.h"

namespace {

using Outline = std::vector<vy_Vector>;

Outline randomStar(std::mt19937 &random, int corners) {
  std::uniform_real_distribution<double> radius(0.2, 1.0);
  std::uniform_real_distribution<double> jitter(-0.4, 0.4);
  Outline outline;
  for (int i = 0; i < corners; ++i) {
    const double angle = (i + 0.5 + jitter(random)) * 2.0 * vy_Pi / corners;
    const double r = radius(random);
    outline.emplace_back(r * std::cos(angle), r * std::sin(angle), 0.25 * r);
  }
  return outline;
}

Outline comb(int teeth) {
  Outline outline = {{0, 0, 0}, {2.0 * teeth - 1, 0, 0}};
  for (int i = teeth - 1; i >= 0; --i) {
    outline.emplace_back(2.0 * i + 1, 5, 0);
    outline.emplace_back(2.0 * i, 5, 0);
    if (i > 0) {
      outline.emplace_back(2.0 * i, 1, 0);
      outline.emplace_back(2.0 * i - 1, 1, 0);
    }
  }
  return outline;
}

struct Face {
  Outline outline;
  vy_Vector normal;
};

// GLU hands back triangles vertex by vertex; the edge-flag callback makes it
// produce separate triangles only, as the toolkit does.
struct GluCount {
  long vertices = 0;
};

void GLAPIENTRY gluVertex(void *, void *data) { ++static_cast<GluCount *>(data)->vertices; }
void GLAPIENTRY gluBegin(GLenum, void *) {}
void GLAPIENTRY gluEnd(void *) {}
void GLAPIENTRY gluEdgeFlag(GLboolean, void *) {}

long tessellateWithGlu(GLUtesselator *tess, const std::vector<Face> &faces) {
  GluCount count;
  std::vector<GLdouble> coords;
  for (const Face &face : faces) {
    coords.resize(3 * face.outline.size());
    gluTessNormal(tess, face.normal.x, face.normal.y, face.normal.z);
    gluTessBeginPolygon(tess, &count);
    gluTessBeginContour(tess);
    for (size_t i = 0; i < face.outline.size(); ++i) {
      coords[3 * i] = face.outline[i].x;
      coords[3 * i + 1] = face.outline[i].y;
      coords[3 * i + 2] = face.outline[i].z;
      gluTessVertex(tess, &coords[3 * i], &coords[3 * i]);
    }
    gluTessEndContour(tess);
    gluTessEndPolygon(tess);
  }
  return count.vertices / 3;
}

long tessellateWithToolkit(vy_Tessellator &tessellator, const std::vector<Face> &faces) {
  std::vector<int> triangles;
  long total = 0;
  for (const Face &face : faces) {
    tessellator.tessellate(face.outline, face.normal, &triangles);
    total += static_cast<long>(triangles.size() / 3);
  }
  return total;
}

void run(const char *name, const std::vector<Face> &faces, int rounds) {
  vy_Tessellator tessellator;
  GLUtesselator *tess = gluNewTess();
  gluTessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<_GLUfuncptr>(gluBegin));
  gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(gluVertex));
  gluTessCallback(tess, GLU_TESS_END_DATA, reinterpret_cast<_GLUfuncptr>(gluEnd));
  gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<_GLUfuncptr>(gluEdgeFlag));

  long ourTriangles = 0, gluTriangles = 0;
  const std::vector<vy_bench::Task> tasks = {
      {"toolkit", [&] { ourTriangles = tessellateWithToolkit(tessellator, faces); }},
      {"GLU", [&] { gluTriangles = tessellateWithGlu(tess, faces); }}};
  for (const vy_bench::Task &task : tasks) task.work();  // warm-up
  const std::vector<vy_bench::Summary> times = vy_bench::runInterleaved(tasks, rounds);
  gluDeleteTess(tess);

  const double faceCount = static_cast<double>(faces.size());
  std::printf("%s: %zu faces\n", name, faces.size());
  std::printf("  toolkit %7ld triangles, %9.0f triangles/s, %8.0f faces/s (medians)\n", ourTriangles,
              ourTriangles / times[0].median * 1e3, faceCount / times[0].median * 1e3);
  std::printf("  GLU     %7ld triangles, %9.0f triangles/s, %8.0f faces/s (medians)\n", gluTriangles,
              gluTriangles / times[1].median * 1e3, faceCount / times[1].median * 1e3);
  vy_bench::printAgainst("  toolkit ear clipping", times[0], "GLU tessellator", times[1]);
}

std::vector<Face> withNormals(const std::vector<Outline> &outlines) {
  std::vector<Face> faces;
  for (const Outline &outline : outlines) {
    Face face{outline, vy_Vector()};
    if (vy_Tessellator::polygonNormal(outline, &face.normal)) faces.push_back(face);
  }
  return faces;
}

}  // namespace

int main(int, char **argv) {
  vy_bench::useSameMemoryPolicy(argv);
  constexpr int kRounds = 7;
  std::mt19937 random(14);
  for (int corners : {8, 32, 128}) {
    std::vector<Outline> stars;
    const int count = 200000 / corners;
    for (int i = 0; i < count; ++i) stars.push_back(randomStar(random, corners));
    char name[64];
    std::snprintf(name, sizeof name, "stars of %d corners", corners);
    run(name, withNormals(stars), kRounds);
  }
  std::vector<Outline> combs;
  for (int i = 0; i < 500; ++i) combs.push_back(comb(25));
  run("combs of 25 teeth", withNormals(combs), kRounds);
  std::printf("CPU time over %d interleaved rounds; ratio = GLU time / toolkit time\n",
              kRounds);
  return 0;
}
