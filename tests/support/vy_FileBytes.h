// Whole files as bytes, for the tests of file readers and writers.
#pragma once

#include <cstdio>
#include <string>

// Reads in binary mode, 4096 bytes at a time, until fread returns 0; a file that cannot be opened
// gives an empty string, the same as an empty file.
inline std::string vy_ReadFileBytes(const std::string &path) {
  std::string bytes;
  FILE *file = std::fopen(path.c_str(), "rb");
  if (!file) return bytes;
  char block[4096];
  std::size_t got = 0;
  while ((got = std::fread(block, 1, sizeof block, file)) > 0) bytes.append(block, got);
  std::fclose(file);
  return bytes;
}

// True only when every byte was written and fclose succeeded; fclose runs even after a short
// write, so the file is always closed.
inline bool vy_WriteFileBytes(const std::string &path, const std::string &bytes) {
  FILE *file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && ok;
}
