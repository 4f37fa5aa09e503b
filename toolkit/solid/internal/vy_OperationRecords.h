// Internal to the Euler operations: the values each kind of recorded command
// holds, one struct per kind. A kind's fields() lists its values once, in
// the order they are stored; the same list writes a command when the
// operation records it (vy_EncodeRecord) and reads it back when undo or
// redo replays it (vy_DecodeRecord), so the two sides cannot disagree.
//
// Ints, bools and vectors go to arrays of their own, so only the order
// within each kind of value counts. The letters in the comments are those
// of the operations' sketches in vy_Operation.h. The two operations of each
// pair (making and deleting, separating and uniting) store one layout: each
// command holds exactly what the other operation needs to invert it.
// Trailing ints that only one operation of a pair adds (the one half-edges
// a set flag replaced) come last and only with their flag.
#pragma once

#include <toolkit/math/vy_Vector.h>
#include <toolkit/solid/vy_OperationRecorder.h>

#include <cstdint>
#include <vector>

// Collects a record's values in fixed arrays: recording runs with every
// operation in history mode and allocates nothing.
class vy_RecordWriter {
 public:
  void value(int v) { ints_[intCount_++] = v; }
  void value(bool b) { bools_[boolCount_++] = b ? 1 : 0; }
  void value(const vy_Vector &v) { vectors_[vectorCount_++] = v; }

  // A view into this writer.
  vy_CommandValues values(int code) const {
    vy_CommandValues c;
    c.code = code;
    c.ints = ints_;
    c.intCount = intCount_;
    c.bools = bools_;
    c.boolCount = boolCount_;
    c.vectors = vectors_;
    c.vectorCount = vectorCount_;
    return c;
  }

 private:
  // The largest fixed record: a loop split with both trailing ints.
  int ints_[11] = {};
  std::uint8_t bools_[4] = {};
  vy_Vector vectors_[2];
  int intCount_ = 0;
  int boolCount_ = 0;
  int vectorCount_ = 0;
};

// Takes a command's values back in the order they were written; a value
// that is missing leaves its field as it was and fails the read.
class vy_RecordReader {
 public:
  explicit vy_RecordReader(const vy_CommandValues &c) : c_(c) {}
  void value(int &v) { take(c_.ints, c_.intCount, nextInt_, v); }
  void value(bool &b) {
    std::uint8_t byte = 0;
    take(c_.bools, c_.boolCount, nextBool_, byte);
    b = byte != 0;
  }
  void value(vy_Vector &v) { take(c_.vectors, c_.vectorCount, nextVector_, v); }

  // Every value was there and none is left over.
  bool complete() const {
    return ok_ && nextInt_ == c_.intCount && nextBool_ == c_.boolCount && nextVector_ == c_.vectorCount;
  }

 private:
  template <typename T>
  void take(const T *values, int count, int &next, T &out) {
    if (next >= count) {
      ok_ = false;
      return;
    }
    out = values[next++];
  }

  const vy_CommandValues &c_;
  int nextInt_ = 0;
  int nextBool_ = 0;
  int nextVector_ = 0;
  bool ok_ = true;
};

// Codes 1 (MakeVertex) and 2 (DeleteVertex).
struct vy_VertexRecord {
  vy_OperationCode code = VY_OP_MAKE_VERTEX;
  int vertex = -1;
  vy_Vector position;  // where the vertex is made, or was deleted

  template <class Io>
  void fields(Io &io) {
    io.value(vertex);
    io.value(position);
  }
};

// Code 3 (MoveVertex).
struct vy_MoveRecord {
  vy_OperationCode code = VY_OP_MOVE_VERTEX;
  int vertex = -1;
  vy_Vector from;
  vy_Vector to;

  template <class Io>
  void fields(Io &io) {
    io.value(vertex);
    io.value(from);
    io.value(to);
  }
};

// Codes 4 (MakeEdge1) and 7 (DeleteEdge1): a lone segment, the cycle p, q.
struct vy_SegmentRecord {
  vy_OperationCode code = VY_OP_MAKE_EDGE1;
  int vs = -1;  // where p starts
  int ve = -1;  // where q starts
  int edge = -1;
  int p = -1;  // the left half-edge
  int q = -1;  // the right half-edge

  template <class Io>
  void fields(Io &io) {
    io.value(vs);
    io.value(ve);
    io.value(edge);
    io.value(p);
    io.value(q);
  }
};

