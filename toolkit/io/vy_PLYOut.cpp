#include <toolkit/io/vy_PLYOut.h>

#include <toolkit/io/vy_MeshSource.h>
#include <toolkit/io/vy_NumberText.h>
#include <toolkit/io/vy_OutputFile.h>
#include <toolkit/shape/vy_IndexFaceSet.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr bool kHostLittleEndian = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;
// Bytes gathered before they go to the file.
constexpr std::size_t kChunkBytes = 1 << 16;

template <typename T>
void putLittleEndian(std::string *out, T value) {
  unsigned char bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  if (!kHostLittleEndian)
    for (std::size_t i = 0; i < sizeof(T) / 2; ++i) std::swap(bytes[i], bytes[sizeof(T) - 1 - i]);
  out->append(reinterpret_cast<const char *>(bytes), sizeof(T));
}

void putInteger(std::string *out, long long value) {
  char text[24];
  const auto result = std::to_chars(text, text + sizeof text, value);
  out->append(text, result.ptr);
}

// The mesh as the writer walks it: a face set's packed arrays read in
// place, or any mesh source.
class MeshView {
 public:
  MeshView(const vy_IndexFaceSet *faceSet, const vy_MeshSource *source) {
    if (faceSet != nullptr) {
      faceSet_ = faceSet;
      corners_ = faceSet->getCornerCount();
    } else {
      source_ = source;
    }
  }
  bool valid() const { return faceSet_ != nullptr || source_ != nullptr; }
  bool singlePrecision() const { return faceSet_ != nullptr || source_->isSinglePrecision(); }
  int vertexCount() const { return faceSet_ ? faceSet_->getPosSize() : source_->getVertexCount(); }
  int faceCount() const { return faceSet_ ? faceSet_->getFaceSize() : source_->getFaceCount(); }
  vy_Vector vertex(int v) const { return faceSet_ ? faceSet_->getPosVec(v) : source_->getVertex(v); }
  // The face's corners; valid until the next call.
  const int *face(int f, std::size_t *count) {
    if (faceSet_) {
      *count = static_cast<std::size_t>(corners_);
      return faceSet_->getFaceIndexData() + static_cast<std::size_t>(f) * corners_;
    }
    source_->getFace(f, &scratch_);
    *count = scratch_.size();
    return scratch_.data();
  }
  const vy_IndexFaceSet *faceSet() const { return faceSet_; }

 private:
  const vy_IndexFaceSet *faceSet_ = nullptr;
  const vy_MeshSource *source_ = nullptr;
  int corners_ = 0;
  std::vector<int> scratch_;
};

bool allFinite(MeshView &mesh) {
  for (int v = 0; v < mesh.vertexCount(); ++v) {
    const vy_Vector p = mesh.vertex(v);
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
  }
  return true;
}

// The widest corner count, which sets the type of the list counts.
std::size_t mostCorners(MeshView &mesh) {
  std::size_t most = 0;
  for (int f = 0; f < mesh.faceCount(); ++f) {
    std::size_t count = 0;
    mesh.face(f, &count);
    most = std::max(most, count);
  }
  return most;
}

std::string header(bool ascii, bool single, int vertices, int faces, const char *countType) {
  const char *type = single ? "float" : "double";
  return std::string("ply\nformat ") + (ascii ? "ascii" : "binary_little_endian") +
         " 1.0\ncomment written by the vy toolkit\nelement vertex " + std::to_string(vertices) +
         "\nproperty " + type + " x\nproperty " + type + " y\nproperty " + type +
         " z\nelement face " + std::to_string(faces) + "\nproperty list " + countType +
         " int vertex_indices\nend_header\n";
}

bool flushChunk(vy_OutputFile &out, std::string *chunk, bool force = false) {
  if (chunk->size() < kChunkBytes && !force) return true;
  const bool ok = out.write(chunk->data(), chunk->size());
  chunk->clear();
  return ok;
}

bool writeBinaryVertices(vy_OutputFile &out, MeshView &mesh, bool single) {
  const vy_IndexFaceSet *set = mesh.faceSet();
  // A face set's floats are the records already.
  if (set != nullptr && kHostLittleEndian)
    return out.write(set->getPositionData(), sizeof(vy_FVector) * set->getPositions().size());
  std::string chunk;
  for (int v = 0; v < mesh.vertexCount(); ++v) {
    const vy_Vector p = mesh.vertex(v);
    for (double c : {p.x, p.y, p.z}) {
      if (single)
        putLittleEndian(&chunk, static_cast<float>(c));
      else
        putLittleEndian(&chunk, c);
    }
    if (!flushChunk(out, &chunk)) return false;
  }
  return flushChunk(out, &chunk, true);
}

bool writeBinaryFaces(vy_OutputFile &out, MeshView &mesh, std::size_t countBytes) {
  std::string chunk;
  for (int f = 0; f < mesh.faceCount(); ++f) {
    std::size_t count = 0;
    const int *corners = mesh.face(f, &count);
    if (countBytes == 1)
      chunk.push_back(static_cast<char>(count));
    else
      putLittleEndian(&chunk, static_cast<std::uint32_t>(count));
    for (std::size_t k = 0; k < count; ++k) putLittleEndian(&chunk, static_cast<std::int32_t>(corners[k]));
    if (!flushChunk(out, &chunk)) return false;
  }
  return flushChunk(out, &chunk, true);
}

bool writeAscii(vy_OutputFile &out, MeshView &mesh, bool single) {
  std::string chunk;
  for (int v = 0; v < mesh.vertexCount(); ++v) {
    const vy_Vector p = mesh.vertex(v);
    vy_AppendNumber(&chunk, p.x, single);
    chunk.push_back(' ');
    vy_AppendNumber(&chunk, p.y, single);
    chunk.push_back(' ');
    vy_AppendNumber(&chunk, p.z, single);
    chunk.push_back('\n');
    if (!flushChunk(out, &chunk)) return false;
  }
  for (int f = 0; f < mesh.faceCount(); ++f) {
    std::size_t count = 0;
    const int *corners = mesh.face(f, &count);
    putInteger(&chunk, static_cast<long long>(count));
    for (std::size_t k = 0; k < count; ++k) {
      chunk.push_back(' ');
      putInteger(&chunk, corners[k]);
    }
    chunk.push_back('\n');
    if (!flushChunk(out, &chunk)) return false;
  }
  return flushChunk(out, &chunk, true);
}

}  // namespace

bool vy_PLYOut::write(const std::string &file) const {
  MeshView mesh(faceSet_, source_);
  if (!mesh.valid() || !allFinite(mesh)) return false;
  vy_OutputFile out;
  if (!out.open(file, "wb")) return false;
  const bool single = mesh.singlePrecision();
  const bool ascii = format_ == VY_PLY_ASCII;
  const bool wideCounts = mostCorners(mesh) > 255;
  const std::string head =
      header(ascii, single, mesh.vertexCount(), mesh.faceCount(), wideCounts ? "uint" : "uchar");
  bool ok = out.write(head.data(), head.size());
  if (ascii)
    ok = ok && writeAscii(out, mesh, single);
  else
    ok = ok && writeBinaryVertices(out, mesh, single) &&
         writeBinaryFaces(out, mesh, wideCounts ? 4 : 1);
  return out.close() && ok;
}
