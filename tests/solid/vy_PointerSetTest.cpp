// The pointer set of the vertex walks: membership stays exact as the set
// grows out of its inline table, whatever the addresses.
#include <toolkit/solid/internal/vy_PointerSet.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Element-like addresses (a stride of an element's size) and, as a
// harder case for the hash, addresses 4 KB apart.
TEST(PointerSetTest, KeepsEveryMemberAcrossGrowthAndRefusesDuplicates) {
  for (const std::size_t stride : {std::size_t{72}, std::size_t{4096}}) {
    SCOPED_TRACE(stride);
    std::vector<char> memory(stride * 1000);
    auto at = [&memory, stride](std::size_t i) { return static_cast<const void *>(memory.data() + i * stride); };
    vy_PointerSet set;
    for (std::size_t i = 0; i < 1000; i += 2) ASSERT_TRUE(set.insert(at(i)));
    EXPECT_EQ(set.size(), 500u);
    for (std::size_t i = 0; i < 1000; ++i) {
      ASSERT_EQ(set.contains(at(i)), i % 2 == 0) << i;
    }
    for (std::size_t i = 0; i < 1000; ++i) ASSERT_EQ(set.insert(at(i)), i % 2 == 1) << i;
    EXPECT_EQ(set.size(), 1000u);
  }
}

}  // namespace
