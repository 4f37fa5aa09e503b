// Timing for the benchmark programs, built so that a sceptical reader can
// take the printed ratio at its word:
//  - every figure is the process's CPU time (all threads), not wall-clock
//    time: the machine is shared, and a neighbour's load shows in wall time;
//  - every measured task is timed once per round, as one piece, with the
//    page faults it took;
//  - the tasks run interleaved for at least kMinRounds rounds, and each
//    round starts one task further on, so that no task always follows the
//    same one (and inherits its caches, its freed memory or its warm-up);
//  - the headline is the ratio of the medians (anchor / measured: above 1
//    the measured side is faster), with the ratio of the minima beside it;
//  - one memory policy holds for the whole process, every side alike
//    (useSameMemoryPolicy): transparent huge pages for all of them.
#pragma once

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace vy_bench {

// No benchmark quotes a figure from fewer rounds than this.
constexpr int kMinRounds = 5;

// CPU time of this process (all threads), in milliseconds.
inline double cpuMilliseconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Page faults of this process so far, minor and major.
inline long long pageFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<long long>(usage.ru_minflt) + usage.ru_majflt;
}

// One timed run: its CPU time and the page faults it took.
struct Measure {
  double ms = 0;
  long long faults = 0;
};

inline Measure measure(const std::function<void()> &work) {
  const long long faults = pageFaults();
  const double start = cpuMilliseconds();
  work();
  const double ms = cpuMilliseconds() - start;
  return {ms, pageFaults() - faults};
}

inline double cpuMillisecondsOf(const std::function<void()> &work) { return measure(work).ms; }

// Min and median of a task's CPU times, and the median of its page faults.
struct Summary {
  double min = 0;
  double median = 0;
  double faults = 0;
};

inline double medianOf(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

inline Summary summarize(const std::vector<double> &values) {
  Summary s;
  if (values.empty()) return s;
  s.min = *std::min_element(values.begin(), values.end());
  s.median = medianOf(values);
  return s;
}

inline Summary summarize(const std::vector<Measure> &runs) {
  std::vector<double> times, faults;
  for (const Measure &run : runs) {
    times.push_back(run.ms);
    faults.push_back(static_cast<double>(run.faults));
  }
  Summary s = summarize(times);
  s.faults = medianOf(faults);
  return s;
}

// One measured task: a name, the work of one round, and what runs untimed
// right before it in every round (none: nothing).
struct Task {
  std::string name;
  std::function<void()> work;
  std::function<void()> before = nullptr;
};

// The rounds a benchmark runs: its argument (or the default), never fewer
// than kMinRounds.
inline int roundsFrom(const char *argument, int byDefault) {
  const int asked = argument ? std::atoi(argument) : byDefault;
  return std::max(kMinRounds, asked);
}

// The order of round r: task r mod n first, then on round the circle.
inline std::vector<std::size_t> rotatedOrder(std::size_t tasks, int round) {
  std::vector<std::size_t> order;
  for (std::size_t k = 0; k < tasks; ++k) order.push_back((k + static_cast<std::size_t>(round)) % tasks);
  return order;
}

// Runs every task once per round, the order rotated from round to round.
// Returns one summary per task, in the order given.
inline std::vector<Summary> runInterleaved(const std::vector<Task> &tasks, int rounds) {
  rounds = std::max(kMinRounds, rounds);
  std::vector<std::vector<Measure>> runs(tasks.size());
  for (int r = 0; r < rounds; ++r)
    for (std::size_t t : rotatedOrder(tasks.size(), r)) {
      if (tasks[t].before) tasks[t].before();
      runs[t].push_back(measure(tasks[t].work));
    }
  std::vector<Summary> out;
  for (const auto &series : runs) out.push_back(summarize(series));
  return out;
}

// anchor / measured, 0 when the measured side took no time.
inline double ratio(double anchor, double measured) { return measured > 0 ? anchor / measured : 0; }

// Two lines: the measured side and its anchor, each with median, min and
// page faults per run, then the ratios, medians first.
inline void printAgainst(const std::string &name, const Summary &measured,
                         const std::string &anchorName, const Summary &anchor) {
  std::printf("  %-40s median %9.2f ms  min %9.2f ms  faults %9.0f\n", name.c_str(), measured.median,
              measured.min, measured.faults);
  std::printf("  %-40s median %9.2f ms  min %9.2f ms  faults %9.0f\n", anchorName.c_str(),
              anchor.median, anchor.min, anchor.faults);
  std::printf("  => %.2fx of %s (ratio of medians; of minima %.2fx)\n",
              ratio(anchor.median, measured.median), anchorName.c_str(), ratio(anchor.min, measured.min));
}

// One side alone (no anchor to compare with).
inline void printAlone(const std::string &name, const Summary &s) {
  std::printf("  %-40s median %9.2f ms  min %9.2f ms  faults %9.0f\n", name.c_str(), s.median, s.min,
              s.faults);
}

// The memory policy of every benchmark: transparent huge pages for every
// side. The toolkit's solids ask for them for their large element blocks;
// glibc's malloc asks for them for everything else (its hugetlb tunable:
// the heap and every large block it maps), so the peers' containers and
// the toolkit's own arrays get them too. Without it one side would fault
// in 2 MiB pages and the other in 4 KiB ones, a hundred times as many
// faults for the same memory. The program starts itself again with the
// tunable set (children inherit it); call this first in main.
inline void useSameMemoryPolicy(char **argv) {
  static const char kTunable[] = "glibc.malloc.hugetlb=1";
  const char *tunables = std::getenv("GLIBC_TUNABLES");
  if (!tunables || !std::strstr(tunables, kTunable)) {
    std::string value = tunables && *tunables ? std::string(tunables) + ":" + kTunable : kTunable;
    setenv("GLIBC_TUNABLES", value.c_str(), 1);
    std::fflush(nullptr);
    execv("/proc/self/exe", argv);
    std::perror("starting again with huge pages for every allocation");
    std::exit(1);
  }
  char mode[64] = "unknown";
  if (std::FILE *f = std::fopen("/sys/kernel/mm/transparent_hugepage/enabled", "r")) {
    if (!std::fgets(mode, sizeof mode, f)) mode[0] = '\0';
    std::fclose(f);
  }
  mode[std::strcspn(mode, "\n")] = '\0';
  std::printf("memory policy: every side asks for transparent huge pages (system setting: %s)\n", mode);
}

// For benchmarks that repeat a task in one process: the heap keeps what is
// freed and maps no block of its own, for every side alike, so that after
// an untimed warm-up no side faults for memory an earlier round had. (By
// default a block over glibc's mapping threshold, at most 32 MiB, is mapped
// anew and faulted in on every use: a side whose buffers are that large
// would pay faults the other does not.) Says so once.
inline void keepFreedMemory() {
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
  std::printf("repeated tasks: the heap keeps freed memory for every side\n");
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
