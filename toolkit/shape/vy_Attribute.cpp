/*
 * Implements vy_Attribute's six key/value tables through four templates, store, lookup, exists and
 * remove, each working on whichever Table it is given. The public setters pass data().xx, which
 * creates the data object on the first store. Getters, tests and removals pass a pointer to member
 * plus attrData_.get(), so they never allocate and answer a default or false while it is null.
 * Keys and values sit in parallel vectors searched linearly; a removed entry's key becomes a free
 * marker, and the next new key reuses that slot.
 */
#include <toolkit/shape/vy_Attribute.h>

#include <toolkit/render/vy_Report.h>

#include <algorithm>

namespace {

// A negative int or the empty string marks a freed slot, so such keys can never be stored or
// found.
bool isFreeKey(int key) { return key < 0; }
bool isFreeKey(const std::string &key) { return key.empty(); }
// The argument only picks the overload; remove writes the returned marker into the freed slot.
int freeKey(int) { return -1; }
std::string freeKey(const std::string &) { return std::string(); }

// Slot of a live key, or -1. Free keys are never found: they mark free slots.
template <typename Key, typename Value>
int findSlot(const vy_Attribute_Data::Table<Key, Value> &table, const Key &key) {
  // Without this test a free marker would match a freed slot and expose its stale value.
  if (isFreeKey(key)) return -1;
  auto it = std::find(table.keys.begin(), table.keys.end(), key);
  return it == table.keys.end() ? -1 : static_cast<int>(it - table.keys.begin());
}

// Replaces the value of a live key and returns true. A new key takes the first freed slot, or else
// is appended to both vectors, and returns false. Example: keys {3, -1, 7}, storing 5 fills slot
// 1, giving {3, 5, 7}.
template <typename Key, typename Value>
bool store(vy_Attribute_Data::Table<Key, Value> &table, Key key, Value value,
           const char *operation) {
  if (isFreeKey(key)) {
    vy_ReportError("vy_Attribute", operation, 1, "Key Value Error.");
    return false;
  }
  int slot = findSlot(table, key);
  if (slot >= 0) {
    table.values[slot] = std::move(value);
    return true;
  }
  auto freeSlot = std::find_if(table.keys.begin(), table.keys.end(),
                               [](const Key &k) { return isFreeKey(k); });
  if (freeSlot != table.keys.end()) {
    table.values[freeSlot - table.keys.begin()] = std::move(value);
    *freeSlot = std::move(key);
  } else {
    // Keys and values always grow together, so a slot index is valid in both.
    table.keys.push_back(std::move(key));
    table.values.push_back(std::move(value));
  }
  return false;
}

// A null data object or a missing key gives a value-initialised Value: 0, 0.0 or the empty string.
template <typename Key, typename Value>
Value lookup(const vy_Attribute_Data *data,
             vy_Attribute_Data::Table<Key, Value> vy_Attribute_Data::*table, const Key &key) {
  if (!data) return Value();
  int slot = findSlot(data->*table, key);
  return slot < 0 ? Value() : (data->*table).values[slot];
}

template <typename Key, typename Value>
bool exists(const vy_Attribute_Data *data,
            vy_Attribute_Data::Table<Key, Value> vy_Attribute_Data::*table, const Key &key) {
  return data && findSlot(data->*table, key) >= 0;
}

// The value stays in its slot; only the key is freed.
template <typename Key, typename Value>
bool remove(vy_Attribute_Data *data, vy_Attribute_Data::Table<Key, Value> vy_Attribute_Data::*table,
            const Key &key) {
  // Nothing was ever stored, so there is nothing to remove.
  if (!data) return false;
  int slot = findSlot(data->*table, key);
  if (slot < 0) return false;
  (data->*table).keys[slot] = freeKey(key);
  return true;
}

// Swapping with empty vectors also frees the capacity, which clear would keep.
template <typename Key, typename Value>
void release(vy_Attribute_Data::Table<Key, Value> &table) {
  std::vector<Key>().swap(table.keys);
  std::vector<Value>().swap(table.values);
}

}  // namespace

// Deep copy: the copy gets its own data object, and a null source stays null.
vy_Attribute::vy_Attribute(const vy_Attribute &other)
    : attrData_(other.attrData_ ? std::make_unique<vy_Attribute_Data>(*other.attrData_) : nullptr) {}

