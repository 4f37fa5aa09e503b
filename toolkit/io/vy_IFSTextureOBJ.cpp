// The Wavefront OBJ reading of the textured face set.
#include <toolkit/io/vy_IFSTexture.h>
#include <toolkit/io/vy_OBJParser.h>

template <typename Read>
bool vy_IFSTexture::readOBJ(Read read) {
  vy_OBJParser parser;
  parser.setIFSTexture(this);
  coords_.clear();
  duplicates_.clear();
  const bool ok = read(parser);
  padTextureCoords();
  if (ok) {
    // Unlike the Metasequoia reads, the duplicate lists come from the parser after the read and
    // only on success; after a failure they stay empty, so moveVertexPosition refuses every
    // vertex.
    duplicates_ = parser.getSeamDuplicates();
    if (connectNormal_) connectNormals();
  }
  return ok;
}

bool vy_IFSTexture::readOBJFile(const std::string &file) {
  return readOBJ([&](vy_OBJParser &parser) { return parser.read(file); });
}

bool vy_IFSTexture::readOBJData(std::string_view text, const std::string &folder) {
  return readOBJ([&](vy_OBJParser &parser) { return parser.readBytes(text, folder); });
}
