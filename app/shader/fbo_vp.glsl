// Full-window quad of the depth-of-field pass: already in device coordinates.
#version 120

void main() {
  gl_TexCoord[0] = gl_MultiTexCoord0;
  gl_Position = ftransform();
}
