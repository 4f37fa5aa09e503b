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
// Each slot keeps 32 bits of its entry's cell hash beside the entry's
// index, so a probe looks at an entry only when its cell may be the one
// sought: most lookups read one entry (the equal one) or none. And since a
// mesh names each corner position several times within a few thousand
// lookups, a small table of the latest answers, by the position's exact
// bits, which stays in the processor's cache, answers most repeats without
// a probe of the large table.
#pragma once

#include <toolkit/math/vy_Vector.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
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
    // A finite position looked up before has the same answer now: entries
    // added since have higher numbers. (A position equal to nothing, as a
    // NaN is, gets a new entry every time and is not kept.)
    const bool finite = std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
    if (finite) {
      const Recent &recent = recentFor(v);
      if (recent.number > 0 && recent.sameBits(v)) return recent.number;
    }
    const int number = searchTable(v);
    // Looked up again: adding an entry may have grown the table of answers.
    if (finite && number > 0) recentFor(v).keep(v, number);
    return number;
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
    recent_.clear();
  }
  void reserve(std::size_t count) {
    entries_.reserve(count);
    std::size_t slots = kInitialSlots;
    while (slots < 2 * count) slots *= 2;
    if (slots > slots_.size()) rehash(slots);
  }

 private:
  static constexpr std::size_t kInitialSlots = 64;
  // Latest answers kept: 8192 of 32 bytes, a quarter of a megabyte at most.
  static constexpr std::size_t kMostRecent = 8192;

  static std::uint64_t bitsOf(double c) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &c, sizeof bits);
    return bits;
  }

  // A position by its bits and the number it was given.
  struct Recent {
    std::uint64_t x = 0, y = 0, z = 0;
    int number = 0;  // 0: empty
    bool sameBits(const T &v) const { return x == bitsOf(v.x) && y == bitsOf(v.y) && z == bitsOf(v.z); }
    void keep(const T &v, int n) {
      x = bitsOf(v.x), y = bitsOf(v.y), z = bitsOf(v.z);
      number = n;
    }
  };

  Recent &recentFor(const T &v) {
    std::uint64_t h = bitsOf(v.x) * 0x9E3779B97F4A7C15ull;
    h ^= bitsOf(v.y) * 0xC2B2AE3D27D4EB4Full + (h >> 29);
    h ^= bitsOf(v.z) * 0x165667B19E3779F9ull + (h >> 32);
    return recent_[(h ^ (h >> 31)) & (recent_.size() - 1)];
  }

  int searchTable(const T &v) {
    Cell own;
    const int found = find(v, &own);
    if (found > 0) return found;
    if (entries_.size() >= static_cast<std::size_t>(INT_MAX)) return 0;
    if (2 * (entries_.size() + 1) > slots_.size()) rehash(2 * slots_.size());
    entries_.push_back(v);
    place(static_cast<std::uint32_t>(entries_.size() - 1), hashOf(own));
    return static_cast<int>(entries_.size());
  }
  static constexpr std::uint64_t kEmpty = ~std::uint64_t{0};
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
    if (std::fabs(scaled) < kLargestScaled) {
      // floor without the library call: the cast cuts toward zero, which
      // is one too high for a negative value with a fraction. (A value past
      // 2^53 is whole and converts back exactly.)
      std::int64_t cell = static_cast<std::int64_t>(scaled);
      if (static_cast<double>(cell) > scaled) --cell;
      return cell;
    }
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

  // A slot: the hash's upper half beside the entry index.
  static std::uint64_t slotOf(std::uint32_t index, std::uint64_t hash) {
    return (hash & 0xFFFFFFFF00000000ull) | index;
  }

  static bool same(const T &a, const T &b) { return vy_CompareLexicographic(a, b) == 0; }

  // The cells a position within the tolerance of c may fall in: one, or
  // two when c lies near a cell border; out[0] is c's own when there is one.
  static int nearCells(double c, std::int64_t out[2]) {
    const std::int64_t own = cellIndex(c);
    out[0] = cellIndex(c - vy_Vector::kTolerance);
    out[1] = cellIndex(c + vy_Vector::kTolerance);
    if (out[0] == out[1]) return 1;
    if (out[1] == own) std::swap(out[0], out[1]);
    return 2;
  }

  // Lowest number of an entry equal to v, or 0; own becomes v's cell.
  int find(const T &v, Cell *own) const {
    std::int64_t xs[2], ys[2], zs[2];
    const int nx = nearCells(v.x, xs), ny = nearCells(v.y, ys), nz = nearCells(v.z, zs);
    *own = Cell{xs[0], ys[0], zs[0]};
    std::uint32_t best = ~std::uint32_t{0};
    for (int i = 0; i < nx; ++i)
      for (int j = 0; j < ny; ++j)
        for (int k = 0; k < nz; ++k) {
          const std::uint32_t hit = findInCell(v, Cell{xs[i], ys[j], zs[k]});
          if (hit < best) best = hit;
        }
    return best == ~std::uint32_t{0} ? 0 : static_cast<int>(best) + 1;
  }

  // Lowest index of an equal entry on the probe run of cell c, or all ones.
  std::uint32_t findInCell(const T &v, const Cell &c) const {
    const std::size_t mask = slots_.size() - 1;
    const std::uint64_t hash = hashOf(c);
    const std::uint64_t tag = hash & 0xFFFFFFFF00000000ull;
    std::uint32_t best = ~std::uint32_t{0};
    for (std::size_t s = hash & mask; slots_[s] != kEmpty; s = (s + 1) & mask) {
      const std::uint64_t slot = slots_[s];
      const std::uint32_t index = static_cast<std::uint32_t>(slot);
      if ((slot & 0xFFFFFFFF00000000ull) == tag && index < best && same(entries_[index], v)) best = index;
    }
    return best;
  }

  void place(std::uint32_t index, std::uint64_t hash) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t s = hash & mask;
    while (slots_[s] != kEmpty) s = (s + 1) & mask;
    slots_[s] = slotOf(index, hash);
  }

  void rehash(std::size_t slotCount) {
    // The table of latest answers grows with the set, up to its limit, and
    // starts empty again when it does.
    const std::size_t recentCount = std::min(kMostRecent, slotCount);
    if (recent_.size() != recentCount) recent_.assign(recentCount, Recent());
    slots_.assign(slotCount, kEmpty);
    for (std::size_t i = 0; i < entries_.size(); ++i)
      place(static_cast<std::uint32_t>(i), hashOf(cellOf(entries_[i])));
  }

  std::vector<T> entries_;
  // Open addressing with linear probing; each slot holds a slotOf value.
  std::vector<std::uint64_t> slots_;
  std::vector<Recent> recent_;
};
