// A half-edge solid shape: it owns its palette and its topology store.
#pragma once

#include <toolkit/shape/vy_Palette.h>
#include <toolkit/solid/vy_SolidBase.h>

#include <memory>

class vy_Solid : public vy_SolidBase {
 public:
  vy_Solid();
  ~vy_Solid() override;

 private:
  vy_Palette palette_;
  std::unique_ptr<vy_DataBase> store_;
};
