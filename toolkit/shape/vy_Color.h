// An RGBA colour of floats as the fixed-function lighting takes it.
#pragma once

#include <toolkit/shape/vy_BaseObject.h>

class vy_Color : public vy_BaseObject {
 public:
  vy_Color();  // (0.2, 0.2, 0.2, 1)
  vy_Color(double r, double g, double b, double a = 1.0);
  // Copies go through init so that they pass the same range test.
  vy_Color(const vy_Color &other);
  vy_Color &operator=(const vy_Color &other);
  virtual ~vy_Color() = default;

  // Each component must lie within [-0.0001, 1.0001]; otherwise reports
  // "Color Value Error," and leaves the colour unchanged. Nothing is clamped.
  // Returns whether the colour was stored.
  bool init(double r, double g, double b, double a);
  bool set(double r, double g, double b, double a) { return init(r, g, b, a); }
  void init();  // (0, 0, 0, 1)

  bool setR(double r) { return init(r, c_[1], c_[2], c_[3]); }
  bool setG(double g) { return init(c_[0], g, c_[2], c_[3]); }
  bool setB(double b) { return init(c_[0], c_[1], b, c_[3]); }
  bool setA(double a) { return init(c_[0], c_[1], c_[2], a); }

  float getR() const { return c_[0]; }
  float getG() const { return c_[1]; }
  float getB() const { return c_[2]; }
  float getA() const { return c_[3]; }

  // The four floats r, g, b, a in a row, ready for glMaterialfv and friends.
  const float *data() const { return c_; }

  // Every component differs by less than 0.0001.
  bool operator==(const vy_Color &other) const;
  bool operator!=(const vy_Color &other) const { return !(*this == other); }

 private:
  float c_[4];
};
