// The forty built-in materials. They hold default materials until
// vy_SetupMaterialTable has run; models keep pointers to them, so they live
// for the whole program.
#pragma once

#include <toolkit/shape/vy_Material.h>

constexpr int vy_MaterialTableSize = 40;

extern vy_Material vy_Mat[vy_MaterialTableSize];

// Fills the table; call once at start-up before handing an entry to a model.
void vy_SetupMaterialTable();

extern vy_Material &TealGloss;
extern vy_Material &MatteGray;
extern vy_Material &Copper;
extern vy_Material &Jade;
extern vy_Material &DeepBlue;
extern vy_Material &Sand;
extern vy_Material &Moss;
extern vy_Material &Parchment;
extern vy_Material &Mauve;
extern vy_Material &SkyBlue;
extern vy_Material &Lemon;
extern vy_Material &Ruby;
extern vy_Material &Emerald;
extern vy_Material &Red;
extern vy_Material &Pink;
extern vy_Material &DarkRed;
extern vy_Material &Orange;
extern vy_Material &Peach;
extern vy_Material &Brown;
extern vy_Material &Amber;
extern vy_Material &Cream;
extern vy_Material &Olive;
extern vy_Material &Green;
extern vy_Material &YellowGreen;
extern vy_Material &Cyan;
extern vy_Material &PaleCyan;
extern vy_Material &Blue;
extern vy_Material &Periwinkle;
extern vy_Material &DarkGreen;
extern vy_Material &Navy;
extern vy_Material &Plum;
extern vy_Material &Violet;
extern vy_Material &Magenta;
extern vy_Material &Lavender;
extern vy_Material &Rose;
extern vy_Material &White;
extern vy_Material &Gray;
extern vy_Material &DarkGray;
extern vy_Material &Black;
extern vy_Material &Shadow;
