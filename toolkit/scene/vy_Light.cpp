#include <toolkit/scene/vy_Light.h>

#include <toolkit/math/vy_MathConstants.h>
#include <toolkit/render/vy_Report.h>

#include <cmath>
#include <initializer_list>

namespace {

constexpr double kTiny = 1e-8;

double zeroIfTiny(double v) { return v < kTiny ? 0.0 : v; }

// NaN passes none of the range rules below and would reach OpenGL as it is;
// an infinite factor or exponent is no light either. Both are refused.
bool finiteOrReported(std::initializer_list<double> values, const char *op, const char *message) {
  for (double value : values) {
    if (!std::isfinite(value)) {
      vy_ReportError("vy_Light", op, 1, message);
      return false;
    }
  }
  return true;
}

}  // namespace

vy_Light::vy_Light(vy_LightType type) : vy_Shape(VY_KIND_LIGHT), lightType_(type) {
  setPaletteData(&palette_);
}

void vy_Light::setAttenuation(double linear, double quadratic, double constant) {
  if (!finiteOrReported({linear, quadratic, constant}, "setAttenuation", "Attenuation Error."))
    return;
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

void vy_Light::setSpotExponent(double exponent) {
  if (!finiteOrReported({exponent}, "setSpotExponent", "Spot Exponent Error.")) return;
  spotExponent_ = zeroIfTiny(exponent);
}

// An infinite angle is covered by the range rule; only NaN is refused.
void vy_Light::setSpotCutOff(double angle) {
  if (std::isnan(angle)) {
    vy_ReportError("vy_Light", "setSpotCutOff", 1, "Spot Cut Off Error.");
    return;
  }
  if (angle > vy_Pi / 2) {
    spotCutOff_ = kTiny;
  } else {
    spotCutOff_ = zeroIfTiny(angle);
  }
}
