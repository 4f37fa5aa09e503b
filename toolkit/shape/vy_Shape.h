// Base of every drawable shape: attribute store, object kind, and the link to
// the palette that the concrete shape embeds.
#pragma once

#include <toolkit/shape/vy_Attribute.h>
#include <toolkit/shape/vy_BaseObject.h>
#include <toolkit/shape/vy_Palette.h>

#include <cstdint>
#include <vector>

// What material a shape (or a model) brings to the drawers.
enum vy_MaterialUse : std::uint8_t {
  VY_MATERIAL_NONE = 0,
  VY_MATERIAL_OWN = 1,
  VY_MATERIAL_PALETTE = 2
};

class vy_Shape : public vy_Attribute, public vy_BaseObject {
 public:
  explicit vy_Shape(vy_ObjectKind kind = VY_KIND_SHAPE) : vy_BaseObject(kind) {}
  // The palette pointer refers into the concrete object, so a copied shape
  // would point at its source's palette: concrete shapes copy explicitly.
  vy_Shape(const vy_Shape &) = delete;
  vy_Shape &operator=(const vy_Shape &) = delete;
  ~vy_Shape() override = default;

  // Called once by the concrete constructor with its embedded palette.
  void setPaletteData(vy_Palette *palette) { palette_ = palette; }
  vy_Palette *getPaletteData() const { return palette_; }

  // The material operations act on the attached palette. Without one (a bare
  // vy_Shape) they change nothing but the material use and read as an empty
  // palette.

  // Selects one palette entry for the whole shape (not range-checked).
  void setMaterialID(int id);
  int getMaterialID() const;
  void pushPalette(const vy_Material &material);
  void setPalette(const vy_Material &material, int id);
  // Empties the palette; the material use stays.
  void clearMaterial();

  void setMaterialMode(vy_MaterialUse use) { materialUse_ = use; }
  vy_MaterialUse getMaterialMode() const { return materialUse_; }

  int getPaletteSize() const;
  // The entry, or vy_FallbackMaterial for an ID outside the palette.
  const vy_Material &getMaterial(int id) const;
  const std::vector<vy_Material> &getMaterialVector() const;

 private:
  vy_Palette *palette_ = nullptr;
  vy_MaterialUse materialUse_ = VY_MATERIAL_NONE;
};
