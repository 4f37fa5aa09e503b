#include <toolkit/io/vy_OBJOut.h>

#include <toolkit/io/internal/vy_MeshSource.h>
#include <toolkit/io/internal/vy_NumberText.h>
#include <toolkit/io/internal/vy_OutputFile.h>
#include <toolkit/io/internal/vy_TextBlock.h>
#include <toolkit/io/vy_IFSTexture.h>
#include <toolkit/shape/vy_IndexFaceSet.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

const char kNoMaterial[] = "default";
// The corners of a face line are formatted this many at a time.
constexpr std::size_t kMostLineCorners = 16;

// " x y z" (or fewer) in the text; false for a value that is not finite.
bool putNumbers(vy_TextBlock &text, const double *values, int count, bool single) {
  for (int k = 0; k < count; ++k) {
    text.put(' ');
    if (!text.putNumber(values[k], single)) return false;
  }
  return true;
}

std::string baseName(const std::string &path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool allFinite(const std::vector<vy_FVector> &vectors) {
  for (const vy_FVector &v : vectors)
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return false;
  return true;
}

// "keyword x y z" and a line feed, for floats: the positions and normals
// of a face set, a line at a time straight into the block.
bool putVectors(vy_TextBlock &text, std::string_view keyword, const std::vector<vy_FVector> &vectors) {
  const std::size_t lineRoom = keyword.size() + 3 * (vy_kNumberRoom + 1) + 1;
  for (const vy_FVector &v : vectors) {
    char *p = text.reserve(lineRoom);
    std::memcpy(p, keyword.data(), keyword.size());
    p += keyword.size();
    for (float c : {v.x, v.y, v.z}) {
      *p++ = ' ';
      p = vy_WriteFloat(p, c);
      if (p == nullptr) return false;
    }
    *p++ = '\n';
    text.commit(p);
  }
  return text.good();
}

void putColor(vy_TextBlock &text, const char *keyword, const vy_Color &color) {
  const double rgb[3] = {color.getR(), color.getG(), color.getB()};
  text.put(keyword);
  putNumbers(text, rgb, 3, true);
  text.put('\n');
}

void putMaterial(vy_TextBlock &text, const std::string &name, const vy_Material &m,
                 const std::string &texture) {
  text.put("newmtl " + name + "\n");
  putColor(text, "Ka", m.getAmbient());
  putColor(text, "Kd", m.getDiffuse());
  putColor(text, "Ks", m.getSpecular());
  putColor(text, "Ke", m.getEmission());
  // MTL's exponent runs to 1000, OpenGL's to 128.
  const double shininess = m.getShininess() * 1000.0 / 128.0, alpha = m.getAlpha();
  text.put("Ns");
  putNumbers(text, &shininess, 1, false);
  text.put("\nd");
  putNumbers(text, &alpha, 1, true);
  text.put('\n');
  if (!texture.empty()) text.put("map_Kd " + texture + "\n");
  text.put('\n');
}

// The corners of face lines: a vertex's number (from 1) in every list
// written, "3", "3/3", "3//3" or "3/3/3". A vertex is a corner of several
// faces, so the text of every number is made once, when there are at least
// as many corners as vertices, and copied eight bytes at a time.
class CornerText {
 public:
  // Room a corner may take, with the scratch bytes of vy_WriteInteger.
  static constexpr std::size_t kRoom = 3 * (vy_kNumberRoom + 1);

  CornerText(int vertexCount, std::size_t cornerCount, bool textured, bool normals)
      : textured_(textured), normals_(normals) {
    constexpr int kMostTableNumber = 99999999;  // eight digits
    if (vertexCount > kMostTableNumber || cornerCount < static_cast<std::size_t>(vertexCount)) return;
    digits_.resize(static_cast<std::size_t>(vertexCount));
    lengths_.resize(static_cast<std::size_t>(vertexCount));
    char text[vy_kNumberRoom + 8];
    for (int v = 0; v < vertexCount; ++v) {
      const char *end = vy_WriteInteger(text, v + 1);
      std::memcpy(&digits_[static_cast<std::size_t>(v)], text, sizeof(std::uint64_t));
      lengths_[static_cast<std::size_t>(v)] = static_cast<std::uint8_t>(end - text);
    }
  }

  // The corner of vertex (from 0) at p; returns the end.
  char *write(char *p, int vertex) const {
    p = number(p, vertex);
    if (!textured_ && !normals_) return p;
    *p++ = '/';
    if (textured_) p = number(p, vertex);
    if (normals_) {
      *p++ = '/';
      p = number(p, vertex);
    }
    return p;
  }

 private:
  char *number(char *p, int vertex) const {
    if (digits_.empty()) return vy_WriteInteger(p, static_cast<std::int64_t>(vertex) + 1);
    std::memcpy(p, &digits_[static_cast<std::size_t>(vertex)], sizeof(std::uint64_t));
    return p + lengths_[static_cast<std::size_t>(vertex)];
  }

  bool textured_, normals_;
  std::vector<std::uint64_t> digits_;  // the text of number v + 1, as bytes
  std::vector<std::uint8_t> lengths_;
};

}  // namespace

