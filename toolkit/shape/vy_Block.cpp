/*
 * Builds an x by y by z box about the origin, tagged as a block.
 */
#include <toolkit/shape/vy_Block.h>

vy_Block::vy_Block(double x, double y, double z) {
  setObjectKind(VY_KIND_BLOCK);
  makeBlock(x, y, z);
}
