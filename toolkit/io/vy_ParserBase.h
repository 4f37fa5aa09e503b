// Common ground of every model-file reader: the shape being filled and the
// text and binary helpers the readers share.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class vy_ParserData;

class vy_ParserBase {
 public:
  class CharSet;
  class TokenCursor;
  class Input;
  class LineReader;

  // An open file that closes itself.
  struct FileCloser {
    void operator()(FILE *file) const { std::fclose(file); }
  };
  using FileHandle = std::unique_ptr<FILE, FileCloser>;

  // Why a read answered false: one list for every reader, the reasons any
  // format may meet first, then those of single formats.
  enum class Failure {
    None,
    NoTarget,          // no shape to read into
    NoText,            // a null text
    CannotOpen,        // the file cannot be opened
    ReadError,         // the file cannot be read to its end or its size told
    NotText,           // a zero byte in a text format (a binary file, or no such file at all)
    TooLarge,          // more than the reader takes into memory
    BadHeader,         // the start does not say the format and version the reader takes
    BadCoordinate,     // a coordinate that is no number, or a point short of one
    NotFinite,         // a coordinate that is NaN, infinite or beyond the doubles
    TooFewCorners,     // a face of fewer than three corners
    TooManyCorners,    // a face of more corners than the target holds
    TooManyVertices,   // more vertices than an int can number, or than the file announced
    IndexOutOfRange,   // a face naming a vertex the file does not have
    NoFaces,           // nothing the reader takes (what was skipped is told beside)
    TargetRefused,     // the shape refused the faces
    NestingTooDeep,    // parts nested deeper than the reader follows
    UnknownName,       // a reference to a name the file does not define
    SelfReference,     // a part that contains itself
    TooManyCopies,     // shared parts placed so often that they pass the reader's limit
    BadNode,           // text where a node or entity must stand
    BadField,          // a value that is malformed
    // STL
    FacetInFacet,         // an "outer" line inside an open facet
    EndLoopOutside,       // an "endloop" line without an open facet
    CutOffInFacet,        // the text ends inside a facet
    NoEndSolid,           // the text ends before its "endsolid" line
    BinaryCountTooLarge,  // more triangles declared than can be numbered
    BinarySizeMismatch,   // a binary file whose size disagrees with its count
    // VRML
    UnclosedShape,  // a node whose braces never close
    UnclosedList,   // a point or index list whose "]" is not in its node
    BadMaterial,    // a material value that is missing, no number or out of range
    BadIndex,       // an index that is no integer, or negative other than -1
    // DXF
    BadGroupCode,  // a group code line that is not an integer
    // Metasequoia
    BadCount,            // a vertex or face count that is negative, text or too large
    ChunkInsideData,     // a chunk opened inside a vertex or face chunk
    ChunksTooDeep,       // chunks nested deeper than the reader follows
    BadVertexLine,       // a coordinate that is not a number
    TooFewVertices,      // the vertex chunk closed before its count was reached
    BadCornerCount,      // a face whose corner count is not 3 or 4
    BadVertexGroup,      // a malformed V(...) group
    BadMaterialGroup,    // a malformed M(...) group
    BadCoordinateGroup,  // a malformed UV(...) group
    FaceWithoutVertices, // a face line without a V(...) group
    BadMaterialLine,     // a malformed material line (Metasequoia, or an MTL file of OBJ)
    DataCutOff,          // the data ends inside vertex or face records
    FaceWithoutCoords,   // a mesh target needs three coordinates per face
    // OBJ
    BadTexCoord,  // a texture coordinate a face uses that is not one to three numbers
    BadCorner,    // a face corner that is not v, v/vt, v//vn or v/vt/vn of integers
    ZeroIndex,    // an index of 0 (indices count from 1, or back from -1)
    // PLY
    BadFormat,               // no valid "format ascii|binary_little_endian|binary_big_endian 1.0"
    BadHeaderLine,           // a header line of another keyword, or a malformed one
    BadType,                 // a property type that is not one of PLY's
    PropertyOutsideElement,  // a property before any element
    NoEndHeader,             // the file ends inside the header
    NoPositions,             // the vertex element lacks x, y or z as plain values
    NoFaceIndices,           // the face element has no vertex_indices list of integers
    MissingValue,            // a text record shorter than its element
    ExtraValue,              // a text record longer than its element
    ExtraData,               // more than blanks after the last record
  };
  // Where in the input a failure was found.
  enum class PlaceKind { None, Line, Byte };
  // The failure of the last read: its reason, its place, and the construct
  // the reader met there when the reason alone does not name it ("a face of
  // 7 corners", "USE of the undefined name Leg").
  struct FailureRecord {
    Failure reason = Failure::None;
    PlaceKind kind = PlaceKind::None;
    std::uint64_t place = 0;  // the line (from 1) or the byte offset (from 0)
    std::string construct;
    // The file the place is in when it is not the one read (a material
    // file the read file names); empty otherwise.
    std::string file;
  };
  // A kind of construct the last read met and left out, with how often and
  // the line (from 1; 0 for none, or one of another file) it was first met
  // on. Names come from the file: at most kMostSkippedNames are kept, each
  // cut to kLongestSkippedName characters, and the rest are counted as
  // "other constructs", so that a file of garbage cannot grow the list
  // without end.
  struct Skipped {
    std::string name;
    std::size_t count = 0;
    std::uint64_t firstLine = 0;
  };

