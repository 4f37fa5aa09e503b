#include <toolkit/shape/vy_IDAdmin.h>

#include <toolkit/render/vy_Report.h>

#include <algorithm>
#include <iterator>
#include <limits>

vy_IDAdmin::vy_IDAdmin(int firstID) { init(firstID); }

void vy_IDAdmin::init(int firstID) {
  firstID_ = firstID;
  highestID_ = std::int64_t{firstID} - 1;
  freeIDs_.clear();
  inUse_.clear();
}

int vy_IDAdmin::getNewID() {
  if (!freeIDs_.empty()) {
    int id = freeIDs_.back();
    freeIDs_.pop_back();
    inUse_[slot(id)] = 1;
    return id;
  }
  // IDs are ints: past the largest one there is nothing left to hand out.
  if (highestID_ >= std::numeric_limits<int>::max()) {
    vy_ReportError("vy_IDAdmin", "getNewID", 1, "ID Overflow Error.");
    return noneID();
  }
  ++highestID_;
  inUse_.push_back(1);
  return static_cast<int>(highestID_);
}

bool vy_IDAdmin::eraseID(int id) {
  if (!inRange(id) || inUse_[slot(id)] != 1) return false;
  freeIDs_.push_back(id);
  inUse_[slot(id)] = 0;
  return true;
}

bool vy_IDAdmin::reclaimID(int id) {
  if (!inRange(id) || inUse_[slot(id)] == 1) return false;
  inUse_[slot(id)] = 1;
  // Searched from the most recently released end: a replay takes IDs back
  // in the reverse order of their release, so they are found at once.
  const auto found = std::find(freeIDs_.rbegin(), freeIDs_.rend(), id);
  freeIDs_.erase(std::next(found).base());
  return true;
}

int vy_IDAdmin::peekNewID() const {
  if (!freeIDs_.empty()) return freeIDs_.back();
  if (highestID_ >= std::numeric_limits<int>::max()) return noneID();
  return static_cast<int>(highestID_ + 1);
}

bool vy_IDAdmin::existID(int id) const { return inRange(id) && inUse_[slot(id)] == 1; }

int vy_IDAdmin::getUsedCount() const {
  return static_cast<int>(highestID_ - firstID_ + 1 - static_cast<std::int64_t>(freeIDs_.size()));
}

int vy_IDAdmin::getMaxID() const {
  for (std::size_t i = inUse_.size(); i-- > 0;) {
    if (inUse_[i] == 1) return static_cast<int>(firstID_ + static_cast<std::int64_t>(i));
  }
  return noneID();
}

int vy_IDAdmin::getNextID(int id) const {
  const int maxID = getMaxID();
  if (id >= maxID) return noneID();
  for (std::int64_t next = std::max<std::int64_t>(firstID_, std::int64_t{id} + 1); next <= maxID; ++next) {
    if (inUse_[slot(static_cast<int>(next))] == 1) return static_cast<int>(next);
  }
  return noneID();
}

void vy_IDAdmin::reserveIDs(int count) {
  init(firstID_);
  if (count <= 0) return;
  // Never past the largest int, which getNewID cannot go beyond either.
  const std::int64_t room = std::int64_t{std::numeric_limits<int>::max()} - firstID_ + 1;
  const std::int64_t n = std::min<std::int64_t>(count, room);
  inUse_.assign(static_cast<std::size_t>(n), 1);
  highestID_ = firstID_ + n - 1;
}

vy_IDAdmin &vy_GlobalIDAdmin() {
  static vy_IDAdmin admin(1);
  return admin;
}
