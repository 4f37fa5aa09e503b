// Depth-of-field, blur pass at half resolution, run twice: along rows, then
// along columns. Each pixel's circle of confusion (signed: smaller is
// nearer, since the circle grows linearly with depth) blurs as a Gaussian
// whose standard deviation is half the circle's radius. A Gaussian is the
// one blur that is both round and separable, so the two passes give a round
// blur, soft at its rim and without rings, at the cost of two short rows
// of taps. It is a scatter written as a gather:
//
// - A tap at this pixel's depth or behind it counts with this pixel's own
//   Gaussian, the weights normalised over the taps that count: a sharp
//   foreground pixel takes nothing from the blurred background, and the
//   background behind it gathers nothing from it (no halo).
// - A tap in front of this pixel spreads over it with its own Gaussian, its
//   light shared over the Gaussian's whole width. Its summed weight is the
//   share of this pixel the nearer blur covers, so a blurred foreground
//   spreads softly over the sharp background behind it.
//
// The row pass keeps two layers apart for the column pass: the colour
// gathered from this depth and behind, with the pixel's own circle in
// alpha; and the light of nearer pixels spread over this one, premultiplied,
// with the circle it came with and its coverage packed in alpha, which the
// column pass spreads on with that circle, so that a blurred foreground
// point ends round. The column pass writes the blurred colour and in alpha
// how much of it the composite takes: all of it where the circle exceeds a
// pixel and a half at full resolution, or where nearer blur covers a quarter
// of the pixel or more.
#version 130

// The preamble defines ROWS or COLUMNS, the pass; for small blurs REACH,
// the taps on each side (three standard deviations of the largest circle):
// with the count known the tap loop unrolls, which the software renderer
// runs much faster. Without REACH the count is a uniform.
#ifdef REACH
const int reach = REACH;
#else
uniform int reach;
#endif
#ifdef COLUMNS
const ivec2 direction = ivec2(0, 1);
uniform sampler2D farTex;   // the row pass's colour and own circle
uniform sampler2D nearTex;  // the row pass's nearer light
#else
const ivec2 direction = ivec2(1, 0);
uniform sampler2D cocTex;   // colour, circle of confusion in alpha
#endif
uniform float halfRadius;   // the largest circle's radius at this resolution

const float SQRT_TWO_PI = 2.5066283;
const float SMALLEST_SIGMA = 0.5;  // a sharp pixel's: its Gaussian sums to 1 over the taps within 1 percent
const float NEARER = 0.25;         // a tap this much nearer (pixels of circle) is in front

// Alpha stores the circle signed and scaled to [0, 1]; in pixels here.
float circleOf(float alpha) { return (alpha * 2.0 - 1.0) * halfRadius; }
float alphaOf(float circle) { return circle / halfRadius * 0.5 + 0.5; }
float sigmaOf(float circle) { return max(abs(circle) * 0.5, SMALLEST_SIGMA); }
// Weight at distance d of a Gaussian spread from its source: it sums to 1
// over the taps, so the light a pixel spreads keeps its amount.
float spreadWeight(float d, float sigma) { return exp(-0.5 * d * d / (sigma * sigma)) / (SQRT_TWO_PI * sigma); }
// A nearer pixel spreads beyond itself only once its circle exceeds a
// quarter pixel (full from three quarters): a sharp foreground edge leaves
// no halo on the blurred background next to it.
float spreads(float circle) { return clamp(abs(circle) * 2.0 - 0.5, 0.0, 1.0); }

// The nearer light's coverage (below 1) and circle (0 to 255 as a byte of
// [-halfRadius, halfRadius]) packed into one float.
float packNear(float coverage, float circle) {
  return floor(clamp(alphaOf(circle), 0.0, 1.0) * 255.0 + 0.5) + min(coverage, 0.999);
}

void main() {
  ivec2 pixel = ivec2(gl_FragCoord.xy);
#ifdef COLUMNS
  ivec2 last = textureSize(farTex, 0) - 1;
  vec4 own = texelFetch(farTex, pixel, 0);
#else
  ivec2 last = textureSize(cocTex, 0) - 1;
  vec4 own = texelFetch(cocTex, pixel, 0);
#endif
  float centre = circleOf(own.a);
  float ownSigma = sigmaOf(centre);

  vec4 back = vec4(own.rgb, 1.0);  // colour gathered with this pixel's Gaussian, and its weight
  vec4 front = vec4(0.0);          // premultiplied light of nearer pixels, and its coverage
  float frontCircle = 0.0;         // their circles, weighted as their light
#ifdef COLUMNS
  // This pixel's own nearer light, from the row pass.
  vec4 ownNear = texelFetch(nearTex, pixel, 0);
  float ownNearCircle = circleOf(floor(ownNear.a) / 255.0);
  front += vec4(ownNear.rgb, fract(ownNear.a)) * (spreadWeight(0.0, sigmaOf(ownNearCircle)) * step(ownNearCircle, centre - NEARER));
#endif
  for (int i = 1; i <= reach; ++i) {
    float d = float(i);
    for (int side = -1; side <= 1; side += 2) {
      ivec2 at = clamp(pixel + direction * (i * side), ivec2(0), last);
#ifdef COLUMNS
      vec4 tap = texelFetch(farTex, at, 0);
#else
      vec4 tap = texelFetch(cocTex, at, 0);
#endif
      // In front: spread with its own Gaussian; else gathered with this
      // pixel's (one exponential either way).
      float circle = circleOf(tap.a);
      float nearer = step(circle, centre - NEARER);
      float sigma = mix(ownSigma, sigmaOf(circle), nearer);
      float w = exp(-0.5 * d * d / (sigma * sigma)) * mix(1.0, 1.0 / (SQRT_TWO_PI * sigma), nearer);
      vec4 weighted = vec4(tap.rgb, 1.0) * w;
      front += weighted * (nearer * spreads(circle));
      frontCircle += circle * w * (nearer * spreads(circle));
      back += weighted * (1.0 - nearer);
#ifdef COLUMNS
      vec4 near = texelFetch(nearTex, at, 0);
      float nearCircle = circleOf(floor(near.a) / 255.0);
      front += vec4(near.rgb, fract(near.a)) * (spreadWeight(d, sigmaOf(nearCircle)) * step(nearCircle, centre - NEARER) * spreads(nearCircle));
#endif
    }
  }
  vec3 behind = back.rgb / back.a;
#ifdef COLUMNS
  float covered = clamp(front.a, 0.0, 1.0);
  vec3 nearer = front.rgb / max(front.a, 1e-6);
  float ownBlur = clamp(abs(centre) * 2.0 - 0.5, 0.0, 1.0);
  gl_FragData[0] = vec4(mix(behind, nearer, covered), max(ownBlur, clamp(covered * 4.0, 0.0, 1.0)));
#else
  // Light of more than full coverage keeps its colour at full coverage.
  float scale = 1.0 / max(front.a, 1.0);
  float circle = front.a > 0.0 ? frontCircle / front.a : centre;
  gl_FragData[0] = vec4(behind, own.a);
  gl_FragData[1] = vec4(front.rgb * scale, packNear(front.a * scale, circle));
#endif
}
