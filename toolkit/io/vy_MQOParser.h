// The Metasequoia text reader, vy_MQOParser, and the payload of the nodes
// of the chunk tree it builds.
#pragma once

#include <toolkit/io/vy_ParserBase.h>
#include <toolkit/io/vy_TexCoord.h>
#include <toolkit/scene/vy_Tree.h>
#include <toolkit/shape/vy_Material.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class vy_IFSTexture;
class vy_MeshTexture;

// Payload of a chunk-tree node: the chunk's name and value as read.
class _vy_MQOPropertyList : public vy_TreeBaseObject {
 public:
  _vy_MQOPropertyList(std::string chunkName, std::string chunkValue)
      : name(std::move(chunkName)), value(std::move(chunkValue)) {}

  std::string name;
  std::string value;
};

// Reads one named object of a Metasequoia text file ("Format Text Ver 1.0")
// into a face set, a textured face set or a triangle-mesh texture.
//
// The file is untrusted: every count and index in it is checked against the
// data actually read, nothing is allocated from a declared count, and any
// malformed line makes the whole read answer false. Like every file reader
// it reports nothing; getFailure tells why the last read answered false,
// and getFailurePlace on which line.
class vy_MQOParser : public vy_ParserBase {
 public:
  // Deepest chunk nesting accepted; real files nest three or four levels.
  static constexpr int kMaxChunkDepth = 64;

  vy_MQOParser();
  ~vy_MQOParser() override;
  vy_MQOParser(const vy_MQOParser &) = delete;
  vy_MQOParser &operator=(const vy_MQOParser &) = delete;

  // The shape target becomes the textured face set's face set.
  void setIFSTexture(vy_IFSTexture *target);
  void setMeshTexture(vy_MeshTexture *target);
  void setSeamSplit(bool on) { seamSplit_ = on; }
  bool getSeamSplit() const { return seamSplit_; }
  void setPaletteMode(bool on) { paletteMode_ = on; }
  bool getPaletteMode() const { return paletteMode_; }

  // object: the object to read (also one whose visible attribute is 0), or
  // kEveryObject. material: negative keeps every face, else only faces of
  // that material. flag is handed to the shape's makeFromData.
  bool readMQOFile(const std::string &file, const std::string &object, int material, bool flag);
  bool readMQOData(const char *text, const std::string &object, int material, bool flag);
  // readMQOFile over the bytes of a file in memory (header test included).
  bool readMQOBytes(std::string_view bytes, const std::string &object, int material, bool flag);

  // The object name that reads every object the file shows (all but those
  // whose visible attribute is 0) into the one target.
  static constexpr const char *kEveryObject = "";

  // An object of the file as listObjects finds it.
  struct ObjectEntry {
    std::string name;  // as written between its quotes
    int depth = 0;     // its level in the modeller's object tree
    bool visible = true;
  };
  // The file's objects in file order: every Object chunk at the top level.
  // False, with the failure recorded, for a file that cannot be read or
  // whose header is not that of a Metasequoia text file.
  bool listObjects(const std::string &file, std::vector<ObjectEntry> *objects);

  // A part of a text: from byte begin to byte end, lineFeedsBefore line
  // feeds standing before it.
  struct TextPart {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::uint64_t lineFeedsBefore = 0;
  };
  // The objects of a whole file in memory, as listObjects lists them, with
  // the part of the text each one's chunk takes (its lines and their
  // breaks), and the parts that the file's Material chunks take.
  bool listObjects(std::string_view bytes, std::vector<ObjectEntry> *objects,
                   std::vector<TextPart> *objectParts, std::vector<TextPart> *materialParts);
  // Reads the object of objectPart as readMQOBytes would read its name
  // from the same bytes, but parses only that chunk and the material
  // chunks: a file of many objects is not read once per object. (Another
  // object of the same name is not added to it.)
  bool readObjectPart(std::string_view bytes, const std::string &object, const TextPart &objectPart,
                      const std::vector<TextPart> &materialParts, int material, bool flag);

  // The three corner coordinates of triangle face of the last read, or an
  // empty list. (The vertices and faces themselves go to the target.)
  std::vector<vy_TexCoord> getFaceCoords(std::size_t face) const;
  const std::vector<vy_Material> &getMaterials() const { return materials_; }
  const vy_Tree *getChunkTree() const { return chunkTree_.get(); }

