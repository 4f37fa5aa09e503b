// Reads an STL file into any vy_ParserData (in packed form when every facet
// has the same corner count), optionally merging corners that share a
// position into one vertex.
//
// Both forms are read. The text form is a list of facets ("outer loop",
// "vertex x y z" lines, "endloop"); the binary form is an 80-byte header, a
// little-endian 32-bit triangle count and 50 bytes per triangle. A file is
// binary when its size is 84 + 50 x the count in its header, or when its
// start is not text (the floats of a binary file hold control bytes); such
// a file whose size disagrees with its count is refused.
//
// A text file must close with an "endsolid" line after its last facet, the
// only sign that it was not cut off.
//
// The file is untrusted: a malformed one is refused with false, nothing is
// printed (getFailure and getFailurePlace tell why and where), and the
// target is cleared (clearData) and not built. Nothing is allocated from a declared count before the
// file's size shows the data is there.
#pragma once

#include <toolkit/io/vy_ParserBase.h>
#include <toolkit/math/vy_FVector.h>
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
  // handed to makeFromData as its flag. Why a read answered false, and
  // where (a text line, or the byte offset of a binary record), is the
  // failure record of the base.
  bool read(const std::string &file, bool merge);
  // The same over the bytes of a file in memory.
  bool readBytes(std::string_view bytes, bool merge);

  // What the last read found.
  Form getForm() const { return form_; }

 private:
  enum class LineKind { Outer, EndLoop, Vertex, EndSolid, Other };
  // What the quick look at a usual line found; Unsure sends the line
  // through the full classification.
  enum class QuickKind { Outer, EndLoop, Corner, Ignored, Unsure };

  void startRead();
  bool readInput(Input &input, bool merge);
  void clearLists();
  bool recognise(Input &input);
  bool readBinary(Input &input);
  bool packTriangles(const unsigned char *records, std::size_t count, std::size_t firstTriangle);
  bool readText(Input &input);
  bool parseLine(std::string_view line);
  bool parseLineInFull(std::string_view line);
  QuickKind classifyQuickly(std::string_view line, double corner[3]) const;
  LineKind classify(std::string_view line, std::string_view *coordinates);
  bool openFacet();
  bool addCorner(double x, double y, double z);
  bool closeFacet();
  bool build(bool merge);
  bool buildFromLists(bool merge);

  int maxCorners_ = 0;
  bool merge_ = false;
  Form form_ = Form::Unknown;
  bool facetOpen_ = false;
  bool solidEnded_ = false;
  // The facets as the packed hand-over takes them: x, y, z of every vertex
  // in number order (filled at the end when merging) and the zero-based
  // vertex index of every corner, facet after facet.
  std::vector<double> coordinates_;
  // In place of coordinates_ when the triangles of a binary file are taken
  // as they stand: its floats, one vertex per corner.
  std::vector<vy_FVector> floatCoordinates_;
  std::vector<int> indices_;
  std::size_t facetStart_ = 0;  // the open facet's first corner in indices_
  // The corner count every facet so far has; once two differ, the count of
  // each facet is kept instead.
  std::size_t sameCorners_ = 0;
  bool mixedCorners_ = false;
  std::vector<std::size_t> facetSizes_;
  vy_HeapBase<vy_Vector> *positions_ = nullptr;
  std::string lowered_;
};
