// One textured triangle; corner ids 0 to 2.
#pragma once

#include <toolkit/io/vy_Texture.h>
#include <toolkit/math/vy_Vector.h>

class vy_TriTexture : public vy_Texture {
 public:
  // isCorner accepts the ids 0 to kCorners - 1. Both member arrays hold one entry per corner,
  // indexed by that id.
  static constexpr int kCorners = 3;

  explicit vy_TriTexture(vy_Image *image = nullptr);

  void init() override;

  bool setVertexPos(int id, double x, double y, double z);
  bool setVertexPos(int id, const vy_Vector &pos);
  bool setTextureCoord(int id, double s, double t);
  bool setTextureCoord(int id, const vy_TexCoord &tc);
  vy_Vector getVertexPos(int id) const;
  vy_TexCoord getTextureCoord(int id) const;

  // Each array has exactly kCorners entries, in corner-id order. The pointers stay valid only as
  // long as this object lives.
  const vy_Vector *getPosArray() const { return positions_; }
  const vy_TexCoord *getTexCoordArray() const { return coords_; }

 private:
  static bool isCorner(int id) { return id >= 0 && id < kCorners; }

  vy_Vector positions_[kCorners];
  vy_TexCoord coords_[kCorners];
};
