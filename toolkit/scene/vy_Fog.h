// Fog settings of a scene; every change marks the fog changed so that the
// graphics engine re-applies it once.
#pragma once

#include <toolkit/shape/vy_Color.h>

#include <cstdint>

enum vy_FogMode : int32_t {
  VY_FOG_LINEAR = 0,
  VY_FOG_EXP = 1,
  VY_FOG_EXP2 = 2,  // drawn as VY_FOG_EXP
  VY_FOG_OFF = 3
};

enum vy_FogHint : int32_t {
  VY_FOG_FASTEST = 0,
  VY_FOG_NICEST = 1,
  VY_FOG_DONT_CARE = 2
};

class vy_Fog {
 public:
  vy_Fog();
  virtual ~vy_Fog() = default;

  void setFogMode(int mode);
  void setFogHint(int hint);
  void setFogDensity(double density);
  void setFogRange(double start, double end);
  void setFogColor(const vy_Color &color);
  void setFogColor(float r, float g, float b, float a);
  void setFogColor(double r, double g, double b, double a);

  int getFogMode() const { return mode_; }
  int getFogHint() const { return hint_; }
  double getFogDensity() const { return density_; }
  double getFogStart() const { return start_; }
  double getFogEnd() const { return end_; }
  vy_Color getFogColor() const { return color_; }

  // True once after each change: clears the mark.
  bool takeFogChange();

 private:
  int32_t mode_ = VY_FOG_OFF;
  int32_t hint_ = VY_FOG_DONT_CARE;
  double start_ = 1.0;
  double end_ = 5.0;
  double density_ = 0.35;
  bool changed_ = true;
  vy_Color color_;
};
