#include <gtest/gtest.h>

#include "base/owning_lists.h"

#include <memory>

namespace {

// Counts live instances, so a test sees what a list frees.
struct Tracked {
  explicit Tracked(int v) : value(v) { ++alive; }
  ~Tracked() { --alive; }
  int value;
  static inline int alive = 0;
};

class OwningLists : public ::testing::Test {
 protected:
  void SetUp() override { Tracked::alive = 0; }
  void TearDown() override { EXPECT_EQ(Tracked::alive, 0); }
};

TEST_F(OwningLists, DeleteElementFreesItAndPacksEmptyEntries) {
  TOList<Tracked> list;
  list.Add(std::make_unique<Tracked>(0));
  list.Add(nullptr);
  list.Add(std::make_unique<Tracked>(2));
  list.Add(nullptr);
  list.Add(std::make_unique<Tracked>(4));
  ASSERT_EQ(Tracked::alive, 3);

  // An index equal to the count is outside the list: nothing changes.
  EXPECT_FALSE(list.DeleteElementAndData(5));
  EXPECT_FALSE(list.DeleteElementAndData(-1));
  EXPECT_EQ(list.Count(), 5);
  EXPECT_EQ(Tracked::alive, 3);

  EXPECT_TRUE(list.DeleteElementAndData(2));
  EXPECT_EQ(Tracked::alive, 2);
  ASSERT_EQ(list.Count(), 2);  // both empty entries went too
  EXPECT_EQ(list.Capacity(), 2);
  EXPECT_EQ(list[0]->value, 0);
  EXPECT_EQ(list[1]->value, 4);

  // Deleting an empty entry still removes it.
  list.Add(nullptr);
  EXPECT_TRUE(list.DeleteElementAndData(2));
  EXPECT_EQ(list.Count(), 2);
}

TEST_F(OwningLists, RemoveElementFreesTheFirstEntryHoldingIt) {
  TEList<Tracked> list;
  list.Add(std::make_unique<Tracked>(1));
  list.Add(std::make_unique<Tracked>(2));
  list.Add(std::make_unique<Tracked>(3));

  Tracked outsider(9);
  Tracked* other = &outsider;
  EXPECT_EQ(list.RemoveElementAndData(other), -1);
  EXPECT_EQ(other, &outsider);  // neither freed nor changed
  EXPECT_EQ(outsider.value, 9);
  Tracked* none = nullptr;
  EXPECT_EQ(list.RemoveElementAndData(none), -1);

  Tracked* second = list[1];
  EXPECT_EQ(list.RemoveElementAndData(second), 1);
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(Tracked::alive, 3);  // two in the list, plus the outsider
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list[1]->value, 3);
}

TEST_F(OwningLists, DeleteListAndDataFreesEverything) {
  TOList<Tracked> list;
  for (int i = 0; i < 4; ++i) list.Add(std::make_unique<Tracked>(i));
  list.Add(nullptr);
  list.DeleteListAndData();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(Tracked::alive, 0);
  EXPECT_EQ(list[0], nullptr);

  // A list that is dropped with items still in it frees them too.
  {
    TEList<Tracked> scoped;
    scoped.Add(std::make_unique<Tracked>(7));
  }
  EXPECT_EQ(Tracked::alive, 0);
}

TEST(KeyValueList, LookupsAndCopies) {
  TKeyValueList list;
  EXPECT_EQ(list.AddKeyValuePair("A", "first"), 0);
  EXPECT_EQ(list.AddKeyValuePair("B", "b"), 1);
  EXPECT_EQ(list.AddKeyValuePair("A", "second"), 2);

  QString value = "untouched";
  EXPECT_TRUE(list.GetValueFromKey("A", value));
  EXPECT_EQ(value, "first");
  value = "untouched";
  EXPECT_FALSE(list.GetValueFromKey("a", value));  // keys compare with case
  EXPECT_EQ(value, "untouched");

  QString key;
  EXPECT_TRUE(list.GetKeyValueFromIndex(2, key, value));
  EXPECT_EQ(key, "A");
  EXPECT_EQ(value, "second");
  EXPECT_FALSE(list.GetKeyValueFromIndex(3, key, value));
  EXPECT_FALSE(list.GetKeyValueFromIndex(-1, key, value));
  list.Add(nullptr);
  EXPECT_FALSE(list.GetKeyValueFromIndex(3, key, value));

  TKeyValueList copy;
  copy.AddKeyValuePair("old", "gone");
  EXPECT_FALSE(copy.CopyData(nullptr));
  EXPECT_EQ(copy.Count(), 1);
  EXPECT_TRUE(copy.CopyData(&list));
  ASSERT_EQ(copy.Count(), 3);  // the empty entry is not copied
  for (int i = 0; i < 3; ++i) {
    QString k1, v1, k2, v2;
    ASSERT_TRUE(list.GetKeyValueFromIndex(i, k1, v1));
    ASSERT_TRUE(copy.GetKeyValueFromIndex(i, k2, v2));
    EXPECT_EQ(k1, k2);
    EXPECT_EQ(v1, v2);
  }
  EXPECT_NE(copy[0], list[0]);  // copies, not shared pairs

  // Copying onto itself keeps the pairs.
  EXPECT_TRUE(copy.CopyData(&copy));
  EXPECT_EQ(copy.Count(), 3);
}

}  // namespace
