// Reads an STL file into any vy_ParserData through makeFromData, optionally
// merging corners that share a position into one vertex.
//
// Both forms are read. The text form is a list of facets ("outer loop",
// "vertex x y z" lines, "endloop"); the binary form is an 80-byte header, a
// little-endian 32-bit triangle count and 50 bytes per triangle. A file is
// binary when its size is 84 + 50 x the count in its header, or when it does
// not start like a text file (a first line holding "solid", then a facet or
// the end of the solid).
//
// A text file must close with an "endsolid" line after its last facet, the
// only sign that it was not cut off.
//
// The file is untrusted: a malformed one is refused with false and a reason
// (getFailureReason), nothing is printed, and the target is cleared
// (clearData) and not built. Nothing is allocated from a declared count
// before the file's size shows the data is there.
#pragma once

#include <toolkit/io/vy_ParserBase.h>
#include <toolkit/math/vy_Vector.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

template <typename T>
class vy_HeapBase;

class vy_STLParser : public vy_ParserBase {
 public:
  enum class Form { Unknown, Text, Binary };

  // Longest text line accepted, line break not counted.
  static constexpr std::size_t kMaxLineLength = 65534;
  // Most triangles a binary file may declare: every corner must be
  // numbered by an int.
  static constexpr std::uint32_t kMaxBinaryTriangles = 715827882;  // INT_MAX / 3

  vy_STLParser() = default;
  ~vy_STLParser() override = default;

  // Facets with more corners are refused (the face set takes four at most);
  // 0 leaves the count unlimited.
  void setMaxCorners(int corners) { maxCorners_ = corners < 0 ? 0 : corners; }
  int getMaxCorners() const { return maxCorners_; }

  // Reads file into the target; merge joins equal corner positions and is
  // handed to makeFromData as its flag.
  bool read(const std::string &file, bool merge);

  // What the last read found.
  Form getForm() const { return form_; }
  const std::vector<vy_Vector> &getVertices() const { return vertices_; }
  const std::vector<std::vector<int>> &getFaces() const { return faces_; }

 private:
  enum class LineKind { Outer, EndLoop, Vertex, EndSolid, Other };

  bool readOpenFile(FILE *file, bool merge);
  bool recognise(FILE *file, std::uint64_t size);
  bool readBinary(FILE *file, std::uint64_t size);
  bool readText(FILE *file, std::uint64_t size);
  bool readHeaderLine(FILE *file);
  bool parseLine(std::string_view line);
  LineKind classify(std::string_view line, std::string_view *coordinates);
  bool addCorner(const vy_Vector &p);
  bool closeFacet();
  bool build(bool merge);

  int maxCorners_ = 0;
  bool merge_ = false;
  Form form_ = Form::Unknown;
  bool facetOpen_ = false;
  bool solidEnded_ = false;
  std::vector<int> corners_;
  std::vector<vy_Vector> vertices_;
  std::vector<std::vector<int>> faces_;
  vy_HeapBase<vy_Vector> *positions_ = nullptr;
  std::string lowered_;
  // Why a file taken for binary was not read as text, for the failure reason.
  std::string notText_;
};
