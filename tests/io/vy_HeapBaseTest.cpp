// The position set that numbers distinct positions for merging.
#include <gtest/gtest.h>
#include <toolkit/io/vy_HeapBase.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <random>
#include <vector>

namespace {

TEST(vy_HeapBase, NumbersFollowFirstInsertion) {
  vy_HeapBase<vy_Vector> set;
  const vy_Vector a(3, 0, 0), b(-1, 2, 0), c(0, 0, 0);
  EXPECT_EQ(set.search(a), 1);
  EXPECT_EQ(set.search(b), 2);
  EXPECT_EQ(set.search(a), 1);
  EXPECT_EQ(set.search(c), 3);
  EXPECT_EQ(set.search(b), 2);
  EXPECT_EQ(set.getSize(), 3);
  EXPECT_EQ(set.getEntries(), (std::vector<vy_Vector>{a, b, c}));
}

// Equal means every coordinate within 1e-12, also across the borders of the
// set's internal cells (whole numbers and powers of two are such borders)
// and far from the origin, where neighbouring doubles are the tolerance
// apart.
TEST(vy_HeapBase, EqualWithinTheToleranceOnlyInEveryCoordinate) {
  struct Case {
    vy_Vector first, second;
    bool same;
  };
  const double below = 1.0 - 6e-13;
  const std::vector<Case> cases = {
      {vy_Vector(1, 2, 3), vy_Vector(1 + 9e-13, 2 - 9e-13, 3 + 5e-13), true},
      {vy_Vector(1, 2, 3), vy_Vector(1 + 1e-9, 2, 3), false},
      {vy_Vector(1, 2, 3), vy_Vector(1, 2, 3 - 2e-12), false},
      {vy_Vector(1, 1, 1), vy_Vector(below, below, below), true},
      {vy_Vector(0, 0, 0), vy_Vector(-5e-13, -0.0, 5e-13), true},
      {vy_Vector(4096, 0, 0), vy_Vector(std::nextafter(4096.0, 0.0), 0, 0), true},
      {vy_Vector(1e15, 0, 0), vy_Vector(std::nextafter(1e15, 2e15), 0, 0), false},
      {vy_Vector(1e300, -1e300, 0), vy_Vector(1e300, -1e300, 0), true},
  };
  for (const Case &c : cases) {
    vy_HeapBase<vy_Vector> set;
    ASSERT_EQ(set.search(c.first), 1);
    EXPECT_EQ(set.search(c.second), c.same ? 1 : 2)
        << c.first.x << " " << c.second.x << " " << c.second.y << " " << c.second.z;
  }
}

// The order of insertion decides the numbers and nothing else: any order
// gives each position the number of its first appearance.
TEST(vy_HeapBase, ManyPositionsInShuffledOrderKeepTheirNumbers) {
  std::vector<vy_Vector> grid;
  for (int i = 0; i < 40; ++i)
    for (int j = 0; j < 40; ++j)
      for (int k = 0; k < 10; ++k) grid.emplace_back(i * 0.1, j * 1e-7, k - 5.0);
  vy_HeapBase<vy_Vector> set;
  for (const vy_Vector &p : grid) set.search(p);
  ASSERT_EQ(set.getSize(), static_cast<int>(grid.size()));
  std::vector<int> order(grid.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  std::shuffle(order.begin(), order.end(), std::mt19937(7));
  for (int i : order) ASSERT_EQ(set.search(grid[i] + vy_Vector(3e-13, 0, -3e-13)), i + 1);
  EXPECT_EQ(set.getSize(), static_cast<int>(grid.size()));
  const std::vector<vy_Vector> taken = set.takeEntries();
  EXPECT_EQ(taken.size(), grid.size());
  EXPECT_EQ(set.getSize(), 0);
  EXPECT_EQ(set.search(grid[5]), 1);
}

// A position asked for again gets the answer of its first lookup, from the
// set as it stands: after clear() the numbering starts over, a coordinate's
// sign of zero does not part two positions, and a position equal to nothing
// (a NaN coordinate) gets a new number every time.
TEST(vy_HeapBase, RepeatedLookupsAnswerFromTheSetAsItStands) {
  const double nan = std::nan("");
  const vy_Vector a(0.5, 0.25, -2), b(7, 8, 9);
  vy_HeapBase<vy_Vector> set;
  EXPECT_EQ(set.search(a), 1);
  EXPECT_EQ(set.search(b), 2);
  EXPECT_EQ(set.search(a), 1);
  set.clear();
  EXPECT_EQ(set.search(b), 1);
  EXPECT_EQ(set.search(a), 2);
  EXPECT_EQ(set.search(b), 1);
  EXPECT_EQ(set.search(vy_Vector(0.0, 1, 1)), 3);
  EXPECT_EQ(set.search(vy_Vector(-0.0, 1, 1)), 3);
  EXPECT_EQ(set.search(vy_Vector(0.0, 1, 1)), 3);
  EXPECT_EQ(set.search(vy_Vector(nan, 1, 1)), 4);
  EXPECT_EQ(set.search(vy_Vector(nan, 1, 1)), 5);
  const std::vector<vy_Vector> taken = set.takeEntries();
  EXPECT_EQ(taken.size(), 5u);
  EXPECT_EQ(set.search(a), 1);
}

// Many more distinct positions than the set keeps latest answers for, each
// asked for several times, exactly and a little off, in random order: every
// answer is the number of the position's first appearance. (The positions
// lie on a lattice far coarser than the tolerance, so a lattice point
// stands for its position.)
TEST(vy_HeapBase, AnswersFollowFirstAppearanceOverManyRepeats) {
  std::mt19937 random(11);
  std::uniform_int_distribution<int> coordinate(0, 29);
  std::map<std::array<int, 3>, int> firstSeen;
  vy_HeapBase<vy_Vector> set;
  for (int i = 0; i < 60000; ++i) {
    const std::array<int, 3> point = {coordinate(random), coordinate(random), coordinate(random)};
    const int expected = firstSeen.emplace(point, static_cast<int>(firstSeen.size()) + 1).first->second;
    const vy_Vector p(point[0] * 0.25, point[1] * -0.5, point[2] * 1e-6);
    ASSERT_EQ(set.search(i % 3 ? p : p + vy_Vector(4e-13, 0, -4e-13)), expected) << i;
  }
  EXPECT_EQ(set.getSize(), static_cast<int>(firstSeen.size()));
}

}  // namespace