  vy_ParserBase() = default;
  virtual ~vy_ParserBase() = default;
  vy_ParserBase(const vy_ParserBase &) = delete;
  vy_ParserBase &operator=(const vy_ParserBase &) = delete;

  void setParserData(vy_ParserData *data) { target_ = data; }
  vy_ParserData *getParserData() const { return target_; }

  // --- what the last read met
  Failure getFailure() const { return failure_.reason; }
  // The line or byte of the failure (getFailureRecord tells which); 0 when
  // it belongs to no one place.
  std::uint64_t getFailurePlace() const { return failure_.place; }
  const FailureRecord &getFailureRecord() const { return failure_; }
  static const char *failureName(Failure failure);
  // What the reason means, in a few words for a user.
  static const char *failureMeaning(Failure failure);
  // "BadIndex at line 12: ..." : the name, the place (with the file when
  // it is another) and the construct.
  std::string describeFailure() const;
  // The constructs left out, in the order first met.
  const std::vector<Skipped> &getSkipped() const { return skipped_; }
  // "2 IndexedLineSet, 1 Sphere"; empty when nothing was skipped. With
  // lines, each tells where it was first met: "2 IndexedLineSet from line
  // 5, 1 Sphere at line 9".
  std::string describeSkipped(bool withLines = false) const;
  // What the last successful read handed to the target: the faces as the
  // file gave them (a quadrilateral a face set splits counts once), and the
  // vertices.
  std::size_t getFaceCount() const { return faceCount_; }
  std::size_t getVertexCount() const { return vertexCount_; }

  // An empty marker would cut every line at its start, so it is ignored.
  void addCommentMarker(const std::string &marker);
  const std::vector<std::string> &getCommentMarkers() const { return commentMarkers_; }

  // --- text helpers
  // Cuts the next token off the front of line. The basic separators are
  // " \t\n\r,"; a character of extra is a token of its own and also ends
  // the token before it.
  std::string popWord(std::string *line, const std::string &extra) const;
  void trimString(std::string *s) const;
  bool isIntString(const std::string &s) const;
  bool isNumString(const std::string &s) const;
  // Text that is no number gives 0; out-of-range integers saturate.
  int toInt(const std::string &s) const;
  float toFloat(const std::string &s) const;
  double toDouble(const std::string &s) const;
  void toLower(std::string *s) const;
  void replaceChars(std::string *s, const std::string &set, const std::string &with) const;
  int countChars(const std::string &s, const std::string &set) const;
  // Position of word as a whole word in text from start, or -1.
  int findWord(const std::string &text, const std::string &word, int start) const;
  // The same within a view of any length: the position, or npos. The end
  // of the view counts as a word bound, so a search can be kept to a part.
  static std::size_t findWordIn(std::string_view text, std::string_view word, std::size_t start);

  // --- whole-token numbers, for readers that refuse what is not a number
  // (isIntString and toInt accept "", "--" or "1-2" and read them as 0).
  // An optional minus sign and decimal digits, nothing else, in range.
  static bool parseInteger(std::string_view token, long long *value);
  static bool parseInteger(std::string_view token, int *value);
  // A finite decimal number made of "-0123456789.Ee" only: no plus sign,
  // no "inf" or "nan", no blanks.
  static bool parseNumber(std::string_view token, double *value);
  static bool parseNumber(std::string_view token, float *value);
  // parseNumber that also takes the plus signs other programs write: one
  // in front ("+1.5") and one in the exponent ("1e+5").
  static bool parseSignedNumber(std::string_view token, double *value);

