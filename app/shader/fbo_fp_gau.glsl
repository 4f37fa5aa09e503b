// Depth-of-field composite, at full resolution.
//
// Circle of confusion. Window depth is linear in 1/z: with near plane n and
// F = far / (far - near), depth = F * (1 - n / z). A thin lens focused at
// distance zf blurs a point at distance z into a circle whose diameter is
// proportional to |1/zf - 1/z|, which is therefore (depth - pintCenter)
// times a constant. The radius here, in window pixels, is
//
//     radius = size * weight0 * cocShare(depth, pintCenter, pintDist)
//
// signed: negative in front of the focus (near field), positive behind it
// (far field). cocShare (from the program's preamble) grows linearly with
// the distance in depth from the focus and reaches its full 1 a quarter of
// pintDist away; pintDist, the focus range, thus sets how quickly the
// picture goes out of focus. With the demo's near plane 1 and the starting
// range 0.01, the blur is full where 1/z differs from 1/zf by 0.0025:
// focused at 100 units, at 80 and at 133 units. The radius is capped at
// MAX_BLUR_RADIUS pixels, and below SKIP_BLUR_RADIUS there is no blur.
//
// The blur itself is computed at half resolution by the prepare and blur
// passes (dof_prepare_fp.glsl, dof_blur_fp.glsl) into blurTex: the blurred
// colour, and in alpha how much of the blurred colour a pixel there takes
// (its circle beyond half a pixel, or the blur of nearer objects spreading
// over it). Where that is all, the sharp colour is not read; elsewhere the
// pixel's own depth decides with it between its sharp and blurred colour.
#version 130

uniform sampler2D tex0;      // scene colour
uniform sampler2D depthTex;  // scene depth, window-space [0, 1]
uniform sampler2D blurTex;   // half resolution: blurred colour, near coverage
uniform int size;            // kernel radius in pixels
uniform float weight0;       // scales the radius
uniform float pintCenter;    // focus depth
uniform float pintDist;      // focus range

float maxRadius() { return clamp(float(size) * weight0, 0.0, MAX_BLUR_RADIUS); }

void main() {
  ivec2 pixel = ivec2(gl_FragCoord.xy);
  if (maxRadius() < SKIP_BLUR_RADIUS) {
    gl_FragColor = texelFetch(tex0, pixel, 0);
    return;
  }
  vec4 blurred = texture(blurTex, gl_TexCoord[0].st);
  if (blurred.a > 0.999) {
    gl_FragColor = vec4(blurred.rgb, 1.0);
    return;
  }
  float radius = abs(maxRadius() * cocShare(texelFetch(depthTex, pixel, 0).r, pintCenter, pintDist));
  float blend = max(clamp(radius - 0.5, 0.0, 1.0), blurred.a);
  vec4 sharp = texelFetch(tex0, pixel, 0);
  gl_FragColor = vec4(mix(sharp.rgb, blurred.rgb, blend), sharp.a);
}
