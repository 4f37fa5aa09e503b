// A reader target that builds nothing and keeps what it is handed: the
// positions in double precision (a face set keeps floats), the faces, whether
// materials came along, the flag, and how often it was cleared.
#pragma once

#include <toolkit/io/vy_ParserData.h>
#include <toolkit/math/vy_Vector.h>

#include <string>
#include <vector>

class vy_RecordingTarget : public vy_ParserData {
 public:
  bool makeFromData(const std::vector<vy_Vector> *vertices,
                    const std::vector<std::vector<int>> *faces, const std::vector<int> *materials,
                    bool flag) override {
    positions = *vertices;
    faceList = *faces;
    hadMaterials = materials != nullptr;
    flagGiven = flag;
    return true;
  }
  void clearData() override {
    positions.clear();
    faceList.clear();
    ++clears;
  }
  bool readSMFFile(const std::string &) override { return false; }
  bool readVRMLFile(const std::string &, bool, bool) override { return false; }
  bool readSTLFile(const std::string &, bool, double) override { return false; }
  bool readHRCFile(const std::string &) override { return false; }
  bool readRDSFile(const std::string &, bool) override { return false; }
  bool readDXFFile(const std::string &, bool) override { return false; }
  bool readMQOFile(const std::string &, const std::string &, bool, bool, bool) override {
    return false;
  }
  bool writeVRMLFile(const std::string &, const std::vector<double> *,
                     const std::vector<vy_Vector> *, const vy_Material *, bool) override {
    return false;
  }
  bool writeVRMLFile(const std::string &, const vy_Material *, bool) override { return false; }
  bool writeSTLFile(const std::string &) override { return false; }
  bool writeDXFFile(const std::string &, bool) override { return false; }

  std::vector<vy_Vector> positions;
  std::vector<std::vector<int>> faceList;
  bool hadMaterials = true;
  bool flagGiven = false;
  int clears = 0;
};
