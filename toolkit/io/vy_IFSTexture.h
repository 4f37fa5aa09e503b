// A textured polygon mesh: an owned face set plus one texture coordinate per
// vertex. Vertices split along texture seams remember their duplicates so
// that they can share one normal and move together.
#pragma once

#include <toolkit/io/vy_Texture.h>
#include <toolkit/math/vy_Vector.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class vy_IndexFaceSet;
struct vy_D3DXMotion;

class vy_IFSTexture : public vy_Texture {
 public:
  explicit vy_IFSTexture(vy_Image *image = nullptr);
  ~vy_IFSTexture() override;

  void init() override;

  vy_IndexFaceSet *getFaceSet() const { return faceSet_.get(); }

  void setConnectNormal(bool on) { connectNormal_ = on; }
  bool getConnectNormal() const { return connectNormal_; }

  bool readMQOFile(const std::string &file, const std::string &object, int material,
                   bool splitSeams);
  bool readMQOData(const char *text, const std::string &object, int material, bool splitSeams);

  // A Wavefront OBJ file, its MTL files beside it, or OBJ text in memory
  // with its MTL files in folder (see vy_OBJParser): the first map_Kd image
  // becomes the texture, every pair of a position and a coordinate a vertex;
  // the vertices of one position are seam duplicates, and share one normal
  // when connect normals is on. Every vertex gets a coordinate, (0, 0) where
  // the file gives none or no image could be read.
  bool readOBJFile(const std::string &file);
  bool readOBJData(std::string_view text, const std::string &folder = std::string());

  // Stores tc, scaled from image to buffer coordinates, for the vertex at
  // that face corner. Does nothing without a drawable image.
  void setTextureCoord(int face, int corner, const vy_TexCoord &tc);
  vy_TexCoord getTextureCoord(int face, int corner) const;

  bool moveVertexPosition(int vertex, const vy_Vector &pos, int order = 0);
  bool moveVertexPosition(int vertex, double x, double y, double z, int order = 0);
  bool moveVertexPosition(int vertex, const double *xyz, int order = 0);

  void connectNormals();
  void copyTexture(const vy_IFSTexture *src);

  // One coordinate per face-set vertex, as handed to OpenGL.
  const std::vector<vy_TexCoord> &getTexCoordArray() const { return coords_; }
  const std::vector<std::vector<int>> &getSeamDuplicates() const { return duplicates_; }
  // Used by the Metasequoia reader: one list per vertex of the read.
  void setSeamDuplicates(std::vector<std::vector<int>> duplicates);
  // Every face-set vertex gets an entry, (0, 0) when no face gave one, so
  // that the drawer can hand the array to OpenGL as it is.
  void padTextureCoords();

  // DirectX meshes and their animation, handled by the face set.
  bool readD3DXFile(const std::string &file, const std::string &object, bool flag);
  void setAnimationTime(double time);
  void setMotionData(const vy_D3DXMotion *motion);

 private:
  template <typename Read>
  bool readMQO(Read read);
  template <typename Read>
  bool readOBJ(Read read);

  std::unique_ptr<vy_IndexFaceSet> faceSet_;
  std::vector<vy_TexCoord> coords_;
  std::vector<std::vector<int>> duplicates_;
  bool connectNormal_ = true;
};
