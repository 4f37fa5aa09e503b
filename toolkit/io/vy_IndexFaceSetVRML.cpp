// The face set's VRML slots.
#include <toolkit/shape/vy_IndexFaceSet.h>

bool vy_IndexFaceSet::readVRMLFile(const std::string &, bool, bool) { return false; }
bool vy_IndexFaceSet::writeVRMLFile(const std::string &, const std::vector<double> *,
                                    const std::vector<vy_Vector> *, const vy_Material *, bool) {
  return false;
}
bool vy_IndexFaceSet::writeVRMLFile(const std::string &, const vy_Material *, bool) {
  return false;
}
