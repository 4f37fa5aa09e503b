/*
 * Rebuilds a topology store from a data file in its text or binary form, read from a path, an open
 * FILE or bytes in memory. Each entry point resets the failure, clears the store and wraps the
 * input in a Source, which hands out one record at a time by a field pattern in either form.
 * readHeader (skipped for an open FILE) and readContent then run in a fixed order: counts, a size
 * check, creating every slot, the four record sections, the four allocator sections and the final
 * link checks. Any failing step records a Failure through fail and returns false, and the entry
 * point clears the store again. counts_, withSizes_ and releasedSlots_ carry state between the
 * steps of one read.
 */
#include <toolkit/solid/vy_FileInput.h>

#include <toolkit/render/vy_Report.h>
#include <toolkit/solid/vy_DataBase.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <string_view>

namespace {

struct FileCloser {
  // std::unique_ptr never calls its deleter for a null pointer, so a failed fopen leaves nothing
  // to close.
  void operator()(FILE *file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<FILE, FileCloser>;

// Fourteen characters, matched against the first 14 bytes by identifyStart.
const char kTextMagic[] = "$VY_DATA_FILE$";
// Indexed by Kind, so the text allocator sections must come in vertex, half, edge, loop order.
const char *const kAdminNames[4] = {"vadmin", "hadmin", "eadmin", "ladmin"};
// These values index counts_, releasedSlots_, perRecord and kAdminNames.
enum Kind { kVertex = 0, kHalf = 1, kEdge = 2, kLoop = 3 };

// A number as printf writes it: signs in front and in the exponent; finite.
bool parsePrinted(std::string_view token, double *value) {
  // std::from_chars accepts no leading '+', so it is dropped first; "+1.5e+02" becomes "1.5e+02"
  // and reads as 150.
  if (!token.empty() && token.front() == '+') token.remove_prefix(1);
  if (token.empty()) return false;
  const char *last = token.data() + token.size();
  const auto result = std::from_chars(token.data(), last, *value);
  // The whole token must be consumed, so "1.5x" fails; "inf" and "nan" parse but are refused as
  // not finite.
  return result.ec == std::errc() && result.ptr == last && std::isfinite(*value);
}

bool isMaterialMode(long long mode) {
  // Any other stored mode number makes the record wrong.
  return mode == VY_MATERIAL_NONE || mode == VY_MATERIAL_OWN || mode == VY_MATERIAL_PALETTE;
}

// Size of what is left of an open file after its position; -1 when unknown.
long long bytesLeft(FILE *file) {
  // A stream without a position, such as a pipe, gives -1 here and so counts as unknown.
  const long here = std::ftell(file);
  if (here < 0 || std::fseek(file, 0, SEEK_END) != 0) return -1;
  const long size = std::ftell(file);
  // The position is restored before returning; a 1000-byte file read up to byte 14 gives 986.
  if (std::fseek(file, here, SEEK_SET) != 0 || size < here) return -1;
  return size - here;
}

}  // namespace

// The values of one record, read from either form, out of an open file or
// the bytes of one in memory.
struct vy_FileInput::Source {
  // A small file gets a block of its size, not the reader's default.
  Source(FILE *f, int fileForm)
      : file(f), form(fileForm), lines(f, blockFor(bytesLeft(f))) {}
  // file stays null here, so take and bytesAfter read from memory instead.
  Source(std::string_view bytes, int fileForm) : form(fileForm), memory(bytes), lines(bytes) {}

  // The line reader gets a block one byte larger than the file, capped at 1 MiB; a 300-byte file
  // gets 301, and an unknown size (-1) gets the cap.
  static std::size_t blockFor(long long size) {
    constexpr long long kLargestBlock = 1 << 20;
    return static_cast<std::size_t>(size < 0 || size >= kLargestBlock ? kLargestBlock : size + 1);
  }

  // Text: the next line, split into tokens after checking its first word.
  // An empty tag: the line has none.
  bool textLine(const char *tag, vy_ParserBase::TokenCursor *cursor) {
    std::string_view line;
    if (!lines.nextUntilLineFeed(&line)) return false;
    *cursor = vy_ParserBase::TokenCursor(line);
    // With an empty tag no token is taken, so the record's fields start at the line's first token.
    return *tag == '\0' || cursor->next() == tag;
  }

