// The face set's Metasequoia slots. They live beside the reader so that the
// face set itself knows file formats only through vy_ParserData.
#include <toolkit/io/vy_MQOOut.h>
#include <toolkit/io/vy_MQOParser.h>
#include <toolkit/shape/vy_IndexFaceSet.h>

namespace {

// Material filter that keeps the faces of every material.
constexpr int kEveryMaterial = -1;

}  // namespace

bool vy_IndexFaceSet::readMQOFile(const std::string &file, const std::string &object, bool flag,
                                  bool seamSplit, bool paletteMode) {
  vy_MQOParser parser;
  prepareMQOParser(parser, seamSplit, paletteMode);
  return parser.readMQOFile(file, object, kEveryMaterial, flag);
}

bool vy_IndexFaceSet::readMQOData(const char *text, const std::string &object, bool flag,
                                  bool seamSplit, bool paletteMode) {
  vy_MQOParser parser;
  prepareMQOParser(parser, seamSplit, paletteMode);
  return parser.readMQOData(text, object, kEveryMaterial, flag);
}

void vy_IndexFaceSet::prepareMQOParser(vy_MQOParser &parser, bool seamSplit, bool paletteMode) {
  parser.setParserData(this);
  parser.setSeamSplit(seamSplit);
  parser.setPaletteMode(paletteMode);
}

bool vy_IndexFaceSet::writeMQOFile(const std::string &file) { return vy_MQOOut(this).write(file); }
