// Hands out small integer IDs and takes them back; a released ID is handed
// out again (most recently released first) before any new one.
#pragma once

#include <cstdint>
#include <vector>

class vy_IDAdmin {
 public:
  explicit vy_IDAdmin(int firstID = 0);
  vy_IDAdmin(const vy_IDAdmin &) = default;
  vy_IDAdmin &operator=(const vy_IDAdmin &) = default;
  virtual ~vy_IDAdmin() = default;

  // Forgets every ID; the next getNewID returns firstID.
  void init(int firstID);
  // A released or new ID. When every ID up to the largest int is in use,
  // reports "ID Overflow Error." and returns getFirstID() - 1.
  int getNewID();
  // True when id was in use and is now released.
  bool eraseID(int id);
  // Takes a released id back into use.
  bool reclaimID(int id);
  int peekNewID() const;
  bool existID(int id) const;
  int getUsedCount() const;
  // The largest ID in use; getFirstID() - 1 when none.
  int getMaxID() const;
  // The smallest ID in use above id; getFirstID() - 1 when there is none.
  // Iterate with: for (id = getNextID(first - 1); id >= first; id = getNextID(id)).
  int getNextID(int id) const;
  // Marks firstID .. firstID + count - 1 in use (after init). A negative count
  // counts as 0.
  void reserveIDs(int count);

  int getFirstID() const { return firstID_; }
  // The released IDs in release order (the last is handed out next).
  const std::vector<int> &getFreeIDs() const { return freeIDs_; }
  // Number of in-use marks: IDs from the first to the highest handed out.
  int getMarkCount() const { return static_cast<int>(inUse_.size()); }

 private:
  int noneID() const { return static_cast<int>(std::int64_t{firstID_} - 1); }
  bool inRange(int id) const { return id >= firstID_ && std::int64_t{id} <= highestID_; }
  std::size_t slot(int id) const { return static_cast<std::size_t>(std::int64_t{id} - firstID_); }

  int firstID_ = 0;
  std::int64_t highestID_ = -1;  // wide so that first ID - 1 never overflows
  std::vector<int> freeIDs_;     // in release order
  std::vector<std::uint8_t> inUse_;  // entry i for ID first + i
};

// The process-wide allocator (first ID 1) that numbers the display links.
vy_IDAdmin &vy_GlobalIDAdmin();
