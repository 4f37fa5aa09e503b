#include <toolkit/shape/vy_Shape.h>

void vy_Shape::setMaterialID(int id) {
  palette_->setColorID(id);
  materialUse_ = VY_MATERIAL_OWN;
}

void vy_Shape::pushPalette(const vy_Material &material) {
  palette_->pushPalette(material);
  materialUse_ = VY_MATERIAL_PALETTE;
}

// The use switches to the palette even when a negative id leaves it unchanged.
void vy_Shape::setPalette(const vy_Material &material, int id) {
  palette_->setPalette(material, id);
  materialUse_ = VY_MATERIAL_PALETTE;
}
