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
  // loop without normal (reported by the loop) ends the write.
  vy_STLOut out([this, store](const vy_STLOut::FacetVisitor &visit) {
    std::vector<vy_Vector> corners;
    for (vy_Loop *l = store->getNextLoop(nullptr); l; l = store->getNextLoop(l)) {
      const vy_Vector *normal = l->getNormal();
      if (!normal) return false;
      corners.clear();
      forEachHalfOfCycle(l->getOneHalf(), [&corners](vy_Half *h) { corners.push_back(h->getVertex()->getPosition()); });
      // (+ 0 turns a -0 component into 0, which prints without a sign.)
      if (!visit(corners.data(), static_cast<int>(corners.size()), *normal + vy_Vector(0, 0, 0))) return false;
    }
    return true;
  });
  out.setFormat(binary ? VY_STL_BINARY : VY_STL_TEXT);
  return out.write(file);
}
