/*
 * Fills the forty global materials from a constant table that holds ambient, diffuse and specular
 * colours and a shininess for each entry. The array vy_Mat holds default-built materials from
 * static start-up. vy_SetupMaterialTable resets each entry to init's defaults and then applies its
 * row through the material's setters, so every colour takes alpha 1. The named references are
 * fixed aliases for array slots: a change made through a name shows at its index, so the order of
 * the names must match the order of the rows.
 */
#include <toolkit/shape/vy_MaterialTable.h>

namespace {

// One row holds three RGB triples and a shininess. It has no alpha or emission, because init
// supplies those and the setters put alpha_ on each colour.
struct Entry {
  float ambient[3];
  float diffuse[3];
  float specular[3];
  float shininess;
};

// Ambient, diffuse, specular and shininess of each entry, in table order.
constexpr Entry kEntries[vy_MaterialTableSize] = {
    {{0.1f, 0.2f, 0.2f}, {0.0f, 0.5f, 0.5f}, {0.2f, 0.2f, 0.2f}, 60.0f},  // TealGloss
    {{0.2f, 0.2f, 0.2f}, {0.4f, 0.4f, 0.4f}, {0.01f, 0.01f, 0.01f}, 10.0f},  // MatteGray
    {{0.1f, 0.07f, 0.07f}, {0.44f, 0.17f, 0.1f}, {0.6f, 0.39f, 0.1f}, 16.0f},  // Copper
    {{0.04f, 0.11f, 0.07f}, {0.09f, 0.39f, 0.18f}, {0.08f, 0.67f, 0.1f}, 14.0f},  // Jade
    {{0.01f, 0.03f, 0.21f}, {0.07f, 0.12f, 0.49f}, {0.53f, 0.52f, 0.91f}, 11.0f},  // DeepBlue
    {{0.36f, 0.28f, 0.18f}, {0.56f, 0.52f, 0.29f}, {0.72f, 0.45f, 0.4f}, 33.0f},  // Sand
    {{0.15f, 0.28f, 0.23f}, {0.23f, 0.47f, 0.19f}, {0.37f, 0.68f, 0.28f}, 20.0f},  // Moss
    {{0.32f, 0.29f, 0.18f}, {0.64f, 0.61f, 0.5f}, {0.4f, 0.29f, 0.17f}, 15.0f},  // Parchment
    {{0.21f, 0.09f, 0.23f}, {0.64f, 0.54f, 0.6f}, {0.4f, 0.26f, 0.37f}, 15.0f},  // Mauve
    {{0.01f, 0.22f, 0.4f}, {0.2f, 0.66f, 0.92f}, {0.47f, 0.74f, 0.74f}, 17.0f},  // SkyBlue
    {{0.18f, 0.14f, 0.0f}, {0.84f, 0.86f, 0.07f}, {0.92f, 0.82f, 0.49f}, 17.0f},  // Lemon
    {{0.14f, 0.0f, 0.0f}, {0.62f, 0.0f, 0.0f}, {1.0f, 0.46f, 0.46f}, 18.0f},  // Ruby
    {{0.0f, 0.1f, 0.0f}, {0.0f, 0.7f, 0.0f}, {0.47f, 0.98f, 0.49f}, 17.0f},  // Emerald
    {{0.3f, 0.3f, 0.3f}, {0.7f, 0.0f, 0.0f}, {0.2f, 0.2f, 0.2f}, 17.0f},  // Red
    {{0.6f, 0.2f, 0.3f}, {0.9f, 0.55f, 0.55f}, {0.2f, 0.2f, 0.2f}, 17.0f},  // Pink
    {{0.2f, 0.0f, 0.0f}, {0.4f, 0.0f, 0.0f}, {0.2f, 0.2f, 0.2f}, 17.0f},  // DarkRed
    {{0.3f, 0.3f, 0.3f}, {0.8f, 0.3f, 0.0f}, {0.2f, 0.2f, 0.2f}, 17.0f},  // Orange
    {{0.3f, 0.3f, 0.3f}, {0.8f, 0.6f, 0.4f}, {0.2f, 0.2f, 0.2f}, 17.0f},  // Peach
    {{0.2f, 0.1f, 0.0f}, {0.35f, 0.15f, 0.0f}, {0.2f, 0.2f, 0.2f}, 17.0f},  // Brown
    {{0.3f, 0.3f, 0.3f}, {0.8f, 0.6f, 0.0f}, {0.2f, 0.2f, 0.2f}, 17.0f},  // Amber
    {{0.3f, 0.3f, 0.3f}, {0.8f, 0.7f, 0.6f}, {0.2f, 0.2f, 0.2f}, 17.0f},  // Cream
    {{0.3f, 0.3f, 0.3f}, {0.4f, 0.3f, 0.0f}, {0.2f, 0.2f, 0.2f}, 17.0f},  // Olive
    {{0.3f, 0.3f, 0.3f}, {0.0f, 0.5f, 0.0f}, {0.2f, 0.2f, 0.2f}, 17.0f},  // Green
    {{0.3f, 0.3f, 0.3f}, {0.5f, 0.7f, 0.3f}, {0.2f, 0.2f, 0.2f}, 17.0f},  // YellowGreen
    {{0.3f, 0.3f, 0.3f}, {0.0f, 0.6f, 0.6f}, {0.2f, 0.2f, 0.2f}, 17.0f},  // Cyan
    {{0.3f, 0.3f, 0.3f}, {0.5f, 0.7f, 0.7f}, {0.2f, 0.2f, 0.2f}, 17.0f},  // PaleCyan
    {{0.3f, 0.3f, 0.3f}, {0.0f, 0.0f, 0.7f}, {0.2f, 0.2f, 0.2f}, 17.0f},  // Blue
    {{0.3f, 0.3f, 0.3f}, {0.4f, 0.4f, 0.9f}, {0.2f, 0.2f, 0.2f}, 17.0f},  // Periwinkle
    {{0.1f, 0.4f, 0.1f}, {0.0f, 0.2f, 0.0f}, {0.2f, 0.2f, 0.2f}, 17.0f},  // DarkGreen
    {{0.1f, 0.1f, 0.4f}, {0.0f, 0.0f, 0.25f}, {0.2f, 0.2f, 0.2f}, 17.0f},  // Navy
    {{0.3f, 0.1f, 0.3f}, {0.3f, 0.0f, 0.3f}, {0.2f, 0.2f, 0.2f}, 17.0f},  // Plum
    {{0.3f, 0.3f, 0.3f}, {0.4f, 0.0f, 0.8f}, {0.2f, 0.2f, 0.2f}, 17.0f},  // Violet
    {{0.3f, 0.3f, 0.3f}, {0.7f, 0.0f, 0.7f}, {0.2f, 0.2f, 0.2f}, 17.0f},  // Magenta
    {{0.3f, 0.3f, 0.3f}, {0.5f, 0.4f, 0.9f}, {0.2f, 0.2f, 0.2f}, 17.0f},  // Lavender
    {{0.5f, 0.3f, 0.4f}, {0.9f, 0.5f, 0.7f}, {0.2f, 0.2f, 0.2f}, 17.0f},  // Rose
    {{0.3f, 0.3f, 0.3f}, {0.8f, 0.8f, 0.8f}, {0.1f, 0.1f, 0.1f}, 17.0f},  // White
    {{0.3f, 0.3f, 0.3f}, {0.6f, 0.6f, 0.6f}, {0.1f, 0.1f, 0.1f}, 17.0f},  // Gray
    {{0.3f, 0.3f, 0.3f}, {0.2f, 0.2f, 0.2f}, {0.1f, 0.1f, 0.1f}, 17.0f},  // DarkGray
    {{0.3f, 0.3f, 0.3f}, {0.04f, 0.04f, 0.04f}, {0.2f, 0.2f, 0.2f}, 17.0f},  // Black
    {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 17.0f},  // Shadow
};

}  // namespace

