// Writes a face set or any mesh source (a solid's loops) as a VRML 2.0
// world: one Transform holding a fixed directional light, a fixed
// navigation setting and one Shape with an optional material and an
// IndexedFaceSet. The animated form adds a CoordinateInterpolator, driven
// by a looping TimeSensor, that moves the points through key positions.
//
// Numbers are written as the shortest decimals that read back as the same
// values. Every write and the close are checked: a full disk gives false.
#pragma once

#include <toolkit/math/vy_Vector.h>

#include <string>
#include <vector>

class vy_IndexFaceSet;
class vy_Material;
class vy_MeshSource;
class vy_OutputFile;

class vy_VRMLOut {
 public:
  explicit vy_VRMLOut(const vy_IndexFaceSet *faceSet) : faceSet_(faceSet) {}
  explicit vy_VRMLOut(const vy_MeshSource *source) : source_(source) {}
  virtual ~vy_VRMLOut() = default;
  vy_VRMLOut(const vy_VRMLOut &) = delete;
  vy_VRMLOut &operator=(const vy_VRMLOut &) = delete;

  // The still world; material may be null (no appearance). False without
  // a source, when the file cannot be created, for a number that is not
  // finite, or when a write or the close fails.
  bool write(const std::string &file, const vy_Material *material) const;
  // The animated world. keyPositions holds one position per point for
  // every key time, key after key; a list whose length does not match is
  // refused, since a viewer could not play it. Without either list the
  // world is still: no interpolator, no timer and no routes.
  bool write(const std::string &file, const std::vector<double> *keyTimes,
             const std::vector<vy_Vector> *keyPositions, const vy_Material *material) const;

 private:
  struct Animation {
    const std::vector<double> *times;
    const std::vector<vy_Vector> *positions;
  };
  bool writeWorld(const vy_MeshSource &source, const std::string &file,
                  const Animation *animation, const vy_Material *material) const;

  const vy_IndexFaceSet *faceSet_ = nullptr;
  const vy_MeshSource *source_ = nullptr;
};
