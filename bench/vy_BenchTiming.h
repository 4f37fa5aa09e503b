// Timing for the benchmark programs. The machine is shared, so wall-clock
// time says as much about the neighbours as about the code: every figure is
// the process's CPU time, taken over several rounds in which the measured
// work and its anchor (the peer library, the raw read, the memcpy...) run
// interleaved, and printed as min and median next to the anchor's with their
// ratio. The ratio is the figure to read: both sides saw the same machine.
#pragma once

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace vy_bench {

// CPU time of this process (all threads), in milliseconds.
inline double cpuMilliseconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

inline double cpuMillisecondsOf(const std::function<void()> &work) {
  const double start = cpuMilliseconds();
  work();
  return cpuMilliseconds() - start;
}

struct Summary {
  double min = 0;
  double median = 0;
};

inline Summary summarize(std::vector<double> values) {
  Summary s;
  if (values.empty()) return s;
  std::sort(values.begin(), values.end());
  s.min = values.front();
  const std::size_t n = values.size();
  s.median = n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
  return s;
}

// One measured task: a name, the work of one round, and what runs untimed
// before each round (none: nothing).
struct Task {
  std::string name;
  std::function<void()> work;
  std::function<void()> before = nullptr;
};

// Runs every task once per round, in the same order each round, so that
// slow phases of the machine hit all of them alike. Returns one summary per
// task, in the order given.
inline std::vector<Summary> runInterleaved(const std::vector<Task> &tasks, int rounds) {
  std::vector<std::vector<double>> times(tasks.size());
  for (int r = 0; r < rounds; ++r)
    for (std::size_t t = 0; t < tasks.size(); ++t) {
      if (tasks[t].before) tasks[t].before();
      times[t].push_back(cpuMillisecondsOf(tasks[t].work));
    }
  std::vector<Summary> out;
  for (const auto &series : times) out.push_back(summarize(series));
  return out;
}

// "name: min X ms, median Y ms | anchor: min A ms, median B ms | ratio R"
// where the ratio is anchor / measured (above 1: the measured side is faster).
inline void printAgainst(const std::string &name, const Summary &measured,
                         const std::string &anchorName, const Summary &anchor) {
  const double ratio = measured.min > 0 ? anchor.min / measured.min : 0;
  std::printf("%-34s min %9.2f ms  median %9.2f ms | %-26s min %9.2f ms  median %9.2f ms | "
              "speed ratio %.2fx\n",
              name.c_str(), measured.min, measured.median, anchorName.c_str(), anchor.min,
              anchor.median, ratio);
}

// A "Key:   N kB" line of /proc/self/status, in bytes (0 when unavailable).
inline long long procStatusBytes(const char *key) {
  std::FILE *f = std::fopen("/proc/self/status", "r");
  if (!f) return 0;
  const std::string prefix = std::string(key) + ":";
  char line[256];
  long long kb = 0;
  while (std::fgets(line, sizeof line, f))
    if (prefix.compare(0, prefix.size(), line, prefix.size()) == 0) {
      std::sscanf(line + prefix.size(), "%lld", &kb);
      break;
    }
  std::fclose(f);
  return kb * 1024;
}

// Peak resident set size of this process so far, and the current one.
inline long long peakResidentBytes() { return procStatusBytes("VmHWM"); }
inline long long residentBytes() { return procStatusBytes("VmRSS"); }

}  // namespace vy_bench
