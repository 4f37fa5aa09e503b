#include <toolkit/scene/vy_Light.h>

#include <toolkit/math/vy_MathConstants.h>

namespace {

constexpr double kTiny = 1e-8;

double zeroIfTiny(double v) { return v < kTiny ? 0.0 : v; }

}  // namespace

vy_Light::vy_Light(vy_LightType type) : vy_Shape(VY_KIND_LIGHT), lightType_(type) {
  setPaletteData(&palette_);
}

void vy_Light::setAttenuation(double linear, double quadratic, double constant) {
  linearAttenuation_ = zeroIfTiny(linear);
  quadraticAttenuation_ = zeroIfTiny(quadratic);
  constantAttenuation_ = zeroIfTiny(constant);
}

double vy_Light::getAttenuation(int index) const {
  switch (index) {
    case 0: return linearAttenuation_;
    case 1: return quadraticAttenuation_;
    case 2: return constantAttenuation_;
    default: return 0.0;
  }
}

void vy_Light::setSpotExponent(double exponent) { spotExponent_ = zeroIfTiny(exponent); }

void vy_Light::setSpotCutOff(double angle) {
  if (angle > vy_Pi / 2) {
    spotCutOff_ = kTiny;
  } else {
    spotCutOff_ = zeroIfTiny(angle);
  }
}
