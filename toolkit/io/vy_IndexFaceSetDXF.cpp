// The face set's DXF slots.
#include <toolkit/shape/vy_IndexFaceSet.h>

bool vy_IndexFaceSet::readDXFFile(const std::string &, bool) { return false; }
bool vy_IndexFaceSet::writeDXFFile(const std::string &, bool) { return false; }
