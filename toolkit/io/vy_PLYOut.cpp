/*
 * Writes a mesh to a PLY file, either a face set whose packed arrays are read directly or a
 * generic mesh source, both reached through MeshView. write checks that there is a mesh and that
 * every position is finite before it opens the file. It then picks float or double values and a
 * one-byte or four-byte face count, and writes the header followed by the ascii body or the binary
 * vertex and face blocks. The binary writers copy a face set's arrays as they are on a
 * little-endian host. Otherwise they encode each value little-endian into buffers of about 64 KiB
 * before writing.
 */
#include <toolkit/io/vy_PLYOut.h>

#include <toolkit/io/internal/vy_MeshSource.h>
#include <toolkit/io/internal/vy_NumberText.h>
#include <toolkit/io/internal/vy_OutputFile.h>
#include <toolkit/io/internal/vy_TextBlock.h>
#include <toolkit/shape/vy_IndexFaceSet.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Taken from the predefined byte-order macros; decides whether bytes in memory already have the
// little-endian layout that binary output uses.
constexpr bool kHostLittleEndian = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;
// Bytes gathered before they go to the file.
constexpr std::size_t kChunkBytes = 1 << 16;

// Appends value's bytes in little-endian order: the object is copied out byte by byte and, on a
// big-endian host, reversed, so a uint32 of 1 always gives 01 00 00 00.
template <typename T>
void putLittleEndian(std::string *out, T value) {
  unsigned char bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  if (!kHostLittleEndian)
    for (std::size_t i = 0; i < sizeof(T) / 2; ++i) std::swap(bytes[i], bytes[sizeof(T) - 1 - i]);
  out->append(reinterpret_cast<const char *>(bytes), sizeof(T));
}

// The mesh as the writer walks it: a face set's packed arrays read in
// place, or any mesh source.
class MeshView {
 public:
  // Only one of the two is kept: a non-null face set wins and the source is then ignored; with
  // both null, valid() is false.
  MeshView(const vy_IndexFaceSet *faceSet, const vy_MeshSource *source) {
    if (faceSet != nullptr) {
      faceSet_ = faceSet;
      corners_ = faceSet->getCornerCount();
    } else {
      source_ = source;
    }
  }
  bool valid() const { return faceSet_ != nullptr || source_ != nullptr; }
  // A face set's positions are floats, so it is always single precision; a source is asked.
  bool singlePrecision() const { return faceSet_ != nullptr || source_->isSinglePrecision(); }
  int vertexCount() const { return faceSet_ ? faceSet_->getPosSize() : source_->getVertexCount(); }
  int faceCount() const { return faceSet_ ? faceSet_->getFaceSize() : source_->getFaceCount(); }
  vy_Vector vertex(int v) const { return faceSet_ ? faceSet_->getPosVec(v) : source_->getVertex(v); }
  // The face's corners; valid until the next call.
  const int *face(int f, std::size_t *count) {
    if (faceSet_) {
      *count = static_cast<std::size_t>(corners_);
      // Every face of a face set has corners_ corners stored back to back, so face f starts at f
      // times corners_; with triangles, face 2 starts at index 6.
      return faceSet_->getFaceIndexData() + static_cast<std::size_t>(f) * corners_;
    }
    // A source fills the reused scratch vector, which is why the returned pointer only lasts until
    // the next call.
    source_->getFace(f, &scratch_);
    *count = scratch_.size();
    return scratch_.data();
  }
  const vy_IndexFaceSet *faceSet() const { return faceSet_; }

 private:
  const vy_IndexFaceSet *faceSet_ = nullptr;
  const vy_MeshSource *source_ = nullptr;
  // Fixed corner count of the face set; unused for a source.
  int corners_ = 0;
  std::vector<int> scratch_;
};

// write calls this before opening anything, so a non-finite position returns false before any file
// is opened.
bool allFinite(MeshView &mesh) {
  for (int v = 0; v < mesh.vertexCount(); ++v) {
    const vy_Vector p = mesh.vertex(v);
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
  }
  return true;
}

// The widest corner count, which sets the type of the list counts.
std::size_t mostCorners(MeshView &mesh) {
  // No faces leave 0, which still selects the one-byte count.
  std::size_t most = 0;
  for (int f = 0; f < mesh.faceCount(); ++f) {
    std::size_t count = 0;
    mesh.face(f, &count);
    most = std::max(most, count);
  }
  return most;
}

// Builds the whole header text: for an ascii mesh of 8 vertices and 12 faces, the lines are ply,
// format ascii 1.0, the comment, element vertex 8, three float or double properties, element face
// 12, the list property with countType, and end_header.
std::string header(bool ascii, bool single, int vertices, int faces, const char *countType) {
  const char *type = single ? "float" : "double";
  return std::string("ply\nformat ") + (ascii ? "ascii" : "binary_little_endian") +
         " 1.0\ncomment written by the vy toolkit\nelement vertex " + std::to_string(vertices) +
         "\nproperty " + type + " x\nproperty " + type + " y\nproperty " + type +
         " z\nelement face " + std::to_string(faces) + "\nproperty list " + countType +
         " int vertex_indices\nend_header\n";
}

