// Writes a face set, a textured face set or any mesh source (a solid's
// loops) as a Wavefront OBJ file, with the shape's materials in an MTL
// file beside it.
//
// Written: "v" for every position; "vt" for every texture coordinate of a
// textured face set; "vn" for every vertex normal of a face set (unless
// switched off); "f" for every face in order, each corner giving the same
// index in each list ("f 1/1/1 ..."). When the faces carry palette
// materials, "mtllib" names the MTL file (the OBJ file's name with the
// extension .mtl) and "usemtl materialN" picks palette entry N before the
// faces that use it; faces without one use "default". The MTL file gives
// each material's Ka, Kd, Ks, Ke, Ns (scaled from 0..128 to 0..1000), d and,
// for a textured face set, map_Kd with the name given to setTextureFile.
//
// Numbers are the shortest decimals that read back as the same values (a
// face set's floats come back with every bit). Every write and the close
// are checked: a full disk gives false, as does a position that is not
// finite.
#pragma once

#include <string>

class vy_IFSTexture;
class vy_IndexFaceSet;
class vy_MeshSource;

class vy_OBJOut {
 public:
  explicit vy_OBJOut(const vy_IndexFaceSet *faceSet) : faceSet_(faceSet) {}
  explicit vy_OBJOut(const vy_IFSTexture *texture);
  // Positions and faces only: a mesh source carries no materials.
  explicit vy_OBJOut(const vy_MeshSource *source) : source_(source) {}
  virtual ~vy_OBJOut() = default;
  vy_OBJOut(const vy_OBJOut &) = delete;
  vy_OBJOut &operator=(const vy_OBJOut &) = delete;

  // A face set's vertex normals as "vn" lines; on by default.
  void setNormals(bool on) { normals_ = on; }
  bool getNormals() const { return normals_; }
  // The image file the MTL's map_Kd names for a textured face set, as it
  // is to be written (relative to the MTL file); empty writes none.
  void setTextureFile(const std::string &name) { textureFile_ = name; }

  // False without a source, when a file cannot be created, for a position
  // that is not finite, or when a write or a close fails.
  bool write(const std::string &file) const;

  // The MTL file written beside file: its name with the extension .mtl.
  static std::string materialFileOf(const std::string &file);

 private:
  const vy_IndexFaceSet *faceSet_ = nullptr;
  const vy_IFSTexture *texture_ = nullptr;
  const vy_MeshSource *source_ = nullptr;
  bool normals_ = true;
  std::string textureFile_;
};
