#include <toolkit/solid/vy_FileOutput.h>

#include <toolkit/io/internal/vy_OutputFile.h>
#include <toolkit/solid/vy_DataBase.h>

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

}  // namespace

bool vy_FileOutput::write(const std::string &file, int mode) const {
  if (store_ == nullptr || (mode != VY_DATA_TEXT && mode != VY_DATA_BINARY)) return false;
  vy_OutputFile out;
  if (!out.open(file, mode == VY_DATA_TEXT ? "w" : "wb")) return false;
  const bool written = writeHeader(out, mode) && writeContent(out, mode);
  return out.close() && written;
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
  for (int i = 1; i <= s.getVertexSlotCount(); ++i) {
    const vy_Vertex *v = s.getVertexSlot(i);
    const vy_Vector &p = v->getPosition();
    out.print("\tv\t%d\t%d\t%d\t%d\t%.17g %.17g %.17g", v->getID(), v->getMaterialIndex(),
              static_cast<int>(v->getMaterialMode()), linkID(v->getOneHalf()), p.x, p.y, p.z);
    if (withSizes_) out.print(" %.17g", v->getPointSize());
    out.print("\n");
  }
  out.print("hData\n");
  for (int i = 1; i <= s.getHalfSlotCount(); ++i) {
    const vy_Half *h = s.getHalfSlot(i);
    out.print("\th\t%d\t%d\t%d\t%d\t%d\n", h->getID(), linkID(h->getVertex()),
              linkID(h->getNext()), linkID(h->getPrev()), linkID(h->getLoop()));
  }
  out.print("eData\n");
  for (int i = 1; i <= s.getEdgeSlotCount(); ++i) {
    const vy_Edge *e = s.getEdgeSlot(i);
    out.print("\te\t%d\t%d\t%d\t%d\t%d", e->getID(), e->getMaterialIndex(),
              static_cast<int>(e->getMaterialMode()), linkID(e->getLeft()),
              linkID(e->getRight()));
    if (withSizes_) out.print(" %.17g", e->getLineWidth());
    out.print("\n");
  }
  out.print("lData\n");
  for (int i = 1; i <= s.getLoopSlotCount(); ++i) {
    const vy_Loop *l = s.getLoopSlot(i);
    out.print("\tl\t%d\t%d\t%d\t%d\n", l->getID(), l->getMaterialIndex(),
              static_cast<int>(l->getMaterialMode()), linkID(l->getOneHalf()));
  }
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
  for (int i = 1; i <= s.getVertexSlotCount(); ++i) {
    const vy_Vertex *v = s.getVertexSlot(i);
    const vy_Vector &p = v->getPosition();
    r.put(std::int32_t{v->getMaterialIndex()});
    r.put(std::int32_t{v->getMaterialMode()}).put(std::int32_t{linkID(v->getOneHalf())});
    r.put(p.x).put(p.y).put(p.z);
    if (withSizes_) r.put(v->getPointSize());
    r.writeTo(out);
  }
  for (int i = 1; i <= s.getHalfSlotCount(); ++i) {
    const vy_Half *h = s.getHalfSlot(i);
    r.put(std::int32_t{linkID(h->getVertex())}).put(std::int32_t{linkID(h->getNext())});
    r.put(std::int32_t{linkID(h->getPrev())}).put(std::int32_t{linkID(h->getLoop())});
    r.writeTo(out);
  }
  for (int i = 1; i <= s.getEdgeSlotCount(); ++i) {
    const vy_Edge *e = s.getEdgeSlot(i);
    r.put(std::int32_t{e->getMaterialIndex()}).put(std::int32_t{e->getMaterialMode()});
    r.put(std::int32_t{linkID(e->getLeft())}).put(std::int32_t{linkID(e->getRight())});
    if (withSizes_) r.put(e->getLineWidth());
    r.writeTo(out);
  }
  for (int i = 1; i <= s.getLoopSlotCount(); ++i) {
    const vy_Loop *l = s.getLoopSlot(i);
    r.put(std::int32_t{l->getMaterialIndex()}).put(std::int32_t{l->getMaterialMode()});
    r.put(std::int32_t{linkID(l->getOneHalf())}).writeTo(out);
  }
  for (int kind = 0; kind < 4; ++kind) {
    const vy_IDAdmin &admin = adminOf(s, kind);
    r.put(std::int32_t{static_cast<int>(admin.getFreeIDs().size())});
    r.put(std::int32_t{admin.getMarkCount()}).writeTo(out);
    for (int id : admin.getFreeIDs()) r.put(std::int32_t{id}).writeTo(out);
  }
  return out.good();
}
