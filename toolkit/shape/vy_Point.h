// A free set of points, each with an ID, a position, a drawn/hidden switch
// and an optional palette colour. Released IDs are reused by new points.
#pragma once

#include <toolkit/math/vy_FVector.h>
#include <toolkit/math/vy_Vector.h>
#include <toolkit/shape/vy_Array.h>
#include <toolkit/shape/vy_Palette.h>
#include <toolkit/shape/vy_Shape.h>

#include <cstdint>
#include <vector>

class vy_Point : public vy_Shape {
 public:
  explicit vy_Point(const std::vector<vy_Vector> *positions = nullptr);
  ~vy_Point() override = default;
  vy_Point(const vy_Point &) = delete;
  vy_Point &operator=(const vy_Point &) = delete;

  // Replaces all points by the list (IDs 0, 1, 2, ...); null only clears.
  bool setVertex(const std::vector<vy_Vector> *positions);
  // count < 0: false; null positions: true and nothing changes.
  bool setVertex(int count, const vy_Vector *positions);
  bool setVertex(int id, const vy_Vector &position);
  int pushVertex(const vy_Vector &position);
  bool removeVertex(int id);
  const vy_FVector *getVertex(int id) const;
  int getSize() const;

  void setDrawMode(int id, bool drawn);
  bool getDrawMode(int id) const;
  void setColorID(int id, int color);
  // -2 for an ID that is not live.
  int getColorID(int id) const;
  // The counts are never lowered by removal, so these may answer false
  // after hidden or coloured points were removed.
  bool isAllDrawn() const { return hiddenCount_ == 0; }
  bool hasNoColorID() const { return coloredCount_ == 0; }
  void allClear(bool clearPalette);

  const vy_Array<vy_FVector> &getPointArray() const { return points_; }

 private:
  bool isLive(int id) const { return points_.getIDAdmin().existID(id); }
  void addPoint(const vy_Vector &position);

  vy_Palette palette_;
  vy_Array<vy_FVector> points_;
  std::vector<std::uint8_t> drawFlags_;
  int hiddenCount_ = 0;
  std::vector<int> colorIDs_;
  int coloredCount_ = 0;
};
