// The contract between a geometry and the file formats: a shape that can
// build itself from vertex, face and material lists and that reads or
// writes itself in a given format.
#pragma once

#include <toolkit/math/vy_FVector.h>
#include <toolkit/math/vy_Vector.h>
#include <toolkit/shape/vy_Shape.h>

#include <string>
#include <vector>

class vy_Material;

// What a reader hands over in packed form: vertex positions as x, y, z
// triples, one flat array of corner indices counted from 0 (every face has
// the same number of corners) and, optionally, one material index per face.
struct vy_PackedMesh {
  std::vector<double> positions;
  // The positions of a file that holds single-precision values, handed over
  // as they stand (a face set stores floats): when not empty they take the
  // place of positions, which must then be empty.
  std::vector<vy_FVector> floatPositions;
  std::vector<int> indices;
  int corners = 3;
  std::vector<int> materials;  // empty, or one per face
};

class vy_ParserData : public vy_Shape {
 public:
  vy_ParserData() = default;
  ~vy_ParserData() override = default;

  // Builds the shape. vertices[k - 1] is vertex number k; every face lists
  // vertex numbers counted from 1 in drawing order (counter-clockwise seen
  // from the front); materials is null or holds one palette index per face
  // (-1 = none); flag is the shape's own construction switch. An empty face
  // list builds an empty shape and succeeds.
  virtual bool makeFromData(const std::vector<vy_Vector> *vertices,
                            const std::vector<std::vector<int>> *faces,
                            const std::vector<int> *materials, bool flag) = 0;
  // Called by a reader right before makeFromData.
  virtual void clearData() = 0;
  // makeFromData for a reader that keeps its data packed; the shape may take
  // the arrays over. This form turns them into the lists of makeFromData; a
  // shape that stores packed arrays itself moves them in instead.
  virtual bool makeFromPackedData(vy_PackedMesh &&mesh, bool flag);

  virtual bool readSMFFile(const std::string &file) = 0;
  virtual bool readVRMLFile(const std::string &file, bool materialMode, bool merge) = 0;
  virtual bool readSTLFile(const std::string &file, bool merge, double unused) = 0;
  virtual bool readHRCFile(const std::string &file) = 0;
  virtual bool readRDSFile(const std::string &file, bool flag) = 0;
  virtual bool readDXFFile(const std::string &file, bool merge) = 0;
  // flag goes to makeFromData; the material filter is -1 (every face).
  virtual bool readMQOFile(const std::string &file, const std::string &object, bool flag,
                           bool seamSplit, bool paletteMode) = 0;
  // Animated form: key times and key positions, either may be null.
  virtual bool writeVRMLFile(const std::string &file, const std::vector<double> *keyTimes,
                             const std::vector<vy_Vector> *keyPositions,
                             const vy_Material *material, bool flag) = 0;
  virtual bool writeVRMLFile(const std::string &file, const vy_Material *material,
                             bool flag) = 0;
  virtual bool writeSTLFile(const std::string &file) = 0;
  virtual bool writeDXFFile(const std::string &file, bool trianglesAsThree) = 0;

  // --- beyond the slots: what the shape holds, and the forms it writes
  // besides, so that a program can read and write any shape by file name
  // (vy_ModelFile). A shape without a form answers false.
  // The most corners a face of this shape may have; 0 for any number.
  virtual int getMostCorners() const { return 0; }
  // binary: the binary STL form in place of the text form.
  virtual bool writeSTLFile(const std::string &file, bool binary) {
    return !binary && writeSTLFile(file);
  }
  virtual bool writeMQOFile(const std::string &) { return false; }
  // Wavefront OBJ, with the palette's materials in an MTL file beside it;
  // PLY, binary little-endian or ascii.
  virtual bool writeOBJFile(const std::string &) { return false; }
  virtual bool writePLYFile(const std::string &, bool /*ascii*/) { return false; }
  // The toolkit's own data file, which solids hold.
  virtual bool readData(const std::string &, bool /*withSizes*/) { return false; }
  // Why the last readData failed, as its name and meaning; empty after a
  // read that succeeded, and for a shape that reads no data file.
  virtual std::string getDataFailure() const { return std::string(); }
  virtual bool writeData(const std::string &, int /*mode*/) const { return false; }
};
