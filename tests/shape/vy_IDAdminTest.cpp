/*
 * Tests an integer ID allocator that starts at a chosen first ID, hands out IDs upward, and reuses
 * erased IDs last-released-first before growing. getNextID walks the IDs in use in ascending order
 * and returns first - 1 once none is left, which is what the idsInUse helper relies on to stop.
 * getMaxID also reads first - 1 when nothing is in use. reserveIDs and init reset the whole state,
 * and reclaimID pulls one erased ID back out of the free list. The largest int is the last ID, and
 * past it getNewID reports an overflow.
 */
#include <toolkit/shape/vy_IDAdmin.h>

#include <support/vy_ReportCapture.h>

#include <gtest/gtest.h>

#include <climits>
#include <vector>

using vy_test::ReportCapture;
using vy_test::reportText;

namespace {

// Starting one below the first ID makes getNextID return the smallest ID in use; the loop ends on
// the first - 1 sentinel.
std::vector<int> idsInUse(const vy_IDAdmin &admin) {
  std::vector<int> ids;
  const int first = admin.getFirstID();
  for (int id = admin.getNextID(first - 1); id >= first; id = admin.getNextID(id)) ids.push_back(id);
  return ids;
}

TEST(IDAdminTest, HandsOutConsecutiveIds) {
  vy_IDAdmin admin(1);
  EXPECT_EQ(admin.getNewID(), 1);
  EXPECT_EQ(admin.getNewID(), 2);
  EXPECT_EQ(admin.getNewID(), 3);
  EXPECT_EQ(admin.getUsedCount(), 3);
  EXPECT_EQ(admin.getMaxID(), 3);
}

TEST(IDAdminTest, ReusesLastReleasedFirst) {
  vy_IDAdmin admin(1);
  for (int i = 0; i < 3; ++i) admin.getNewID();
  EXPECT_TRUE(admin.eraseID(2));
  EXPECT_TRUE(admin.eraseID(1));
  // IDs 2 then 1 were erased, so 1 comes back first; only after both are reused does the counter
  // move on to 4.
  EXPECT_EQ(admin.peekNewID(), 1);
  EXPECT_EQ(admin.getNewID(), 1);
  EXPECT_EQ(admin.getNewID(), 2);
  EXPECT_EQ(admin.peekNewID(), 4);
  EXPECT_EQ(admin.getNewID(), 4);
}

TEST(IDAdminTest, EraseRefusesUnknownIds) {
  vy_IDAdmin admin(1);
  for (int i = 0; i < 3; ++i) admin.getNewID();
  EXPECT_TRUE(admin.eraseID(2));
  EXPECT_FALSE(admin.eraseID(2));
  // 0 lies below the first ID, and 4 was never issued.
  EXPECT_FALSE(admin.eraseID(0));
  EXPECT_FALSE(admin.eraseID(4));
  EXPECT_FALSE(admin.eraseID(INT_MIN));
  EXPECT_FALSE(admin.eraseID(INT_MAX));
  EXPECT_EQ(admin.getUsedCount(), 2);
}

TEST(IDAdminTest, FirstIdZeroIteration) {
  vy_IDAdmin admin(0);
  for (int i = 0; i < 3; ++i) admin.getNewID();
  admin.eraseID(1);
  // With first ID 0 the end sentinel is -1, so -1 also serves to start the walk.
  EXPECT_EQ(admin.getNextID(-1), 0);
  EXPECT_EQ(admin.getNextID(0), 2);
  EXPECT_EQ(admin.getNextID(2), -1);
  EXPECT_EQ(admin.getMaxID(), 2);
  EXPECT_EQ(admin.getUsedCount(), 2);
  EXPECT_FALSE(admin.existID(1));
  EXPECT_TRUE(admin.existID(2));
  EXPECT_FALSE(admin.existID(3));
  EXPECT_FALSE(admin.existID(-1));
  EXPECT_EQ(admin.peekNewID(), 1);
  EXPECT_EQ(idsInUse(admin), (std::vector<int>{0, 2}));
}

TEST(IDAdminTest, ErasingLargestIdEndsIteration) {
  vy_IDAdmin admin(1);
  for (int i = 0; i < 4; ++i) admin.getNewID();
  admin.eraseID(3);
  EXPECT_EQ(admin.getNextID(2), 4);
  admin.eraseID(4);
  // Erasing 4 while 3 is already free drops the maximum past both, to 2.
  EXPECT_EQ(admin.getMaxID(), 2);
  EXPECT_EQ(admin.getNextID(4), 0);
  EXPECT_EQ(admin.getNextID(2), 0);
  EXPECT_EQ(idsInUse(admin), (std::vector<int>{1, 2}));
}

TEST(IDAdminTest, EmptyAllocator) {
  vy_IDAdmin admin(5);
  // Nothing is in use, so the maximum and the walk both read first - 1, here 4.
  EXPECT_EQ(admin.getMaxID(), 4);
  EXPECT_EQ(admin.getNextID(4), 4);
  EXPECT_EQ(admin.getUsedCount(), 0);
  EXPECT_EQ(admin.peekNewID(), 5);
  EXPECT_TRUE(idsInUse(admin).empty());
}

TEST(IDAdminTest, ReserveIds) {
  vy_IDAdmin admin(1);
  admin.getNewID();
  // reserveIDs(5) replaces the state with 1 to 5 in use, whatever was issued before, and
  // reserveIDs(0) below empties it back to a fresh allocator.
  admin.reserveIDs(5);
  EXPECT_EQ(idsInUse(admin), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(admin.getNewID(), 6);
  EXPECT_TRUE(admin.eraseID(3));
  EXPECT_EQ(admin.getNewID(), 3);
  admin.reserveIDs(0);
  EXPECT_EQ(admin.getUsedCount(), 0);
  EXPECT_EQ(admin.getMaxID(), 0);
  EXPECT_EQ(admin.getNewID(), 1);
  admin.reserveIDs(-4);  // counts as none
  EXPECT_EQ(admin.getUsedCount(), 0);
}

TEST(IDAdminTest, ReclaimTakesReleasedIdBack) {
  vy_IDAdmin admin(1);
  for (int i = 0; i < 4; ++i) admin.getNewID();
  admin.eraseID(2);
  admin.eraseID(3);
  EXPECT_FALSE(admin.reclaimID(1));  // in use
  EXPECT_FALSE(admin.reclaimID(5));  // never handed out
  EXPECT_FALSE(admin.reclaimID(0));
  EXPECT_TRUE(admin.reclaimID(2));
  EXPECT_TRUE(admin.existID(2));
  EXPECT_FALSE(admin.reclaimID(2));
  EXPECT_EQ(admin.getUsedCount(), 3);
  EXPECT_EQ(admin.getNewID(), 3);  // 2 left the free list
  EXPECT_EQ(admin.getNewID(), 5);
}

TEST(IDAdminTest, InitForgetsEverything) {
  vy_IDAdmin admin(1);
  admin.getNewID();
  admin.getNewID();
  admin.eraseID(1);
  admin.init(10);
  EXPECT_EQ(admin.getFirstID(), 10);
  EXPECT_EQ(admin.getUsedCount(), 0);
  EXPECT_FALSE(admin.existID(2));
  EXPECT_EQ(admin.getNewID(), 10);
}

TEST(IDAdminTest, AssignmentCopiesState) {
  vy_IDAdmin admin(1);
  for (int i = 0; i < 4; ++i) admin.getNewID();
  admin.eraseID(2);
  admin.eraseID(4);
  vy_IDAdmin copy(7);
  copy = admin;
  EXPECT_EQ(copy.getFirstID(), 1);
  EXPECT_EQ(idsInUse(copy), (std::vector<int>{1, 3}));
  // The copy takes the source's free list too: 4 was erased last, so it is handed out before 2.
  EXPECT_EQ(copy.getNewID(), 4);
  EXPECT_EQ(copy.getNewID(), 2);
  EXPECT_EQ(admin.getUsedCount(), 2);  // the source is untouched
}

// Reuse drains the free list before the allocator grows again.
TEST(IDAdminTest, FreeListIsExhaustedBeforeGrowing) {
  vy_IDAdmin admin(1);
  for (int i = 0; i < 10; ++i) admin.getNewID();
  // Erasing 1, 3, 5, 7, 9 in that order stacks them so that 9 is reused first.
  for (int id = 1; id <= 10; id += 2) admin.eraseID(id);
  std::vector<int> reused;
  for (int i = 0; i < 5; ++i) reused.push_back(admin.getNewID());
  EXPECT_EQ(reused, (std::vector<int>{9, 7, 5, 3, 1}));
  EXPECT_EQ(admin.getNewID(), 11);
  EXPECT_EQ(admin.getUsedCount(), 11);
}

// The largest int is the last ID; past it getNewID reports instead of overflowing.
TEST(IDAdminTest, ExhaustionAtLargestIntReports) {
  ReportCapture reports;
  vy_IDAdmin admin(INT_MAX - 1);
  EXPECT_EQ(admin.getNewID(), INT_MAX - 1);
  EXPECT_EQ(admin.getNewID(), INT_MAX);
  // peekNewID shows the failure value first - 1, here INT_MAX - 2, without reporting; getNewID
  // returns the same value and reports.
  EXPECT_EQ(admin.peekNewID(), INT_MAX - 2);
  EXPECT_EQ(reports.take(), "");
  EXPECT_EQ(admin.getNewID(), INT_MAX - 2);
  EXPECT_EQ(reports.take(), reportText("vy_IDAdmin", "getNewID", 1, "ID Overflow Error."));
  EXPECT_EQ(admin.getUsedCount(), 2);
  EXPECT_EQ(admin.getNextID(INT_MAX - 1), INT_MAX);
  EXPECT_EQ(admin.getNextID(INT_MAX), INT_MAX - 2);
  EXPECT_TRUE(admin.eraseID(INT_MAX));
  EXPECT_EQ(admin.getNewID(), INT_MAX);
  admin.reserveIDs(5);  // only two IDs fit
  EXPECT_EQ(admin.getUsedCount(), 2);
  EXPECT_EQ(admin.getMaxID(), INT_MAX);
}

TEST(IDAdminTest, GlobalAllocatorStartsAtOne) {
  vy_IDAdmin &global = vy_GlobalIDAdmin();
  EXPECT_EQ(&global, &vy_GlobalIDAdmin());
  EXPECT_EQ(global.getFirstID(), 1);
  const int id = global.getNewID();
  EXPECT_GE(id, 1);
  // Hands the ID back so the shared allocator keeps the count it had.
  EXPECT_TRUE(global.eraseID(id));
}

}  // namespace
