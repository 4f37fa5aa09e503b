// libFuzzer target for the DXF reader: any bytes must give true or false
// without crashing, leaking or reading outside the file, a successful read
// must leave a face set whose every index names a vertex, and a refused
// one must give a reason and leave the face set empty.
//
// The first byte picks merging and the target (face set or solid); the
// rest is the file.
#include <toolkit/io/vy_DXFParser.h>
#include <toolkit/render/vy_Report.h>
#include <toolkit/shape/vy_IndexFaceSet.h>
#include <toolkit/solid/vy_Solid.h>

#include "vy_FuzzDocument.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  vy_FuzzQuietReports();
  if (size == 0) return 0;
  const std::string_view file(reinterpret_cast<const char *>(data + 1), size - 1);

  const bool merge = data[0] & 1;
  vy_DXFParser parser;
  if (data[0] & 2) {
    vy_Solid solid;
    parser.setParserData(&solid);
    if (parser.readBytes(file, merge) && !solid.getDataBase()->checkAll()) __builtin_trap();
    return 0;
  }
  vy_IndexFaceSet set;
  parser.setParserData(&set);
  if (parser.readBytes(file, merge)) {
    for (int index : set.getFaceIndices())
      if (index < 0 || index >= set.getPosSize()) __builtin_trap();
  } else if (parser.getFailure() == vy_DXFParser::Failure::None || set.getFaceSize() != 0) {
    __builtin_trap();
  }
  return 0;
}
