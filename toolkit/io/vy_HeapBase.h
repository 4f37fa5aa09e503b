// A set of positions that hands every distinct position a number: the
// readers use it to merge corners that share a position into one vertex.
//
// Two positions are the same when every coordinate differs by less than the
// vector tolerance (1e-12), the test of the vector order. Numbers start at 1
// and follow the order of first insertion, so the entries, read in order,
// are the merged vertex list itself.
//
// Lookups go through a hash table over a grid of cells, not through a
// sorted array: inserting n positions costs O(n) expected time instead of
// the O(n^2) of shifting a sorted array. A cell is far wider than the
// tolerance, so a position can only equal entries of its own cell or, when
// it lies within the tolerance of a cell border, of the neighbouring cell.
#pragma once

#include <toolkit/math/vy_Vector.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

template <typename T = vy_Vector>
class vy_HeapBase {
 public:
  vy_HeapBase() = default;
  virtual ~vy_HeapBase() = default;

  // The number of the entry equal to v; when there is none, v is added and
  // gets the next number (the entry count after adding it). When v equals
  // several entries (possible for positions spread over more than the
  // tolerance), the one added first wins. 0 when v is new and the set
  // already holds as many entries as an int can number.
  int search(const T &v) {
    if (slots_.empty()) rehash(kInitialSlots);
    const int found = find(v);
    if (found > 0) return found;
    if (entries_.size() >= static_cast<std::size_t>(INT_MAX)) return 0;
    if (2 * (entries_.size() + 1) > slots_.size()) rehash(2 * slots_.size());
    entries_.push_back(v);
    place(static_cast<std::uint32_t>(entries_.size() - 1), cellOf(v));
    return static_cast<int>(entries_.size());
  }

  int getSize() const { return static_cast<int>(entries_.size()); }
  // Entry k - 1 has the number k.
  const std::vector<T> &getEntries() const { return entries_; }
  std::vector<T> takeEntries() {
    std::vector<T> out;
    out.swap(entries_);
    clear();
    return out;
  }
  void clear() {
    entries_.clear();
    slots_.clear();
  }
  void reserve(std::size_t count) {
    entries_.reserve(count);
    std::size_t slots = kInitialSlots;
    while (slots < 2 * count) slots *= 2;
    if (slots > slots_.size()) rehash(slots);
  }

 private:
  static constexpr std::size_t kInitialSlots = 64;
  static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;
  // Cells are 2^-20 (about 1e-6) wide; scaling by a power of two is exact.
  static constexpr double kCellScale = 1048576.0;
  // Beyond this magnitude the scaled coordinate no longer fits the cell
  // index; there neighbouring doubles lie farther apart than the tolerance,
  // so the coordinate's own bits serve as its cell.
  static constexpr double kLargestScaled = 4.0e18;

  struct Cell {
    std::int64_t x, y, z;
  };

  static std::int64_t cellIndex(double c) {
    const double scaled = c * kCellScale;
    if (std::fabs(scaled) < kLargestScaled) return static_cast<std::int64_t>(std::floor(scaled));
    std::int64_t bits = 0;
    std::memcpy(&bits, &c, sizeof bits);
    return bits;
  }
  static Cell cellOf(const T &v) { return {cellIndex(v.x), cellIndex(v.y), cellIndex(v.z)}; }

  static std::uint64_t hashOf(const Cell &c) {
    std::uint64_t h = static_cast<std::uint64_t>(c.x) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<std::uint64_t>(c.y) * 0xC2B2AE3D27D4EB4Full + (h >> 29);
    h ^= static_cast<std::uint64_t>(c.z) * 0x165667B19E3779F9ull + (h >> 32);
    return h ^ (h >> 31);
  }

  static bool same(const T &a, const T &b) { return vy_CompareLexicographic(a, b) == 0; }

  // The cells a position within the tolerance of c may fall in: one, or
  // two when c lies near a cell border.
  static int nearCells(double c, std::int64_t out[2]) {
    out[0] = cellIndex(c - vy_Vector::kTolerance);
    out[1] = cellIndex(c + vy_Vector::kTolerance);
    return out[0] == out[1] ? 1 : 2;
  }

  // Lowest number of an entry equal to v, or 0.
  int find(const T &v) const {
    std::int64_t xs[2], ys[2], zs[2];
    const int nx = nearCells(v.x, xs), ny = nearCells(v.y, ys), nz = nearCells(v.z, zs);
    std::uint32_t best = kEmpty;
    for (int i = 0; i < nx; ++i)
      for (int j = 0; j < ny; ++j)
        for (int k = 0; k < nz; ++k) {
          const std::uint32_t hit = findInCell(v, Cell{xs[i], ys[j], zs[k]});
          if (hit < best) best = hit;
        }
    return best == kEmpty ? 0 : static_cast<int>(best) + 1;
  }

  // Lowest index of an equal entry on the probe run of cell c, or kEmpty.
  std::uint32_t findInCell(const T &v, const Cell &c) const {
    const std::size_t mask = slots_.size() - 1;
    std::uint32_t best = kEmpty;
    for (std::size_t s = hashOf(c) & mask; slots_[s] != kEmpty; s = (s + 1) & mask) {
      const std::uint32_t index = slots_[s];
      if (index < best && same(entries_[index], v)) best = index;
    }
    return best;
  }

  void place(std::uint32_t index, const Cell &c) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t s = hashOf(c) & mask;
    while (slots_[s] != kEmpty) s = (s + 1) & mask;
    slots_[s] = index;
  }

  void rehash(std::size_t slotCount) {
    slots_.assign(slotCount, kEmpty);
    for (std::size_t i = 0; i < entries_.size(); ++i)
      place(static_cast<std::uint32_t>(i), cellOf(entries_[i]));
  }

  std::vector<T> entries_;
  // Open addressing with linear probing; each slot holds an entry index.
  std::vector<std::uint32_t> slots_;
};
