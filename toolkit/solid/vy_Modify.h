// The construction layer of the half-edge solid: larger structures built
// out of the Euler operations (polygons, vertex removal, edge contraction,
// the line-building operations of line shapes).
#pragma once

#include <toolkit/solid/vy_Operation.h>

class vy_Modify : public vy_Operation {
 public:
  explicit vy_Modify(vy_DataBase *store = nullptr) : vy_Operation(store) {}
  ~vy_Modify() override = default;
};
