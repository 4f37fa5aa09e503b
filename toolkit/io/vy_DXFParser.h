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
  enum class Failure {
    None,
    NoTarget,         // no shape to read into
    CannotOpen,       // the file cannot be opened
    ReadError,        // the file cannot be read to its end
    NotText,          // a zero byte: a binary DXF or no DXF at all
    BadGroupCode,     // a group code line that is not an integer
    BadCoordinate,    // a corner coordinate that is not a finite number
    NoFaces,          // the file holds no 3DFACE entity
    TooManyVertices,  // more corners than an int can number
    TargetRefused,    // makeFromData refused the faces
  };

  vy_DXFParser() = default;
  ~vy_DXFParser() override = default;

  // Reads file into the target; merge joins equal corner positions and is
  // handed to makeFromData as its flag.
  bool read(const std::string &file, bool merge);

  // Why the last read answered false; None after a successful one.
  Failure getFailure() const { return failure_; }
  static const char *failureName(Failure failure);
  // The line (from 1) the failure was found on; 0 when it belongs to none.
  std::size_t getFailurePlace() const { return failurePlace_; }

 private:
  bool fail(Failure failure, std::size_t place = 0);
  bool readLines(FILE *file);
  bool handlePair(int code, std::string_view value, std::size_t valueLine);
  bool setCoordinate(int code, std::string_view value, std::size_t valueLine);
  bool addFace();
  bool build(bool merge);

  Failure failure_ = Failure::None;
  std::size_t failurePlace_ = 0;
  bool inFace_ = false;
  bool sawFace_ = false;
  bool ended_ = false;  // the end marker was read
  bool hasFourth_ = false;
  std::array<vy_Vector, 4> corners_;
  std::vector<int> face_;
  vy_VertexList vertices_;
  vy_FaceList faces_;
};
