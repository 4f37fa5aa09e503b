// Reads the indexed face sets of a VRML 2.0 file into any vy_ParserData:
// every Shape node gives its Coordinate points, its coordIndex faces and,
// when it has a Material node, one palette material for its faces.
//
// It is a text scanner, not a full VRML parser: it looks for keywords as
// whole words inside each shape's text (from the word "Shape" to the brace
// that closes the shape), without transforms, DEF/USE references or other
// geometry nodes. Comments ("#" to the end of the line, outside strings)
// are dropped first. Values may run over several lines. A face ends at -1
// or at the end of its list.
//
// The file is untrusted: unbalanced braces or brackets, numbers that are
// not numbers, an index naming a point its shape does not have, a face of
// fewer than three corners or material values outside their range refuse
// the file with false. Nothing is printed (getFailure and getFailurePlace
// tell why and where), and the target is cleared (clearData) and not built.
#pragma once

#include <toolkit/io/vy_FaceList.h>
#include <toolkit/io/vy_ParserBase.h>
#include <toolkit/io/vy_VertexList.h>
#include <toolkit/shape/vy_Material.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class vy_VRMLParser : public vy_ParserBase {
 public:
  vy_VRMLParser() = default;
  ~vy_VRMLParser() override = default;

  // materialMode: the target draws with its palette when a shape gave a
  // material. merge joins equal positions and is handed to makeFromData.
  bool read(const std::string &file, bool materialMode, bool merge);
  // The same over the bytes of a file in memory.
  bool readBytes(std::string_view bytes, bool materialMode, bool merge);
  // The materials of the last read's shapes, in file order.
  const std::vector<vy_Material> &getMaterials() const { return materials_; }

 private:
  void startRead();
  bool readInput(Input &input, bool materialMode, bool merge);
  bool failAt(Failure failure, std::size_t position);
  bool readText(Input &input);
  void dropComments();
  bool readShapes();
  bool readShape(std::size_t start, std::size_t end);
  // Position of word as a whole word in [start, end), or npos.
  std::size_t findIn(const char *word, std::size_t start, std::size_t end) const;
  // The inside of the "[ ... ]" after position at, both within the shape;
  // an empty view with ok for a shape without the list.
  bool listAfter(std::size_t at, std::size_t end, std::string_view *inside);
  bool readMaterial(std::size_t at, std::size_t end);
  bool readValues(const char *keyword, std::size_t from, std::size_t end, double *values,
                  int count);
  // Position in the text of a view into it.
  std::size_t positionOf(std::string_view token) const;
  bool readPoints(std::size_t start, std::size_t end);
  bool readFaces(std::size_t start, std::size_t end, int material);
  bool closeFace(std::string_view token, int material);
  bool build(bool materialMode, bool merge);

  std::string text_;
  vy_VertexList vertices_;
  std::vector<int> shapePoints_;  // vertex number of each point of the shape
  std::vector<int> face_;
  vy_FaceList faces_;
  std::vector<vy_Material> materials_;
};
