// The face set's DXF slots.
#include <toolkit/io/vy_DXFOut.h>
#include <toolkit/io/vy_DXFParser.h>
#include <toolkit/shape/vy_IndexFaceSet.h>

// The parser fills this face set through vy_ParserData.
bool vy_IndexFaceSet::readDXFFile(const std::string &file, bool merge) {
  vy_DXFParser parser;
  parser.setParserData(this);
  return parser.read(file, merge);
}

// trianglesAsThree goes to vy_DXFOut unchanged.
bool vy_IndexFaceSet::writeDXFFile(const std::string &file, bool trianglesAsThree) {
  return vy_DXFOut(this).write(file, trianglesAsThree);
}
