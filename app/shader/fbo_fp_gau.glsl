// Depth-of-field composite.
//
// Each pixel's circle of confusion grows with the distance of its depth from
// the focus depth: inside pintCenter +- pintDist it is zero (sharp), then it
// ramps up over another pintDist to the full kernel radius size * weight0
// (in pixels). A blurred pixel gathers a fixed budget of 16 taps on a
// golden-angle spiral scaled by its own radius, each weighted by a Gaussian
// fall-off with its distance from the centre; a sharp pixel takes none. A
// tap that lies in front of the pixel only counts as far as its own circle
// of confusion reaches the pixel, so a sharp foreground does not smear a
// halo over the blurred background behind it.
#version 120

uniform sampler2D tex0;      // scene colour
uniform sampler2D depthTex;  // scene depth, window-space [0, 1]
uniform int size;            // kernel radius in pixels
uniform float weight0;       // scales the radius
uniform float pintCenter;    // focus depth
uniform float pintDist;      // focus range

const int TAPS = 16;
// Golden-angle step of the spiral (cos, sin) and the Gaussian weight ratio
// between neighbouring taps, exp(-2 / TAPS).
const vec2 SPIRAL_STEP = vec2(-0.7373688, 0.6754903);
const float WEIGHT_STEP = 0.8824969;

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
  // Sharp pixels take no taps. The count is per pixel, and the loop is
  // not unrolled, so a software renderer skips it for sharp blocks.
  int taps = radius < 0.5 ? 0 : TAPS;

  vec4 sum = centre;
  float total = 1.0;
  vec2 direction = vec2(1.0, 0.0);
  float weight = 0.9394130;  // exp(-2 * 0.5 / TAPS)
  for (int i = 0; i < taps; ++i) {
    vec2 offset = direction * (sqrt((float(i) + 0.5) / float(TAPS)) * radius);
    // Snapped to a texel centre so that colour and depth come from the same
    // pixel: filtering across an edge would mix the two sides.
    vec2 tapUv = (floor(uv / texel + offset) + 0.5) * texel;
    float tapDepth = texture2D(depthTex, tapUv).r;
    float w = weight;
    if (tapDepth < depth) {
      // A nearer tap only counts as far as its own blur reaches this pixel.
      float reach = blurRadius(tapDepth, maxRadius) / max(length(offset), 1e-3);
      w *= clamp(reach, 0.0, 1.0);
    }
    sum += texture2D(tex0, tapUv) * w;
    total += w;
    direction = vec2(direction.x * SPIRAL_STEP.x - direction.y * SPIRAL_STEP.y,
                     direction.x * SPIRAL_STEP.y + direction.y * SPIRAL_STEP.x);
    weight *= WEIGHT_STEP;
  }
  gl_FragColor = sum / total;
}