  // One record of pattern ('i' a 32-bit int, 'd' a double). In the text
  // form the line starts with tag and, when withID, the record's ID.
  bool record(const char *tag, bool withID, const char *pattern, int *id, long long *ints,
              double *reals) {
    if (form == VY_DATA_TEXT) {
      vy_ParserBase::TokenCursor cursor{std::string_view()};
      if (!textLine(tag, &cursor)) return false;
      // The ID is only read in the text form; the binary branch leaves *id as the caller set it.
      if (withID && !vy_ParserBase::parseInteger(cursor.next(), id)) return false;
      for (const char *p = pattern; *p; ++p) {
        const std::string_view token = cursor.next();
        if (*p == 'i') {
          int value = 0;
          // parseInteger fills a 32-bit int, so every 'i' field lies in int range even when
          // widened into ints.
          if (!vy_ParserBase::parseInteger(token, &value)) return false;
          *ints++ = value;
        } else if (!parsePrinted(token, reals++)) {
          return false;
        }
      }
      return true;
    }
    // Binary fields follow each other with no separators, each exactly 4 or 8 bytes.
    for (const char *p = pattern; *p; ++p) {
      unsigned char bytes[8];
      const std::size_t size = *p == 'i' ? 4 : 8;
      if (!take(bytes, size)) return false;
      std::uint64_t bits = 0;
      // Bytes are assembled little-endian, as BinaryRecord writes them, whatever the host's byte
      // order.
      for (std::size_t i = 0; i < size; ++i) bits |= std::uint64_t{bytes[i]} << (8 * i);
      if (*p == 'i') {
        *ints++ = static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
      } else {
        // The eight bytes are the double's bit pattern; a NaN or infinity is refused like a bad
        // text token.
        std::memcpy(reals, &bits, sizeof bits);
        if (!std::isfinite(*reals++)) return false;
      }
    }
    return true;
  }

  // The next size bytes of the binary form.
  bool take(unsigned char *bytes, std::size_t size) {
    // A short read at end of file fails the record.
    if (file != nullptr) return std::fread(bytes, 1, size, file) == size;
    // Too few bytes left: nothing is consumed and the record fails.
    if (memory.size() < size) return false;
    std::memcpy(bytes, memory.data(), size);
    memory.remove_prefix(size);
    return true;
  }

  // What is left to read; -1 when unknown.
  long long bytesAfter() const {
    // The text form counts what the line reader has not handed out yet.
    if (form == VY_DATA_TEXT) return static_cast<long long>(lines.remainingBytes());
    return file != nullptr ? bytesLeft(file) : static_cast<long long>(memory.size());
  }

