// The face set's OBJ and PLY writers (the readers fill any vy_ParserData).
#include <toolkit/io/vy_OBJOut.h>
#include <toolkit/io/vy_PLYOut.h>
#include <toolkit/shape/vy_IndexFaceSet.h>

bool vy_IndexFaceSet::writeOBJFile(const std::string &file) { return vy_OBJOut(this).write(file); }

bool vy_IndexFaceSet::writePLYFile(const std::string &file, bool ascii) {
  vy_PLYOut out(this);
  out.setFormat(ascii ? VY_PLY_ASCII : VY_PLY_BINARY);
  return out.write(file);
}
