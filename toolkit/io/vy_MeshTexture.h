// A list of independent textured triangles. Triangle t's corner c lives at
// index 3t + c of both arrays, which always hold three entries per triangle.
#pragma once

#include <toolkit/io/vy_Texture.h>
#include <toolkit/math/vy_Vector.h>

#include <string>
#include <vector>

class vy_IndexFaceSet;

class vy_MeshTexture : public vy_Texture {
 public:
  static constexpr int kCorners = 3;
  // Upper bound on the triangle count, so that a wild triangle number
  // cannot ask for gigabytes.
  static constexpr int kMaxTriangles = 1 << 24;

  explicit vy_MeshTexture(vy_Image *image = nullptr);

  void init() override;

  bool setTriNum(int n);
  int getTriNum() const { return triNum_; }

  bool setVertexPos(int tri, int corner, double x, double y, double z);
  bool setVertexPos(int tri, int corner, const vy_Vector &pos);
  bool setTriPos(int tri, const std::vector<vy_Vector> *list);
  bool setTriPos(int tri, const vy_Vector *three);
  bool setTextureCoord(int tri, int corner, double s, double t);
  bool setTextureCoord(int tri, int corner, const vy_TexCoord &tc);
  bool setTriTextureCoord(int tri, const std::vector<vy_TexCoord> *list);
  bool setTriTextureCoord(int tri, const vy_TexCoord *three);

  vy_Vector getVertexPos(int tri, int corner) const;
  vy_TexCoord getTextureCoord(int tri, int corner) const;

  const std::vector<vy_Vector> &getPosArray() const { return positions_; }
  const std::vector<vy_TexCoord> &getTexCoordArray() const { return coords_; }

  bool readMQOFile(const std::string &file, const std::string &object, bool splitSeams);
  void copyToFaceSet(vy_IndexFaceSet *set) const;

 private:
  static bool isCorner(int corner) { return corner >= 0 && corner < kCorners; }
  bool isStoredCorner(int tri, int corner) const;
  // Makes room for triangle tri; false when it lies beyond the limit.
  bool growFor(int tri);
  void storePosition(int tri, int corner, const vy_Vector &pos);

  int triNum_ = 0;
  std::vector<vy_Vector> positions_;
  std::vector<vy_TexCoord> coords_;
};
