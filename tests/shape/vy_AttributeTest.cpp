/*
 * Tests vy_Attribute, which keeps six separate tables: int keys mapped to int, double and string
 * values, and string keys mapped to the same three types. Setters return false when they add a key
 * and true when they replace one. Getters return 0, 0.0 or an empty string for absent keys, and
 * the block behind getAttrData is created by the first set, never by a read. Unset marks the slot
 * as free in place, and the next new key reuses it. Each table refuses one key and reports the
 * refusal.
 */
#include <toolkit/shape/vy_Attribute.h>

#include <support/vy_ReportCapture.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

using vy_test::ReportCapture;
using vy_test::reportText;

namespace {

TEST(AttributeTest, StoreReplaceAndRead) {
  vy_Attribute attr;
  EXPECT_EQ(attr.getAttrData(), nullptr);
  // Key 3 is new here, so this returns false, and the next call returns true because the key now
  // exists.
  EXPECT_FALSE(attr.setAttrII(3, 7));
  EXPECT_NE(attr.getAttrData(), nullptr);
  EXPECT_TRUE(attr.setAttrII(3, 9));
  EXPECT_EQ(attr.getAttrII(3), 9);
  EXPECT_TRUE(attr.existAttrII(3));
}

TEST(AttributeTest, AbsentKeysYieldNeutralValues) {
  vy_Attribute attr;
  EXPECT_EQ(attr.getAttrII(1), 0);
  EXPECT_EQ(attr.getAttrID(1), 0.0);
  EXPECT_EQ(attr.getAttrIS(1), "");
  EXPECT_EQ(attr.getAttrSI("a"), 0);
  EXPECT_EQ(attr.getAttrSD("a"), 0.0);
  EXPECT_EQ(attr.getAttrSS("a"), "");
  EXPECT_FALSE(attr.existAttrSS("a"));
  EXPECT_FALSE(attr.unsetAttrII(1));
  EXPECT_FALSE(attr.unsetAttrSS("a"));
  EXPECT_EQ(attr.getAttrData(), nullptr);  // reading creates nothing
}

// One row per table: store, get (as text), exist and unset by a key index.
struct TableOps {
  const char *name;
  std::function<bool(vy_Attribute &, int, int)> set;  // key index, value seed
  std::function<std::string(const vy_Attribute &, int)> get;
  std::function<bool(const vy_Attribute &, int)> exist;
  std::function<bool(vy_Attribute &, int)> unset;
  // These two entries use the one key each table refuses: -1 for II and IS, -2 for ID, and an
  // empty string for the string tables.
  std::function<bool(vy_Attribute &)> setRefusedKey;
  std::function<bool(const vy_Attribute &)> existRefusedKey;
};

// String tables get a key derived from the index, so 3 gives "k3".
std::string skey(int k) { return "k" + std::to_string(k); }

// Each setter maps seed v to its table's type: v for ints, v + 0.5 for doubles, and "v" followed
// by v for strings. name doubles as the operation name expected in the report.
const TableOps kTables[] = {
    {"setAttrII", [](vy_Attribute &a, int k, int v) { return a.setAttrII(k, v); },
     [](const vy_Attribute &a, int k) { return std::to_string(a.getAttrII(k)); },
     [](const vy_Attribute &a, int k) { return a.existAttrII(k); },
     [](vy_Attribute &a, int k) { return a.unsetAttrII(k); },
     [](vy_Attribute &a) { return a.setAttrII(-1, 5); },
     [](const vy_Attribute &a) { return a.existAttrII(-1); }},
    {"setAttrID", [](vy_Attribute &a, int k, int v) { return a.setAttrID(k, v + 0.5); },
     [](const vy_Attribute &a, int k) { return std::to_string(a.getAttrID(k)); },
     [](const vy_Attribute &a, int k) { return a.existAttrID(k); },
     [](vy_Attribute &a, int k) { return a.unsetAttrID(k); },
     [](vy_Attribute &a) { return a.setAttrID(-2, 5.0); },
     [](const vy_Attribute &a) { return a.existAttrID(-2); }},
    {"setAttrIS", [](vy_Attribute &a, int k, int v) { return a.setAttrIS(k, "v" + std::to_string(v)); },
     [](const vy_Attribute &a, int k) { return a.getAttrIS(k); },
     [](const vy_Attribute &a, int k) { return a.existAttrIS(k); },
     [](vy_Attribute &a, int k) { return a.unsetAttrIS(k); },
     [](vy_Attribute &a) { return a.setAttrIS(-1, "x"); },
     [](const vy_Attribute &a) { return a.existAttrIS(-1); }},
    {"setAttrSI", [](vy_Attribute &a, int k, int v) { return a.setAttrSI(skey(k), v); },
     [](const vy_Attribute &a, int k) { return std::to_string(a.getAttrSI(skey(k))); },
     [](const vy_Attribute &a, int k) { return a.existAttrSI(skey(k)); },
     [](vy_Attribute &a, int k) { return a.unsetAttrSI(skey(k)); },
     [](vy_Attribute &a) { return a.setAttrSI("", 5); },
     [](const vy_Attribute &a) { return a.existAttrSI(""); }},
    {"setAttrSD", [](vy_Attribute &a, int k, int v) { return a.setAttrSD(skey(k), v + 0.5); },
     [](const vy_Attribute &a, int k) { return std::to_string(a.getAttrSD(skey(k))); },
     [](const vy_Attribute &a, int k) { return a.existAttrSD(skey(k)); },
     [](vy_Attribute &a, int k) { return a.unsetAttrSD(skey(k)); },
     [](vy_Attribute &a) { return a.setAttrSD("", 5.0); },
     [](const vy_Attribute &a) { return a.existAttrSD(""); }},
    {"setAttrSS", [](vy_Attribute &a, int k, int v) { return a.setAttrSS(skey(k), "v" + std::to_string(v)); },
     [](const vy_Attribute &a, int k) { return a.getAttrSS(skey(k)); },
     [](const vy_Attribute &a, int k) { return a.existAttrSS(skey(k)); },
     [](vy_Attribute &a, int k) { return a.unsetAttrSS(skey(k)); },
     [](vy_Attribute &a) { return a.setAttrSS("", "x"); },
     [](const vy_Attribute &a) { return a.existAttrSS(""); }},
};

TEST(AttributeTest, EveryTableStoresReplacesAndRemoves) {
  for (const TableOps &t : kTables) {
    SCOPED_TRACE(t.name);
    vy_Attribute attr;
    EXPECT_FALSE(t.set(attr, 3, 7));
    EXPECT_TRUE(t.set(attr, 3, 9));
    vy_Attribute expected;
    t.set(expected, 3, 9);
    // The read is compared with a fresh attribute given the same set, so one check fits every
    // value type through its text form.
    EXPECT_EQ(t.get(attr, 3), t.get(expected, 3));
    EXPECT_TRUE(t.exist(attr, 3));
    EXPECT_TRUE(t.unset(attr, 3));
    EXPECT_FALSE(t.unset(attr, 3));
    EXPECT_FALSE(t.exist(attr, 3));
    // After unset the read must equal that of an empty attribute, that is, the neutral value.
    EXPECT_EQ(t.get(attr, 3), t.get(vy_Attribute(), 3));
  }
}

TEST(AttributeTest, EveryTableRefusesFreeKeyWithReport) {
  for (const TableOps &t : kTables) {
    SCOPED_TRACE(t.name);
    ReportCapture reports;
    vy_Attribute attr;
    EXPECT_FALSE(t.setRefusedKey(attr));
    // Each refusal queues exactly one report with error code 1, named after the setter.
    EXPECT_EQ(reports.take(), reportText("vy_Attribute", t.name, 1, "Key Value Error."));
    // The refused key is not stored.
    EXPECT_FALSE(t.existRefusedKey(attr));
    EXPECT_NE(attr.getAttrData(), nullptr);  // created even though the key was refused
  }
}

// The freed slot is reused: after removing key 1, key 5 goes into slot 0.
TEST(AttributeTest, RemovedSlotIsReusedByNextNewKey) {
  vy_Attribute attr;
  attr.setAttrII(1, 10);
  attr.setAttrII(2, 20);
  EXPECT_TRUE(attr.unsetAttrII(1));
  // table refers to the live ii table, so it shows the later changes without another getAttrData
  // call.
  const auto &table = attr.getAttrData()->ii;
  // Unset marks key 1 as -1 in place, and both vectors keep their length.
  EXPECT_EQ(table.keys, (std::vector<int>{-1, 2}));
  EXPECT_EQ(table.values, (std::vector<int>{10, 20}));  // stale value stays
  // Key 5 is new, so this returns false, and it fills the freed slot 0 instead of growing the
  // table.
  EXPECT_FALSE(attr.setAttrII(5, 50));
  EXPECT_EQ(table.keys, (std::vector<int>{5, 2}));
  EXPECT_EQ(table.values, (std::vector<int>{50, 20}));
  EXPECT_EQ(attr.getAttrII(1), 0);
  EXPECT_FALSE(attr.existAttrII(1));
  EXPECT_EQ(attr.getAttrII(5), 50);
  // With no free slot left, key 6 is appended at the end.
  EXPECT_FALSE(attr.setAttrII(6, 60));
  EXPECT_EQ(table.keys, (std::vector<int>{5, 2, 6}));
}

TEST(AttributeTest, StringTableReusesEmptiedSlot) {
  vy_Attribute attr;
  attr.setAttrSS("a", "1");
  attr.setAttrSS("b", "2");
  attr.unsetAttrSS("a");
  // The emptied string slot gets an empty key, and "c" then takes it over instead of being
  // appended.
  EXPECT_EQ(attr.getAttrData()->ss.keys, (std::vector<std::string>{"", "b"}));
  attr.setAttrSS("c", "3");
  EXPECT_EQ(attr.getAttrData()->ss.keys, (std::vector<std::string>{"c", "b"}));
  EXPECT_EQ(attr.getAttrSS("c"), "3");
}

TEST(AttributeTest, TablesAreSeparate) {
  vy_Attribute attr;
  attr.setAttrII(1, 1);
  // Each table is looked up on its own: an II key is absent from ID, IS and SI, and an SS key is
  // absent from SI and SD.
  EXPECT_FALSE(attr.existAttrID(1));
  EXPECT_FALSE(attr.existAttrIS(1));
  EXPECT_FALSE(attr.existAttrSI("1"));
  attr.setAttrSS("k", "v");
  EXPECT_FALSE(attr.existAttrSI("k"));
  EXPECT_FALSE(attr.existAttrSD("k"));
}

TEST(AttributeTest, ClearEmptiesAllTablesButKeepsData) {
  vy_Attribute attr;
  attr.setAttrII(1, 1);
  attr.setAttrID(1, 1.5);
  attr.setAttrIS(1, "x");
  attr.setAttrSI("a", 1);
  attr.setAttrSD("a", 1.5);
  attr.setAttrSS("a", "x");
  attr.clearAttr();
  ASSERT_NE(attr.getAttrData(), nullptr);
  EXPECT_FALSE(attr.existAttrII(1));
  EXPECT_FALSE(attr.existAttrID(1));
  EXPECT_FALSE(attr.existAttrIS(1));
  EXPECT_FALSE(attr.existAttrSI("a"));
  EXPECT_FALSE(attr.existAttrSD("a"));
  EXPECT_FALSE(attr.existAttrSS("a"));
  // clearAttr empties the vectors outright instead of marking slots, while the data block stays
  // allocated.
  EXPECT_TRUE(attr.getAttrData()->ii.keys.empty());
  EXPECT_FALSE(attr.setAttrII(1, 2));  // a new key again
}

TEST(AttributeTest, CopyIsDeep) {
  vy_Attribute attr;
  attr.setAttrSS("a", "x");
  vy_Attribute copy(attr);
  copy.setAttrSS("a", "y");
  EXPECT_EQ(attr.getAttrSS("a"), "x");
  EXPECT_EQ(copy.getAttrSS("a"), "y");
  attr = copy;
  EXPECT_EQ(attr.getAttrSS("a"), "y");
  // Copy construction and assignment each give the object its own data block, so writes to one do
  // not show in the other.
  EXPECT_NE(attr.getAttrData(), copy.getAttrData());
}

}  // namespace
