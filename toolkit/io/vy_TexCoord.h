// A texture coordinate pair (u, v) in single precision, as OpenGL takes it.
#pragma once

struct vy_TexCoord {
  float x = 0.0f;
  float y = 0.0f;

  vy_TexCoord() = default;
  vy_TexCoord(double u, double v) { set(u, v); }

  void set(double u, double v) {
    x = static_cast<float>(u);
    y = static_cast<float>(v);
  }

  // Equal when the squared distance, computed in single precision, is
  // below 1e-12: coordinates read from text round-trip to the same floats.
  bool operator==(const vy_TexCoord &other) const {
    const float dx = x - other.x;
    const float dy = y - other.y;
    return dx * dx + dy * dy < 1e-12f;
  }
  bool operator!=(const vy_TexCoord &other) const { return !(*this == other); }

  // Texture shapes accept coordinates in 0..1 with a tolerance of 1e-8.
  static bool isInRange(double value) { return value >= -0.00000001 && value <= 1.00000001; }
  bool isInRange() const { return isInRange(x) && isInRange(y); }
};
