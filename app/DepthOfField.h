// What the depth-of-field window and its shaders share, defined here once:
// the blur radius's cap, the radius below which the blur passes are
// skipped, and the circle of confusion. The shaders receive them through
// the preamble of shaderPreamble.
#pragma once

#include <string>

namespace dof {

// Largest blur radius, in pixels: it bounds the cost of the passes.
constexpr float kMaxBlurRadius = 64.0f;
// Below this radius (pixels) the picture is shown without the blur passes.
constexpr float kSkipRadius = 0.5f;
// The circle of confusion grows linearly with a pixel's window depth away
// from the focus depth and reaches its full size this share of the focus
// range away; a range below kSmallestFocusRange counts as that.
constexpr float kFullBlurShareOfRange = 0.25f;
constexpr float kSmallestFocusRange = 1e-5f;

// GLSL that defines MAX_BLUR_RADIUS and SKIP_BLUR_RADIUS and the function
//   float cocShare(float depth, float focusDepth, float focusRange)
// giving the circle as a signed share of the largest, in [-1, 1]: negative
// in front of the focus depth, positive behind it.
std::string shaderPreamble();

}  // namespace dof
