/*
 * Writes a VRML 2.0 world to a file. write picks the face set (wrapped in a vy_FaceSetSource) or
 * the mesh source and hands it to writeWorld. writeWorld emits the fixed head, an optional
 * interpolator and one Shape with an optional appearance and its geometry; an animated world also
 * gets a timer and routes. Every piece of text goes through one WorldText, which buffers it,
 * flushes it in 64 KiB blocks and remembers the first failure, so the writers never check each
 * step. Its finish must run once at the end to write what remains. The routes name the DEF names
 * CI, C and TS, so they are written only together with the interpolator and the timer.
 */
#include <toolkit/io/vy_VRMLOut.h>

#include <toolkit/io/internal/vy_MeshSource.h>
#include <toolkit/io/internal/vy_NumberText.h>
#include <toolkit/io/internal/vy_OutputFile.h>
#include <toolkit/shape/vy_Material.h>

namespace {

// Opens the Transform and its children list; kTail closes both, so the two always go out as a pair
// around the Shape.
const char kHead[] =
    "#VRML V2.0 utf8\n\nTransform {\n\tchildren [\n"
    "\t\tDirectionalLight {\n\t\t\tambientIntensity 1.0\n\t\t\tdirection -1.0 -1.0 1.0\n\t\t}\n\n"
    "\t\tNavigationInfo {\n\t\t\tspeed 5.0\n\t\t\ttype \"EXAMINE\"\n\t\t}\n\n";
// Closes the IndexedFaceSet that writeGeometry opens and the Shape that writeWorld opens.
const char kGeometryTail[] = "\t\t\t\tcolorPerVertex TRUE\n\t\t\t\tconvex TRUE\n\t\t\t}\n\t\t}\n";
const char kTimer[] = "\t\tDEF TS TimeSensor {\n\t\t\tcycleInterval 5.0\n\t\t\tloop TRUE\n\t\t}\n";
const char kTail[] = "\t]\n}\n";
// Written after kTail, outside the Transform, and only for the animated world, since the routes
// name the interpolator CI and the timer TS, which exist only then.
const char kRoutes[] =
    "ROUTE CI.value_changed TO C.point\nROUTE TS.fraction_changed TO CI.set_fraction\n";
// VRML's shininess runs from 0 to 1, the material's from 0 to 128.
constexpr double kShininessScale = 128.0;

// Gathers the text of the world and hands it to the file in large blocks;
// a number the format cannot hold, or a failed write, turns it bad.
class WorldText {
 public:
  explicit WorldText(vy_OutputFile &out) : out_(out) {}

  // Only text can flush. number, vector and integer just append, so the buffer can pass the block
  // size until the next text call.
  WorldText &text(const char *s) {
    buffer_.append(s);
    return flushIfLarge();
  }
  WorldText &number(double value, bool singlePrecision = false) {
    // The && ok_ comes after the append, so the number is still added after an earlier failure;
    // once ok_ is false it never turns true again.
    ok_ = vy_AppendNumber(&buffer_, value, singlePrecision) && ok_;
    return *this;
  }
  WorldText &vector(const vy_Vector &v, bool singlePrecision = false) {
    return number(v.x, singlePrecision).text(" ").number(v.y, singlePrecision).text(" ")
        .number(v.z, singlePrecision);
  }
  WorldText &integer(long long value) {
    buffer_.append(std::to_string(value));
    return *this;
  }
  // The list separator: a comma after every entry but the last.
  WorldText &endEntry(std::size_t index, std::size_t count) {
    // For count 3, entries 0 and 1 end with ",\n" and entry 2 ends with "\n".
    return text(index + 1 < count ? ",\n" : "\n");
  }
  bool finish() {
    // Once ok_ is false no further write is tried, but the buffer is still emptied, so a failed
    // world does not keep growing in memory.
    ok_ = ok_ && out_.write(buffer_.data(), buffer_.size());
    buffer_.clear();
    return ok_;
  }
  bool ok() const { return ok_; }

 private:
  WorldText &flushIfLarge() {
    // Sets the flush threshold at 65536 bytes.
    constexpr std::size_t kBlock = 1 << 16;
    if (buffer_.size() >= kBlock) finish();
    return *this;
  }

