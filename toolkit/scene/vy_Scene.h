// A display link that also carries fog, a background colour and a blending
// switch.
#pragma once

#include <toolkit/scene/vy_DisplayLink.h>
#include <toolkit/scene/vy_Fog.h>
#include <toolkit/shape/vy_Color.h>

class vy_Scene : public vy_DisplayLink, public vy_Fog {
 public:
  vy_Scene();
  ~vy_Scene() override = default;

  void setBackgroundColor(const vy_Color &color);
  void setBackgroundColor(float r, float g, float b);
  vy_Color getBackgroundColor() const { return backgroundColor_; }
  void setBlendMode(bool on) { blendMode_ = on; }
  bool getBlendMode() const { return blendMode_; }

 private:
  vy_Color backgroundColor_;
  bool blendMode_ = false;
};
