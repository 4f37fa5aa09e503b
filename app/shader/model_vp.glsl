// Lit model vertex stage: fixed-function inputs only.
#version 120

varying vec3 eyeNormal;
varying vec3 eyePosition;

void main() {
  vec4 eye = gl_ModelViewMatrix * gl_Vertex;
  eyePosition = eye.xyz / eye.w;
  eyeNormal = normalize(gl_NormalMatrix * gl_Normal);
  gl_FrontColor = gl_Color;
  gl_TexCoord[0] = gl_TextureMatrix[0] * gl_MultiTexCoord0;
  gl_Position = ftransform();
}
