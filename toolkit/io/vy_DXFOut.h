// Writes the faces of a face set or of any mesh source (a solid's loops) as
// an AutoCAD DXF text file whose entities are all 3DFACE records: group
// code lines and value lines, the corners under the codes 10/20/30 to
// 13/23/33.
//
// Coordinates are written as the shortest decimals that read back as the
// same values. Every face must have three or four corners and every
// coordinate must be finite; otherwise nothing is written. Every write and
// the close are checked: a full disk gives false.
#pragma once

#include <string>

class vy_IndexFaceSet;
class vy_MeshSource;
class vy_OutputFile;

class vy_DXFOut {
 public:
  explicit vy_DXFOut(const vy_IndexFaceSet *faceSet) : faceSet_(faceSet) {}
  explicit vy_DXFOut(const vy_MeshSource *source) : source_(source) {}
  virtual ~vy_DXFOut() = default;
  vy_DXFOut(const vy_DXFOut &) = delete;
  vy_DXFOut &operator=(const vy_DXFOut &) = delete;

  // trianglesAsThree: a triangle gets three corners; otherwise its third
  // corner is repeated as the fourth, as many DXF readers expect.
  bool write(const std::string &file, bool trianglesAsThree) const;

 private:
  bool writeSource(const vy_MeshSource &source, const std::string &file,
                   bool trianglesAsThree) const;

  const vy_IndexFaceSet *faceSet_ = nullptr;
  const vy_MeshSource *source_ = nullptr;
};
