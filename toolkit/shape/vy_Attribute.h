// Key/value store that every shape and every topology element carries.
// Keys are ints or strings, values ints, doubles or strings; each pair of
// key and value type is its own table.
#pragma once

#include <memory>
#include <string>
#include <vector>

// The six tables. A removed entry keeps its slot with a free key (-1 or the
// empty string) and its stale value; the next new key of that table reuses it.
class vy_Attribute_Data {
 public:
  template <typename Key, typename Value>
  struct Table {
    std::vector<Key> keys;
    std::vector<Value> values;
  };

  virtual ~vy_Attribute_Data() = default;

  Table<int, int> ii;
  Table<int, double> id;
  Table<int, std::string> is;
  Table<std::string, int> si;
  Table<std::string, double> sd;
  Table<std::string, std::string> ss;
};

class vy_Attribute {
 public:
  vy_Attribute() = default;
  vy_Attribute(const vy_Attribute &other);
  vy_Attribute &operator=(const vy_Attribute &other);
  vy_Attribute(vy_Attribute &&) noexcept = default;
  vy_Attribute &operator=(vy_Attribute &&) noexcept = default;
  virtual ~vy_Attribute() = default;

  // True when an existing value was replaced; false when a new key was added
  // or the key was refused (negative or empty).
  bool setAttrII(int key, int value);
  bool setAttrID(int key, double value);
  bool setAttrIS(int key, std::string value);
  bool setAttrSI(std::string key, int value);
  bool setAttrSD(std::string key, double value);
  bool setAttrSS(std::string key, std::string value);

  // 0, 0.0 or the empty string when absent.
  int getAttrII(int key) const;
  double getAttrID(int key) const;
  std::string getAttrIS(int key) const;
  int getAttrSI(std::string key) const;
  double getAttrSD(std::string key) const;
  std::string getAttrSS(std::string key) const;

  bool existAttrII(int key) const;
  bool existAttrID(int key) const;
  bool existAttrIS(int key) const;
  bool existAttrSI(std::string key) const;
  bool existAttrSD(std::string key) const;
  bool existAttrSS(std::string key) const;

  // True when a live key was removed.
  bool unsetAttrII(int key);
  bool unsetAttrID(int key);
  bool unsetAttrIS(int key);
  bool unsetAttrSI(std::string key);
  bool unsetAttrSD(std::string key);
  bool unsetAttrSS(std::string key);

  // Empties all six tables; the data object stays.
  void clearAttr();

  // Null until the first store.
  const vy_Attribute_Data *getAttrData() const { return attrData_.get(); }

 private:
  vy_Attribute_Data &data();

  std::unique_ptr<vy_Attribute_Data> attrData_;
};
