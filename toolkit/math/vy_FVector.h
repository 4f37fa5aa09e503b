// Single-precision triple for compact vertex storage. Kept to three packed
// floats without a virtual table so that arrays of it go to OpenGL as they are.
#pragma once

#include <type_traits>

struct vy_FVector {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  constexpr vy_FVector() = default;
  constexpr vy_FVector(float ax, float ay, float az) : x(ax), y(ay), z(az) {}

  // Construction and assignment from a vy_Vector go through
  // vy_Vector::operator vy_FVector (each double narrowed to float).

  void reset() { x = y = z = 0.0f; }
  void set(float ax, float ay, float az) {
    x = ax;
    y = ay;
    z = az;
  }
};

static_assert(sizeof(vy_FVector) == 3 * sizeof(float), "vy_FVector must stay three packed floats");
static_assert(std::is_standard_layout<vy_FVector>::value, "vy_FVector is handed to OpenGL as raw data");
static_assert(std::is_trivially_copyable<vy_FVector>::value, "vy_FVector arrays are copied as raw memory");
