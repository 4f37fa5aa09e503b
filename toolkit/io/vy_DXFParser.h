// Reads the 3DFACE entities of an AutoCAD DXF text file into any
// vy_ParserData through makeFromData, optionally merging corners that
// share a position into one vertex. Every other entity and every section
// structure is skipped.
//
// The file is read as what it is, a list of pairs: a group code line (an
// integer) and a value line, up to the pair 0 "EOF". A 3DFACE entity starts at the code 0 with the
// value "3DFACE" and ends at the next code 0; its corners are the codes
// 10/20/30 to 13/23/33. A corner coordinate the entity does not give keeps
// the value of the entity before (0 in the first). A face has four corners
// when the entity gave a fourth one that differs from the third, else
// three. An entity still open at the end of the file is not added.
//
// The file is untrusted: a malformed one is refused with false, nothing is
// printed (getFailure and getFailurePlace tell why and where), and the
// target is cleared (clearData) and not built.
#pragma once

#include <toolkit/io/vy_FaceList.h>
#include <toolkit/io/vy_ParserBase.h>
#include <toolkit/io/vy_VertexList.h>
#include <toolkit/math/vy_Vector.h>

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class vy_DXFParser : public vy_ParserBase {
 public:
  vy_DXFParser() = default;
  ~vy_DXFParser() override = default;

  // Reads file into the target; merge joins equal corner positions and is
  // handed to makeFromData as its flag.
  bool read(const std::string &file, bool merge);
  // The same over the bytes of a file in memory.
  bool readBytes(std::string_view bytes, bool merge);

 private:
  void startRead();
  bool readInput(Input &input, bool merge);
  bool readLines(Input &input);
  bool handlePair(int code, std::string_view value, std::size_t valueLine);
  bool setCoordinate(int code, std::string_view value, std::size_t valueLine);
  bool addFace();
  bool build(bool merge);

  bool inFace_ = false;
  bool sawFace_ = false;
  bool ended_ = false;  // the end marker was read
  bool hasFourth_ = false;
  std::array<vy_Vector, 4> corners_;
  std::vector<int> face_;
  vy_VertexList vertices_;
  vy_FaceList faces_;
};
