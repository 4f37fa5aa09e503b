// Reads the faces of an AutoCAD DXF text file into any vy_ParserData
// through makeFromData, optionally merging corners that share a position
// into one vertex.
//
// The file is read as what it is, a list of pairs: a group code line (an
// integer) and a value line, up to the pair 0 "EOF", in sections (a file
// without any is read as one ENTITIES section). What it takes, in model
// space (the ENTITIES section) and in the blocks that model space inserts:
// - 3DFACE: its corners are the codes 10/20/30 to 13/23/33. A corner
//   coordinate the entity does not give keeps the value of the 3DFACE
//   before (0 in the first). A face has four corners when the entity gave a
//   fourth one that differs from the third, else three.
// - POLYLINE polyface meshes (flag 64: VERTEX records of points, then of
//   faces naming up to four of them) and polygon meshes (flag 16: M x N
//   points joined in quadrilaterals, closed in M or N by the flags 1 and
//   32), up to their SEQEND.
// - INSERT of a BLOCK: the block's faces placed by the insertion point,
//   the scales, the rotation and the extrusion direction, for every column
//   and row of an array insert; blocks may insert blocks. A block that no
//   INSERT places is not model geometry.
// Every other entity (LINE, LWPOLYLINE, 3DSOLID, MESH, TEXT, ...) and
// entities of paper space are skipped and named (getSkipped); an entity
// still open at the end of the file is not added.
//
// The file is untrusted: a malformed one is refused with false, nothing is
// printed (getFailure and getFailurePlace tell why and where), and the
// target is cleared (clearData) and not built. A polyface face naming a
// point the mesh does not have, an INSERT of a block the file does not
// define, a block that inserts itself, nesting deeper than kMaxDepth and
// copies past the reader's limit refuse the file.
#pragma once

#include <toolkit/io/vy_FaceList.h>
#include <toolkit/io/vy_ParserBase.h>
#include <toolkit/io/vy_VertexList.h>
#include <toolkit/math/vy_Matrix.h>
#include <toolkit/math/vy_Vector.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class vy_DXFParser : public vy_ParserBase {
 public:
  // Deepest nesting of block inserts followed.
  static constexpr int kMaxDepth = 64;

  vy_DXFParser() = default;
  ~vy_DXFParser() override = default;

  // Reads file into the target; merge joins equal corner positions and is
  // handed to makeFromData as its flag.
  bool read(const std::string &file, bool merge);
  // The same over the bytes of a file in memory.
  bool readBytes(std::string_view bytes, bool merge);

 private:
  enum class Section { None, Entities, Blocks, Other };
  enum class EntityKind { None, Face, Polyline, Vertex, SeqEnd, Insert, Block, EndBlock, Skipped,
                          Silent };
  // One INSERT: the block it places and how.
  struct Insert {
    std::string block;
    vy_Vector point = vy_Vector(0, 0, 0);
    double scale[3] = {1, 1, 1};
    double rotation = 0;  // degrees
    vy_Vector extrusion = vy_Vector(0, 0, 1);
    int columns = 1, rows = 1;
    double columnSpacing = 0, rowSpacing = 0;
    std::uint64_t line = 0;
  };
  // Faces of a block, or of one polyline before they go where they belong:
  // positions and, per face, its corners as indices into them.
  struct Faces {
    std::vector<vy_Vector> positions;
    std::vector<int> corners;
    std::vector<int> starts{0};  // face f is corners[starts[f], starts[f + 1])
    void clear() {
      positions.clear();
      corners.clear();
      starts.assign(1, 0);
    }
  };
  struct Block {
    vy_Vector base = vy_Vector(0, 0, 0);
    Faces faces;
    std::vector<Insert> inserts;
    std::uint64_t line = 0;
    bool inserted = false;
    bool placing = false;  // being placed: an insert of it now would never end
  };
  // The group values of the entity being read that the reader uses.
  struct Entity {
    EntityKind kind = EntityKind::None;
    std::string_view type;
    std::string typeName;  // a skipped entity's, kept for its name
    std::uint64_t line = 0;
    std::string name;  // code 2
    vy_Vector point = vy_Vector(0, 0, 0);
    int flags = 0;                  // code 70
    int counts[4] = {0, 0, 0, 0};   // codes 71 to 74
    double reals[5] = {1, 1, 1, 0, 0};  // codes 41 to 45
    double rotation = 0;            // code 50
    vy_Vector extrusion = vy_Vector(0, 0, 1);
    bool paperSpace = false;        // code 67 is 1
  };
  // The polyline whose VERTEX records are being read.
  struct Polyline {
    bool open = false;
    int flags = 0;
    int m = 0, n = 0;
    std::uint64_t line = 0;
    Faces faces;  // positions, and the polyface faces as read
    std::vector<std::array<int, 4>> records;  // polyface face records
    std::vector<std::uint64_t> recordLines;
  };

  void startRead();
  bool readInput(Input &input, bool merge);
  bool readLines(Input &input);
  bool handlePair(int code, std::string_view value, std::uint64_t valueLine);
  bool startEntity(std::string_view type, std::uint64_t line);
  bool finishEntity();
  bool setValue(int code, std::string_view value, std::uint64_t valueLine);
  bool setCoordinate(int code, std::string_view value, std::uint64_t valueLine);
  bool addFace();
  bool addPolylineVertex();
  bool finishPolyline();
  bool finishPolyface(Faces *out);
  bool finishPolygonMesh(Faces *out);
  bool emitFaces(const Faces &faces);
  bool addModelFace(const vy_Vector *corners, int count);
  bool placeInserts();
  bool placeInsert(const Insert &insert, const vy_Matrix &outer, int depth);
  bool placeFaces(const Faces &faces, const vy_Matrix &placement);
  bool build(bool merge);

  bool inBlock() const { return block_ != nullptr; }
  bool takesEntities() const;

  Section section_ = Section::None;
  bool sectionNamePending_ = false;
  bool sawFaces_ = false;  // a face entity was met (read or cut off)
  bool ended_ = false;     // the end marker was read
  bool hasFourth_ = false;
  std::array<vy_Vector, 4> corners_;
  Entity entity_;
  Polyline polyline_;
  std::map<std::string, Block> blocks_;
  Block *block_ = nullptr;  // the block being defined
  std::vector<Insert> modelInserts_;
  std::vector<int> face_;
  std::size_t placedVertices_ = 0;
  std::size_t placedLimit_ = 0;
  vy_VertexList vertices_;
  vy_FaceList faces_;
};