vy_OBJOut::vy_OBJOut(const vy_IFSTexture *texture)
    : faceSet_(texture ? texture->getFaceSet() : nullptr), texture_(texture) {}

std::string vy_OBJOut::materialFileOf(const std::string &file) {
  const std::size_t slash = file.find_last_of('/');
  const std::size_t dot = file.find_last_of('.');
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (hasExtension ? file.substr(0, dot) : file) + ".mtl";
}

bool vy_OBJOut::write(const std::string &file) const {
  if (faceSet_ == nullptr && source_ == nullptr) return false;
  std::unique_ptr<vy_FaceSetSource> faceSetSource;
  if (faceSet_ != nullptr) faceSetSource = std::make_unique<vy_FaceSetSource>(*faceSet_);
  const vy_MeshSource &mesh = faceSetSource ? *faceSetSource : *source_;

  // What the file holds beside positions and faces.
  const int paletteSize = faceSet_ ? faceSet_->getPaletteSize() : 0;
  const bool materials = faceSet_ != nullptr && faceSet_->usesElemMaterials() && paletteSize > 0;
  const bool textured = texture_ != nullptr && !texture_->getTexCoordArray().empty();
  const bool normals = normals_ && faceSet_ != nullptr && !faceSet_->getVertexNormals().empty() &&
                       allFinite(faceSet_->getVertexNormals());
  const bool mtl = materials || (textured && !textureFile_.empty());

  if (mtl) {
    vy_OutputFile out;
    if (!out.open(materialFileOf(file), "w")) return false;
    vy_TextBlock text(out);
    text.put("# written by the vy toolkit\n\n");
    const std::string texture = textured ? textureFile_ : std::string();
    for (int m = 0; materials && m < paletteSize; ++m)
      putMaterial(text, "material" + std::to_string(m), faceSet_->getMaterial(m), texture);
    putMaterial(text, kNoMaterial, vy_FallbackMaterial, texture);
    const bool ok = text.flush();
    if (!out.close() || !ok) return false;
  }

  vy_OutputFile out;
  if (!out.open(file, "w")) return false;
  vy_TextBlock text(out);
  text.put("# written by the vy toolkit\n");
  if (mtl) text.put("mtllib " + baseName(materialFileOf(file)) + "\n");
  bool ok = true;
  if (faceSet_ != nullptr) {
    ok = putVectors(text, "v", faceSet_->getPositions());
  } else {
    for (int v = 0; ok && v < mesh.getVertexCount(); ++v) {
      const vy_Vector p = mesh.getVertex(v);
      const double xyz[3] = {p.x, p.y, p.z};
      text.put('v');
      ok = putNumbers(text, xyz, 3, mesh.isSinglePrecision());
      text.put('\n');
    }
  }
  if (ok && textured) {
    // The coordinates are kept scaled to the image's buffer: back to the
    // image's own.
    const double scaleX = texture_->getBufferScaleX(), scaleY = texture_->getBufferScaleY();
    for (const vy_TexCoord &c : texture_->getTexCoordArray()) {
      const double uv[2] = {c.x / scaleX, c.y / scaleY};
      text.put("vt");
      ok = ok && putNumbers(text, uv, 2, false);
      text.put('\n');
    }
  }
  if (ok && normals) ok = putVectors(text, "vn", faceSet_->getVertexNormals());
  if (ok && textured && !materials && mtl) text.put(std::string("usemtl ") + kNoMaterial + "\n");
  std::size_t cornerCount = 0;
  if (faceSet_ != nullptr)
    cornerCount = static_cast<std::size_t>(faceSet_->getFaceSize()) *
                  static_cast<std::size_t>(faceSet_->getCornerCount());
  const CornerText cornerText(mesh.getVertexCount(), cornerCount, textured, normals);
  std::vector<int> corners;
  int current = -2;  // no usemtl written yet
  const int faceCount = mesh.getFaceCount();
  for (int f = 0; ok && f < faceCount; ++f) {
    if (materials) {
      int id = faceSet_->getElemMaterialID(f);
      if (id >= paletteSize) id = -1;
      if (id != current) {
        text.put(id < 0 ? std::string("usemtl ") + kNoMaterial + "\n"
                        : "usemtl material" + std::to_string(id) + "\n");
        current = id;
      }
    }
    // A face set's corners are read in place.
    const int *first = nullptr;
    std::size_t count = 0;
    if (faceSet_ != nullptr) {
      count = static_cast<std::size_t>(faceSet_->getCornerCount());
      first = faceSet_->getFaceIndexData() + static_cast<std::size_t>(f) * count;
    } else {
      mesh.getFace(f, &corners);
      first = corners.data();
      count = corners.size();
    }
    // "f a b c", straight into the file's buffer, a line of the usual size
    // at a time.
    char *p = text.reserve(kMostLineCorners * CornerText::kRoom + 2);
    *p++ = 'f';
    for (std::size_t k = 0; k < count; ++k) {
      if (k > 0 && k % kMostLineCorners == 0) {
        text.commit(p);
        p = text.reserve(kMostLineCorners * CornerText::kRoom + 2);
      }
      *p++ = ' ';
      p = cornerText.write(p, first[k]);
    }
    *p++ = '\n';
    text.commit(p);
  }
  ok = ok && text.flush();
  return out.close() && ok;
}