bool writeBinaryVertices(vy_OutputFile &out, MeshView &mesh, bool single) {
  const vy_IndexFaceSet *set = mesh.faceSet();
  // A face set's floats are the records already.
  if (set != nullptr && kHostLittleEndian) {
    const std::vector<vy_FVector> &positions = set->getPositions();
    // An empty array returns true without asking the file for a zero-byte write.
    return positions.empty() || out.write(positions.data(), sizeof(vy_FVector) * positions.size());
  }
  std::string chunk;
  for (int v = 0; v < mesh.vertexCount(); ++v) {
    const vy_Vector p = mesh.vertex(v);
    for (double c : {p.x, p.y, p.z}) {
      // When single, each double is narrowed to float so the bytes match the float properties in
      // the header.
      if (single)
        putLittleEndian(&chunk, static_cast<float>(c));
      else
        putLittleEndian(&chunk, c);
    }
    // The chunk is written once it reaches 64 KiB, so it can exceed that by up to one record
    // before being cleared.
    if (chunk.size() >= kChunkBytes) {
      if (!out.write(chunk.data(), chunk.size())) return false;
      chunk.clear();
    }
  }
  // Writes whatever is left, which may be nothing.
  return out.write(chunk.data(), chunk.size());
}

// Each face as its count (one byte, or four) and its int indices, gathered
// in a block that goes to the file when full.
bool writeBinaryFaces(vy_OutputFile &out, MeshView &mesh, std::size_t countBytes) {
  const vy_IndexFaceSet *set = mesh.faceSet();
  // The shortcut needs one-byte counts, which write only picks when no face has more than 255
  // corners, and a little-endian host so the int indices can be copied raw.
  if (set != nullptr && kHostLittleEndian && countBytes == 1) {
    // Every face of a face set has the same corners: records of one size.
    const std::size_t corners = static_cast<std::size_t>(set->getCornerCount());
    // For triangles a record is 1 + 12 = 13 bytes, so a 64 KiB block holds 65536 / 13 = 5041
    // faces.
    const std::size_t record = 1 + 4 * corners;
    const std::size_t perBlock = kChunkBytes / record;
    std::vector<unsigned char> block(perBlock * record);
    const int *indices = set->getFaceIndexData();
    const std::size_t faces = static_cast<std::size_t>(set->getFaceSize());
    for (std::size_t f = 0; f < faces; f += perBlock) {
      // The last block may hold fewer faces than perBlock.
      const std::size_t count = std::min(perBlock, faces - f);
      unsigned char *p = block.data();
      for (std::size_t k = 0; k < count; ++k, p += record) {
        p[0] = static_cast<unsigned char>(corners);
        std::memcpy(p + 1, indices + (f + k) * corners, 4 * corners);
      }
      if (!out.write(block.data(), count * record)) return false;
    }
    return true;
  }
  std::vector<unsigned char> block(kChunkBytes);
  std::size_t used = 0;
  for (int f = 0; f < mesh.faceCount(); ++f) {
    std::size_t count = 0;
    const int *corners = mesh.face(f, &count);
    const std::size_t bytes = countBytes + 4 * count;
    // A face that would overflow the block first writes what is gathered; a single face larger
    // than the block, such as 20000 corners needing 80004 bytes with wide counts, grows the block
    // to fit it.
    if (used + bytes > block.size()) {
      if (!out.write(block.data(), used)) return false;
      used = 0;
      if (bytes > block.size()) block.resize(bytes);
    }
    unsigned char *p = block.data() + used;
    if (countBytes == 1) {
      *p = static_cast<unsigned char>(count);
    } else {
      // Wide counts are written as little-endian uint32, reversed on a big-endian host, matching
      // the uint count type in the header.
      const std::uint32_t wide = static_cast<std::uint32_t>(count);
      std::memcpy(p, &wide, 4);
      if (!kHostLittleEndian) std::reverse(p, p + 4);
    }
    p += countBytes;
    std::memcpy(p, corners, 4 * count);
    // Indices are copied in host order, then each four-byte group is reversed when the host is
    // big-endian.
    if (!kHostLittleEndian)
      for (std::size_t k = 0; k < count; ++k) std::reverse(p + 4 * k, p + 4 * k + 4);
    used += bytes;
  }
  return out.write(block.data(), used);
}

// Writes every vertex line, then one line per face holding its count and its indices; vy_TextBlock
// gathers the text and the result of its flush is returned.
bool writeAscii(vy_OutputFile &out, MeshView &mesh, bool single) {
  vy_TextBlock text(out);
  for (int v = 0; v < mesh.vertexCount(); ++v) {
    const vy_Vector p = mesh.vertex(v);
    text.putNumber(p.x, single);
    text.put(' ');
    text.putNumber(p.y, single);
    text.put(' ');
    text.putNumber(p.z, single);
    text.put('\n');
  }
  for (int f = 0; f < mesh.faceCount(); ++f) {
    std::size_t count = 0;
    const int *corners = mesh.face(f, &count);
    text.putInteger(static_cast<long long>(count));
    for (std::size_t k = 0; k < count; ++k) {
      text.put(' ');
      text.putInteger(corners[k]);
    }
    text.put('\n');
  }
  return text.flush();
}

}  // namespace

// Validation comes first, so nothing is opened for a missing or non-finite mesh. Once the file is
// open, each stage runs only while the earlier ones succeeded. close is called in every case, and
// its result is combined with that of the writes.
bool vy_PLYOut::write(const std::string &file) const {
  MeshView mesh(faceSet_, source_);
  if (!mesh.valid() || !allFinite(mesh)) return false;
  vy_OutputFile out;
  if (!out.open(file, "wb")) return false;
  const bool single = mesh.singlePrecision();
  const bool ascii = format_ == VY_PLY_ASCII;
  // A face of 256 or more corners does not fit a uchar count, so the whole file then uses uint
  // counts and the four-byte face path.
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
