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
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  vy_FuzzQuietReports();
  if (size == 0) return 0;
  const std::string_view bytes(reinterpret_cast<const char *>(data + 1), size - 1);

  const bool withSizes = data[0] & 1;
  vy_DataBase store;
  vy_FileInput in(&store);
  bool ok = false;
  if (data[0] & 2) {
    ok = in.readBytes(bytes, withSizes);
  } else {
    // The bare stream is read from an open file: one over the bytes in memory.
    std::string copy(bytes);
    FILE *file = fmemopen(copy.empty() ? nullptr : &copy[0], copy.size(), "rb");
    if (!file) return 0;
    ok = in.read(file, (data[0] & 4) ? 1 : 0, withSizes);
    std::fclose(file);
  }
  if (ok ? !store.checkAll() : store.getVertexSlotCount() + store.getHalfSlotCount() != 0)
    __builtin_trap();
  return 0;
}
