// Shock-wave sphere, drawn with additive blending: the shell glows most
// where it is seen edge-on and fades to nothing where it faces the viewer,
// so it reads as a thin luminous wave front.
#version 120

varying vec3 eyeNormal;
varying vec3 eyePosition;

void main() {
  vec3 n = normalize(eyeNormal);
  vec3 v = normalize(-eyePosition);
  float facing = abs(dot(n, v));
  float rim = pow(1.0 - facing, 3.0);
  vec3 glow = mix(vec3(0.2, 0.5, 1.0), vec3(1.0, 0.9, 0.6), rim);
  gl_FragColor = vec4(glow * rim * 1.5, rim);
}