  // --- line and word reading
  // One line of at most kMaxLineLength characters, its line break included.
  // A last line without a line break counts as missing.
  bool getLine(FILE *file, std::string *line);
  // getLine with the comment markers cut off, appended to buffer.
  bool readLine(FILE *file, std::string *buffer);
  // Next word of buffer, reading further lines as needed; the characters of
  // separators in newly read lines count as blanks.
  bool getWord(FILE *file, const std::string &separators, std::string *buffer,
               std::string *word);

  // --- binary helpers
  // Reads the short form of a number at p, before end: an optional sign,
  // digits, a fraction with digits, an exponent. When its digits form an
  // integer a double holds exactly and the exponent scales it by an exact
  // power of ten, the value is one correctly rounded operation: the double
  // strtod gives. Returns where the form ends, or null when the text is not
  // of the form or needs more than that one step (then a full conversion
  // decides).
  static const char *scanShortNumber(const char *p, const char *end, double *value);

  static void swapBytes(std::int32_t *value);
  static void swapBytes(float *value);
  static void swapBytes(double *value);
  static bool readIntData(std::int32_t *data, int count, FILE *file);
  static bool readFloatData(float *data, int count, FILE *file);
  static bool readDoubleData(double *data, int count, FILE *file);
  static bool writeIntData(const std::int32_t *data, int count, FILE *file);
  static bool writeFloatData(const float *data, int count, FILE *file);
  static bool writeDoubleData(const double *data, int count, FILE *file);

  static constexpr int kMaxLineLength = 65534;
  static constexpr std::size_t kMostSkippedNames = 32;
  static constexpr std::size_t kLongestSkippedName = 48;

  // --- the characters popWord cuts at
  static bool isBasicSeparator(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ',';
  }
  // "()[]{}", the brackets that many formats group values with.
  static const CharSet &brackets();
  static const CharSet &noExtra();

  // The whole of file in bytes; records the failure as openInput does.
  bool readWholeFile(const std::string &file, std::string *bytes);

 protected:
  // A read starts with no failure and nothing skipped.
  void clearReadRecord();
  // Records the failure, at a line (from 1; 0 for none) or a byte, and
  // returns false for the caller to pass on.
  bool fail(Failure failure, std::uint64_t line = 0);
  bool failAtByte(Failure failure, std::uint64_t byte);
  bool failWith(Failure failure, std::uint64_t line, std::string construct);
  // Counts count constructs left out, by name.
  void noteSkipped(std::string_view name, std::uint64_t line, std::size_t count = 1);
  // Gives a failure recorded without a place the line.
  void placeFailureAtLine(std::uint64_t line);
  // Opens file for reading and tells its size; records CannotOpen or
  // ReadError and answers false when either fails.
  bool openInput(const std::string &file, Input *input);
  // True when the lines ran out at the end of the text; else records why
  // (NotText for a zero byte, ReadError) and answers false.
  bool linesEnded(const LineReader &lines);
  // The line loop of the text readers: hands each line, up to its line
  // feed, to handle(line, number) with the number counted from 1, and a
  // last line without a line break too; stops at the first line handle
  // answers false for. True when every line was handled; a zero byte or a
  // read error is recorded as linesEnded does.
  template <typename Handle>
  bool forEachLine(LineReader &lines, Handle &&handle);

  std::vector<std::string> commentMarkers_;
  vy_ParserData *target_ = nullptr;
  FailureRecord failure_;
  std::vector<Skipped> skipped_;
  std::size_t faceCount_ = 0;
  std::size_t vertexCount_ = 0;

 private:
  std::vector<char> lineBuffer_;
};

// A set of characters kept as a table, so that a cursor tests each
// character of a line once.
class vy_ParserBase::CharSet {
 public:
  CharSet() = default;
  explicit CharSet(std::string_view chars) {
    for (char c : chars) member_[static_cast<unsigned char>(c)] = true;
  }
  bool contains(char c) const { return member_[static_cast<unsigned char>(c)]; }

 private:
  std::array<bool, 256> member_{};
};

// Cuts tokens off the front of a text the way popWord does, but moves over
// a view instead of erasing the front of a string: a line of any length
// costs one pass. Each character of extra is a token of its own and also
// ends the token before it.
class vy_ParserBase::TokenCursor {
 public:
  explicit TokenCursor(std::string_view text, const CharSet &extra = noExtra())
      : rest_(text), extra_(&extra) {}

