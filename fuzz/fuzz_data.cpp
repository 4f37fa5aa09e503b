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

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  static const bool quiet = [] {
    vy_SetReportMode(VY_REPORT_NONE);
    return true;
  }();
  (void)quiet;
  if (size == 0) return 0;
  static const std::string path = "/tmp/vy_data_fuzz_" + std::to_string(getpid()) + ".vyd";
  FILE *file = std::fopen(path.c_str(), "wb");
  if (!file) return 0;
  std::fwrite(data + 1, 1, size - 1, file);
  std::fclose(file);

  const bool withSizes = data[0] & 1;
  vy_DataBase store;
  vy_FileInput in(&store);
  bool ok = false;
  if (data[0] & 2) {
    ok = in.read(path, withSizes);
  } else {
    file = std::fopen(path.c_str(), "rb");
    if (!file) return 0;
    ok = in.read(file, (data[0] & 4) ? 1 : 0, withSizes);
    std::fclose(file);
  }
  if (ok ? !store.checkAll() : store.getVertexSlotCount() + store.getHalfSlotCount() != 0)
    __builtin_trap();
  return 0;
}
