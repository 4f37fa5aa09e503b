// libFuzzer target for the Metasequoia reader: any bytes must give true or
// false without crashing, leaking or reading outside the text.
//
// The first byte picks the request (target kind, seam splitting, palette
// mode, material filter, text or a file's bytes); the rest is the document.
#include <toolkit/io/vy_IFSTexture.h>
#include <toolkit/io/vy_Image.h>
#include <toolkit/io/vy_MQOParser.h>
#include <toolkit/io/vy_MeshTexture.h>
#include <toolkit/render/vy_Report.h>
#include <toolkit/shape/vy_IndexFaceSet.h>

#include "vy_FuzzDocument.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// A successful read must leave a face set whose every index names a vertex
// and whose material list has one entry per face.
void checkFaceSet(const vy_IndexFaceSet &set) {
  const int vertices = set.getPosSize();
  for (int index : set.getFaceIndices())
    if (index < 0 || index >= vertices) __builtin_trap();
  if (set.getFaceSize() > 0 &&
      set.getElemMaterialIDs().size() != static_cast<std::size_t>(set.getFaceSize()))
    __builtin_trap();
}

// The objects of a file's bytes as the object loader reads them: listed
// once, each read from its own chunk into a face set of its own.
void readEachObjectFromItsPart(const std::string &bytes, bool seamSplit, int filter) {
  vy_MQOParser lister;
  std::vector<vy_MQOParser::ObjectEntry> objects;
  std::vector<vy_MQOParser::TextPart> parts, materials;
  if (!lister.listObjects(bytes, &objects, &parts, &materials)) return;
  if (parts.size() != objects.size()) __builtin_trap();
  for (std::size_t i = 0; i < objects.size(); ++i) {
    if (parts[i].begin > parts[i].end || parts[i].end > bytes.size()) __builtin_trap();
    vy_IndexFaceSet set;
    vy_MQOParser parser;
    parser.setParserData(&set);
    parser.setSeamSplit(seamSplit);
    if (parser.readObjectPart(bytes, objects[i].name, parts[i], materials, filter, true))
      checkFaceSet(set);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  // Materials out of range report; keep the run quiet.
  vy_FuzzQuietReports();
  if (size == 0) return 0;
  const std::uint8_t options = data[0];
  // The reader takes zero-terminated text.
  const std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
  const bool seamSplit = options & 1;
  const int filter = static_cast<int>((options >> 3) % 3) - 1;

  // Bit 6 reads the document as a file's bytes (with the header test)
  // instead of as a text.
  const bool asFile = (options & 0x40) != 0;
  auto read = [&](vy_MQOParser &parser, bool flag) {
    return asFile ? parser.readMQOBytes(text, "obj", filter, flag)
                  : parser.readMQOData(text.c_str(), "obj", filter, flag);
  };

  switch ((options >> 1) & 3) {
    case 0: {
      vy_Image image(64, 64);
      vy_IFSTexture shape(&image);
      vy_MQOParser parser;
      parser.setIFSTexture(&shape);
      parser.setSeamSplit(seamSplit);
      if (read(parser, true)) {
        // What a successful read hands the drawer must be consistent.
        if (shape.getTexCoordArray().size() <
            static_cast<std::size_t>(shape.getFaceSet()->getPosSize()))
          __builtin_trap();
        checkFaceSet(*shape.getFaceSet());
      }
      break;
    }
    case 1: {
      vy_MeshTexture mesh;
      vy_MQOParser parser;
      parser.setMeshTexture(&mesh);
      parser.setSeamSplit(seamSplit);
      read(parser, true);
      break;
    }
    default: {
      vy_IndexFaceSet set;
      vy_MQOParser parser;
      parser.setParserData(&set);
      parser.setSeamSplit(seamSplit);
      parser.setPaletteMode(options & 0x80);
      const bool ok = read(parser, true);
      if (ok) checkFaceSet(set);
      // A failed read tells why; a successful one says None.
      if (ok != (parser.getFailure() == vy_MQOParser::Failure::None)) __builtin_trap();
      if (asFile) readEachObjectFromItsPart(text, seamSplit, filter);
      break;
    }
  }
  return 0;
}
