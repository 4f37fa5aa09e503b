// libFuzzer target for the OBJ reader and its MTL files: any bytes must
// give true or false without crashing, leaking or reading outside the
// text, the list of what was skipped must stay short, and a successful
// read must leave a face set whose every index names a vertex and whose
// materials are in its palette, a textured face set with a coordinate for
// every vertex, or a solid whose links are consistent (a refused one is
// empty).
//
// The first byte picks the target (bits 0-1: face set, solid keeping
// polygons, textured face set) and palette mode (bit 2). The rest is the
// OBJ text; when it holds the line "#MTL", what follows that line is the MTL
// file "m.mtl" beside it, which "mtllib m.mtl" reads.
#include <toolkit/io/vy_IFSTexture.h>
#include <toolkit/io/vy_OBJParser.h>
#include <toolkit/shape/vy_IndexFaceSet.h>
#include <toolkit/solid/vy_Solid.h>

#include "vy_FuzzDocument.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace {

// The folder of this process's MTL file, made once.
const std::string &materialFolder() {
  static const std::string folder = [] {
    const std::string path = "/tmp/vy_fuzz_obj_" + std::to_string(getpid());
    mkdir(path.c_str(), 0700);
    return path;
  }();
  return folder;
}

void checkFaceSet(const vy_IndexFaceSet &set) {
  const int vertices = set.getPosSize();
  for (int index : set.getFaceIndices())
    if (index < 0 || index >= vertices) __builtin_trap();
  for (int material : set.getElemMaterialIDs())
    if (material >= set.getPaletteSize()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  vy_FuzzQuietReports();
  if (size == 0) return 0;
  const int target = (data[0] & 3) % 3;
  std::string_view text(reinterpret_cast<const char *>(data + 1), size - 1);
  std::string folder;
  const std::size_t marker = text.find("\n#MTL\n");
  if (marker != std::string_view::npos) {
    const std::string_view mtl = text.substr(marker + 6);
    folder = materialFolder();
    if (!vy_FuzzWriteDocument(folder + "/m.mtl", mtl.data(), mtl.size())) return 0;
    text = text.substr(0, marker);
  }
  vy_OBJParser parser;
  parser.setPaletteMode(data[0] & 4);
  if (target == 1) {
    vy_Solid solid;
    parser.setParserData(&solid);
    parser.setKeepPolygons(true);
    const bool ok = parser.readBytes(text, folder);
    const vy_DataBase &store = *solid.getDataBase();
    if (ok ? !store.checkAll() : store.getVertexCount() + store.getHalfCount() != 0) __builtin_trap();
    return 0;
  }
  if (target == 2) {
    vy_IFSTexture texture;
    if (texture.readOBJData(text, folder)) {
      checkFaceSet(*texture.getFaceSet());
      const std::size_t vertices = static_cast<std::size_t>(texture.getFaceSet()->getPosSize());
      if (texture.getTexCoordArray().size() != vertices || texture.getSeamDuplicates().size() != vertices)
        __builtin_trap();
    }
    return 0;
  }
  vy_IndexFaceSet set;
  parser.setParserData(&set);
  const bool ok = parser.readBytes(text, folder);
  // The names of what was skipped come from the file: their list is capped.
  if (parser.getSkipped().size() > vy_ParserBase::kMostSkippedNames + 1) __builtin_trap();
  if (ok)
    checkFaceSet(set);
  else if (parser.getFailure() == vy_ParserBase::Failure::None || set.getFaceSize() != 0)
    __builtin_trap();
  return 0;
}
