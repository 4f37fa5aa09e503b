// The solid's STL slots: facets read through the builder (merged corners
// share their edges), loops written with their own normals.
#include <toolkit/io/vy_STLOut.h>
#include <toolkit/io/vy_STLParser.h>
#include <toolkit/solid/vy_SolidBase.h>
#include <toolkit/math/vy_Tessellator.h>

#include <vector>

bool vy_SolidBase::readSTLFile(const std::string &file, bool merge, double /*unused*/) {
  if (!getDataBase()) return false;
  clearDrawCache();
  vy_STLParser parser;
  parser.setParserData(this);
  return parser.read(file, merge);
}

bool vy_SolidBase::writeSTLFile(const std::string &file) { return writeSTLFile(file, false); }

bool vy_SolidBase::writeSTLFile(const std::string &file, bool binary) {
  const vy_DataBase *store = getDataBase();
  if (!store) return false;
  // Loops in ID order, corners in cycle order from the one half-edge. A
  // loop without a normal (no area: its corners on one line) is written
  // with the zero normal, as other STL writers write such facets, so that
  // a solid read from a file that has one can be written back; its
  // normal is found without asking the loop, which would report it. A
  // loop of more than three corners with a normal goes as the loop's own
  // triangles, so that a loop bent inwards keeps its outline; one that
  // cannot be triangulated (reported) ends the write.
  vy_STLOut out([this, store](const vy_STLOut::FacetVisitor &visit) {
    std::vector<vy_Vector> corners;
    for (vy_Loop *l = store->getNextLoop(nullptr); l; l = store->getNextLoop(l)) {
      corners.clear();
      forEachHalfOfCycle(l->getOneHalf(), [&corners](vy_Half *h) { corners.push_back(h->getVertex()->getPosition()); });
      vy_Vector normal(0, 0, 0);
      bool hasNormal = true;
      if (l->isNormalValid()) normal = *l->getNormal();
      else hasNormal = vy_Tessellator::polygonNormal(corners, &normal);
      if (!hasNormal) normal = vy_Vector(0, 0, 0);
      vy_STLOut::Facet facet;
      facet.corners = corners.data();
      facet.count = static_cast<int>(corners.size());
      // (+ 0 turns a -0 component into 0, which prints without a sign.)
      facet.normal = normal + vy_Vector(0, 0, 0);
      if (hasNormal && facet.count > 3) {
        const std::vector<int> *triangles = l->triangulation();
        if (!triangles) return false;
        // A triangulation that leaves corners out (repeated, or on a
        // straight run) would write fewer facets than the n - 2 other
        // programs count; the writer's own cut covers such a loop as well.
        if (triangles->size() == 3 * static_cast<std::size_t>(facet.count - 2)) {
          facet.triangles = triangles->data();
          facet.triangleCount = facet.count - 2;
        }
      }
      if (!visit(facet)) return false;
    }
    return true;
  });
  out.setFormat(binary ? VY_STL_BINARY : VY_STL_TEXT);
  return out.write(file);
}