  vy_OutputFile &out_;
  std::string buffer_;
  bool ok_ = true;
};

// writeWorld has already checked that positions holds one entry per point for each key time, so
// keyValue lines up with key.
void writeInterpolator(WorldText &w, const std::vector<double> &times,
                       const std::vector<vy_Vector> &positions) {
  w.text("\t\tDEF CI CoordinateInterpolator {\n\t\t\tkey [\n");
  // The loops stop early once w has gone bad; the world is failed at that point, so the remaining
  // entries would only be thrown away.
  for (std::size_t i = 0; i < times.size() && w.ok(); ++i)
    w.text("\t\t\t\t").number(times[i]).endEntry(i, times.size());
  w.text("\t\t\t]\n\t\t\tkeyValue [\n");
  for (std::size_t i = 0; i < positions.size() && w.ok(); ++i)
    w.text("\t\t\t\t").vector(positions[i]).endEntry(i, positions.size());
  w.text("\t\t\t]\n\t\t}\n");
}

// VRML's ambientIntensity is a single scalar, so the ambient color is reduced to the mean of its
// channels; for example, (0.2, 0.4, 0.6) gives 0.4.
double meanOf(const vy_Color &c) {
  return (static_cast<double>(c.getR()) + c.getG() + c.getB()) / 3.0;
}

WorldText &color(WorldText &w, const vy_Color &c) {
  // Colors are always written at single precision, whatever precision the mesh uses.
  return w.number(c.getR(), true).text(" ").number(c.getG(), true).text(" ").number(c.getB(), true);
}

void writeAppearance(WorldText &w, const vy_Material &m) {
  w.text("\t\t\tappearance Appearance {\n\t\t\t\tmaterial Material {\n");
  w.text("\t\t\t\t\tambientIntensity\t").number(meanOf(m.getAmbient())).text("\n");
  color(w.text("\t\t\t\t\tdiffuseColor\t"), m.getDiffuse()).text("\n");
  color(w.text("\t\t\t\t\tspecularColor\t"), m.getSpecular()).text("\n");
  color(w.text("\t\t\t\t\temissiveColor\t"), m.getEmission()).text("\n");
  // For example, a material shininess of 64 is written as 0.5.
  w.text("\t\t\t\t\tshininess\t").number(m.getShininess() / kShininessScale).text("\n");
  w.text("\t\t\t\t}\n\t\t\t}\n");
}

void writeGeometry(WorldText &w, const vy_MeshSource &source) {
  // Points are written at the source's own precision, so single-precision data gets no extra
  // digits.
  const bool singlePrecision = source.isSinglePrecision();
  const std::size_t points = static_cast<std::size_t>(source.getVertexCount());
  w.text("\t\t\tgeometry IndexedFaceSet {\n\t\t\t\tcoord DEF C Coordinate {\n\t\t\t\t\tpoint [\n");
  for (std::size_t i = 0; i < points && w.ok(); ++i)
    w.text("\t\t\t\t\t\t").vector(source.getVertex(static_cast<int>(i)), singlePrecision)
        .endEntry(i, points);
  w.text("\t\t\t\t\t]\n\t\t\t\t}\n");
  // With no points, no coordIndex list is written at all, because any index would be out of range.
  if (points > 0) {
    w.text("\t\t\t\tcoordIndex [\n");
    // A face of fewer than three corners is no VRML face: it is left out.
    std::vector<int> corners;
    bool first = true;
    // A face {0, 1, 2} is written as "0, 1, 2, -1". Faces are separated by ",\n", and the
    // separator goes before every written face except the first.
    for (int f = 0; f < source.getFaceCount() && w.ok(); ++f) {
      source.getFace(f, &corners);
      if (corners.size() < 3) continue;
      w.text(first ? "\t\t\t\t\t\t" : ",\n\t\t\t\t\t\t");
      first = false;
      for (int corner : corners) w.integer(corner).text(", ");
      w.text("-1");
    }
    // If every face was skipped, the list closes without an empty line.
    w.text(first ? "\t\t\t\t]\n" : "\n\t\t\t\t]\n");
  }
  w.text(kGeometryTail);
}

}  // namespace

bool vy_VRMLOut::write(const std::string &file, const vy_Material *material) const {
  return write(file, nullptr, nullptr, material);
}

bool vy_VRMLOut::write(const std::string &file, const std::vector<double> *keyTimes,
                       const std::vector<vy_Vector> *keyPositions,
                       const vy_Material *material) const {
  // The world is animated only when both lists are given; with either one missing it is written as
  // a still world.
  const Animation animation{keyTimes, keyPositions};
  const Animation *animated = keyTimes != nullptr && keyPositions != nullptr ? &animation : nullptr;
  // Each constructor sets only one of the two pointers, so at most one branch applies. When the
  // pointer passed in was null, the result is false.
  if (faceSet_ != nullptr) return writeWorld(vy_FaceSetSource(*faceSet_), file, animated, material);
  if (source_ != nullptr) return writeWorld(*source_, file, animated, material);
  return false;
}

bool vy_VRMLOut::writeWorld(const vy_MeshSource &source, const std::string &file,
                            const Animation *animation, const vy_Material *material) const {
  // For example, 4 key times over 100 points need exactly 400 positions. A mismatch gives false
  // before the file is opened, so no partial file is left.
  if (animation != nullptr &&
      animation->positions->size() !=
          animation->times->size() * static_cast<std::size_t>(source.getVertexCount()))
    return false;
  vy_OutputFile out;
  if (!out.open(file, "w")) return false;
  WorldText w(out);
  w.text(kHead);
  if (animation != nullptr) writeInterpolator(w, *animation->times, *animation->positions);
  w.text("\t\tShape {\n");
  if (material != nullptr) writeAppearance(w, *material);
  writeGeometry(w, source);
  if (animation != nullptr) w.text(kTimer);
  w.text(kTail);
  if (animation != nullptr) w.text(kRoutes);
  // Writes the rest of the buffer. The result is true only when every number and every write
  // succeeded and the file then closed without error.
  const bool ok = w.finish();
  return ok && out.close();
}
