#include <toolkit/solid/vy_SolidBase.h>

void vy_SolidBase::clearAll(bool withMaterials) {
  clearTopology();
  clearAttr();
  if (withMaterials) clearMaterial();
}

// The file formats of solids attach here; until they do, a solid cannot be
// read from or written to them.
bool vy_SolidBase::readSMFFile(const std::string &) { return false; }
bool vy_SolidBase::readVRMLFile(const std::string &, bool, bool) { return false; }
bool vy_SolidBase::readSTLFile(const std::string &, bool, double) { return false; }
bool vy_SolidBase::readHRCFile(const std::string &) { return false; }
bool vy_SolidBase::readRDSFile(const std::string &, bool) { return false; }
bool vy_SolidBase::readDXFFile(const std::string &, bool) { return false; }
bool vy_SolidBase::readMQOFile(const std::string &, const std::string &, bool, bool, bool) {
  return false;
}
bool vy_SolidBase::writeVRMLFile(const std::string &, const std::vector<double> *,
                                 const std::vector<vy_Vector> *, const vy_Material *, bool) {
  return false;
}
bool vy_SolidBase::writeVRMLFile(const std::string &, const vy_Material *, bool) { return false; }
bool vy_SolidBase::writeSTLFile(const std::string &) { return false; }
bool vy_SolidBase::writeDXFFile(const std::string &, bool) { return false; }
