/*
 * Validates, stores, compares and prints a material's alpha, shininess and four lighting colours.
 * Alpha and shininess are checked after narrowing to float; a value out of range is reported and
 * the old one is kept. Every colour setter goes through setWithAlpha, which puts the material's
 * current alpha on the colour, and setAlpha rewrites the alpha of all four colours, so the
 * colours' alpha follows alpha_. Equality compares alpha and shininess within a tolerance and the
 * colours with vy_Color's own operator==.
 */
#include <toolkit/shape/vy_Material.h>

#include <toolkit/render/vy_Report.h>

#include <cmath>

namespace {

// The float 0.0001 widened to double, so the limits and comparisons use the value a float actually
// holds rather than exactly 0.0001.
constexpr double kTolerance = static_cast<double>(0.0001f);
// Upper bound for setShininess; with the tolerance, 128.001 is rejected.
constexpr double kMaxShininess = 128.0;

// Written so that NaN fails the test as well.
bool inRange(float value, double high) { return value >= -kTolerance && value <= high + kTolerance; }

// The difference is taken in double after widening, so 17.0 and 17.00005 count as equal; a NaN on
// either side never compares equal.
bool nearlyEqual(float a, float b) { return std::fabs(static_cast<double>(a) - b) < kTolerance; }

// A negative indent gives zero tabs instead of a huge size_t count.
void printLine(int indent, const std::string &line) {
  vy_ReportMessage(std::string(static_cast<size_t>(indent > 0 ? indent : 0), '\t') + line);
}

// Formats one tab-led line per colour, for example "\tamb = (0.3, 0.3, 0.3, 1);" for the default
// ambient colour.
std::string colorLine(const char *name, const vy_Color &c) {
  return vy_FormatString("\t%s = (%g, %g, %g, %g);", name, c.getR(), c.getG(), c.getB(), c.getA());
}

}  // namespace

// Default-constructed, so it holds init's values; the palette and the shape hand it out by
// reference for unknown IDs.
const vy_Material vy_FallbackMaterial;

// Every construction starts from init's defaults.
vy_Material::vy_Material() : vy_BaseObject(VY_KIND_MATERIAL) { init(); }

// Copies only the six material values; the base part is built fresh with the material kind.
vy_Material::vy_Material(const vy_Material &other)
    : vy_BaseObject(VY_KIND_MATERIAL),
      alpha_(other.alpha_),
      ambient_(other.ambient_),
      diffuse_(other.diffuse_),
      emission_(other.emission_),
      specular_(other.specular_),
      shininess_(other.shininess_) {}

// Assigns the six material values and leaves the base part as it is.
vy_Material &vy_Material::operator=(const vy_Material &other) {
  alpha_ = other.alpha_;
  ambient_ = other.ambient_;
  diffuse_ = other.diffuse_;
  emission_ = other.emission_;
  specular_ = other.specular_;
  shininess_ = other.shininess_;
  return *this;
}

// Each colour starts with alpha 1.0 to match alpha_, and the setters keep them matched from then
// on.
void vy_Material::init() {
  alpha_ = 1.0f;
  ambient_.init(0.3, 0.3, 0.3, 1.0);
  diffuse_.init(0.0, 0.0, 0.0, 1.0);
  emission_.init(0.0, 0.0, 0.0, 1.0);
  specular_.init(0.2, 0.2, 0.2, 1.0);
  shininess_ = 17.0f;
}

// Values are tested as the floats they are stored as, like colour components.
bool vy_Material::setAlpha(double value) {
  const float alpha = static_cast<float>(value);
  if (!inRange(alpha, 1.0)) {
    vy_ReportError("vy_Material", "setAlpha", 1, "Alpha Value Error.");
    return false;
  }
  alpha_ = alpha;
  // Rewrites each colour with its own RGB and the new alpha, so all four stay equal to alpha_; a
  // rejected value returns before this and leaves everything unchanged.
  for (vy_Color *color : {&ambient_, &diffuse_, &emission_, &specular_}) {
    color->init(color->getR(), color->getG(), color->getB(), alpha_);
  }
  return true;
}

bool vy_Material::setShininess(double value) {
  const float shininess = static_cast<float>(value);
  // Out-of-range or NaN shininess is reported and the previous value is kept.
  if (!inRange(shininess, kMaxShininess)) {
    vy_ReportError("vy_Material", "setShininess", 1, "Shininess Value Error.");
    return false;
  }
  shininess_ = shininess;
  return true;
}

// Used by every colour setter. The alpha argument replaces any alpha the source colour had, and
// the result is whatever vy_Color::init returns.
bool vy_Material::setWithAlpha(vy_Color &target, double r, double g, double b, float alpha) {
  return target.init(r, g, b, alpha);
}

bool vy_Material::setAmbient(const vy_Color &c) {
  return setWithAlpha(ambient_, c.getR(), c.getG(), c.getB(), alpha_);
}
bool vy_Material::setDiffuse(const vy_Color &c) {
  return setWithAlpha(diffuse_, c.getR(), c.getG(), c.getB(), alpha_);
}
bool vy_Material::setEmission(const vy_Color &c) {
  return setWithAlpha(emission_, c.getR(), c.getG(), c.getB(), alpha_);
}
bool vy_Material::setSpecular(const vy_Color &c) {
  return setWithAlpha(specular_, c.getR(), c.getG(), c.getB(), alpha_);
}
// Both calls run even when the first one fails, because each is stored before the &&; the result
// is true only if both succeed.
bool vy_Material::setAmbDiff(const vy_Color &c) {
  bool ambientSet = setAmbient(c);
  bool diffuseSet = setDiffuse(c);
  return ambientSet && diffuseSet;
}

bool vy_Material::setAmbient(double r, double g, double b) { return setWithAlpha(ambient_, r, g, b, alpha_); }
bool vy_Material::setDiffuse(double r, double g, double b) { return setWithAlpha(diffuse_, r, g, b, alpha_); }
bool vy_Material::setEmission(double r, double g, double b) {
  return setWithAlpha(emission_, r, g, b, alpha_);
}
bool vy_Material::setSpecular(double r, double g, double b) {
  return setWithAlpha(specular_, r, g, b, alpha_);
}
bool vy_Material::setAmbDiff(double r, double g, double b) {
  bool ambientSet = setAmbient(r, g, b);
  bool diffuseSet = setDiffuse(r, g, b);
  return ambientSet && diffuseSet;
}

bool vy_Material::operator==(const vy_Material &other) const {
  return nearlyEqual(alpha_, other.alpha_) && nearlyEqual(shininess_, other.shininess_) &&
         ambient_ == other.ambient_ && diffuse_ == other.diffuse_ &&
         emission_ == other.emission_ && specular_ == other.specular_;
}

// The fields print in the order alpha, ambient, diffuse, specular, emission, shininess; each line
// carries the indent tabs plus the tab in its own format.
void vy_Material::Print(int indent, const std::string &tag) const {
  printLine(indent, tag.empty() ? "Mat = {" : "Mat[" + tag + "] = {");
  printLine(indent, vy_FormatString("\talpha = %g;", alpha_));
  printLine(indent, colorLine("amb", ambient_));
  printLine(indent, colorLine("diff", diffuse_));
  printLine(indent, colorLine("spec", specular_));
  printLine(indent, colorLine("emis", emission_));
  printLine(indent, vy_FormatString("\tshini = %g;", shininess_));
  printLine(indent, "}");
}
