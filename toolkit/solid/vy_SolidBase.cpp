#include <toolkit/solid/vy_SolidBase.h>

#include <toolkit/io/vy_DXFOut.h>
#include <toolkit/io/vy_DXFParser.h>
#include <toolkit/io/vy_MQOOut.h>
#include <toolkit/io/vy_MQOParser.h>
#include <toolkit/io/vy_OBJOut.h>
#include <toolkit/io/vy_PLYOut.h>
#include <toolkit/io/vy_VRMLOut.h>
#include <toolkit/io/vy_VRMLParser.h>
#include <toolkit/solid/internal/vy_SolidMeshSource.h>

namespace {

// Material filter that keeps the faces of every material.
constexpr int kEveryMaterial = -1;

vy_SolidMeshSource::LoopSplit vrmlSplit(bool quadsAsTriangles) {
  return quadsAsTriangles ? vy_SolidMeshSource::VY_LOOPS_QUADS_AS_TRIANGLES
                          : vy_SolidMeshSource::VY_LOOPS_WHOLE;
}

}  // namespace

void vy_SolidBase::clearAll(bool withMaterials) {
  clearTopology();
  clearAttr();
  if (withMaterials) clearMaterial();
}

// The file formats of solids attach here; until they do, a solid cannot be
// read from or written to them.
bool vy_SolidBase::readSMFFile(const std::string &) { return false; }
bool vy_SolidBase::readHRCFile(const std::string &) { return false; }
bool vy_SolidBase::readRDSFile(const std::string &, bool) { return false; }

bool vy_SolidBase::readDXFFile(const std::string &file, bool merge) {
  vy_DXFParser parser;
  parser.setParserData(this);
  const bool ok = parser.read(file, merge);
  setDrawCacheStale();
  return ok;
}

bool vy_SolidBase::readMQOFile(const std::string &file, const std::string &object, bool flag,
                               bool seamSplit, bool paletteMode) {
  vy_MQOParser parser;
  parser.setParserData(this);
  parser.setSeamSplit(seamSplit);
  parser.setPaletteMode(paletteMode);
  const bool ok = parser.readMQOFile(file, object, kEveryMaterial, flag);
  setDrawCacheStale();
  return ok;
}

bool vy_SolidBase::readVRMLFile(const std::string &file, bool materialMode, bool merge) {
  vy_VRMLParser parser;
  parser.setParserData(this);
  const bool ok = parser.read(file, materialMode, merge);
  setDrawCacheStale();
  return ok;
}

// flag: every loop of four vertices is written as two triangles.
bool vy_SolidBase::writeVRMLFile(const std::string &file, const std::vector<double> *keyTimes,
                                 const std::vector<vy_Vector> *keyPositions,
                                 const vy_Material *material, bool flag) {
  if (getDataBase() == nullptr) return false;
  const vy_SolidMeshSource source(*this, vrmlSplit(flag));
  return vy_VRMLOut(&source).write(file, keyTimes, keyPositions, material);
}

bool vy_SolidBase::writeVRMLFile(const std::string &file, const vy_Material *material, bool flag) {
  return writeVRMLFile(file, nullptr, nullptr, material, flag);
}

// The writers take every loop as a face; a loop of other than three or four
// vertices has no DXF form, and the file is then not written.
bool vy_SolidBase::writeDXFFile(const std::string &file, bool trianglesAsThree) {
  if (getDataBase() == nullptr) return false;
  const vy_SolidMeshSource source(*this);
  return vy_DXFOut(&source).write(file, trianglesAsThree);
}

// Loops of more than four vertices are written as their triangulation.
bool vy_SolidBase::writeMQOFile(const std::string &file) {
  const vy_SolidMeshSource source(*this, vy_SolidMeshSource::VY_LOOPS_TESSELLATE_LARGE);
  return vy_MQOOut(source.hasStore() ? &source : nullptr).write(file);
}

bool vy_SolidBase::writeOBJFile(const std::string &file) {
  const vy_SolidMeshSource source(*this);
  return vy_OBJOut(source.hasStore() ? &source : nullptr).write(file);
}

bool vy_SolidBase::writePLYFile(const std::string &file, bool ascii) {
  const vy_SolidMeshSource source(*this);
  vy_PLYOut out(source.hasStore() ? &source : nullptr);
  out.setFormat(ascii ? VY_PLY_ASCII : VY_PLY_BINARY);
  return out.write(file);
}
