// Writes the faces of a face set or of any mesh source (a solid's loops) as
// a Metasequoia text file ("Format Text Ver 1.0") with one object, "obj1",
// that vy_MQOParser reads back: its vertex chunk and its face chunk.
//
// Metasequoia lists a face's corners in the opposite order to the
// toolkit's drawing order (the reader turns them back), so corners are
// written last to first. Faces of three or four corners are written;
// others have no Metasequoia form and are left out. Every face carries the
// material -1; no material chunk is written.
//
// Coordinates are written as the shortest decimals that read back as the
// same values. Every write and the close are checked: a full disk gives
// false.
#pragma once

#include <string>
#include <vector>

class vy_IndexFaceSet;
class vy_MeshSource;

class vy_MQOOut {
 public:
  explicit vy_MQOOut(const vy_IndexFaceSet *faceSet) : faceSet_(faceSet) {}
  explicit vy_MQOOut(const vy_MeshSource *source) : source_(source) {}
  virtual ~vy_MQOOut() = default;
  vy_MQOOut(const vy_MQOOut &) = delete;
  vy_MQOOut &operator=(const vy_MQOOut &) = delete;

  // False without a source, when the file cannot be created, for a
  // coordinate that is not finite, or when a write or the close fails.
  bool write(const std::string &file);

  // What the last write wrote: one line per vertex and per face.
  const std::vector<std::string> &getVertexLines() const { return vertexLines_; }
  const std::vector<std::string> &getFaceLines() const { return faceLines_; }

 private:
  bool buildLines(const vy_MeshSource &source);

  const vy_IndexFaceSet *faceSet_ = nullptr;
  const vy_MeshSource *source_ = nullptr;
  std::vector<std::string> vertexLines_;
  std::vector<std::string> faceLines_;
};
