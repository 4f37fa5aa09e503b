/*
 * Forwards material calls to the shape's palette, which may be absent, and records whether the
 * shape uses its own material ID or the palette. Without a palette, reads answer -1, zero, the
 * fallback material or an empty list.
 */
#include <toolkit/shape/vy_Shape.h>

void vy_Shape::setMaterialID(int id) {
  if (palette_) palette_->setColorID(id);
  materialUse_ = VY_MATERIAL_OWN;
}

int vy_Shape::getMaterialID() const { return palette_ ? palette_->getColorID() : -1; }

void vy_Shape::pushPalette(const vy_Material &material) {
  if (palette_) palette_->pushPalette(material);
  materialUse_ = VY_MATERIAL_PALETTE;
}

// The use switches to the palette even when a negative id leaves it unchanged.
void vy_Shape::setPalette(const vy_Material &material, int id) {
  if (palette_) palette_->setPalette(material, id);
  materialUse_ = VY_MATERIAL_PALETTE;
}

void vy_Shape::clearMaterial() {
  if (palette_) palette_->clearMaterial();
}

int vy_Shape::getPaletteSize() const { return palette_ ? palette_->getPaletteSize() : 0; }

const vy_Material &vy_Shape::getMaterial(int id) const {
  return palette_ ? palette_->getMaterial(id) : vy_FallbackMaterial;
}

const std::vector<vy_Material> &vy_Shape::getMaterialVector() const {
  // A function-level static, so there is an empty list to return by reference when the shape has
  // no palette.
  static const std::vector<vy_Material> noMaterials;
  return palette_ ? palette_->getMaterialVector() : noMaterials;
}
