// Reads the indexed face sets of a VRML 2.0 file into any vy_ParserData,
// placed as the file shows them: every IndexedFaceSet that a Shape of the
// scene draws gives its Coordinate points, moved by the Transform nodes
// above it, its coordIndex faces and, when its Appearance has a Material,
// one palette material for its faces.
//
// The file is parsed as what it is, a tree of nodes with fields:
// - Transform (translation, rotation, scale, scaleOrientation, center)
//   places its children; Group, Anchor, Collision and Billboard hold
//   theirs as they are; Switch shows the child whichChoice names, LOD its
//   first level;
// - DEF names any node and USE draws it again where it stands (a shape
//   placed 512 times gives 512 copies; a Coordinate shared by several face
//   sets serves each);
// - a face set whose ccw is FALSE, or one under a mirroring transform, has
//   its corners turned so that its front stays the side the file shows;
// - other geometry (IndexedLineSet, PointSet, Box, Sphere, Cone, Cylinder,
//   Text, ElevationGrid, Extrusion), Inline, instances of PROTO and
//   EXTERNPROTO declarations and nodes of unknown types are skipped and
//   named (getSkipped); lights, viewpoints, sensors, interpolators, scripts
//   and the like draw nothing and are passed over in silence. PROTO
//   declarations and ROUTE statements are read over.
// Comments, commas and strings may stand anywhere; structure counts only
// outside strings and comments. A face ends at -1; a last face without it
// is kept when it has three corners or more, and left out when it has
// fewer.
//
// The file is untrusted: braces or brackets that do not match, numbers
// that are not numbers, USE of a name no DEF gave, an index naming a point
// its face set does not have, a face of one or two corners, material
// values outside their range, nesting deeper than kMaxDepth or copies past
// the reader's limit refuse the file with false. Nothing is printed
// (getFailure and getFailurePlace tell why and where), and the target is
// cleared (clearData) and not built.
#pragma once

#include <toolkit/io/vy_FaceList.h>
#include <toolkit/io/vy_ParserBase.h>
#include <toolkit/io/vy_VertexList.h>
#include <toolkit/math/vy_Matrix.h>
#include <toolkit/shape/vy_Material.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class vy_VRMLParser : public vy_ParserBase {
 public:
  // Deepest node nesting followed; exporters nest a few dozen levels.
  static constexpr int kMaxDepth = 256;

  vy_VRMLParser() = default;
  ~vy_VRMLParser() override = default;

  // materialMode: the target draws with its palette when a shape gave a
  // material. merge joins equal positions and is handed to makeFromData.
  bool read(const std::string &file, bool materialMode, bool merge);
  // The same over the bytes of a file in memory.
  bool readBytes(std::string_view bytes, bool materialMode, bool merge);
  // The materials of the last read's shapes, in the order first drawn.
  const std::vector<vy_Material> &getMaterials() const { return materials_; }

 private:
  enum class NodeKind {
    Transform,       // places its children
    Group,           // holds its children as they are
    Switch,          // shows the child whichChoice names
    LOD,             // shows its first level
    Shape,
    Appearance,
    Material,
    IndexedFaceSet,
    Coordinate,
    SkippedGeometry, // geometry or content the reader does not take: named
    Silent,          // draws nothing
  };
  struct Token {
    enum Kind { End, Word, String, OpenBrace, CloseBrace, OpenBracket, CloseBracket } kind = End;
    std::string_view text;
  };
  // A Transform's fields, with VRML's defaults.
  struct TransformFields {
    double translation[3] = {0, 0, 0};
    double rotation[4] = {0, 0, 1, 0};
    double scale[3] = {1, 1, 1};
    double scaleOrientation[4] = {0, 0, 1, 0};
    double center[3] = {0, 0, 0};
  };
  // A Material's fields, with VRML's defaults.
  struct MaterialFields {
    double ambientIntensity = 0.2;
    double diffuseColor[3] = {0.2, 0.2, 0.2};
    double specularColor[3] = {0.2, 0.2, 0.2};
    double emissiveColor[3] = {0, 0, 0};
    double shininess = 0.1;
  };
  struct Node {
    NodeKind kind = NodeKind::Silent;
    std::string_view type;
    std::size_t position = 0;  // of the type name in the text
    vy_Matrix placement;       // a Transform's, from its fields
    int whichChoice = -1;
    std::vector<int> children;  // grouping children, Switch choices, LOD levels
    int appearance = -1, geometry = -1, materialNode = -1, coord = -1;  // node indices
    bool ccw = true;
    // The insides of the point and coordIndex lists, read where the node
    // is drawn.
    std::string_view points, indices;
    bool hasIndices = false;
    std::size_t indicesPosition = 0;
    MaterialFields material;
  };

  static NodeKind kindOfType(std::string_view type);
  void startRead();
  bool readInput(Input &input, bool materialMode, bool merge);
  bool failAt(Failure failure, std::size_t position);
  bool failAt(Failure failure, std::size_t position, std::string construct);
  bool readText(Input &input);
  void dropComments();
  std::size_t positionOf(std::string_view text) const;
  std::uint64_t lineOf(std::size_t position) const;

  // --- tokens
  Token nextToken();
  Token peekToken();
  bool isNodeStart(const Token &token) const;

  // --- the node tree
  bool parseScene();
  bool skipProto(bool external);
  // A node, DEF or USE (its index), or NULL (-1).
  bool parseNode(int depth, int *index);
  bool parseFields(int depth, int index);
  bool parseField(int depth, int index, std::string_view field, TransformFields *transform);
  bool parseChildren(int depth, int index);
  bool parseOneNode(int depth, int *index);
  bool parseNumbers(std::string_view field, double *values, int count, Failure failure);
  bool parseBool(std::string_view field, bool *value);
  bool parseList(std::string_view *inside, std::size_t *position);
  bool skipValue(int depth);
  bool skipBalanced(Token::Kind open, Token::Kind close, std::size_t start);
  bool parseMaterialField(int index, std::string_view field, bool *handled);
  bool parseTransformField(TransformFields *transform, std::string_view field, bool *handled);

  // --- drawing the tree
  bool drawNode(int index, const vy_Matrix &placement, int depth);
  bool drawShape(const Node &shape, const vy_Matrix &placement);
  void noteSkippedNode(const Node &node);
  bool readPoints(const Node &coordinate, const vy_Matrix &placement, bool placed);
  bool readFaces(const Node &faceSet, int material, bool reversed);
  bool closeFace(std::size_t position, int material, bool reversed, bool listEnd);
  int paletteIndex(int materialNode);
  bool build(bool materialMode, bool merge);

  std::string text_;
  std::size_t cursor_ = 0;  // the next token's search start in the text
  bool peeked_ = false;
  Token peekedToken_;
  std::vector<Node> nodes_;
  std::vector<int> roots_;
  std::unordered_map<std::string_view, int> names_;  // DEF name: node
  std::unordered_set<std::string_view> prototypes_;
  std::unordered_map<int, int> palette_;  // Material node: palette index
  // Point and index text drawn, and the most allowed: USE may draw a part
  // many times, but not without bound.
  std::size_t drawnText_ = 0;
  std::size_t drawnTextLimit_ = 0;
  vy_VertexList vertices_;
  std::vector<int> shapePoints_;  // vertex number of each point of the face set drawn
  std::vector<int> face_;
  vy_FaceList faces_;
  std::vector<vy_Material> materials_;
  int mostCorners_ = 0;
};
