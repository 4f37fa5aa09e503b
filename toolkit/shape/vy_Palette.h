// The ordered material list a shape owns; index i is material ID i.
#pragma once

#include <toolkit/shape/vy_BaseObject.h>
#include <toolkit/shape/vy_Material.h>

#include <string>
#include <vector>

class vy_Palette : public vy_BaseObject {
 public:
  vy_Palette();
  virtual ~vy_Palette() = default;

  // The shape's current material; -1 when none. Not range-checked.
  void setColorID(int id) { thisColorID_ = id; }
  int getColorID() const { return thisColorID_; }

  void pushPalette(const vy_Material &material);
  // Negative id: nothing. Beyond the end: padded with default materials.
  void setPalette(const vy_Material &material, int id);
  void resizePalette(int count);
  // Empties the list and sets the current ID to -1.
  void clearMaterial();

  int getPaletteSize() const { return static_cast<int>(materials_.size()); }
  // The entry, or vy_FallbackMaterial for an ID outside the list.
  const vy_Material &getMaterial(int id) const;
  const std::vector<vy_Material> &getMaterialVector() const { return materials_; }

  void Print(int indent = 0, const std::string &tag = std::string()) const;

 private:
  int thisColorID_;
  std::vector<vy_Material> materials_;
};
