// The read-plus-parse limit of a text model file: the file streamed
// through one block kept from call to call, and every number in it parsed
// with fast_float (std::from_chars without it), what any reader of the text
// must at least do. A number cut by the end of a block is carried over to
// the next.
#pragma once

#ifdef VY_HAVE_FAST_FLOAT
#include <fast_float/fast_float.h>
#else
#include <charconv>
#endif

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace vy_bench {

// Sum of the numbers between begin and end.
inline double parseNumbers(const char *p, const char *end) {
  double sum = 0;
  while (p < end) {
    const char c = *p;
    if ((c >= '0' && c <= '9') || c == '-' || c == '.') {
      double value = 0;
#ifdef VY_HAVE_FAST_FLOAT
      const auto result = fast_float::from_chars(p, end, value);
#else
      const auto result = std::from_chars(p, end, value);
#endif
      if (result.ptr == p) {
        ++p;
        continue;
      }
      sum += value;
      p = result.ptr;
    } else {
      ++p;
    }
  }
  return sum;
}

inline bool isNumberSeparator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The sum of every number of the file (so that the parse cannot be left
// out); the program stops when the file cannot be read.
inline double readAndParseEveryNumber(const std::string &path) {
  constexpr std::size_t kBlock = std::size_t{1} << 18;
  static std::vector<char> block(2 * kBlock);
  const int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) {
    std::perror(path.c_str());
    std::exit(1);
  }
  double sum = 0;
  std::size_t kept = 0;
  for (;;) {
    const ssize_t n = read(fd, block.data() + kept, kBlock);
    if (n < 0) {
      std::perror(path.c_str());
      std::exit(1);
    }
    const std::size_t have = kept + static_cast<std::size_t>(n);
    std::size_t upTo = have;
    if (n > 0) {
      while (upTo > 0 && !isNumberSeparator(block[upTo - 1])) --upTo;
      if (upTo == 0) upTo = have;
    }
    sum += parseNumbers(block.data(), block.data() + upTo);
    kept = have - upTo;
    std::memmove(block.data(), block.data() + upTo, kept);
    if (n == 0) break;
  }
  close(fd);
  return sum;
}

}  // namespace vy_bench
