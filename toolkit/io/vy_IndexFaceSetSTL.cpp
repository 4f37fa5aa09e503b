// The face set's STL slots.
#include <toolkit/shape/vy_IndexFaceSet.h>

bool vy_IndexFaceSet::readSTLFile(const std::string &, bool, double) { return false; }
bool vy_IndexFaceSet::writeSTLFile(const std::string &) { return false; }
