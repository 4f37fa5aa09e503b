// Depth-of-field composite.
//
// Each pixel's circle of confusion grows with the distance of its depth from
// the focus depth: inside pintCenter +- pintDist it is zero (sharp), then it
// ramps up over another pintDist to the full kernel radius size * weight0
// (in pixels). The pixel gathers a fixed budget of 16 taps on a golden-angle
// spiral of unit radius scaled by its own radius, each weighted by a
// Gaussian fall-off of its distance from the centre. A tap that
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

const int TAPS = 16;
// Spiral taps: offset (x, y) within the unit disc and Gaussian weight z.
const vec3 kTaps[16] = vec3[16](
  vec3(0.1768, 0.0000, 0.9394),
  vec3(-0.2258, 0.2068, 0.8290),
  vec3(0.0346, -0.3938, 0.7316),
  vec3(0.2846, 0.3712, 0.6456),
  vec3(-0.5222, -0.0924, 0.5698),
  vec3(0.4947, -0.3147, 0.5028),
  vec3(-0.1655, 0.6155, 0.4437),
  vec3(-0.3156, -0.6076, 0.3916),
  vec3(0.6846, 0.2500, 0.3456),
  vec3(-0.7123, 0.2940, 0.3050),
  vec3(0.3434, -0.7337, 0.2691),
  vec3(0.2537, 0.8089, 0.2375),
  vec3(-0.7647, -0.4432, 0.2096),
  vec3(0.8971, -0.1972, 0.1850),
  vec3(-0.5475, 0.7788, 0.1632),
  vec3(-0.1265, -0.9761, 0.1441));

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
    vec2 offset = kTaps[i].xy * radius;
    // Snapped to a texel centre so that colour and depth come from the same
    // pixel: filtering across an edge would mix the two sides.
    vec2 tapUv = (floor(uv / texel + offset) + 0.5) * texel;
    float tapDepth = texture2D(depthTex, tapUv).r;
    float w = kTaps[i].z;
    if (tapDepth < depth) {
      // A nearer tap only counts as far as its own blur reaches this pixel.
      float reach = blurRadius(tapDepth, maxRadius) / max(length(offset), 1e-3);
      w *= clamp(reach, 0.0, 1.0);
    }
    sum += texture2D(tex0, tapUv) * w;
    total += w;
  }
  gl_FragColor = sum / total;
}
