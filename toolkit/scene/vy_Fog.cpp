/*
 * Each setter stores its value and sets changed_. takeFogChange reports the mark once and clears
 * it, so a caller polling it each frame re-applies fog only after a change. changed_ starts true,
 * so the first poll applies the defaults.
 */
#include <toolkit/scene/vy_Fog.h>

vy_Fog::vy_Fog() : color_(0.5, 0.5, 0.5, 1.0) {}

void vy_Fog::setFogMode(int mode) {
  mode_ = mode;
  changed_ = true;
}

void vy_Fog::setFogHint(int hint) {
  hint_ = hint;
  changed_ = true;
}

void vy_Fog::setFogDensity(double density) {
  density_ = density;
  changed_ = true;
}

void vy_Fog::setFogRange(double start, double end) {
  start_ = start;
  end_ = end;
  changed_ = true;
}

void vy_Fog::setFogColor(const vy_Color &color) {
  color_ = color;
  changed_ = true;
}

void vy_Fog::setFogColor(float r, float g, float b, float a) {
  color_.init(r, g, b, a);
  changed_ = true;
}

void vy_Fog::setFogColor(double r, double g, double b, double a) {
  color_.init(r, g, b, a);
  changed_ = true;
}

bool vy_Fog::takeFogChange() {
  if (!changed_) return false;
  changed_ = false;
  return true;
}
