// A light is a shape: it holds the light's kind and its attenuation and spot
// parameters; the model carrying it places and aims it and supplies its
// colours through its effective material.
#pragma once

#include <toolkit/shape/vy_Palette.h>
#include <toolkit/shape/vy_Shape.h>

#include <cstdint>

enum vy_LightType : int32_t {
  VY_LIGHT_PARALLEL = 0,
  VY_LIGHT_POINT = 1,
  VY_LIGHT_SPOT = 2
};

class vy_Light : public vy_Shape {
 public:
  explicit vy_Light(vy_LightType type = VY_LIGHT_PARALLEL);
  ~vy_Light() override = default;
  // The palette pointer of the shape base must point at this object's own
  // palette, so a light is not copied.
  vy_Light(const vy_Light &) = delete;
  vy_Light &operator=(const vy_Light &) = delete;

  void setLightType(vy_LightType type) { lightType_ = type; }
  vy_LightType getLightType() const { return lightType_; }

  // Factors below 1e-8 are stored as 0.
  void setAttenuation(double linear, double quadratic, double constant);
  // 0 linear, 1 quadratic, 2 constant; 0 for any other index.
  double getAttenuation(int index) const;
  void setSpotExponent(double exponent);
  double getSpotExponent() const { return spotExponent_; }
  // Half-angle of the cone in radians: above π/2 is stored as 1e-8, below
  // 1e-8 as 0.
  void setSpotCutOff(double angle);
  double getSpotCutOff() const { return spotCutOff_; }

 private:
  vy_LightType lightType_;
  double linearAttenuation_ = 0.0;
  double quadraticAttenuation_ = 0.0;
  double constantAttenuation_ = 1.0;
  double spotExponent_ = 0.0;
  double spotCutOff_ = 0.19634954084936207;  // π/16
  vy_Palette palette_;
};
