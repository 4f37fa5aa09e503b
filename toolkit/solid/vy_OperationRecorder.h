// What an Euler operation of a solid records when history mode is on: one
// command per successful operation, with the IDs, flags and positions that
// let the operation be undone or run again with the same element IDs.
#pragma once

#include <toolkit/math/vy_Vector.h>

#include <cstdint>
#include <vector>

enum vy_OperationCode {
  VY_OP_MAKE_VERTEX = 1,
  VY_OP_DELETE_VERTEX = 2,
  VY_OP_MOVE_VERTEX = 3,
  VY_OP_MAKE_EDGE1 = 4,
  VY_OP_MAKE_EDGE2 = 5,
  VY_OP_MAKE_EDGE3 = 6,
  VY_OP_DELETE_EDGE1 = 7,
  VY_OP_DELETE_EDGE2 = 8,
  VY_OP_DELETE_EDGE3 = 9,
  VY_OP_MAKE_LOOP = 10,
  VY_OP_DELETE_LOOP = 11,
  VY_OP_SEPARATE_LOOP = 12,
  VY_OP_UNITE_LOOP = 13,
  VY_OP_SEPARATE_EDGE = 14,
  VY_OP_UNITE_EDGE = 15,
  VY_OP_REVERSE_BODY = 16,
  // The whole topology built from position and face lists.
  VY_OP_BUILD_FROM_FACES = 17
};

// The values of one command, in push order per kind (a view into arrays
// the caller keeps alive; bools are bytes, 1 for true).
struct vy_CommandValues {
  int code = -1;
  const int *ints = nullptr;
  int intCount = 0;
  const std::uint8_t *bools = nullptr;
  int boolCount = 0;
  const vy_Vector *vectors = nullptr;
  int vectorCount = 0;
};

// One recorded command as owned lists (what tests keep).
struct vy_OperationRecord {
  vy_OperationCode code = VY_OP_MAKE_VERTEX;
  std::vector<int> ints;
  std::vector<bool> bools;
  std::vector<vy_Vector> vectors;

  static vy_OperationRecord of(const vy_CommandValues &values) {
    vy_OperationRecord r;
    r.code = static_cast<vy_OperationCode>(values.code);
    r.ints.assign(values.ints, values.ints + values.intCount);
    r.bools.assign(values.bools, values.bools + values.boolCount);
    r.vectors.assign(values.vectors, values.vectors + values.vectorCount);
    return r;
  }
};

// Receives the commands of a solid in history mode. The solid owns its
// recorder (its history unless another is set); without one, nothing is
// recorded.
class vy_OperationRecorder {
 public:
  virtual ~vy_OperationRecorder() = default;
  virtual void record(const vy_CommandValues &command) = 0;
  // Forgets every command (history mode switched off).
  virtual void clear() = 0;
};
