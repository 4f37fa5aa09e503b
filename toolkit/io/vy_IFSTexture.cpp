/*
 * Wraps an owned index face set with one texture coordinate per face-set vertex and, for each
 * vertex, a list of the seam duplicates that stand at its position. The Metasequoia reads go
 * through readMQO, which clears coordinates and duplicates, hands the parser this object and lets
 * it fill the face set, then pads the coordinates to the vertex count and, after a successful read
 * with connect normals on, averages the normals over each vertex and its duplicates. Moving a
 * vertex moves its duplicates with it. The DirectX reading and animation calls are passed straight
 * to the face set.
 */
#include <toolkit/io/vy_IFSTexture.h>
#include <toolkit/io/vy_MQOParser.h>
#include <toolkit/render/vy_Report.h>
#include <toolkit/shape/vy_IndexFaceSet.h>

vy_IFSTexture::vy_IFSTexture(vy_Image *image)
    : vy_Texture(nullptr), faceSet_(std::make_unique<vy_IndexFaceSet>()) {
  setObjectKind(VY_KIND_IFSTEXTURE);
  setImage(image);
}

vy_IFSTexture::~vy_IFSTexture() = default;

// Resets the texture part and drops the coordinates and duplicates; the face set keeps its shape.
void vy_IFSTexture::init() {
  initTexture();
  coords_.clear();
  duplicates_.clear();
}

template <typename Read>
bool vy_IFSTexture::readMQO(Read read) {
  vy_MQOParser parser;
  parser.setIFSTexture(this);
  coords_.clear();
  duplicates_.clear();
  const bool ok = read(parser);
  // Padding runs even after a failed read, so the coordinate array covers every vertex the face
  // set holds.
  padTextureCoords();
  // Normals are joined only after a successful read, because the duplicate lists describe that
  // read.
  if (ok && connectNormal_) connectNormals();
  return ok;
}

bool vy_IFSTexture::readMQOFile(const std::string &file, const std::string &object, int material,
                                bool splitSeams) {
  return readMQO([&](vy_MQOParser &parser) {
    parser.setSeamSplit(splitSeams);
    return parser.readMQOFile(file, object, material, true);
  });
}

bool vy_IFSTexture::readMQOData(const char *text, const std::string &object, int material,
                                bool splitSeams) {
  return readMQO([&](vy_MQOParser &parser) {
    parser.setSeamSplit(splitSeams);
    return parser.readMQOData(text, object, material, true);
  });
}

// Only grows: a longer array is kept as it is, and new entries are default coordinates.
void vy_IFSTexture::padTextureCoords() {
  const std::size_t vertices = static_cast<std::size_t>(faceSet_->getPosSize());
  if (coords_.size() < vertices) coords_.resize(vertices, vy_TexCoord());
}

// Coordinates are kept per vertex, not per corner, so corners that share a vertex share the last
// coordinate set for it. The array grows to reach the vertex: vertex 9 with 4 entries grows it to
// 10.
void vy_IFSTexture::setTextureCoord(int face, int corner, const vy_TexCoord &tc) {
  if (!hasDrawableImage()) return;
  const int vertex = faceSet_->getFaceData(face, corner);
  if (vertex < 0) return;
  if (coords_.size() < static_cast<std::size_t>(vertex) + 1)
    coords_.resize(static_cast<std::size_t>(vertex) + 1, vy_TexCoord());
  coords_[vertex].set(tc.x * getBufferScaleX(), tc.y * getBufferScaleY());
}

vy_TexCoord vy_IFSTexture::getTextureCoord(int face, int corner) const {
  const int type = faceSet_->getFaceType();
  // Other face types have no per-corner vertex here, so they answer the default coordinate.
  if (type != VY_FACE_TRIANGLES && type != VY_FACE_QUADS) return vy_TexCoord();
  const int vertex = faceSet_->getFaceData(face, corner);
  if (vertex < 0) {
    vy_ReportError("vy_IFSTexture", "getTextureCoord", 1, "Face ID Error.");
    return vy_TexCoord();
  }
  // A vertex that no coordinate reached gives the default, without an error.
  if (static_cast<std::size_t>(vertex) >= coords_.size()) return vy_TexCoord();
  return coords_[vertex];
}

// The face-set index is vertex minus order: vertex 5 with order 1 moves index 4. Only indices that
// have a duplicate list are accepted, so nothing moves before a read has set the lists.
bool vy_IFSTexture::moveVertexPosition(int vertex, const vy_Vector &pos, int order) {
  // Widened first: vertex - order must not overflow for extreme arguments.
  const long long wide = static_cast<long long>(vertex) - order;
  if (wide < 0 || static_cast<unsigned long long>(wide) >= duplicates_.size()) return false;
  const int index = static_cast<int>(wide);
  // The vertex moves first, then each duplicate; when one move fails, the moves before it stay in
  // place.
  if (!faceSet_->moveVPosition(index, pos, 0)) return false;
  for (int duplicate : duplicates_[index]) {
    if (!faceSet_->moveVPosition(duplicate, pos, 0)) return false;
  }
  return true;
}

bool vy_IFSTexture::moveVertexPosition(int vertex, double x, double y, double z, int order) {
  return moveVertexPosition(vertex, vy_Vector(x, y, z), order);
}

bool vy_IFSTexture::moveVertexPosition(int vertex, const double *xyz, int order) {
  if (!xyz) return false;
  return moveVertexPosition(vertex, vy_Vector(xyz[0], xyz[1], xyz[2]), order);
}

// Each vertex with duplicates gets the normalized sum of its own normal and theirs, written back
// to all of them; vertices without duplicates keep their normal.
void vy_IFSTexture::connectNormals() {
  for (std::size_t i = 0; i < duplicates_.size(); ++i) {
    const std::vector<int> &copies = duplicates_[i];
    if (copies.empty()) continue;
    const int vertex = static_cast<int>(i);
    vy_Vector sum = faceSet_->getVertexNormal(vertex, 0);
    for (int copy : copies) sum += faceSet_->getVertexNormal(copy, 0);
    // A zero sum, as from opposite normals, is stored unnormalized as the zero vector.
    if (sum.length() > 0.0) sum.normalize();
    faceSet_->setVertexNormal(vertex, sum, 0);
    for (int copy : copies) faceSet_->setVertexNormal(copy, sum, 0);
  }
}

void vy_IFSTexture::copyTexture(const vy_IFSTexture *src) {
  if (!src || src == this) return;
  faceSet_->cloneShape(src->faceSet_.get());
  // An image the source owns is copied into an own image of this texture; otherwise both textures
  // point at the same image.
  if (src->isOwnImage()) {
    useOwnImage();
    getImage()->copyImage(src->getImage());
  } else {
    setImage(src->getImage());
  }
  coords_ = src->coords_;
  duplicates_ = src->duplicates_;
}

void vy_IFSTexture::setSeamDuplicates(std::vector<std::vector<int>> duplicates) {
  duplicates_ = std::move(duplicates);
}

bool vy_IFSTexture::readD3DXFile(const std::string &file, const std::string &object, bool flag) {
  // Only the face set changes; coordinates and duplicate lists stay as they were.
  return faceSet_->readD3DXFile(file, object, flag);
}

void vy_IFSTexture::setAnimationTime(double time) { faceSet_->setAnimationTime(time); }

void vy_IFSTexture::setMotionData(const vy_D3DXMotion *motion) {
  faceSet_->setAnimationMotion(motion);
}
