// Reads the toolkit's data file (see vy_FileOutput) into a topology store:
// the same elements under the same IDs, the same links and the same ID
// allocators, so that the store hands out the same next IDs.
//
// The file is untrusted. Counts are checked against the file's size before
// any element is made; every ID and link must name a slot of its kind; the
// free IDs must be exactly the released slots; after reading, every link of
// an element in use must lead to an element in use and the store's checks
// must hold. A refused file leaves the store empty. The record failures are
// reported as "vy_FileInput::GetElem" (codes 1 to 8); getFailure tells why
// any read failed.
#pragma once

#include <toolkit/io/vy_ParserBase.h>
#include <toolkit/solid/vy_FileOutput.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

class vy_DataBase;

class vy_FileInput : public vy_ParserBase {
 public:
  enum class Failure {
    None,
    NoStore,          // no store to fill
    CannotOpen,       // the file cannot be opened
    NotDataFile,      // neither the text nor the binary magic
    BadHeader,        // the version line or numbers are missing or malformed
    BadCounts,        // the counts line is missing, malformed or negative
    CountsBeyondFile, // the file is too short for the records its counts announce
    VertexTag,        // the "vData" line is missing
    VertexData,       // a vertex record is missing or wrong
    HalfTag,
    HalfData,
    EdgeTag,
    EdgeData,
    LoopTag,
    LoopData,
    AdminData,        // an ID allocator section is missing or disagrees with the slots
    BrokenLinks,      // a link leads to a released element, or the store's checks fail
  };

  explicit vy_FileInput(vy_DataBase *store = nullptr) : store_(store) {}
  ~vy_FileInput() override = default;

  void setDataBase(vy_DataBase *store) { store_ = store; }

  // VY_DATA_BINARY when the file starts with the binary magic, VY_DATA_TEXT
  // when its first line (cut at 14 characters, line breaks dropped) is
  // "$VY_DATA_FILE$", else VY_DATA_UNKNOWN (also when it cannot be opened).
  static int identify(const std::string &file);
  // The same by the first bytes of a file.
  static int identifyStart(std::string_view start);

  // Header and content; withSizes: vertex and edge records carry a point
  // size and a line width.
  bool read(const std::string &file, bool withSizes);
  // The same over the bytes of a file in memory.
  bool readBytes(std::string_view bytes, bool withSizes);
  // The content alone, from an open file at its start; form: VY_DATA_TEXT or
  // VY_DATA_BINARY.
  bool read(FILE *file, int form, bool withSizes);

  Failure getFailure() const { return failure_; }
  static const char *failureName(Failure failure);
  // What a failure means, in a few words.
  static const char *failureMeaning(Failure failure);
  // "CountsBeyondFile (the file is too short for the records its counts
  // announce)": a failure's name and meaning; empty for None.
  static std::string failureText(Failure failure);

 private:
  struct Source;
  bool fail(Failure failure);
  bool readHeader(Source &in);
  bool readContent(Source &in);
  bool readCounts(Source &in);
  bool readVertices(Source &in);
  bool readHalves(Source &in);
  bool readEdges(Source &in);
  bool readLoops(Source &in);
  bool readAdmins(Source &in);
  bool linksAreLive() const;
  bool refuseRecord(Failure failure, int code, const char *message);

  vy_DataBase *store_ = nullptr;
  bool withSizes_ = true;
  Failure failure_ = Failure::None;
  int counts_[4] = {0, 0, 0, 0};
  // Slots whose text record carries the ID -1, per kind.
  std::vector<std::vector<std::uint8_t>> releasedSlots_;
};
