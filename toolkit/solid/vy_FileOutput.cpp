#include <toolkit/solid/vy_FileOutput.h>

#include <toolkit/io/internal/vy_NumberText.h>
#include <toolkit/io/internal/vy_OutputFile.h>
#include <toolkit/solid/vy_DataBase.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

const char *const kAdminNames[4] = {"vadmin", "hadmin", "eadmin", "ladmin"};

// The ID of a linked element, -1 for none.
int linkID(const vy_Topology *element) { return element ? element->getID() : -1; }

// Little-endian values gathered for one binary record.
class BinaryRecord {
 public:
  BinaryRecord &put(std::int32_t value) {
    const std::uint32_t bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) bytes_[size_++] = static_cast<unsigned char>(bits >> (8 * i));
    return *this;
  }
  BinaryRecord &put(double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 8; ++i) bytes_[size_++] = static_cast<unsigned char>(bits >> (8 * i));
    return *this;
  }
  bool writeTo(vy_OutputFile &out) {
    const bool ok = out.write(bytes_, size_);
    size_ = 0;
    return ok;
  }

 private:
  unsigned char bytes_[64];
  std::size_t size_ = 0;
};

const vy_IDAdmin &adminOf(const vy_DataBase &store, int kind) {
  switch (kind) {
    case 0: return store.getVertexIDAdmin();
    case 1: return store.getHalfIDAdmin();
    case 2: return store.getEdgeIDAdmin();
    default: return store.getLoopIDAdmin();
  }
}

// One line of the text form, formatted in place in the file's buffer: a
// tag, then values each after a tab or a blank. Integers are written as %d
// writes them (vy_WriteInteger); doubles with the fewest digits that read
// back as the same double (std::to_chars), integral ones as integers. A line holds at most
// eight values.
class TextLine {
 public:
  TextLine(vy_OutputFile &out, const char *tag) : out_(out), start_(out.room(kMostBytes)) {
    if (start_ == nullptr) start_ = scratch_;  // a failed file: the line goes nowhere
    end_ = start_;
    while (*tag) *end_++ = *tag++;
  }
  TextLine &tab(int value) {
    *end_++ = '\t';
    end_ = vy_WriteInteger(end_, value);
    return *this;
  }
  TextLine &tab(double value) {
    *end_++ = '\t';
    return put(value);
  }
  TextLine &space(double value) {
    *end_++ = ' ';
    return put(value);
  }
  bool finish() {
    *end_++ = '\n';
    return start_ != scratch_ && out_.commit(end_);
  }

 private:
  // A tag, eight values of at most 24 characters each with their
  // separators, and the line break; vy_WriteInteger may write scratch
  // bytes up to vy_kNumberRoom past a value.
  static constexpr std::size_t kMostBytes = 8 + 8 * 25 + vy_kNumberRoom;

  TextLine &put(double value) {
    // Small integral values (sizes of -1 or 1, whole coordinates) skip the
    // search for the shortest digits; -0 keeps its sign through to_chars.
    if (value >= -1e9 && value <= 1e9) {
      const int whole = static_cast<int>(value);
      if (whole == value && (whole != 0 || !std::signbit(value))) {
        end_ = vy_WriteInteger(end_, whole);
        return *this;
      }
    }
    end_ = std::to_chars(end_, start_ + kMostBytes, value).ptr;
    return *this;
  }

  vy_OutputFile &out_;
  char *start_;
  char *end_;
  char scratch_[kMostBytes];
};

// Visits the slots 1 to count of one element kind in order, asking the
// memory for the elements that slot i + kAhead links to while slot i is
// written: they lie scattered over the store, and waiting for each in turn
// would take longer than writing the records.
template <typename Element, typename Links, typename Write>
void forEachSlot(int count, Element *(slot)(const vy_DataBase &, int), const vy_DataBase &store,
                 Links links, Write write) {
  constexpr int kAhead = 16;
  for (int i = 1; i <= count; ++i) {
    if (i + kAhead <= count) links(slot(store, i + kAhead), [](const void *p) { __builtin_prefetch(p); });
    write(slot(store, i));
  }
}

const vy_Vertex *vertexSlot(const vy_DataBase &s, int i) { return s.getVertexSlot(i); }
const vy_Half *halfSlot(const vy_DataBase &s, int i) { return s.getHalfSlot(i); }
const vy_Edge *edgeSlot(const vy_DataBase &s, int i) { return s.getEdgeSlot(i); }
const vy_Loop *loopSlot(const vy_DataBase &s, int i) { return s.getLoopSlot(i); }

// The elements each kind's record names by ID, for forEachSlot.
const auto vertexLinks = [](const vy_Vertex *v, auto fetch) { fetch(v->getOneHalf()); };
const auto halfLinks = [](const vy_Half *h, auto fetch) {
  fetch(h->getVertex());
  fetch(h->getLoop());
};
const auto edgeLinks = [](const vy_Edge *e, auto fetch) {
  fetch(e->getLeft());
  fetch(e->getRight());
};
const auto loopLinks = [](const vy_Loop *l, auto fetch) { fetch(l->getOneHalf()); };

}  // namespace

bool vy_FileOutput::write(const std::string &file, int mode) const {
  if (store_ == nullptr || (mode != VY_DATA_TEXT && mode != VY_DATA_BINARY)) return false;
  vy_OutputFile out;
  if (!out.open(file, mode == VY_DATA_TEXT ? "w" : "wb")) return false;
  const bool written = writeHeader(out, mode) && writeContent(out, mode);
  return written && out.close();
}

