// The solid's STL slots: facets read through the builder (merged corners
// share their edges), loops written with their own normals.
#include <toolkit/io/vy_STLOut.h>
#include <toolkit/io/vy_STLParser.h>
#include <toolkit/solid/vy_SolidBase.h>
#include <toolkit/solid/vy_Tessellator.h>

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
  // normal is found without asking the loop, which would report it.
  // A loop of more than four corners, which may be concave, goes as the
  // triangles of its tessellation (the writer would cut it into a fan).
  vy_STLOut out([this, store](const vy_STLOut::FacetVisitor &visit) {
    std::vector<vy_Vector> corners;
    std::vector<int> triangles;
    vy_Tessellator tessellator;
    for (vy_Loop *l = store->getNextLoop(nullptr); l; l = store->getNextLoop(l)) {
      corners.clear();
      forEachHalfOfCycle(l->getOneHalf(), [&corners](vy_Half *h) { corners.push_back(h->getVertex()->getPosition()); });
      vy_Vector normal(0, 0, 0);
      if (l->isNormalValid()) normal = *l->getNormal();
      else if (!vy_Tessellator::polygonNormal(corners, &normal)) normal = vy_Vector(0, 0, 0);
      // (+ 0 turns a -0 component into 0, which prints without a sign.)
      normal += vy_Vector(0, 0, 0);
      if (corners.size() > 4 && tessellator.tessellate(corners, normal, &triangles) == VY_TESSELLATE_OK) {
        for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
          const vy_Vector triangle[3] = {corners[static_cast<std::size_t>(triangles[t])],
                                         corners[static_cast<std::size_t>(triangles[t + 1])],
                                         corners[static_cast<std::size_t>(triangles[t + 2])]};
          if (!visit(triangle, 3, normal)) return false;
        }
        continue;
      }
      if (!visit(corners.data(), static_cast<int>(corners.size()), normal)) return false;
    }
    return true;
  });
  out.setFormat(binary ? VY_STL_BINARY : VY_STL_TEXT);
  return out.write(file);
}
