// Triangulation of many non-convex faces: the toolkit's ear clipping next to
// GLU's tessellator on the same outlines (random star-shaped outlines with
// deep reflex corners, and combs). The toolkit leaves corners on straight
// runs out of its triangles, so it may count fewer triangles than GLU for the
// same faces; faces per second compares the work done.
#include <toolkit/solid/vy_Tessellator.h>

#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <random>
#include <vector>

namespace {

using Outline = std::vector<vy_Vector>;

double cpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return ts.tv_sec + ts.tv_nsec * 1e-9;
}

Outline randomStar(std::mt19937 &random, int corners) {
  std::uniform_real_distribution<double> radius(0.2, 1.0);
  std::uniform_real_distribution<double> jitter(-0.4, 0.4);
  Outline outline;
  for (int i = 0; i < corners; ++i) {
    const double angle = (i + 0.5 + jitter(random)) * 2.0 * 3.14159265358979 / corners;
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

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void run(const char *name, const std::vector<Face> &faces, int rounds) {
  vy_Tessellator tessellator;
  GLUtesselator *tess = gluNewTess();
  gluTessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<_GLUfuncptr>(gluBegin));
  gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(gluVertex));
  gluTessCallback(tess, GLU_TESS_END_DATA, reinterpret_cast<_GLUfuncptr>(gluEnd));
  gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<_GLUfuncptr>(gluEdgeFlag));

  std::vector<double> ours, glu;
  long ourTriangles = 0, gluTriangles = 0;
  for (int r = 0; r < rounds; ++r) {  // interleaved, so both meet the same load
    double start = cpuSeconds();
    ourTriangles = tessellateWithToolkit(tessellator, faces);
    ours.push_back(cpuSeconds() - start);
    start = cpuSeconds();
    gluTriangles = tessellateWithGlu(tess, faces);
    glu.push_back(cpuSeconds() - start);
  }
  gluDeleteTess(tess);

  const double oursMin = *std::min_element(ours.begin(), ours.end());
  const double gluMin = *std::min_element(glu.begin(), glu.end());
  std::printf("%s: %zu faces, toolkit %ld triangles, GLU %ld triangles\n", name, faces.size(),
              ourTriangles, gluTriangles);
  const double faceCount = static_cast<double>(faces.size());
  std::printf("  toolkit  min %8.2f ms  median %8.2f ms  %10.0f triangles/s  %9.0f faces/s\n",
              oursMin * 1e3, median(ours) * 1e3, ourTriangles / oursMin, faceCount / oursMin);
  std::printf("  GLU      min %8.2f ms  median %8.2f ms  %10.0f triangles/s  %9.0f faces/s\n",
              gluMin * 1e3, median(glu) * 1e3, gluTriangles / gluMin, faceCount / gluMin);
  std::printf("  toolkit / GLU time: min %.2f, median %.2f\n", oursMin / gluMin,
              median(ours) / median(glu));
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

int main() {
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
  std::printf("times are CPU time over %d interleaved rounds\n", kRounds);
  return 0;
}