bool vy_FileOutput::writeHeader(vy_OutputFile &out, int mode) const {
  if (mode == VY_DATA_TEXT)
    return out.print("$VY_DATA_FILE$\n$VER: %d %d %d $\n", kVersion[0], kVersion[1], kVersion[2]);
  if (mode != VY_DATA_BINARY) return false;
  BinaryRecord header;
  header.put(std::int32_t{kBinaryMagic});
  for (int v : kVersion) header.put(std::int32_t{v});
  return header.writeTo(out);
}

bool vy_FileOutput::writeContent(vy_OutputFile &out, int mode) const {
  if (store_ == nullptr) return false;
  if (mode == VY_DATA_TEXT) return writeText(out);
  if (mode == VY_DATA_BINARY) return writeBinary(out);
  return false;
}

bool vy_FileOutput::writeText(vy_OutputFile &out) const {
  const vy_DataBase &s = *store_;
  out.print("num\t%d\t%d\t%d\t%d\n", s.getVertexSlotCount(), s.getHalfSlotCount(),
            s.getEdgeSlotCount(), s.getLoopSlotCount());
  out.print("vData\n");
  forEachSlot(s.getVertexSlotCount(), vertexSlot, s, vertexLinks, [&](const vy_Vertex *v) {
    const vy_Vector &p = v->getPosition();
    TextLine line(out, "\tv");
    line.tab(v->getID()).tab(v->getMaterialIndex()).tab(static_cast<int>(v->getMaterialMode()));
    line.tab(linkID(v->getOneHalf())).tab(p.x).space(p.y).space(p.z);
    if (withSizes_) line.space(v->getPointSize());
    line.finish();
  });
  out.print("hData\n");
  forEachSlot(s.getHalfSlotCount(), halfSlot, s, halfLinks, [&](const vy_Half *h) {
    TextLine(out, "\th").tab(h->getID()).tab(linkID(h->getVertex())).tab(linkID(h->getNext()))
        .tab(linkID(h->getPrev())).tab(linkID(h->getLoop())).finish();
  });
  out.print("eData\n");
  forEachSlot(s.getEdgeSlotCount(), edgeSlot, s, edgeLinks, [&](const vy_Edge *e) {
    TextLine line(out, "\te");
    line.tab(e->getID()).tab(e->getMaterialIndex()).tab(static_cast<int>(e->getMaterialMode()));
    line.tab(linkID(e->getLeft())).tab(linkID(e->getRight()));
    if (withSizes_) line.space(e->getLineWidth());
    line.finish();
  });
  out.print("lData\n");
  forEachSlot(s.getLoopSlotCount(), loopSlot, s, loopLinks, [&](const vy_Loop *l) {
    TextLine(out, "\tl").tab(l->getID()).tab(l->getMaterialIndex()).tab(static_cast<int>(l->getMaterialMode()))
        .tab(linkID(l->getOneHalf())).finish();
  });
  for (int kind = 0; kind < 4; ++kind) {
    const vy_IDAdmin &admin = adminOf(s, kind);
    out.print("%s\n\t%d\t%d\n", kAdminNames[kind], static_cast<int>(admin.getFreeIDs().size()),
              admin.getMarkCount());
    for (int id : admin.getFreeIDs()) out.print("\t\t%d\n", id);
  }
  return out.good();
}

bool vy_FileOutput::writeBinary(vy_OutputFile &out) const {
  const vy_DataBase &s = *store_;
  BinaryRecord r;
  r.put(std::int32_t{s.getVertexSlotCount()}).put(std::int32_t{s.getHalfSlotCount()});
  r.put(std::int32_t{s.getEdgeSlotCount()}).put(std::int32_t{s.getLoopSlotCount()});
  r.put(std::int32_t{0}).writeTo(out);
  forEachSlot(s.getVertexSlotCount(), vertexSlot, s, vertexLinks, [&](const vy_Vertex *v) {
    const vy_Vector &p = v->getPosition();
    r.put(std::int32_t{v->getMaterialIndex()});
    r.put(std::int32_t{v->getMaterialMode()}).put(std::int32_t{linkID(v->getOneHalf())});
    r.put(p.x).put(p.y).put(p.z);
    if (withSizes_) r.put(v->getPointSize());
    r.writeTo(out);
  });
  forEachSlot(s.getHalfSlotCount(), halfSlot, s, halfLinks, [&](const vy_Half *h) {
    r.put(std::int32_t{linkID(h->getVertex())}).put(std::int32_t{linkID(h->getNext())});
    r.put(std::int32_t{linkID(h->getPrev())}).put(std::int32_t{linkID(h->getLoop())});
    r.writeTo(out);
  });
  forEachSlot(s.getEdgeSlotCount(), edgeSlot, s, edgeLinks, [&](const vy_Edge *e) {
    r.put(std::int32_t{e->getMaterialIndex()}).put(std::int32_t{e->getMaterialMode()});
    r.put(std::int32_t{linkID(e->getLeft())}).put(std::int32_t{linkID(e->getRight())});
    if (withSizes_) r.put(e->getLineWidth());
    r.writeTo(out);
  });
  forEachSlot(s.getLoopSlotCount(), loopSlot, s, loopLinks, [&](const vy_Loop *l) {
    r.put(std::int32_t{l->getMaterialIndex()}).put(std::int32_t{l->getMaterialMode()});
    r.put(std::int32_t{linkID(l->getOneHalf())}).writeTo(out);
  });
  for (int kind = 0; kind < 4; ++kind) {
    const vy_IDAdmin &admin = adminOf(s, kind);
    r.put(std::int32_t{static_cast<int>(admin.getFreeIDs().size())});
    r.put(std::int32_t{admin.getMarkCount()}).writeTo(out);
    for (int id : admin.getFreeIDs()) r.put(std::int32_t{id}).writeTo(out);
  }
  return out.good();
}
