// Depth-of-field, first pass: the scene at half resolution with each
// pixel's signed circle of confusion (see fbo_fp_gau.glsl for its mapping)
// in alpha, scaled from [-largest, largest] to [0, 1]. A block of four
// pixels takes the circle of its nearest pixel, so that a foreground edge
// stays in front.
#version 130

uniform sampler2D tex0;      // scene colour, linear filtering
uniform sampler2D depthTex;  // scene depth
uniform float pintCenter;
uniform float pintDist;

// The circle as a share of the largest, signed.
float cocShare(float depth) {
  float fullBlurDepth = max(pintDist, 1e-5) * 0.25;
  return clamp((depth - pintCenter) / fullBlurDepth, -1.0, 1.0);
}

float depthAt(ivec2 pixel, ivec2 last) { return texelFetch(depthTex, min(pixel, last), 0).r; }

void main() {
  ivec2 full = ivec2(gl_FragCoord.xy) * 2;
  ivec2 last = textureSize(depthTex, 0) - 1;
  float nearest = min(min(depthAt(full, last), depthAt(full + ivec2(1, 0), last)),
                      min(depthAt(full + ivec2(0, 1), last), depthAt(full + ivec2(1, 1), last)));
  // The corner the four pixels share, filtered: their average colour.
  vec2 corner = vec2(full + 1) / vec2(textureSize(tex0, 0));
  vec3 colour = texture(tex0, corner).rgb;
  gl_FragColor = vec4(colour, cocShare(nearest) * 0.5 + 0.5);
}
