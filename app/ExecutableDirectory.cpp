/*
 * Finds the running executable's folder through /proc/self/exe, makes it the working directory,
 * and makes file names absolute for messages.
 */
#include "ExecutableDirectory.h"

#include <unistd.h>

std::string executableDirectory() {
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return {};
  const std::string exe(path, static_cast<std::size_t>(n));
  const std::size_t slash = exe.find_last_of('/');
  if (slash == std::string::npos) return {};
  // An executable in the root folder gives "/" rather than an empty path.
  return slash == 0 ? "/" : exe.substr(0, slash);
}

bool enterExecutableDirectory() {
  const std::string dir = executableDirectory();
  return !dir.empty() && chdir(dir.c_str()) == 0;
}

std::string absolutePath(const std::string &fileName) {
  if (!fileName.empty() && fileName[0] == '/') return fileName;
  char folder[4096];
  // If the working folder cannot be read, the name comes back unchanged.
  if (!getcwd(folder, sizeof folder)) return fileName;
  return std::string(folder) + "/" + fileName;
}
