/*
 * Writes a mesh to DXF as one ENTITIES section holding a 3DFACE per face. The mesh comes from a
 * face set (wrapped in vy_FaceSetSource) or from a mesh source. Every face is checked before the
 * file is opened. Each face's entity is then built in a reused string and written whole, and the
 * first failure stops all later writes and the close.
 */
#include <toolkit/io/vy_DXFOut.h>

#include <toolkit/io/internal/vy_MeshSource.h>
#include <toolkit/io/internal/vy_NumberText.h>
#include <toolkit/io/internal/vy_OutputFile.h>

#include <vector>

namespace {

const char kHead[] = " 0\nSECTION\n 2\nENTITIES\n 999\nCreated By Veltrane ToolKit\n";
const char kTail[] = " 0\nENDSEC\n 0\nEOF\n";
const char kFaceHead[] = " 0\n3DFACE\n 8\nlayer1\n";

bool hasDXFCorners(const std::vector<int> &corners) {
  return corners.size() == 3 || corners.size() == 4;
}

// The code lines " 1k", " 2k", " 3k" with the coordinates of corner k.
bool appendCorner(std::string *out, int k, const vy_Vector &p, bool singlePrecision) {
  // For corner k = 2 the codes are " 12", " 22" and " 32"; k runs from 0 to 3.
  const double coordinates[3] = {p.x, p.y, p.z};
  for (int axis = 0; axis < 3; ++axis) {
    out->push_back(' ');
    out->push_back(static_cast<char>('1' + axis));
    out->push_back(static_cast<char>('0' + k));
    out->push_back('\n');
    if (!vy_AppendNumber(out, coordinates[axis], singlePrecision)) return false;
    out->push_back('\n');
  }
  return true;
}

}  // namespace

bool vy_DXFOut::write(const std::string &file, bool trianglesAsThree) const {
  // A face set is used in preference; with neither set nothing is written and the result is false.
  if (faceSet_ != nullptr) return writeSource(vy_FaceSetSource(*faceSet_), file, trianglesAsThree);
  if (source_ != nullptr) return writeSource(*source_, file, trianglesAsThree);
  return false;
}

bool vy_DXFOut::writeSource(const vy_MeshSource &source, const std::string &file,
                            bool trianglesAsThree) const {
  // A face DXF cannot hold is refused before the file is touched.
  std::vector<int> corners;
  for (int f = 0; f < source.getFaceCount(); ++f) {
    source.getFace(f, &corners);
    if (!hasDXFCorners(corners)) return false;
  }
  vy_OutputFile out;
  if (!out.open(file, "w")) return false;
  const bool singlePrecision = source.isSinglePrecision();
  std::string entity;
  // sizeof counts the terminating zero, which is left out.
  bool ok = out.write(kHead, sizeof kHead - 1);
  for (int f = 0; ok && f < source.getFaceCount(); ++f) {
    source.getFace(f, &corners);
    entity.assign(kFaceHead);
    for (std::size_t k = 0; ok && k < corners.size(); ++k)
      ok = appendCorner(&entity, static_cast<int>(k), source.getVertex(corners[k]), singlePrecision);
    // Unless trianglesAsThree is set, a triangle repeats its third corner as the fourth, so every
    // 3DFACE then has four corners.
    if (ok && corners.size() == 3 && !trianglesAsThree)
      ok = appendCorner(&entity, 3, source.getVertex(corners[2]), singlePrecision);
    ok = ok && out.write(entity.data(), entity.size());
  }
  ok = ok && out.write(kTail, sizeof kTail - 1);
  // close runs only when everything so far succeeded; otherwise out is dropped unfinished, and its
  // destructor removes the temporary and leaves any old file as it was.
  return ok && out.close();
}
