// libFuzzer target for the solid data file reader, text and binary: any
// bytes must give true or false without crashing, leaking or allocating
// from a count the file cannot back, and a successful read must leave a
// store whose checks hold.
//
// The first byte picks the sizes flag and whether the content is read
// after a header (through identification) or as a bare stream of one form.
#include <toolkit/render/vy_Report.h>
#include <toolkit/solid/vy_DataBase.h>
#include <toolkit/solid/vy_FileInput.h>

#include "vy_FuzzDocument.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  vy_FuzzQuietReports();
  if (size == 0) return 0;
  const std::string &path = vy_FuzzDocumentPath(".vyd");
  if (!vy_FuzzWriteDocument(path, data + 1, size - 1)) return 0;

  const bool withSizes = data[0] & 1;
  vy_DataBase store;
  vy_FileInput in(&store);
  bool ok = false;
  if (data[0] & 2) {
    ok = in.read(path, withSizes);
  } else {
    FILE *file = std::fopen(path.c_str(), "rb");
    if (!file) return 0;
    ok = in.read(file, (data[0] & 4) ? 1 : 0, withSizes);
    std::fclose(file);
  }
  if (ok ? !store.checkAll() : store.getVertexSlotCount() + store.getHalfSlotCount() != 0)
    __builtin_trap();
  return 0;
}