// Codes 5 (MakeEdge2) and 8 (DeleteEdge2): an edge hanging from vs into
// the wedge after h1, with the free end ve. Deleting the edge of a
// half-edge h: p is h, q its mate, h1 h's previous half-edge.
struct vy_HangingEdgeRecord {
  vy_OperationCode code = VY_OP_MAKE_EDGE2;
  int ve = -1;  // the free end
  int h1 = -1;
  int edge = -1;
  int p = -1;  // from vs
  int q = -1;  // from ve
  bool pIsLeft = true;     // MakeEdge2's keepSides
  bool pIsOneHalf = false;  // MakeEdge2's moveOneHalf
  // MakeEdge2 with pIsOneHalf: the one half-edge vs had before, which its
  // undo gives back (deleting an edge hands vs the next one round).
  int formerVsHalf = -1;

  template <class Io>
  void fields(Io &io) {
    io.value(ve);
    io.value(h1);
    io.value(edge);
    io.value(p);
    io.value(q);
    io.value(pIsLeft);
    io.value(pIsOneHalf);
    if (code == VY_OP_MAKE_EDGE2 && pIsOneHalf) io.value(formerVsHalf);
  }
};

// Codes 6 (MakeEdge3) and 9 (DeleteEdge3): an edge from the wedge after h1
// at vs to the wedge after h3 at ve. Deleting an edge: h1 and h3 are the
// previous half-edges of p and q.
struct vy_BridgeRecord {
  vy_OperationCode code = VY_OP_MAKE_EDGE3;
  int h1 = -1;
  int h3 = -1;
  int edge = -1;
  int p = -1;  // from vs, the left half-edge
  int q = -1;  // from ve, the right half-edge
  bool pIsOneHalf = false;  // MakeEdge3's moveOneHalf1
  bool qIsOneHalf = false;  // MakeEdge3's moveOneHalf2
  // MakeEdge3 with the flag set: the one half-edge vs (ve) had before.
  int formerVsHalf = -1;
  int formerVeHalf = -1;

  template <class Io>
  void fields(Io &io) {
    io.value(h1);
    io.value(h3);
    io.value(edge);
    io.value(p);
    io.value(q);
    io.value(pIsOneHalf);
    io.value(qIsOneHalf);
    if (code != VY_OP_MAKE_EDGE3) return;
    if (pIsOneHalf) io.value(formerVsHalf);
    if (qIsOneHalf) io.value(formerVeHalf);
  }
};

// Codes 10 (makeLoop) and 11 (deleteLoop).
struct vy_LoopRecord {
  vy_OperationCode code = VY_OP_MAKE_LOOP;
  int loop = -1;
  int h = -1;  // the loop's one half-edge

  template <class Io>
  void fields(Io &io) {
    io.value(loop);
    io.value(h);
  }
};

// Codes 12 (separateLoop) and 13 (uniteLoop): the loop L split by the edge
// (r, s) into the new loop h2 ... h1, r and L's rest n ... b, s. Uniting
// the loops of an edge (p, q): r is p, s is q, h1 and h2 are p's previous
// and next half-edges, the new loop is p's (removed) and L is q's (kept).
struct vy_LoopSplitRecord {
  vy_OperationCode code = VY_OP_SEPARATE_LOOP;
  int h1 = -1;
  int h2 = -1;
  int edge = -1;
  int r = -1;
  int s = -1;
  int newLoop = -1;
  // The one half-edges the new loop and L get when the loop is split; -1:
  // the split's own choice (r's cycle start, s).
  int newLoopHalf = -1;
  int oldLoopHalf = -1;
  // L's one half-edge before a split, after a union: what the union gives
  // L back.
  int wholeLoopHalf = -1;
  bool rIsOneHalf = false;  // separateLoop's moveOneHalf1: va's one half-edge
  bool sIsOneHalf = false;  // separateLoop's moveOneHalf2: vb's one half-edge
  // separateLoop with the flag set: the one half-edge va (vb) had before.
  int formerVaHalf = -1;
  int formerVbHalf = -1;

  template <class Io>
  void fields(Io &io) {
    io.value(h1);
    io.value(h2);
    io.value(edge);
    io.value(r);
    io.value(s);
    io.value(newLoop);
    io.value(newLoopHalf);
    io.value(oldLoopHalf);
    io.value(wholeLoopHalf);
    io.value(rIsOneHalf);
    io.value(sIsOneHalf);
    if (code != VY_OP_SEPARATE_LOOP) return;
    if (rIsOneHalf) io.value(formerVaHalf);
    if (sIsOneHalf) io.value(formerVbHalf);
  }
};

