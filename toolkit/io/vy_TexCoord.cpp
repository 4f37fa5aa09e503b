#include <toolkit/io/vy_TexCoord.h>

// vy_TexCoord is a header-only value type; this unit keeps the one-pair-per-class layout.
