/*
 * Writes the depth-of-field constants into GLSL text that the shaders put before their own code.
 */
#include "DepthOfField.h"

#include <sstream>

namespace dof {

std::string shaderPreamble() {
  std::ostringstream glsl;
  // With showpoint and nine significant digits, 64 prints as 64.0000000, so each constant reads as
  // a GLSL float literal.
  glsl.precision(9);
  glsl << std::showpoint;
  glsl << "#define MAX_BLUR_RADIUS " << kMaxBlurRadius << "\n"
       << "#define SKIP_BLUR_RADIUS " << kSkipRadius << "\n"
       << "float cocShare(float depth, float focusDepth, float focusRange) {\n"
       << "  float fullBlurDepth = max(focusRange, " << kSmallestFocusRange << ") * " << kFullBlurShareOfRange
       << ";\n"
       << "  return clamp((depth - focusDepth) / fullBlurDepth, -1.0, 1.0);\n"
       << "}\n";
  return glsl.str();
}

}  // namespace dof