// Default-constructed during static start-up, so every entry holds init's values until
// vy_SetupMaterialTable runs. As a static array it never moves, so pointers that models keep to
// its entries stay valid for the whole program.
vy_Material vy_Mat[vy_MaterialTableSize];

// Each name binds to one fixed index at start-up; index 0 is the first row of kEntries, and every
// later name follows the row order.
vy_Material &TealGloss = vy_Mat[0];
vy_Material &MatteGray = vy_Mat[1];
vy_Material &Copper = vy_Mat[2];
vy_Material &Jade = vy_Mat[3];
vy_Material &DeepBlue = vy_Mat[4];
vy_Material &Sand = vy_Mat[5];
vy_Material &Moss = vy_Mat[6];
vy_Material &Parchment = vy_Mat[7];
vy_Material &Mauve = vy_Mat[8];
vy_Material &SkyBlue = vy_Mat[9];
vy_Material &Lemon = vy_Mat[10];
vy_Material &Ruby = vy_Mat[11];
vy_Material &Emerald = vy_Mat[12];
// From this index to the end, every row has shininess 17, init's default, and most rows also keep
// ambient 0.3 and specular 0.2, so they differ mainly in diffuse.
vy_Material &Red = vy_Mat[13];
vy_Material &Pink = vy_Mat[14];
vy_Material &DarkRed = vy_Mat[15];
vy_Material &Orange = vy_Mat[16];
vy_Material &Peach = vy_Mat[17];
vy_Material &Brown = vy_Mat[18];
vy_Material &Amber = vy_Mat[19];
vy_Material &Cream = vy_Mat[20];
vy_Material &Olive = vy_Mat[21];
vy_Material &Green = vy_Mat[22];
vy_Material &YellowGreen = vy_Mat[23];
vy_Material &Cyan = vy_Mat[24];
vy_Material &PaleCyan = vy_Mat[25];
vy_Material &Blue = vy_Mat[26];
vy_Material &Periwinkle = vy_Mat[27];
vy_Material &DarkGreen = vy_Mat[28];
vy_Material &Navy = vy_Mat[29];
vy_Material &Plum = vy_Mat[30];
vy_Material &Violet = vy_Mat[31];
vy_Material &Magenta = vy_Mat[32];
vy_Material &Lavender = vy_Mat[33];
vy_Material &Rose = vy_Mat[34];
vy_Material &White = vy_Mat[35];
vy_Material &Gray = vy_Mat[36];
vy_Material &DarkGray = vy_Mat[37];
vy_Material &Black = vy_Mat[38];
// The last slot, vy_MaterialTableSize - 1, has black ambient, diffuse and specular.
vy_Material &Shadow = vy_Mat[39];

// Running this again restores every entry to its row, because init resets the entry before the row
// is applied. init also has to come first, since no row sets emission or alpha.
void vy_SetupMaterialTable() {
  for (int i = 0; i < vy_MaterialTableSize; ++i) {
    const Entry &e = kEntries[i];
    vy_Material &m = vy_Mat[i];
    m.init();
    // The float row values widen to double here, and the setter stores them with the material's
    // alpha of 1.
    m.setAmbient(e.ambient[0], e.ambient[1], e.ambient[2]);
    m.setDiffuse(e.diffuse[0], e.diffuse[1], e.diffuse[2]);
    m.setSpecular(e.specular[0], e.specular[1], e.specular[2]);
    // Every row's shininess lies between 10 and 60, inside the setter's range of 0 to 128, so none
    // is rejected.
    m.setShininess(e.shininess);
  }
}
