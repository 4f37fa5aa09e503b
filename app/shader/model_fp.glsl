// Lit model: per-pixel Blinn-Phong with light 0 and the front material.
#version 120

varying vec3 eyeNormal;
varying vec3 eyePosition;

vec4 shade(vec3 normal, vec3 position) {
  vec3 n = normalize(normal);
  if (!gl_FrontFacing) n = -n;
  vec4 lightPos = gl_LightSource[0].position;
  vec3 l = normalize(lightPos.w == 0.0 ? lightPos.xyz : lightPos.xyz - position);
  vec3 v = normalize(-position);
  vec3 h = normalize(l + v);
  float diffuse = max(dot(n, l), 0.0);
  float specular = diffuse > 0.0 ? pow(max(dot(n, h), 0.0), max(gl_FrontMaterial.shininess, 1.0)) : 0.0;
  vec4 color = gl_FrontMaterial.emission
             + gl_FrontMaterial.ambient * (gl_LightModel.ambient + gl_LightSource[0].ambient)
             + gl_FrontMaterial.diffuse * gl_LightSource[0].diffuse * diffuse
             + gl_FrontMaterial.specular * gl_LightSource[0].specular * specular;
  color.a = gl_FrontMaterial.diffuse.a;
  return color;
}

void main() {
  gl_FragColor = shade(eyeNormal, eyePosition);
}