// Codes 14 (separateEdge) and 15 (uniteEdge): the vertex vn in the edge e,
// with the edge f (p2, p3) from vs to vn beside it. Uniting the edges at a
// vertex v: vn is v, e is the edge of v's one half-edge p, f the edge of
// p's previous half-edge r (p2) and s (p3) the next of p's mate.
struct vy_EdgeSplitRecord {
  vy_OperationCode code = VY_OP_SEPARATE_EDGE;
  int e = -1;
  int vn = -1;
  int f = -1;
  int p2 = -1;
  int p3 = -1;
  bool useLeft = false;       // p is e's left half-edge
  bool newLeftFirst = false;  // p2 is f's left half-edge
  bool setLoop1 = false;      // p2 is (was) the one half-edge of p's loop
  bool setLoop2 = false;      // p3 is (was) the one half-edge of q's loop
  vy_Vector position;         // of vn
  // separateEdge with the flag set: the one half-edge p's (q's) loop had
  // before.
  int formerLoop1Half = -1;
  int formerLoop2Half = -1;

  template <class Io>
  void fields(Io &io) {
    io.value(e);
    io.value(vn);
    io.value(f);
    io.value(p2);
    io.value(p3);
    io.value(useLeft);
    io.value(newLeftFirst);
    io.value(setLoop1);
    io.value(setLoop2);
    io.value(position);
    if (code != VY_OP_SEPARATE_EDGE) return;
    if (setLoop1) io.value(formerLoop1Half);
    if (setLoop2) io.value(formerLoop2Half);
  }
};

// Code 16 (reverseBody): no values, it is its own inverse.
struct vy_ReverseRecord {
  vy_OperationCode code = VY_OP_REVERSE_BODY;

  template <class Io>
  void fields(Io &) {}
};

// Code 17 (buildFromFaces): the whole topology from position and face
// lists. Its length varies with the lists, so it is written and read by
// the two functions side by side below rather than a field list.
//   ints:    the face count, each face as its size and its position
//            numbers, the material count (0: none given) and the materials
//   bools:   shared
//   vectors: the positions
struct vy_BuildRecord {
  std::vector<vy_Vector> positions;
  std::vector<std::vector<int>> faces;
  std::vector<int> materials;  // empty: none given
  bool shared = false;

  // The command of a build, a view into the given positions and into ints
  // and flag, which must outlive it.
  static vy_CommandValues encode(const std::vector<vy_Vector> &positions,
                                 const std::vector<std::vector<int>> &faces,
                                 const std::vector<int> *materials, bool shared, std::vector<int> &ints,
                                 std::uint8_t &flag) {
    ints.assign(1, static_cast<int>(faces.size()));
    for (const std::vector<int> &face : faces) {
      ints.push_back(static_cast<int>(face.size()));
      ints.insert(ints.end(), face.begin(), face.end());
    }
    ints.push_back(materials ? static_cast<int>(materials->size()) : 0);
    if (materials) ints.insert(ints.end(), materials->begin(), materials->end());
    flag = shared ? 1 : 0;
    vy_CommandValues c;
    c.code = VY_OP_BUILD_FROM_FACES;
    c.ints = ints.data();
    c.intCount = static_cast<int>(ints.size());
    c.bools = &flag;
    c.boolCount = 1;
    c.vectors = positions.data();
    c.vectorCount = static_cast<int>(positions.size());
    return c;
  }

  // False when a count does not fit in the values that are left.
  bool decode(const vy_CommandValues &c) {
    const int *next = c.ints;
    const int *end = c.ints + c.intCount;
    auto take = [&next, end](int &out) {
      if (next == end) return false;
      out = *next++;
      return true;
    };
    int faceCount = 0;
    if (!take(faceCount) || faceCount < 0 || faceCount > end - next || c.boolCount != 1) return false;
    faces.assign(static_cast<std::size_t>(faceCount), {});
    for (std::vector<int> &face : faces) {
      int size = 0;
      if (!take(size) || size < 0 || size > end - next) return false;
      face.assign(next, next + size);
      next += size;
    }
    int materialCount = 0;
    if (!take(materialCount) || materialCount != end - next) return false;
    materials.assign(next, end);
    shared = c.bools[0] != 0;
    positions.assign(c.vectors, c.vectors + c.vectorCount);
    return true;
  }
};

// A record's values as a command, a view into writer.
template <class Record>
vy_CommandValues vy_EncodeRecord(Record record, vy_RecordWriter &writer) {
  record.fields(writer);
  return writer.values(record.code);
}

// Reads c into record (whose kind must fit c's code); false when a value
// is missing or left over.
template <class Record>
bool vy_DecodeRecord(const vy_CommandValues &c, Record &record) {
  record.code = static_cast<vy_OperationCode>(c.code);
  vy_RecordReader reader(c);
  record.fields(reader);
  return reader.complete();
}
