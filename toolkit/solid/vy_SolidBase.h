// The half-edge solid as a shape that file readers can build: the
// construction operations together with the reader and writer slots.
#pragma once

#include <toolkit/io/vy_ParserData.h>
#include <toolkit/solid/vy_Modify.h>

#include <cstdio>
#include <string>

class vy_SolidBase : public vy_Modify, public vy_ParserData {
 public:
  vy_SolidBase() = default;
  ~vy_SolidBase() override = default;

  // Empties the topology store, the attributes and the drawing cache, and
  // the palette too with withMaterials.
  void clearAll(bool withMaterials);

  // --- the reader and writer slots
  bool makeFromData(const std::vector<vy_Vector> *vertices,
                    const std::vector<std::vector<int>> *faces, const std::vector<int> *materials,
                    bool flag) override;
  void clearData() override { clearTopology(); }
  bool readSMFFile(const std::string &file) override;
  bool readVRMLFile(const std::string &file, bool materialMode, bool merge) override;
  bool readSTLFile(const std::string &file, bool merge, double unused) override;
  bool readHRCFile(const std::string &file) override;
  bool readRDSFile(const std::string &file, bool flag) override;
  bool readDXFFile(const std::string &file, bool merge) override;
  bool readMQOFile(const std::string &file, const std::string &object, bool flag, bool seamSplit,
                   bool paletteMode) override;
  bool writeVRMLFile(const std::string &file, const std::vector<double> *keyTimes,
                     const std::vector<vy_Vector> *keyPositions, const vy_Material *material,
                     bool flag) override;
  bool writeVRMLFile(const std::string &file, const vy_Material *material, bool flag) override;
  // The text form; with binary, the binary one (STL facets are triangles:
  // a loop of more than three corners goes as its own triangulation).
  bool writeSTLFile(const std::string &file) override;
  bool writeSTLFile(const std::string &file, bool binary) override;
  bool writeDXFFile(const std::string &file, bool trianglesAsThree) override;
  // One Metasequoia object; false (an empty file) for a solid without store.
  bool writeMQOFile(const std::string &file) override;
  // Every loop as one face of its own corner count; false (nothing
  // written) for a solid without store.
  bool writeOBJFile(const std::string &file) override;
  bool writePLYFile(const std::string &file, bool ascii) override;

  // Hands the loops to target as triangles, the vertices numbered in ID
  // order: how a shape of one corner count (a face set) takes a solid. A
  // loop of more than three corners gives its own triangulation, so that
  // a loop bent inwards keeps its outline; a loop without area gives none.
  // The target's result; false for a solid without store.
  bool giveTriangles(vy_ParserData *target) const;

  // --- the toolkit's data file (vy_FileOutput, vy_FileInput)
  // mode: 0 text, 1 binary; false for another mode or a failed write.
  bool writeData(const std::string &file, int mode) const override;
  // Reads the form the file starts with; a refused file leaves the solid
  // empty.
  bool readData(const std::string &file, bool withSizes) override;
  // The content alone from an open file; form: 0 text, 1 binary.
  bool readData(FILE *file, int form, bool withSizes);
  // "CountsBeyondFile (the file is too short ...)" after a refused read.
  std::string getDataFailure() const override { return dataFailure_; }

 private:
  bool refuseDataWithoutStore();

  std::string dataFailure_;
};