 private:
  enum class Chunk { Root, Other, Object, Material, Vertex, Face };
  struct OpenChunk {
    Chunk kind;
    vy_TreeData *node;
  };

  bool hasTarget() const;
  // Why the lines ran out: a zero byte, a read error, or else atEnd.
  bool failReading(const LineReader &lines, Failure atEnd);
  bool readDocument(Input &input, bool withHeader, const std::string &object, int material,
                    bool flag);
  bool readHeader(LineReader *lines);
  bool scanObjects(LineReader *lines, std::string_view bytes, std::vector<ObjectEntry> *objects,
                   std::vector<TextPart> *objectParts, std::vector<TextPart> *materialParts);
  void resetRead(const std::string &object, int material);
  bool parseText(LineReader *lines);
  // The lines of one part of the text, and the checks at the end of it all.
  bool parseLines(LineReader *lines);
  bool endText();
  bool parseLine(std::string_view line);
  bool openChunk(std::string_view line);
  bool closeChunk();
  bool parseObjectAttribute(std::string_view line);
  void beginObject();
  bool endObject();
  void mirrorObject(int axis);
  bool parseVertexLine(std::string_view line);
  // A face line as read, before it becomes triangles.
  struct FaceLine {
    int corners = 0;
    int vertex[4] = {0, 0, 0, 0};
    vy_TexCoord coord[4];
    bool hasVertices = false;
    bool hasCoords = false;
    int material = -1;
  };
  bool parseFaceLine(std::string_view line);
  bool scanPlainFaceLine(std::string_view line, FaceLine *face);
  bool tokenizeFaceLine(std::string_view line, FaceLine *face);
  bool takeFace(FaceLine *face);
  bool parseMaterialLine(std::string_view line);
  bool insideObject() const;

  void reserveVertices(long long declared);
  void reserveTriangles(long long faces);
  void addTriangle(const int *vertex, const vy_TexCoord *coord, int material);

  bool finishRead(bool flag);
  void dropUnusedVertices();
  std::vector<std::vector<int>> splitSeams();
  bool buildShape(bool flag);
  void fillMesh();
  void fillTextureCoords(std::size_t triangles);
  std::size_t triangleCount() const { return faceMaterials_.size(); }

  vy_MeshTexture *meshTarget_ = nullptr;
  vy_IFSTexture *ifsTarget_ = nullptr;
  std::unique_ptr<vy_Tree> chunkTree_;
  // The object's vertices as x, y, z triples, in file order; after the read
  // only the used ones, followed by the seam copies.
  std::vector<double> positions_;
  // One triangle per three entries, vertex indices counted from 0; and one
  // material index per triangle. Both go over to a face set target.
  std::vector<int> triangles_;
  std::vector<int> faceMaterials_;
  // Corner coordinates of the triangles that have them, three each;
  // coordStart_ holds per triangle the first of its three, -1 for none.
  // Both stay empty while no face has coordinates.
  std::vector<vy_TexCoord> coords_;
  std::vector<int> coordStart_;
  std::vector<vy_Material> materials_;
  bool seamSplit_ = true;
  bool paletteMode_ = false;

  // State of the read in progress.
  std::string objectName_;
  bool everyObject_ = false;
  // The object being read: where its vertices and triangles start in the
  // arrays, and its attributes.
  struct Object {
    std::string name;
    std::uint64_t line = 0;
    std::size_t firstVertex = 0;
    std::size_t firstTriangle = 0;
    bool visible = true;
    int mirror = 0;      // 0 none, 1 a separate reflected copy, 2 a copy joined at the seam
    int mirrorAxes = 1;  // bits: 1 x, 2 y, 4 z
    double mirrorDistance = 0;  // how near the plane a point is on the seam
  };
  Object object_;
  int materialFilter_ = -1;
  long long declaredVertices_ = -1;
  long long vertexLines_ = 0;  // vertex lines of the object so far
  int highestVertex_ = -1;     // highest vertex index a face of the object names
  std::size_t faceBound_ = 0;  // faces the rest of the text can hold at most
  bool quadReserved_ = false;
  const LineReader *lines_ = nullptr;  // the text being read
  std::vector<OpenChunk> openChunks_;
  int objectDepth_ = 0;
};
