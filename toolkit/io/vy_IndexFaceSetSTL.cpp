// The face set's STL slots.
#include <toolkit/io/vy_STLOut.h>
#include <toolkit/io/vy_STLParser.h>
#include <toolkit/shape/vy_IndexFaceSet.h>

namespace {

// A face set holds triangles or quadrilaterals.
constexpr int kMostFaceSetCorners = 4;

}  // namespace

bool vy_IndexFaceSet::readSTLFile(const std::string &file, bool merge, double /*unused*/) {
  vy_STLParser parser;
  parser.setParserData(this);
  parser.setMaxCorners(kMostFaceSetCorners);
  return parser.read(file, merge);
}

bool vy_IndexFaceSet::writeSTLFile(const std::string &file) {
  return writeSTLFile(file, false);
}

bool vy_IndexFaceSet::writeSTLFile(const std::string &file, bool binary) {
  vy_STLOut out(this);
  out.setFormat(binary ? VY_STL_BINARY : VY_STL_TEXT);
  return out.write(file);
}
