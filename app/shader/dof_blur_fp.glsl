// Depth-of-field, blur pass at half resolution, run twice: along rows, then
// along columns (direction). It is a scatter written as a gather: each tap
// is a pixel whose circle of confusion (signed; smaller is nearer, since the
// circle grows linearly with depth) may reach this one.
//
// - A tap in front of this pixel spreads over it as far as its own circle
//   reaches, with its light shared over the circle's width. Its summed
//   weight is the share of this pixel the nearer blur covers, so a blurred
//   foreground spreads over the sharp background behind it.
// - A tap at this pixel's depth or behind it shows only as far as this
//   pixel's own circle reaches: a sharp foreground pixel takes nothing from
//   the blurred background, and the background behind it gathers nothing
//   from it (no halo).
//
// The column pass writes the final blurred colour and in alpha how much of
// it the composite should take: all of it where the circle exceeds a pixel
// and a half at full resolution, or where nearer blur covers a quarter of
// the pixel or more. The row pass writes the colour with the circle kept in
// alpha, and its part of that share straight into the final target, whose
// blending keeps the larger of the two: so the column pass reads one
// texture only, which the software renderer does much faster than two.
#version 130

uniform sampler2D cocTex;    // colour, circle of confusion in alpha
// The program that builds this shader defines ROWS or COLUMNS, the pass it
// runs, and for small blurs REACH, the taps on each side (what the largest
// circle reaches): with the count known the tap loop unrolls, which the
// software renderer runs much faster. Without REACH the count is a uniform.
#ifdef REACH
const int reach = REACH;
#else
uniform int reach;
#endif
#ifdef COLUMNS
const ivec2 direction = ivec2(0, 1);
#else
const ivec2 direction = ivec2(1, 0);
#endif
uniform float halfRadius;    // the largest circle's radius at this resolution

// Alpha stores the circle signed and scaled to [0, 1]; in pixels here.
float circleOf(float alpha) { return (alpha * 2.0 - 1.0) * halfRadius; }

void main() {
  ivec2 pixel = ivec2(gl_FragCoord.xy);
  ivec2 last = textureSize(cocTex, 0) - 1;
  vec4 own = texelFetch(cocTex, pixel, 0);
  float centre = circleOf(own.a);
  float ownRadius = abs(centre);
  // A tap's share: its coverage of this pixel, with its light spread over
  // the circle's width. Taps behind use this pixel's own circle.
  float ownShare = 1.0 / (2.0 * ownRadius + 1.0);

  vec4 front = vec4(0.0);  // premultiplied colour and weight of nearer taps
  vec4 back = vec4(own.rgb, 1.0) * clamp(ownRadius + 0.5, 0.0, 1.0) * ownShare;
  for (int i = 1; i <= reach; ++i) {
    float d = float(i);
    for (int side = -1; side <= 1; side += 2) {
      vec4 tap = texelFetch(cocTex, clamp(pixel + direction * (i * side), ivec2(0), last), 0);
      float circle = circleOf(tap.a);
      float nearer = step(circle, centre - 0.25);
      float radius = mix(ownRadius, abs(circle), nearer);
      float w = clamp(radius + 0.5 - d, 0.0, 1.0) / (2.0 * radius + 1.0);
      vec4 weighted = vec4(tap.rgb * w, w);
      front += weighted * nearer;
      back += weighted * (1.0 - nearer);
    }
  }
  float covered = clamp(front.a, 0.0, 1.0);
  vec3 behind = back.rgb / back.a;
  vec3 nearer = front.rgb / max(front.a, 1e-6);
  vec3 colour = mix(behind, nearer, covered);
  float share = clamp(covered * 4.0, 0.0, 1.0);
#ifdef COLUMNS
  float ownBlur = clamp(ownRadius * 2.0 - 0.5, 0.0, 1.0);
  gl_FragData[0] = vec4(colour, max(ownBlur, share));
#else
  gl_FragData[0] = vec4(colour, own.a);
  gl_FragData[1] = vec4(share);
#endif
}
