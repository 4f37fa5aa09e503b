// The face set's slots for formats the toolkit does not read: they refuse
// every file.
#include <toolkit/shape/vy_IndexFaceSet.h>

bool vy_IndexFaceSet::readSMFFile(const std::string &) { return false; }
bool vy_IndexFaceSet::readHRCFile(const std::string &) { return false; }
bool vy_IndexFaceSet::readRDSFile(const std::string &, bool) { return false; }
bool vy_IndexFaceSet::readD3DXFile(const std::string &, const std::string &, bool) {
  return false;
}
