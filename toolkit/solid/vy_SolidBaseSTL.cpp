// The solid's STL slots: facets read through the builder (merged corners
// share their edges), loops written with their own normals.
#include <toolkit/io/vy_STLOut.h>
#include <toolkit/io/vy_STLParser.h>
#include <toolkit/solid/vy_SolidBase.h>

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
  // Loops in ID order, corners in cycle order from the one half-edge; a
  // loop without normal (reported by the loop) ends the write. The binary
  // form takes a loop of more than three corners as the loop's own
  // triangles, so that a loop bent inwards keeps its outline; one that
  // cannot be triangulated (reported) ends the write too.
  vy_STLOut out([this, store](const vy_STLOut::FacetVisitor &visit) {
    std::vector<vy_Vector> corners;
    for (vy_Loop *l = store->getNextLoop(nullptr); l; l = store->getNextLoop(l)) {
      const vy_Vector *normal = l->getNormal();
      if (!normal) return false;
      corners.clear();
      forEachHalfOfCycle(l->getOneHalf(), [&corners](vy_Half *h) { corners.push_back(h->getVertex()->getPosition()); });
      vy_STLOut::Facet facet;
      facet.corners = corners.data();
      facet.count = static_cast<int>(corners.size());
      // (+ 0 turns a -0 component into 0, which prints without a sign.)
      facet.normal = *normal + vy_Vector(0, 0, 0);
      if (facet.count > 3) {
        const std::vector<int> *triangles = l->triangulation();
        if (!triangles) return false;
        facet.triangles = triangles->data();
        facet.triangleCount = static_cast<int>(triangles->size() / 3);
      }
      if (!visit(facet)) return false;
    }
    return true;
  });
  out.setFormat(binary ? VY_STL_BINARY : VY_STL_TEXT);
  return out.write(file);
}
