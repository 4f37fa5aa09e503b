// libFuzzer target for the PLY reader, ascii and binary: any bytes must give
// true or false without crashing, leaking or reading outside the input, the
// list of what was skipped must stay short, and a successful read must
// leave a face set whose every index names a vertex and whose kept vertex
// arrays have one entry per vertex, or a solid whose links are consistent
// (a refused one is empty).
//
// The first byte picks the target (bit 0: a solid, which keeps polygons) and
// the source (bit 1: a file, else memory); the rest is the document.
#include <toolkit/io/vy_PLYParser.h>
#include <toolkit/shape/vy_IndexFaceSet.h>
#include <toolkit/solid/vy_Solid.h>

#include "vy_FuzzDocument.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

bool read(vy_PLYParser &parser, const std::uint8_t *bytes, std::size_t size, bool fromFile) {
  if (!fromFile) return parser.readBytes(std::string_view(reinterpret_cast<const char *>(bytes), size));
  const std::string &path = vy_FuzzDocumentPath(".ply");
  return vy_FuzzWriteDocument(path, bytes, size) && parser.read(path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  vy_FuzzQuietReports();  // the solid builder reports faces that do not fit
  if (size == 0) return 0;
  const bool toSolid = data[0] & 1, fromFile = data[0] & 2;
  vy_PLYParser parser;
  if (toSolid) {
    vy_Solid solid;
    parser.setParserData(&solid);
    parser.setKeepPolygons(true);
    const bool ok = read(parser, data + 1, size - 1, fromFile);
    const vy_DataBase &store = *solid.getDataBase();
    if (ok ? !store.checkAll() : store.getVertexCount() + store.getHalfCount() != 0) __builtin_trap();
    return 0;
  }
  vy_IndexFaceSet set;
  parser.setParserData(&set);
  const bool ok = read(parser, data + 1, size - 1, fromFile);
  // The names of what was skipped come from the file: their list is capped.
  if (parser.getSkipped().size() > vy_ParserBase::kMostSkippedNames + 1) __builtin_trap();
  if (ok) {
    const std::size_t vertices = static_cast<std::size_t>(set.getPosSize());
    for (int index : set.getFaceIndices())
      if (index < 0 || static_cast<std::size_t>(index) >= vertices) __builtin_trap();
    for (std::size_t kept : {parser.getNormals().size(), parser.getTexCoords().size(), parser.getColors().size()})
      if (kept != 0 && kept != vertices) __builtin_trap();
  } else if (parser.getFailure() == vy_ParserBase::Failure::None || set.getFaceSize() != 0) {
    __builtin_trap();
  }
  return 0;
}
