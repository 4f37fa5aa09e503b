// libFuzzer target for the STL reader, text and binary: any bytes must give
// true or false without crashing, leaking or reading outside the file, and
// a successful read must leave a face set whose every index names a vertex,
// or a solid whose links are consistent (a refused one is empty).
//
// The first byte picks merging (bit 0) and the solid as target (bit 1); the
// rest is the file.
#include <toolkit/io/vy_STLParser.h>
#include <toolkit/render/vy_Report.h>
#include <toolkit/shape/vy_IndexFaceSet.h>
#include <toolkit/solid/vy_Solid.h>

#include "vy_FuzzDocument.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view file(reinterpret_cast<const char *>(data + 1), size - 1);

  if (data[0] & 2) {
    vy_SetReportMode(-1);  // the builder's refusals are expected here
    vy_Solid solid;
    vy_STLParser parser;
    parser.setParserData(&solid);
    const bool read = parser.readBytes(file, data[0] & 1);
    const vy_DataBase &store = *solid.getDataBase();
    if (read ? !store.checkAll() : store.getVertexCount() + store.getHalfCount() != 0) __builtin_trap();
    while (vy_FlushReport()) {
    }
    return 0;
  }
  vy_IndexFaceSet set;
  vy_STLParser parser;
  parser.setParserData(&set);
  parser.setMaxCorners(4);
  if (parser.readBytes(file, data[0] & 1)) {
    for (int index : set.getFaceIndices())
      if (index < 0 || index >= set.getPosSize()) __builtin_trap();
  } else if (parser.getFailure() == vy_STLParser::Failure::None || set.getFaceSize() != 0) {
    __builtin_trap();
  }
  return 0;
}