  // The next token, or an empty view when only separators are left.
  std::string_view next() {
    std::size_t start = 0;
    while (start < rest_.size() && isBasicSeparator(rest_[start])) ++start;
    if (start == rest_.size()) {
      rest_ = std::string_view();
      return rest_;
    }
    std::size_t stop = start + 1;
    if (!extra_->contains(rest_[start])) {
      while (stop < rest_.size() && !isBasicSeparator(rest_[stop]) &&
             !extra_->contains(rest_[stop]))
        ++stop;
    }
    const std::string_view token = rest_.substr(start, stop - start);
    rest_.remove_prefix(stop);
    return token;
  }
  // True when the next token is exactly text (and then it is consumed).
  bool take(std::string_view text) { return next() == text; }
  // What is not cut yet, starting with the character that ended the last token.
  std::string_view rest() const { return rest_; }

 private:
  std::string_view rest_;
  const CharSet *extra_;
};

// What a reader reads: a file opened by name, with its size, or bytes in
// memory. Readers take both through one path, so that a test or a fuzz
// target hands them bytes without writing a file.
class vy_ParserBase::Input {
 public:
  Input() = default;
  explicit Input(std::string_view bytes) : bytes_(bytes), size_(bytes.size()) {}

  bool inMemory() const { return file_ == nullptr; }
  FILE *file() const { return file_.get(); }
  // The bytes of an input in memory (empty for a file).
  std::string_view bytes() const { return bytes_; }
  // The size when opened.
  std::uint64_t size() const { return size_; }

  // Up to count bytes from the current place: a view of the bytes in
  // memory, or of a buffer of this input that the next call reuses. Fewer
  // at the end or on a read error (failed() tells).
  std::string_view read(std::size_t count);
  // Back to the start; false when a file cannot go back.
  bool rewind();
  bool failed() const;
  // What is not read yet of the bytes in memory.
  std::string_view unreadBytes() const { return bytes_.substr(std::min(at_, bytes_.size())); }

 private:
  friend class vy_ParserBase;
  FileHandle file_;
  std::string_view bytes_;
  std::size_t at_ = 0;  // the place in the bytes
  std::uint64_t size_ = 0;
  std::vector<char> buffer_;
};

// Lines of a file or of a text in memory, of any length, as views that stay
// valid until the next call. The file is read in large blocks; a line that
// does not fit the block makes the block grow, it is never cut.
class vy_ParserBase::LineReader {
 public:
  enum class Status { Reading, End, ReadError, ZeroByte };

  explicit LineReader(FILE *file, std::size_t blockSize = std::size_t(1) << 20);
  // A part of a larger text: lineFeedsBefore line feeds stand before it, so
  // that its lines are numbered as in the whole.
  explicit LineReader(std::string_view text, std::uint64_t lineFeedsBefore = 0);
  // The lines of an input from its current place. Bytes in memory are
  // checked for a zero byte first, as a file's blocks are.
  explicit LineReader(Input &input, std::size_t blockSize = std::size_t(1) << 20);

  // Next non-empty line; lines end at a line feed or a carriage return, so
  // the empty line between CR and LF is skipped. A last line without a
  // break is not handed out. False at the end of the text, on a read error
  // or on a zero byte in a file (a text file has none); status() tells.
  bool next(std::string_view *line);
  // Next line up to a line feed, empty lines included; the line feed is
  // left off and a carriage return before it stays in the line.
  bool nextUntilLineFeed(std::string_view *line);
  Status status() const { return status_; }
  // The line (from 1) of the line last handed out, counted by line feeds.
  std::uint64_t lineNumber() const { return lineNumber_; }
  // Bytes not yet handed out or skipped: what is left of the text, or of a
  // file whose size is known (0 otherwise); an upper bound for reserving.
  std::size_t remainingBytes() const;
  // Once the lines have run out at the end of the text: the last line when
  // it has no break (a format may need to see it), else empty.
  std::string_view unfinished() const {
    return status_ == Status::End ? std::string_view(begin_, end_ - begin_) : std::string_view();
  }

 private:
  void startFile(FILE *file, std::size_t blockSize);
  bool refill();

  FILE *file_ = nullptr;
  std::vector<char> block_;
  const char *begin_ = nullptr;  // unread part of the current block or text
  const char *end_ = nullptr;
  const char *lineFeed_ = nullptr;  // next line feed at or after begin_, or end_
  long long fileLeft_ = 0;  // bytes of the file after the block
  std::uint64_t lineFeeds_ = 0;  // line feeds passed
  std::uint64_t lineNumber_ = 0;
  Status status_ = Status::Reading;
};

template <typename Handle>
bool vy_ParserBase::forEachLine(LineReader &lines, Handle &&handle) {
  std::string_view line;
  while (lines.nextUntilLineFeed(&line))
    if (!handle(line, lines.lineNumber())) return false;
  if (!linesEnded(lines)) return false;
  return lines.unfinished().empty() || handle(lines.unfinished(), lines.lineNumber() + 1);
}
