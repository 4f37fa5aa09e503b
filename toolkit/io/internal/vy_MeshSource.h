// What the model file writers read from a shape: vertex positions and
// faces as lists of vertex indices (counted from 0) in drawing order.
// Face sets are read through vy_FaceSetSource; solids provide their own
// source beside them, so that the writers need not know solids.
#pragma once

#include <toolkit/math/vy_Vector.h>

#include <vector>

class vy_IndexFaceSet;

class vy_MeshSource {
 public:
  vy_MeshSource() = default;
  vy_MeshSource(const vy_MeshSource &) = delete;
  vy_MeshSource &operator=(const vy_MeshSource &) = delete;
  virtual ~vy_MeshSource() = default;

  virtual int getVertexCount() const = 0;
  // The position of vertex index (0 to getVertexCount() - 1).
  virtual vy_Vector getVertex(int index) const = 0;
  virtual int getFaceCount() const = 0;
  // The vertex indices of face (0 to getFaceCount() - 1), in drawing order.
  virtual void getFace(int face, std::vector<int> *corners) const = 0;
  // True when the positions are floats widened to double: then the
  // shortest text that gives back the float is exact, and much shorter.
  virtual bool isSinglePrecision() const { return false; }
};

// A face set as a mesh source, read in place.
class vy_FaceSetSource : public vy_MeshSource {
 public:
  explicit vy_FaceSetSource(const vy_IndexFaceSet &faceSet) : faceSet_(faceSet) {}

  int getVertexCount() const override;
  vy_Vector getVertex(int index) const override;
  int getFaceCount() const override;
  void getFace(int face, std::vector<int> *corners) const override;
  bool isSinglePrecision() const override { return true; }

 private:
  const vy_IndexFaceSet &faceSet_;
};
