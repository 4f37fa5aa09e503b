// The face set's VRML slots. The flag of the writers splits a solid's
// quadrilateral loops; a face set is written as it is.
#include <toolkit/io/vy_VRMLOut.h>
#include <toolkit/io/vy_VRMLParser.h>
#include <toolkit/shape/vy_IndexFaceSet.h>

bool vy_IndexFaceSet::readVRMLFile(const std::string &file, bool materialMode, bool merge) {
  vy_VRMLParser parser;
  parser.setParserData(this);
  return parser.read(file, materialMode, merge);
}

bool vy_IndexFaceSet::writeVRMLFile(const std::string &file, const std::vector<double> *keyTimes,
                                    const std::vector<vy_Vector> *keyPositions,
                                    const vy_Material *material, bool /*flag*/) {
  return vy_VRMLOut(this).write(file, keyTimes, keyPositions, material);
}

bool vy_IndexFaceSet::writeVRMLFile(const std::string &file, const vy_Material *material,
                                    bool /*flag*/) {
  return vy_VRMLOut(this).write(file, material);
}