vy_Attribute &vy_Attribute::operator=(const vy_Attribute &other) {
  if (this != &other) {
    attrData_ = other.attrData_ ? std::make_unique<vy_Attribute_Data>(*other.attrData_) : nullptr;
  }
  return *this;
}

// Only the setters come here, so reading an attribute never allocates.
vy_Attribute_Data &vy_Attribute::data() {
  if (!attrData_) attrData_ = std::make_unique<vy_Attribute_Data>();
  return *attrData_;
}

bool vy_Attribute::setAttrII(int key, int value) { return store(data().ii, key, value, "setAttrII"); }
bool vy_Attribute::setAttrID(int key, double value) { return store(data().id, key, value, "setAttrID"); }
bool vy_Attribute::setAttrIS(int key, std::string value) {
  return store(data().is, key, std::move(value), "setAttrIS");
}
bool vy_Attribute::setAttrSI(std::string key, int value) {
  return store(data().si, std::move(key), value, "setAttrSI");
}
bool vy_Attribute::setAttrSD(std::string key, double value) {
  return store(data().sd, std::move(key), value, "setAttrSD");
}
bool vy_Attribute::setAttrSS(std::string key, std::string value) {
  return store(data().ss, std::move(key), std::move(value), "setAttrSS");
}

int vy_Attribute::getAttrII(int key) const { return lookup(attrData_.get(), &vy_Attribute_Data::ii, key); }
double vy_Attribute::getAttrID(int key) const { return lookup(attrData_.get(), &vy_Attribute_Data::id, key); }
std::string vy_Attribute::getAttrIS(int key) const {
  return lookup(attrData_.get(), &vy_Attribute_Data::is, key);
}
int vy_Attribute::getAttrSI(std::string key) const {
  return lookup(attrData_.get(), &vy_Attribute_Data::si, key);
}
double vy_Attribute::getAttrSD(std::string key) const {
  return lookup(attrData_.get(), &vy_Attribute_Data::sd, key);
}
std::string vy_Attribute::getAttrSS(std::string key) const {
  return lookup(attrData_.get(), &vy_Attribute_Data::ss, key);
}

bool vy_Attribute::existAttrII(int key) const { return exists(attrData_.get(), &vy_Attribute_Data::ii, key); }
bool vy_Attribute::existAttrID(int key) const { return exists(attrData_.get(), &vy_Attribute_Data::id, key); }
bool vy_Attribute::existAttrIS(int key) const { return exists(attrData_.get(), &vy_Attribute_Data::is, key); }
bool vy_Attribute::existAttrSI(std::string key) const {
  return exists(attrData_.get(), &vy_Attribute_Data::si, key);
}
bool vy_Attribute::existAttrSD(std::string key) const {
  return exists(attrData_.get(), &vy_Attribute_Data::sd, key);
}
bool vy_Attribute::existAttrSS(std::string key) const {
  return exists(attrData_.get(), &vy_Attribute_Data::ss, key);
}

bool vy_Attribute::unsetAttrII(int key) { return remove(attrData_.get(), &vy_Attribute_Data::ii, key); }
bool vy_Attribute::unsetAttrID(int key) { return remove(attrData_.get(), &vy_Attribute_Data::id, key); }
bool vy_Attribute::unsetAttrIS(int key) { return remove(attrData_.get(), &vy_Attribute_Data::is, key); }
bool vy_Attribute::unsetAttrSI(std::string key) {
  return remove(attrData_.get(), &vy_Attribute_Data::si, key);
}
bool vy_Attribute::unsetAttrSD(std::string key) {
  return remove(attrData_.get(), &vy_Attribute_Data::sd, key);
}
bool vy_Attribute::unsetAttrSS(std::string key) {
  return remove(attrData_.get(), &vy_Attribute_Data::ss, key);
}

// The data object survives, so getAttrData stays non-null once anything was stored.
void vy_Attribute::clearAttr() {
  if (!attrData_) return;
  release(attrData_->ii);
  release(attrData_->id);
  release(attrData_->is);
  release(attrData_->si);
  release(attrData_->sd);
  release(attrData_->ss);
}
