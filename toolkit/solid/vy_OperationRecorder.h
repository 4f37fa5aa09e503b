// What an Euler operation of a solid records when history mode is on: one
// command per successful operation, with the IDs, flags and positions that
// let the operation be undone or run again with the same element IDs.
#pragma once

#include <toolkit/math/vy_Vector.h>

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
  VY_OP_REVERSE_BODY = 16
};

// One recorded command: its values in push order per kind.
struct vy_OperationRecord {
  vy_OperationCode code = VY_OP_MAKE_VERTEX;
  std::vector<int> ints;
  std::vector<bool> bools;
  std::vector<vy_Vector> vectors;
};

// Receives the commands of a solid in history mode. The solid owns its
// recorder; without one, nothing is recorded.
class vy_OperationRecorder {
 public:
  virtual ~vy_OperationRecorder() = default;
  virtual void record(const vy_OperationRecord &command) = 0;
  // Forgets every command (history mode switched off).
  virtual void clear() = 0;
};
