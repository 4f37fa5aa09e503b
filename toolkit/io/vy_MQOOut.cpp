/*
 * Writes a mesh as Metasequoia text. write picks the source, then buildLines turns each vertex and
 * each kept face into a line in vertexLines_ and faceLines_. Only after that are the head, the two
 * counted chunks and the tail printed. Each print's result is chained through ok, and close is
 * checked last.
 */
#include <toolkit/io/vy_MQOOut.h>

#include <toolkit/io/internal/vy_MeshSource.h>
#include <toolkit/io/internal/vy_NumberText.h>
#include <toolkit/io/internal/vy_OutputFile.h>

#include <memory>

namespace {

const char kHead[] = "Metasequoia Document\nFormat Text Ver 1.0\n\nObject \"obj1\" {\n";
const char kTail[] = "}\nEof\n";
constexpr int kNoMaterial = -1;

bool writeLine(vy_OutputFile &out, const std::string &line) {
  return out.write(line.data(), line.size()) && out.write("\n", 1);
}

bool writeChunk(vy_OutputFile &out, const char *name, const std::vector<std::string> &lines) {
  // The header carries the line count, as in "\tvertex 8 {" for eight vertices.
  bool ok = out.print("\t%s %zu {\n", name, lines.size());
  for (std::size_t i = 0; ok && i < lines.size(); ++i) ok = writeLine(out, lines[i]);
  return ok && out.print("\t}\n");
}

}  // namespace

bool vy_MQOOut::write(const std::string &file) {
  // Cleared so the getters show only this write's lines.
  vertexLines_.clear();
  faceLines_.clear();
  vy_OutputFile out;
  if (!out.open(file, "w")) return false;
  std::unique_ptr<vy_FaceSetSource> faceSetSource;
  // A face set, when given, is wrapped as a mesh source.
  if (faceSet_ != nullptr) faceSetSource = std::make_unique<vy_FaceSetSource>(*faceSet_);
  const vy_MeshSource *source = faceSetSource ? faceSetSource.get() : source_;
  // Without a source, or with positions the format cannot hold, nothing is
  // written: an old file stays as it was.
  if (source == nullptr || !buildLines(*source)) return false;
  bool ok = out.print("%s", kHead);
  ok = ok && writeChunk(out, "vertex", vertexLines_);
  ok = ok && writeChunk(out, "face", faceLines_);
  ok = ok && out.print("%s", kTail);
  return ok && out.close();
}

bool vy_MQOOut::buildLines(const vy_MeshSource &source) {
  const bool singlePrecision = source.isSinglePrecision();
  std::string line;
  for (int v = 0; v < source.getVertexCount(); ++v) {
    const vy_Vector p = source.getVertex(v);
    line.assign("\t\t");
    if (!vy_AppendNumber(&line, p.x, singlePrecision)) return false;
    line.push_back(' ');
    if (!vy_AppendNumber(&line, p.y, singlePrecision)) return false;
    line.push_back(' ');
    if (!vy_AppendNumber(&line, p.z, singlePrecision)) return false;
    vertexLines_.push_back(line);
  }
  std::vector<int> corners;
  for (int f = 0; f < source.getFaceCount(); ++f) {
    source.getFace(f, &corners);
    // Other faces are dropped, so the face chunk counts lines written, not source faces.
    if (corners.size() != 3 && corners.size() != 4) continue;
    line.assign("\t\t" + std::to_string(corners.size()) + " V(");
    // Corners go out last to first: corners {0, 1, 2} give "3 V(2 1 0) M(-1)".
    for (auto k = corners.rbegin(); k != corners.rend(); ++k) {
      if (k != corners.rbegin()) line.push_back(' ');
      line.append(std::to_string(*k));
    }
    line.append(") M(" + std::to_string(kNoMaterial) + ")");
    faceLines_.push_back(line);
  }
  return true;
}
