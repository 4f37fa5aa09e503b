#include <toolkit/io/vy_OBJOut.h>

#include <toolkit/io/vy_IFSTexture.h>
#include <toolkit/io/vy_MeshSource.h>
#include <toolkit/io/vy_NumberText.h>
#include <toolkit/io/vy_OutputFile.h>
#include <toolkit/shape/vy_IndexFaceSet.h>

#include <charconv>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// Text gathered before it goes to the file.
constexpr std::size_t kChunkBytes = 1 << 16;
const char kNoMaterial[] = "default";

void putInteger(std::string *out, long long value) {
  char text[24];
  const auto result = std::to_chars(text, text + sizeof text, value);
  out->append(text, result.ptr);
}

// " x y z" (or fewer), false for a value that is not finite.
bool putNumbers(std::string *out, const double *values, int count, bool single) {
  for (int k = 0; k < count; ++k) {
    out->push_back(' ');
    if (!vy_AppendNumber(out, values[k], single)) return false;
  }
  return true;
}

bool flushChunk(vy_OutputFile &out, std::string *chunk, bool force = false) {
  if (chunk->size() < kChunkBytes && !force) return true;
  const bool ok = out.write(chunk->data(), chunk->size());
  chunk->clear();
  return ok;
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

void putColor(std::string *out, const char *keyword, const vy_Color &color) {
  const double rgb[3] = {color.getR(), color.getG(), color.getB()};
  out->append(keyword);
  putNumbers(out, rgb, 3, true);
  out->push_back('\n');
}

void putMaterial(std::string *out, const std::string &name, const vy_Material &m,
                 const std::string &texture) {
  out->append("newmtl " + name + "\n");
  putColor(out, "Ka", m.getAmbient());
  putColor(out, "Kd", m.getDiffuse());
  putColor(out, "Ks", m.getSpecular());
  putColor(out, "Ke", m.getEmission());
  // MTL's exponent runs to 1000, OpenGL's to 128.
  const double values[2] = {m.getShininess() * 1000.0 / 128.0, m.getAlpha()};
  out->append("Ns");
  putNumbers(out, values, 1, false);
  out->append("\nd");
  putNumbers(out, values + 1, 1, true);
  out->push_back('\n');
  if (!texture.empty()) out->append("map_Kd " + texture + "\n");
  out->push_back('\n');
}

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
  const bool single = mesh.isSinglePrecision();

  // What the file holds beside positions and faces.
  const int paletteSize = faceSet_ ? faceSet_->getPaletteSize() : 0;
  const bool materials = faceSet_ != nullptr && faceSet_->usesElemMaterials() && paletteSize > 0;
  const bool textured = texture_ != nullptr && !texture_->getTexCoordArray().empty();
  const bool normals = normals_ && faceSet_ != nullptr && !faceSet_->getVertexNormals().empty() &&
                       allFinite(faceSet_->getVertexNormals());
  const bool mtl = materials || (textured && !textureFile_.empty());

  if (mtl) {
    std::string text = "# written by the vy toolkit\n\n";
    const std::string texture = textured ? textureFile_ : std::string();
    if (materials) {
      for (int m = 0; m < paletteSize; ++m)
        putMaterial(&text, "material" + std::to_string(m), faceSet_->getMaterial(m), texture);
    }
    putMaterial(&text, kNoMaterial, vy_FallbackMaterial, texture);
    vy_OutputFile out;
    if (!out.open(materialFileOf(file), "w")) return false;
    const bool ok = out.write(text.data(), text.size());
    if (!out.close() || !ok) return false;
  }

  vy_OutputFile out;
  if (!out.open(file, "w")) return false;
  std::string chunk = "# written by the vy toolkit\n";
  if (mtl) chunk += "mtllib " + baseName(materialFileOf(file)) + "\n";
  bool ok = true;
  for (int v = 0; ok && v < mesh.getVertexCount(); ++v) {
    const vy_Vector p = mesh.getVertex(v);
    const double xyz[3] = {p.x, p.y, p.z};
    chunk.push_back('v');
    ok = putNumbers(&chunk, xyz, 3, single);
    chunk.push_back('\n');
    ok = ok && flushChunk(out, &chunk);
  }
  if (ok && textured) {
    // The coordinates are kept scaled to the image's buffer: back to the
    // image's own.
    const double scaleX = texture_->getBufferScaleX(), scaleY = texture_->getBufferScaleY();
    for (const vy_TexCoord &c : texture_->getTexCoordArray()) {
      const double uv[2] = {c.x / scaleX, c.y / scaleY};
      chunk.append("vt");
      ok = ok && putNumbers(&chunk, uv, 2, false);
      chunk.push_back('\n');
      ok = ok && flushChunk(out, &chunk);
    }
  }
  if (ok && normals) {
    for (const vy_FVector &n : faceSet_->getVertexNormals()) {
      const double xyz[3] = {n.x, n.y, n.z};
      chunk.append("vn");
      putNumbers(&chunk, xyz, 3, true);
      chunk.push_back('\n');
      ok = ok && flushChunk(out, &chunk);
    }
  }
  if (ok && textured && !materials && mtl) chunk.append(std::string("usemtl ") + kNoMaterial + "\n");
  std::vector<int> corners;
  int current = -2;  // no usemtl written yet
  for (int f = 0; ok && f < mesh.getFaceCount(); ++f) {
    if (materials) {
      int id = faceSet_->getElemMaterialID(f);
      if (id >= paletteSize) id = -1;
      if (id != current) {
        chunk.append("usemtl ");
        chunk.append(id < 0 ? std::string(kNoMaterial) : "material" + std::to_string(id));
        chunk.push_back('\n');
        current = id;
      }
    }
    mesh.getFace(f, &corners);
    chunk.push_back('f');
    for (int c : corners) {
      chunk.push_back(' ');
      putInteger(&chunk, c + 1);
      if (textured || normals) {
        chunk.push_back('/');
        if (textured) putInteger(&chunk, c + 1);
        if (normals) {
          chunk.push_back('/');
          putInteger(&chunk, c + 1);
        }
      }
    }
    chunk.push_back('\n');
    ok = flushChunk(out, &chunk);
  }
  ok = ok && flushChunk(out, &chunk, true);
  return out.close() && ok;
}
