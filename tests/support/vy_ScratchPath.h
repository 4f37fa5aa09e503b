// Scratch files of a test program: every one lies in a folder of the
// program's own under the temporary folder, and the folder goes with all
// it holds when the program ends, so runs leave nothing behind.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

class vy_ScratchFolder {
 public:
  static const std::filesystem::path &path() {
    static const vy_ScratchFolder folder;
    return folder.path_;
  }

 private:
  vy_ScratchFolder()
      : owner_(getpid()),
        path_(std::filesystem::path(testing::TempDir()) / ("vy_tests_" + std::to_string(owner_))) {
    std::filesystem::create_directories(path_);
  }
  // A forked child that leaves through exit() must not take the folder
  // from under its parent.
  ~vy_ScratchFolder() {
    if (getpid() != owner_) return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }

  pid_t owner_;
  std::filesystem::path path_;
};

// A file path of the running test, apart from every other test's and
// program's: the test's suite and name, then name.
inline std::string vy_ScratchPath(const std::string &name) {
  const testing::TestInfo *info = testing::UnitTest::GetInstance()->current_test_info();
  std::string test = info ? std::string(info->test_suite_name()) + "_" + info->name() : "none";
  for (char &c : test)
    if (c == '/') c = '_';
  return (vy_ScratchFolder::path() / (test + "_" + name)).string();
}
