// Depth-of-field composite.
//
// Each pixel's circle of confusion grows with the distance of its depth from
// the focus depth: inside pintCenter +- pintDist it is zero (sharp), then it
// ramps up over another pintDist to the full kernel radius size * weight0
// (in pixels). The pixel gathers a fixed number of taps on a golden-angle
// spiral scaled by that radius, weighted by a Gaussian fall-off. A tap that
// lies in front of the pixel only counts as far as its own circle of
// confusion reaches the pixel, so a sharp foreground does not smear a halo
// over the blurred background behind it.
#version 120

uniform sampler2D tex0;      // scene colour
uniform sampler2D depthTex;  // scene depth, window-space [0, 1]
uniform int size;            // kernel radius in pixels
uniform float weight0;       // scales the radius
uniform float pintCenter;    // focus depth
uniform float pintDist;      // focus range

const int TAPS = 32;
const float GOLDEN_ANGLE = 2.39996323;

float blurRadius(float depth, float maxRadius) {
  float range = max(pintDist, 1e-5);
  float outside = abs(depth - pintCenter) - range;
  return maxRadius * clamp(outside / range, 0.0, 1.0);
}

void main() {
  vec2 uv = gl_TexCoord[0].st;
  // One pixel in texture units, from the quad's texture coordinate rate.
  vec2 texel = vec2(abs(dFdx(uv.s)), abs(dFdy(uv.t)));
  float maxRadius = max(float(size), 0.0) * max(weight0, 0.0);

  float depth = texture2D(depthTex, uv).r;
  float radius = blurRadius(depth, maxRadius);
  vec4 centre = texture2D(tex0, uv);
  if (radius < 0.5) {
    gl_FragColor = centre;
    return;
  }

  vec4 sum = centre;
  float total = 1.0;
  for (int i = 0; i < TAPS; ++i) {
    float t = (float(i) + 0.5) / float(TAPS);
    float r = sqrt(t) * radius;
    float a = float(i) * GOLDEN_ANGLE;
    vec2 offset = vec2(cos(a), sin(a)) * r;
    // Snapped to a texel centre so that colour and depth come from the same
    // pixel: filtering across an edge would mix the two sides.
    vec2 tapUv = (floor((uv + offset * texel) / texel) + 0.5) * texel;
    float tapDepth = texture2D(depthTex, tapUv).r;
    float w = exp(-2.0 * t);
    if (tapDepth < depth) {
      float tapRadius = blurRadius(tapDepth, maxRadius);
      w *= clamp(tapRadius / max(r, 1e-3), 0.0, 1.0);
    }
    sum += texture2D(tex0, tapUv) * w;
    total += w;
  }
  gl_FragColor = sum / total;
}
