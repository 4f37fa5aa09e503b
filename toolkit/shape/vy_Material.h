// The four lighting colours, alpha and shininess of a surface. Every setter
// keeps the alpha of the four colours equal to the material's alpha.
#pragma once

#include <toolkit/shape/vy_BaseObject.h>
#include <toolkit/shape/vy_Color.h>

#include <string>

class vy_Material : public vy_BaseObject {
 public:
  vy_Material();
  vy_Material(const vy_Material &other);
  vy_Material &operator=(const vy_Material &other);
  virtual ~vy_Material() = default;

  // Alpha 1; ambient (0.3, 0.3, 0.3); diffuse and emission black;
  // specular (0.2, 0.2, 0.2); shininess 17.
  void init();

  // Range [-0.0001, 1.0001]; reports "Alpha Value Error." otherwise.
  bool setAlpha(double alpha);
  // Range [-0.0001, 128.0001]; reports "Shininess Value Error." otherwise.
  bool setShininess(double shininess);

  // The colour's own alpha is replaced by the material's alpha.
  bool setAmbient(const vy_Color &color);
  bool setDiffuse(const vy_Color &color);
  bool setEmission(const vy_Color &color);
  bool setSpecular(const vy_Color &color);
  bool setAmbDiff(const vy_Color &color);
  bool setAmbient(double r, double g, double b);
  bool setDiffuse(double r, double g, double b);
  bool setEmission(double r, double g, double b);
  bool setSpecular(double r, double g, double b);
  bool setAmbDiff(double r, double g, double b);

  float getAlpha() const { return alpha_; }
  float getShininess() const { return shininess_; }
  const vy_Color &getAmbient() const { return ambient_; }
  const vy_Color &getDiffuse() const { return diffuse_; }
  const vy_Color &getEmission() const { return emission_; }
  const vy_Color &getSpecular() const { return specular_; }

  bool operator==(const vy_Material &other) const;
  bool operator!=(const vy_Material &other) const { return !(*this == other); }

  // Dumps the material through the message output, each line indented by
  // `indent` tabs; `tag` names it ("Mat[tag] = {").
  void Print(int indent = 0, const std::string &tag = std::string()) const;

 private:
  static bool setWithAlpha(vy_Color &target, double r, double g, double b, float alpha);

  float alpha_;
  vy_Color ambient_;
  vy_Color diffuse_;
  vy_Color emission_;
  vy_Color specular_;
  float shininess_;
};

// The default material, returned for a material ID outside a palette.
extern const vy_Material vy_FallbackMaterial;
