// Textured lit model: the texture on unit 0 modulates the diffuse and
// ambient light; the specular highlight is added on top.
#version 120

uniform sampler2D tex0;

varying vec3 eyeNormal;
varying vec3 eyePosition;

void main() {
  vec3 n = normalize(eyeNormal);
  if (!gl_FrontFacing) n = -n;
  vec4 lightPos = gl_LightSource[0].position;
  vec3 l = normalize(lightPos.w == 0.0 ? lightPos.xyz : lightPos.xyz - eyePosition);
  vec3 v = normalize(-eyePosition);
  vec3 h = normalize(l + v);
  float diffuse = max(dot(n, l), 0.0);
  float specular = diffuse > 0.0 ? pow(max(dot(n, h), 0.0), max(gl_FrontMaterial.shininess, 1.0)) : 0.0;
  vec4 texel = texture2D(tex0, gl_TexCoord[0].st);
  vec4 base = gl_FrontMaterial.emission
            + gl_FrontMaterial.ambient * (gl_LightModel.ambient + gl_LightSource[0].ambient)
            + gl_FrontMaterial.diffuse * gl_LightSource[0].diffuse * diffuse;
  vec4 color = base * texel + gl_FrontMaterial.specular * gl_LightSource[0].specular * specular;
  color.a = gl_FrontMaterial.diffuse.a * texel.a;
  gl_FragColor = color;
}
