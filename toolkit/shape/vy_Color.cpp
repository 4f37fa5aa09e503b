/*
 * Every write, copies included, goes through init, which narrows to float and stores all four
 * components only when each passes the tolerant range test.
 */
#include <toolkit/shape/vy_Color.h>

#include <toolkit/render/vy_Report.h>

#include <cmath>

namespace {

// The single-precision 0.0001, widened: the slack allowed around [0, 1].
constexpr double kTolerance = static_cast<double>(0.0001f);

// Tested after narrowing: 1.00005 passes, 1.001 fails.
bool inRange(float value) {
  return value >= -kTolerance && value <= 1.0 + kTolerance;
}

}  // namespace

vy_Color::vy_Color() : vy_BaseObject(VY_KIND_COLOR), c_{0.2f, 0.2f, 0.2f, 1.0f} {}

vy_Color::vy_Color(double r, double g, double b, double a) : vy_Color() { init(r, g, b, a); }

// Delegating first gives c_ the default before the assignment runs init.
vy_Color::vy_Color(const vy_Color &other) : vy_Color() { *this = other; }

vy_Color &vy_Color::operator=(const vy_Color &other) {
  init(other.c_[0], other.c_[1], other.c_[2], other.c_[3]);
  return *this;
}

bool vy_Color::init(double r, double g, double b, double a) {
  // All four are narrowed and checked before any is stored.
  const float values[4] = {static_cast<float>(r), static_cast<float>(g), static_cast<float>(b),
                           static_cast<float>(a)};
  for (float value : values) {
    if (!inRange(value)) {
      vy_ReportError("vy_Color", "init", 1, "Color Value Error,");
      return false;
    }
  }
  for (int i = 0; i < 4; ++i) c_[i] = values[i];
  return true;
}

void vy_Color::init() {
  c_[0] = c_[1] = c_[2] = 0.0f;
  c_[3] = 1.0f;
}

// Strictly less than the tolerance: 0.5 and 0.50005 compare equal, 0.5 and 0.5002 do not.
bool vy_Color::operator==(const vy_Color &other) const {
  for (int i = 0; i < 4; ++i) {
    if (!(std::fabs(static_cast<double>(c_[i]) - other.c_[i]) < kTolerance)) return false;
  }
  return true;
}