  // Null when reading from memory; take and bytesAfter branch on it.
  FILE *file = nullptr;
  // VY_DATA_TEXT or VY_DATA_BINARY; it chooses the path in record and the column of readContent's
  // size table.
  int form;
  std::string_view memory;  // the binary form's bytes not read yet, in memory
  vy_ParserBase::LineReader lines;
};

const char *vy_FileInput::failureName(Failure failure) {
  switch (failure) {
    case Failure::None: return "None";
    case Failure::NoStore: return "NoStore";
    case Failure::CannotOpen: return "CannotOpen";
    case Failure::NotDataFile: return "NotDataFile";
    case Failure::BadHeader: return "BadHeader";
    case Failure::BadCounts: return "BadCounts";
    case Failure::CountsBeyondFile: return "CountsBeyondFile";
    case Failure::VertexTag: return "VertexTag";
    case Failure::VertexData: return "VertexData";
    case Failure::HalfTag: return "HalfTag";
    case Failure::HalfData: return "HalfData";
    case Failure::EdgeTag: return "EdgeTag";
    case Failure::EdgeData: return "EdgeData";
    case Failure::LoopTag: return "LoopTag";
    case Failure::LoopData: return "LoopData";
    case Failure::AdminData: return "AdminData";
    case Failure::BrokenLinks: return "BrokenLinks";
  }
  // Reached only for a value outside the enumerators.
  return "?";
}

const char *vy_FileInput::failureMeaning(Failure failure) {
  switch (failure) {
    case Failure::None: return "no failure";
    case Failure::NoStore: return "no store to fill";
    case Failure::CannotOpen: return "the file cannot be opened";
    case Failure::NotDataFile: return "the file starts with neither the text nor the binary mark of a data file";
    case Failure::BadHeader: return "the version line or its numbers are missing or malformed";
    case Failure::BadCounts: return "the counts line is missing, malformed or negative";
    case Failure::CountsBeyondFile: return "the file is too short for the records its counts announce";
    case Failure::VertexTag: return "the vertex section is missing";
    case Failure::VertexData: return "a vertex record is missing or wrong";
    case Failure::HalfTag: return "the half-edge section is missing";
    case Failure::HalfData: return "a half-edge record is missing or wrong";
    case Failure::EdgeTag: return "the edge section is missing";
    case Failure::EdgeData: return "an edge record is missing or wrong";
    case Failure::LoopTag: return "the loop section is missing";
    case Failure::LoopData: return "a loop record is missing or wrong";
    case Failure::AdminData: return "an ID allocator section is missing or disagrees with the records";
    case Failure::BrokenLinks: return "a link leads to a released element, or the topology's checks fail";
  }
  return "?";
}

std::string vy_FileInput::failureText(Failure failure) {
  // Callers can print the result directly; it stays empty for a successful read.
  if (failure == Failure::None) return std::string();
  return std::string(failureName(failure)) + " (" + failureMeaning(failure) + ")";
}

bool vy_FileInput::fail(Failure failure) {
  // Returns false so callers can write "return fail(...)" or "ok || fail(...)".
  failure_ = failure;
  return false;
}

bool vy_FileInput::refuseRecord(Failure failure, int code, const char *message) {
  // Every record and section-tag failure is reported under the same module and method names; code
  // 1 to 8 tells which.
  vy_ReportError("vy_FileInput", "GetElem", code, message);
  return fail(failure);
}

int vy_FileInput::identify(const std::string &file) {
  FileHandle handle(std::fopen(file.c_str(), "rb"));
  if (!handle) return VY_DATA_UNKNOWN;
  char start[16] = {};
  // Fewer than 14 bytes in a short file is fine; identifyStart works on what was read.
  const std::size_t got = std::fread(start, 1, 14, handle.get());
  return identifyStart(std::string_view(start, got));
}

// By the first 14 bytes.
int vy_FileInput::identifyStart(std::string_view start) {
  start = start.substr(0, 14);
  std::uint32_t magic = 0;
  // The first four bytes form a little-endian number, the same way put(int32) writes kBinaryMagic.
  for (std::size_t i = 0; i < 4 && i < start.size(); ++i)
    magic |= std::uint32_t{static_cast<unsigned char>(start[i])} << (8 * i);
  if (start.size() >= 4 && magic == static_cast<std::uint32_t>(vy_FileOutput::kBinaryMagic))
    return VY_DATA_BINARY;
  // The first line, cut at 14 bytes and at its first CR or LF, must equal kTextMagic;
  // "$VY_DATA_FILE$\r\n" passes, "$VY_DATA_FILE" does not.
  return start.substr(0, start.find_first_of("\r\n")) == kTextMagic ? VY_DATA_TEXT : VY_DATA_UNKNOWN;
}

bool vy_FileInput::read(const std::string &file, bool withSizes) {
  failure_ = Failure::None;
  if (store_ == nullptr) return fail(Failure::NoStore);
  // Cleared before any check, so a refused read always leaves the store empty, even before parsing
  // starts.
  store_->clear();
  FileHandle handle(std::fopen(file.c_str(), "rb"));
  if (!handle) return fail(Failure::CannotOpen);
  // The form comes from the file's first bytes; the Source then starts reading from the file's
  // start.
  const int form = identify(file);
  if (form == VY_DATA_UNKNOWN) return fail(Failure::NotDataFile);
  withSizes_ = withSizes;
  Source in(handle.get(), form);
  const bool ok = readHeader(in) && readContent(in);
  // Sections may have filled part of the store before failing; clearing undoes that.
  if (!ok) store_->clear();
  return ok;
}

bool vy_FileInput::readBytes(std::string_view bytes, bool withSizes) {
  failure_ = Failure::None;
  if (store_ == nullptr) return fail(Failure::NoStore);
  store_->clear();
  const int form = identifyStart(bytes);
  if (form == VY_DATA_UNKNOWN) return fail(Failure::NotDataFile);
  withSizes_ = withSizes;
  Source in(bytes, form);
  const bool ok = readHeader(in) && readContent(in);
  if (!ok) store_->clear();
  return ok;
}

// No header is read here, so the stream must be positioned at the counts record.
bool vy_FileInput::read(FILE *file, int form, bool withSizes) {
  failure_ = Failure::None;
  if (store_ == nullptr) return fail(Failure::NoStore);
  store_->clear();
  if (file == nullptr) return fail(Failure::CannotOpen);
  if (form != VY_DATA_TEXT && form != VY_DATA_BINARY) return fail(Failure::NotDataFile);
  withSizes_ = withSizes;
  Source in(file, form);
  const bool ok = readContent(in);
  if (!ok) store_->clear();
  return ok;
}

// The version numbers do not change how the rest is read, but must be there.
bool vy_FileInput::readHeader(Source &in) {
  int id = 0;
  long long ints[4];
  if (in.form == VY_DATA_BINARY)
    return in.record("", false, "iiii", &id, ints, nullptr) || fail(Failure::BadHeader);
  std::string_view line;
  // This first line is the magic line, already matched by identify or identifyStart.
  if (!in.lines.nextUntilLineFeed(&line)) return fail(Failure::BadHeader);
  TokenCursor version{std::string_view()};
  if (!in.textLine("$VER:", &version)) return fail(Failure::BadHeader);
  // The three version numbers must be integers; their values are discarded in id.
  for (int i = 0; i < 3; ++i)
    if (!parseInteger(version.next(), &id)) return fail(Failure::BadHeader);
  // The line must end in a "$" token, as writeHeader prints it.
  return version.next() == "$" || fail(Failure::BadHeader);
}

bool vy_FileInput::readContent(Source &in) {
  // Measured before the counts record, so the counts line's own bytes still count towards left.
  const long long left = in.bytesAfter();
  if (!readCounts(in)) return false;
  // The fewest bytes a record takes: a token and a separator per field in
  // the text form, the values themselves in the binary form.
  const int sized = withSizes_ ? 1 : 0;
  // For example, ten text vertices without sizes need at least 10 * 2 * 8 = 160 bytes, since each
  // of their 8 tokens takes a character and a separator.
  const long long perRecord[4][2] = {{2 * (8 + sized), 36 + 8 * sized},
                                     {2 * 6, 16},
                                     {2 * (6 + sized), 16 + 8 * sized},
                                     {2 * 5, 12}};
  long long needed = 0;
  // The second index is the form value itself; counts fit in int32, so the sum cannot overflow a
  // long long.
  for (int kind = 0; kind < 4; ++kind) needed += counts_[kind] * perRecord[kind][in.form];
  // An unknown size (-1) is refused as well, so such a file never gets elements made.
  if (left < 0 || needed > left) return fail(Failure::CountsBeyondFile);

  // Every slot is created before any record is read, so a record can link to slots that come later
  // in the file.
  for (int i = 0; i < counts_[kVertex]; ++i) store_->newVertex();
  for (int i = 0; i < counts_[kHalf]; ++i) store_->newHalf();
  for (int i = 0; i < counts_[kEdge]; ++i) store_->newEdge();
  for (int i = 0; i < counts_[kLoop]; ++i) store_->newLoop();
  // Reset on each read, so marks from an earlier read never reach readAdmins.
  releasedSlots_.assign(4, {});
  for (int kind = 0; kind < 4; ++kind) releasedSlots_[kind].assign(counts_[kind], 0);

  // The order is the file's section order and cannot change: each section reads on from where the
  // previous one stopped.
  if (!readVertices(in) || !readHalves(in) || !readEdges(in) || !readLoops(in) ||
      !readAdmins(in))
    return false;
  // Run after readAdmins has erased the freed slots, so links to erased elements are caught here.
  if (!linksAreLive() || !store_->checkAll()) return fail(Failure::BrokenLinks);
  return true;
}

bool vy_FileInput::readCounts(Source &in) {
  int id = 0;
  long long counts[5] = {};
  const bool ok = in.form == VY_DATA_TEXT ? in.record("num", false, "iiii", &id, counts, nullptr)
                                          : in.record("", false, "iiiii", &id, counts, nullptr);
  if (!ok) return fail(Failure::BadCounts);
  for (int kind = 0; kind < 4; ++kind) {
    // Values come from 32-bit fields, so the cast to int cannot lose anything once they are
    // non-negative.
    if (counts[kind] < 0) return fail(Failure::BadCounts);
    counts_[kind] = static_cast<int>(counts[kind]);
  }
  return true;
}

namespace {

// A link ID: -1 for none, else a slot of a kind with count slots.
bool isLink(long long id, int count) { return id == -1 || (id >= 1 && id <= count); }

}  // namespace

bool vy_FileInput::readVertices(Source &in) {
  TokenCursor tag{std::string_view()};
  if (in.form == VY_DATA_TEXT && !in.textLine("vData", &tag))
    return refuseRecord(Failure::VertexTag, 1, "vTag Error");
  for (int i = 1; i <= counts_[kVertex]; ++i) {
    int id = i;
    long long ints[3];
    // The fourth value stays -1 when records carry no point size.
    double reals[4] = {0, 0, 0, -1};
    // In the text form a record's ID must be its slot number or -1 for a released slot; in binary,
    // id keeps the value i.
    if (!in.record("v", true, withSizes_ ? "iiidddd" : "iiiddd", &id, ints, reals) ||
        (id != i && id != -1) || !isMaterialMode(ints[1]) || !isLink(ints[2], counts_[kHalf]))
      return refuseRecord(Failure::VertexData, 2, "VertexData Error");
    vy_Vertex *v = store_->getVertex(i);
    v->setMaterialIndex(static_cast<int>(ints[0]));
    v->setMaterialMode(static_cast<vy_MaterialUse>(ints[1]));
    v->setOneHalf(store_->getHalf(static_cast<int>(ints[2])));
    v->setPosition(vy_Vector(reals[0], reals[1], reals[2]));
    v->setPointSize(withSizes_ ? reals[3] : -1);
    // Only a text record can set this mark, because binary records carry no ID.
    releasedSlots_[kVertex][i - 1] = id == -1;
  }
  return true;
}

bool vy_FileInput::readHalves(Source &in) {
  TokenCursor tag{std::string_view()};
  if (in.form == VY_DATA_TEXT && !in.textLine("hData", &tag))
    return refuseRecord(Failure::HalfTag, 3, "hTag Error");
  for (int i = 1; i <= counts_[kHalf]; ++i) {
    int id = i;
    long long ints[4];
    // Each link must name a slot of the right kind: vertex, next half, previous half, loop.
    if (!in.record("h", true, "iiii", &id, ints, nullptr) || (id != i && id != -1) ||
        !isLink(ints[0], counts_[kVertex]) || !isLink(ints[1], counts_[kHalf]) ||
        !isLink(ints[2], counts_[kHalf]) || !isLink(ints[3], counts_[kLoop]))
      return refuseRecord(Failure::HalfData, 4, "HalfData Error");
    vy_Half *h = store_->getHalf(i);
    h->setVertex(store_->getVertex(static_cast<int>(ints[0])));
    h->setNext(store_->getHalf(static_cast<int>(ints[1])));
    h->setPrev(store_->getHalf(static_cast<int>(ints[2])));
    h->setLoop(store_->getLoop(static_cast<int>(ints[3])));
    // Compared with the hadmin free IDs in readAdmins.
    releasedSlots_[kHalf][i - 1] = id == -1;
  }
  return true;
}

// A record without a left half-edge changes nothing.
bool vy_FileInput::readEdges(Source &in) {
  TokenCursor tag{std::string_view()};
  if (in.form == VY_DATA_TEXT && !in.textLine("eData", &tag))
    return refuseRecord(Failure::EdgeTag, 5, "eTag Error");
  for (int i = 1; i <= counts_[kEdge]; ++i) {
    int id = i;
    long long ints[4];
    double width = -1;
    if (!in.record("e", true, withSizes_ ? "iiiid" : "iiii", &id, ints, &width) ||
        (id != i && id != -1) || !isMaterialMode(ints[1]) || !isLink(ints[2], counts_[kHalf]) ||
        !isLink(ints[3], counts_[kHalf]))
      return refuseRecord(Failure::EdgeData, 6, "EdgeData Error");
    // Set before the skip below, so a released edge without halves is still marked.
    releasedSlots_[kEdge][i - 1] = id == -1;
    // Without a left half the edge's links, material and width are left as the store made them.
    if (ints[2] == -1) continue;
    vy_Edge *e = store_->getEdge(i);
    vy_Half *left = store_->getHalf(static_cast<int>(ints[2]));
    vy_Half *right = store_->getHalf(static_cast<int>(ints[3]));
    e->setLeft(left);
    e->setRight(right);
    left->setEdge(e);
    // The right half may be absent, -1 in the file, unlike the left, which is always present here.
    if (right) right->setEdge(e);
    e->setMaterialIndex(static_cast<int>(ints[0]));
    e->setMaterialMode(static_cast<vy_MaterialUse>(ints[1]));
    e->setLineWidth(withSizes_ ? width : -1);
  }
  return true;
}

bool vy_FileInput::readLoops(Source &in) {
  TokenCursor tag{std::string_view()};
  if (in.form == VY_DATA_TEXT && !in.textLine("lData", &tag))
    return refuseRecord(Failure::LoopTag, 7, "lTag Error");
  for (int i = 1; i <= counts_[kLoop]; ++i) {
    int id = i;
    long long ints[3];
    if (!in.record("l", true, "iii", &id, ints, nullptr) || (id != i && id != -1) ||
        !isMaterialMode(ints[1]) || !isLink(ints[2], counts_[kHalf]))
      return refuseRecord(Failure::LoopData, 8, "LoopData Error");
    vy_Loop *l = store_->getLoop(i);
    l->setMaterialIndex(static_cast<int>(ints[0]));
    l->setMaterialMode(static_cast<vy_MaterialUse>(ints[1]));
    // A loop's half must be a half-edge slot or -1.
    l->setOneHalf(store_->getHalf(static_cast<int>(ints[2])));
    releasedSlots_[kLoop][i - 1] = id == -1;
  }
  return true;
}

// Each allocator's free IDs must be distinct slots of its kind and, in the
// text form, exactly the slots whose records say -1; its marks must cover
// every slot. Releasing them in the file's order rebuilds the free list.
bool vy_FileInput::readAdmins(Source &in) {
  for (int kind = 0; kind < 4; ++kind) {
    int id = 0;
    long long header[2];
    if (in.form == VY_DATA_TEXT) {
      TokenCursor name{std::string_view()};
      // In the text form each allocator section opens with its name line, such as "hadmin".
      if (!in.textLine(kAdminNames[kind], &name)) return fail(Failure::AdminData);
    }
    if (!in.record("", false, "ii", &id, header, nullptr)) return fail(Failure::AdminData);
    const int slots = counts_[kind];
    // header[0] is the number of free IDs and must be between 0 and the slot count; header[1] is
    // the mark count and must equal the slot count.
    if (header[1] != slots || header[0] < 0 || header[0] > slots) return fail(Failure::AdminData);
    std::vector<std::uint8_t> freed(static_cast<std::size_t>(slots), 0);
    std::vector<int> order;
    for (long long n = 0; n < header[0]; ++n) {
      long long value = 0;
      // With 5 slots, the free IDs 4 then 2 pass, while 0, 6 or a second 4 fail.
      if (!in.record("", false, "i", &id, &value, nullptr) || value < 1 || value > slots ||
          freed[value - 1])
        return fail(Failure::AdminData);
      freed[value - 1] = 1;
      order.push_back(static_cast<int>(value));
    }
    // Binary files carry no per-record IDs, so only the text form can be cross-checked this way.
    if (in.form == VY_DATA_TEXT && freed != releasedSlots_[kind]) return fail(Failure::AdminData);
    // Erasing in file order rebuilds the same free list, so the store hands out the same next IDs
    // as the store that was written.
    for (int freeID : order) {
      switch (kind) {
        case kVertex: store_->eraseVertex(freeID); break;
        case kHalf: store_->eraseHalf(freeID); break;
        case kEdge: store_->eraseEdge(freeID); break;
        default: store_->eraseLoop(freeID); break;
      }
    }
  }
  return true;
}

// Every link of an element in use leads to an element in use.
bool vy_FileInput::linksAreLive() const {
  const vy_DataBase &s = *store_;
  // A null link counts as live; any other link must point into the store.
  auto live = [&s](const auto *element) { return element == nullptr || s.owns(element); };
  // getNext* with nullptr starts each walk, which visits only elements still in use after the
  // erasures.
  for (const vy_Vertex *v = s.getNextVertex(nullptr); v; v = s.getNextVertex(v))
    if (!live(v->getOneHalf())) return false;
  for (const vy_Half *h = s.getNextHalf(nullptr); h; h = s.getNextHalf(h))
    if (!live(h->getVertex()) || !live(h->getNext()) || !live(h->getPrev()) ||
        !live(h->getEdge()) || !live(h->getLoop()))
      return false;
  for (const vy_Edge *e = s.getNextEdge(nullptr); e; e = s.getNextEdge(e))
    if (!live(e->getLeft()) || !live(e->getRight())) return false;
  for (const vy_Loop *l = s.getNextLoop(nullptr); l; l = s.getNextLoop(l))
    if (!live(l->getOneHalf())) return false;
  return true;
}
