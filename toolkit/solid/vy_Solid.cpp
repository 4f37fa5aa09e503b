/*
 * Builds a solid that owns its palette and store and hands both to its base.
 */
#include <toolkit/solid/vy_Solid.h>

vy_Solid::vy_Solid() : store_(std::make_unique<vy_DataBase>()) {
  setObjectKind(VY_KIND_SOLID);
  setPaletteData(&palette_);
  attachDataBase(store_.get());
}

vy_Solid::~vy_Solid() = default;
