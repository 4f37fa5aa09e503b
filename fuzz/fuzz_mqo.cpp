// libFuzzer target for the Metasequoia reader: any bytes must give true or
// false without crashing, leaking or reading outside the text.
//
// The first byte picks the request (target kind, seam splitting, palette
// mode, material filter); the rest is the document.
#include <toolkit/io/vy_IFSTexture.h>
#include <toolkit/io/vy_Image.h>
#include <toolkit/io/vy_MQOParser.h>
#include <toolkit/io/vy_MeshTexture.h>
#include <toolkit/render/vy_Report.h>
#include <toolkit/shape/vy_IndexFaceSet.h>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  // Materials out of range report; keep the run quiet.
  static const bool quiet = [] {
    vy_SetReportMode(VY_REPORT_NONE);
    return true;
  }();
  (void)quiet;
  if (size == 0) return 0;
  const std::uint8_t options = data[0];
  // The reader takes zero-terminated text.
  const std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
  const bool seamSplit = options & 1;
  const int filter = static_cast<int>((options >> 3) % 3) - 1;

  switch ((options >> 1) & 3) {
    case 0: {
      vy_Image image(64, 64);
      vy_IFSTexture shape(&image);
      if (shape.readMQOData(text.c_str(), "obj", filter, seamSplit)) {
        // What a successful read hands the drawer must be consistent.
        if (shape.getTexCoordArray().size() <
            static_cast<std::size_t>(shape.getFaceSet()->getPosSize()))
          __builtin_trap();
      }
      break;
    }
    case 1: {
      vy_MeshTexture mesh;
      vy_MQOParser parser;
      parser.setMeshTexture(&mesh);
      parser.setSeamSplit(seamSplit);
      parser.readMQOData(text.c_str(), "obj", filter, true);
      break;
    }
    default: {
      vy_IndexFaceSet set;
      vy_MQOParser parser;
      parser.setParserData(&set);
      parser.setSeamSplit(seamSplit);
      parser.setPaletteMode(options & 0x80);
      parser.readMQOData(text.c_str(), "obj", filter, true);
      break;
    }
  }
  return 0;
}
