/*
 * Exercises an array of object pointers that may hold nulls and repeats: searching, adding,
 * removing, remapping, sorting, deleting, and filling menus and combo boxes. Positions matter
 * throughout, since a command id is a base plus the array index, which lets a menu choice lead
 * back to its entry. Recording sinks take the place of real menus and combo boxes and keep what
 * they were given for the checks.
 */
#include <gtest/gtest.h>

#include <vector>

#include "scene/tests/scene_fakes.h"

namespace {

class RecordingMenu final : public CsoMenuSink {
 public:
  struct Item {
    int32_t id;
    std::u16string text;
  };
  int32_t GetItemCount() const override { return static_cast<int32_t>(items.size()); }
  void DeleteItemAt(int32_t position) override { items.erase(items.begin() + position); }
  void AppendString(int32_t id, const CxxTString& text) override {
    items.push_back({id, text.Std()});
  }
  std::vector<Item> items;
};

class RecordingCombo final : public CsoComboSink {
 public:
  int32_t AddString(const CxxTString& text) override {
    texts.push_back(text.Std());
    // Starts at -1 so that an entry whose data is never set cannot pass for one with a valid id.
    data.push_back(-1);
    return static_cast<int32_t>(texts.size()) - 1;
  }
  int32_t GetCount() const override { return static_cast<int32_t>(texts.size()); }
  void SetItemData(int32_t index, int32_t value) override { data[index] = value; }
  std::vector<std::u16string> texts;
  std::vector<int32_t> data;
};

class NamedEntity final : public CsoEntity {
 public:
  explicit NamedEntity(const char16_t* title, int32_t type = CsoTypeSwitch) {
    SetCodes(type, 3);
    SetTitle(CxxTString(title));
  }
};

struct Three {
  CsoObject a, b, c;
};

TEST(ObjectArray, AddToFreeSlotFillsTheFirstHole) {
  Three o;
  CsoObjectArray array;
  array.Add(&o.a);
  array.Add(nullptr);
  array.Add(&o.b);
  // The new object takes the hole at index 1. Objects already present keep their place, so the
  // next calls answer 2 and 0 without adding a repeat, and the last one, with no hole left, is
  // appended at 3.
  EXPECT_EQ(array.AddToFreeSlot(&o.c), 1);
  EXPECT_EQ(array.AddToFreeSlot(&o.b), 2);
  EXPECT_EQ(array.GetSize(), 3);
  EXPECT_EQ(array.AddToFreeSlot(&o.a), 0);
  CsoObject d;
  EXPECT_EQ(array.AddToFreeSlot(&d), 3);
}

TEST(ObjectArray, SearchesByPointer) {
  Three o;
  CsoObjectArray array;
  for (CsoObject* p : {&o.a, &o.b, &o.a, &o.c}) array.Add(p);
  EXPECT_EQ(array.IndexOf(&o.a), 0);
  EXPECT_EQ(array.IndexOfFrom(&o.a, 1), 2);
  // A start below 0 means the beginning for the forward search, but for the backward one it leaves
  // nothing to look at and gives -1.
  EXPECT_EQ(array.IndexOfFrom(&o.a, -5), 0);
  EXPECT_EQ(array.LastIndexOf(&o.a), 2);
  EXPECT_EQ(array.LastIndexOfFrom(&o.a, 1), 0);
  EXPECT_EQ(array.LastIndexOfFrom(&o.a, -1), -1);
  EXPECT_EQ(array.ClearEntry(&o.b), 1);
  EXPECT_EQ(array.GetAt(1), nullptr);
  EXPECT_EQ(array.ClearEntry(&o.b), -1);
  EXPECT_EQ(array.AddUnique(&o.c), 3);
}

TEST(ObjectArray, CommandIdsMapBackToEntries) {
  Three o;
  CsoObjectArray array;
  array.Add(&o.a);
  array.Add(&o.b);
  EXPECT_EQ(array.CommandIdOf(&o.b, 57000), 57001);
  EXPECT_EQ(array.CommandIdOf(&o.c, 57000), 0);
  EXPECT_EQ(array.ItemByCommandId(57001, 57000), &o.b);
  EXPECT_EQ(array.ItemByCommandId(57002, 57000), nullptr);
  EXPECT_EQ(array.ItemByCommandId(56999, 57000), nullptr);
  // Valid indices run from 0 to 0x7FFF, so an offset of 0x8000 is rejected. Going the other way,
  // an id of 0 stands for no entry.
  EXPECT_EQ(array.ItemByCommandId(57000 + 0x8000, 57000), nullptr);
  EXPECT_EQ(CsoIndexOfCommandId(57000 + 0x7FFF, 57000), 0x7FFF);
  EXPECT_EQ(CsoCommandIdOfIndex(-1, 57000), 0);
  EXPECT_EQ(CsoCommandIdOfIndex(4, 57000), 57004);
}

TEST(ObjectArray, RemoveAllDeletesEveryOccurrence) {
  Three o;
  CsoObjectArray array;
  for (CsoObject* p : {&o.a, &o.b, &o.a, &o.c, &o.a}) array.Add(p);
  array.RemoveAll(&o.a);
  ASSERT_EQ(array.GetSize(), 2);
  EXPECT_EQ(array.GetAt(0), &o.b);
  EXPECT_EQ(array.GetAt(1), &o.c);
}

TEST(ObjectArray, RemapReplacesThroughParallelArrays) {
  Three o, n;
  CsoObjectArray array, olds, news;
  for (CsoObject* p : {&o.a, &o.b, &o.c}) array.Add(p);
  olds.Add(&o.a);
  olds.Add(&o.c);
  news.Add(&n.a);
  EXPECT_TRUE(array.RemapAll(olds, news));
  EXPECT_EQ(array.GetAt(0), &n.a);
  EXPECT_EQ(array.GetAt(1), &o.b);
  EXPECT_EQ(array.GetAt(2), nullptr);  // the new array is shorter

  CsoObject* entry = &o.b;
  // This entry is not among the old objects, so the single remap reports false. It also treats a
  // missing replacement differently from RemapAll, which wrote null above.
  EXPECT_FALSE(CsoRemapObject(&entry, olds, news));
  news.Add(nullptr);
  entry = &o.c;
  EXPECT_FALSE(CsoRemapObject(&entry, olds, news));  // a null replacement keeps the entry
  EXPECT_EQ(entry, &o.c);
}

int32_t ByTitleLength(CsoObject* a, CsoObject* b, void* calls) {
  ++*static_cast<int*>(calls);
  return static_cast<int32_t>(a->GetBaseName().GetLength()) -
         static_cast<int32_t>(b->GetBaseName().GetLength());
}

TEST(ObjectArray, SortsWithTheComparison) {
  FakeSystemServices services;
  NamedEntity e1(u"aaaa"), e2(u"a"), e3(u"aaa"), e4(u"aa"), e5(u"aaaaa");
  CsoObjectArray array;
  for (NamedEntity* p : {&e1, &e2, &e3, &e4, &e5}) array.Add(p);
  int calls = 0;
  array.Sort(ByTitleLength, &calls);
  for (int32_t i = 0; i < 5; ++i)
    EXPECT_EQ(array.GetAt(i)->GetBaseName().GetLength(), size_t(i + 1));
  CsoObjectArray single;
  single.Add(&e1);
  calls = 0;
  single.Sort(ByTitleLength, &calls);
  EXPECT_EQ(calls, 0);
}

bool AllEntities(CsoObject* o, void*) {
  return o->IsEntity();
}

TEST(ObjectArray, MenusAndComboBoxesOfferNamesWithACapital) {
  FakeSystemServices services;
  NamedEntity button(u"push button"), lamp(u"lamp");
  CsoObject plain;
  CsoObjectArray array;
  array.Add(&button);
  // The filter dereferences its argument, so a null entry must be skipped before the filter is
  // called. The plain object does reach it and is refused.
  array.Add(nullptr);
  array.Add(&plain);
  array.Add(&lamp);
  RecordingMenu menu;
  menu.items.push_back({1, u"old"});
  // The result is 4, matching the array size, although two items are added. Ids keep the array
  // index, so lamp at index 3 gets 100 + 3 = 103, and the old item is gone.
  EXPECT_EQ(array.FillMenu(menu, 100, true, AllEntities, nullptr), 4);
  ASSERT_EQ(menu.items.size(), 2u);
  EXPECT_EQ(menu.items[0].text, u"Push button");
  EXPECT_EQ(menu.items[0].id, 100);
  EXPECT_EQ(menu.items[1].id, 103);
  EXPECT_EQ(array.FillMenu(menu, 100, true, nullptr, nullptr), 4);
  EXPECT_TRUE(menu.items.empty());

  CsoObjectArray chosen;
  chosen.Add(&lamp);
  // The id comes from the position in the full array, 200 + 3, not from lamp's place 0 in the
  // chosen list.
  EXPECT_EQ(array.FillMenuFrom(menu, 200, false, chosen), 1);
  ASSERT_EQ(menu.items.size(), 1u);
  EXPECT_EQ(menu.items[0].id, 203);

  RecordingCombo combo;
  array.FillComboBox(combo, 10, AllEntities, nullptr);
  ASSERT_EQ(combo.texts.size(), 2u);
  EXPECT_EQ(combo.texts[1], u"Lamp");
  EXPECT_EQ(combo.data[1], 13);
  EXPECT_EQ(array.ItemByCommandId(combo.data[1], 10), &lamp);
  array.FillComboBox(combo, 10, nullptr, nullptr);  // a filter is required
  EXPECT_EQ(combo.texts.size(), 2u);
  EXPECT_EQ(array.FillComboBoxFrom(combo, 10, chosen), 1);
  EXPECT_EQ(combo.data.back(), 13);
}

TEST(ObjectArray, DeleteAllDeletesEachObjectOnce) {
  CsoObjectArray array;
  auto* a = new CsoObject;
  auto* b = new CsoObject;
  // The first object is in the array twice, so deleting slot by slot would free it twice.
  // DeleteAll owns the deletion, hence objects made with new.
  for (CsoObject* p : {a, b, a}) array.Add(p);
  array.DeleteAll();  // the sanitizer catches a double delete
  EXPECT_EQ(array.GetSize(), 0);
}

}  // namespace
