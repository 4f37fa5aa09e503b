// Shared set-up for the demo's tests: a shown depth-of-field window whose
// shaders are found in the demo's output folder.
#pragma once

#include "../render/vy_WindowTestSupport.h"

#include <FL/Fl_Window.H>

#include <memory>
#include <string>

#include <unistd.h>

namespace vy_test {

inline std::string demoDirectory() { return std::string(VY_BINARY_DIR) + "/bin"; }

// Runs the test from the demo's folder, where "shader/" lives, and goes
// back afterwards.
class ScopedDirectory {
 public:
  explicit ScopedDirectory(const std::string &dir) {
    char buffer[4096];
    if (getcwd(buffer, sizeof buffer)) previous_ = buffer;
    ok_ = chdir(dir.c_str()) == 0;
  }
  ~ScopedDirectory() {
    if (!previous_.empty() && chdir(previous_.c_str()) != 0) {
    }
  }
  bool ok() const { return ok_; }

 private:
  std::string previous_;
  bool ok_ = false;
};

}  // namespace vy_test
