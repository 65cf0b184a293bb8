/*
 * Checks which numbered lists an object enters, how the run order is sorted, and the functions
 * that walk the objects, such as clearing flags, counting namesakes and joining module texts.
 * ListsHolding turns membership into a set of list numbers, so an extra list fails a test just as
 * a missing one does. Some tests add logging objects with a bare type number, others let the
 * catalogue create real devices; both arrive in the same lists.
 */
#include <gtest/gtest.h>

#include <set>

#include "scene/devices/gates.h"
#include "shell/tests/system/system_fakes.h"

namespace {

std::set<int32_t> ListsHolding(const CcdEntity& entity, const CsoObject* object) {
  std::set<int32_t> lists;
  for (int32_t n = 0; n < CcdEntity::kListCount; ++n)
    if (entity.GetList(n).IndexOf(object) >= 0) lists.insert(n);
  return lists;
}

TEST(EntityLists, MembershipFollowsTheObjectType) {
  struct Case {
    const char* name;
    int32_t type;
    std::set<int32_t> lists;
  };
  // List 0 has every object. List 21 is absent for the value, the caption and the image, which do
  // not take part in a run; the timer shares list 7 with the value but is in 21 as well.
  const Case cases[] = {
      {"switch", 1, {0, 1, 3, 21}},   {"sign", 14, {0, 4, 6, 21}},  {"value", 5, {0, 7}},
      {"caption", 16, {0}},           {"timer", 7, {0, 7, 9, 21}},  {"module", 11, {0, 16, 21}},
      {"servo", 32, {0, 6, 21}},      {"in port", 21, {0, 20, 21}}, {"image", 15, {0}},
      {"gesture", 34, {0, 21}},       {"setter", 31, {0, 7, 15, 21}},
  };
  SystemRig rig;
  for (const Case& c : cases) {
    LoggingObject* object = rig.Add(c.name, c.type);
    EXPECT_EQ(ListsHolding(rig.system->GetEntity(), object), c.lists) << c.name;
  }
}

TEST(EntityLists, FactoryObjectsRegisterThemselvesInTheirLists) {
  SystemRig rig;
  CcdEntity& entity = rig.system->GetEntity();
  // Nothing is added by hand here: creation alone must give the same sets as the switch, value and
  // caption rows of the test above.
  CsoObject* button = entity.CreateFromCatalogue(14);
  CsoObject* value = entity.CreateObject(5, 0, 0);
  CsoObject* caption = entity.CreateCaption(0);
  ASSERT_TRUE(button && value && caption);
  EXPECT_EQ(ListsHolding(entity, button), (std::set<int32_t>{0, 1, 3, 21}));
  EXPECT_EQ(ListsHolding(entity, value), (std::set<int32_t>{0, 7}));
  EXPECT_EQ(ListsHolding(entity, caption), (std::set<int32_t>{0}));
}

TEST(EntityLists, RemoveTakesTheObjectOutOfEveryList) {
  SystemRig rig;
  CcdEntity& entity = rig.system->GetEntity();
  LoggingObject* sign = rig.Add("sign", 14);
  // Remove only takes the object out of the lists. It is not freed, so the test owns it afterwards
  // and deletes it at the end.
  entity.Remove(sign);
  EXPECT_TRUE(ListsHolding(entity, sign).empty());
  EXPECT_TRUE(entity.IsRunOrderUnsorted());
  delete sign;
}

TEST(EntityLists, ResetErasesNullEntriesWithoutTheSystem) {
  // This entity belongs to no system, so Reset has to manage without one and pass over the null
  // entries while it empties the list.
  CcdEntity entity;
  entity.GetObjects().Add(nullptr);
  entity.GetObjects().Add(nullptr);
  entity.Reset();
  EXPECT_EQ(entity.GetObjects().GetSize(), 0);
}

TEST(EntityLists, RunCategoriesOrderTheRunOrder) {
  struct Case {
    int32_t type, category;
  };
  // A lower category runs earlier, from 0 for inputs up to 7 for modules. Types that do not run
  // get 10, as the caption 16 and the unused 0 show.
  const Case cases[] = {{1, 0},  {2, 0},  {23, 0}, {33, 0}, {34, 0}, {37, 0}, {21, 1},
                        {3, 2},  {4, 2},  {14, 2}, {25, 2}, {30, 2}, {32, 2}, {36, 2},
                        {5, 3},  {7, 3},  {20, 3}, {31, 3}, {17, 4}, {19, 5}, {18, 6},
                        {11, 7}, {16, 10}, {0, 10}};
  for (const Case& c : cases) EXPECT_EQ(CcdEntity::RunCategory(c.type), c.category) << c.type;
}

TEST(EntityLists, RunOrderSortsInputOutputGateModule) {
  SystemRig rig;
  CcdEntity& entity = rig.system->GetEntity();
  // The objects are created in the reverse of the expected order, so a run order left in creation
  // order cannot pass.
  CsoObject* module = entity.CreateFromCatalogue(1);
  CsoObject* gate = entity.CreateFromCatalogue('-');
  CsoObject* output = entity.CreateFromCatalogue(27);
  CsoObject* input = entity.CreateFromCatalogue(14);
  ASSERT_TRUE(module && gate && output && input);
  entity.SortRunOrder();
  const CsoObjectArray& order = entity.GetRunOrder();
  ASSERT_EQ(order.GetSize(), 4);
  EXPECT_EQ(order.GetAt(0), input);
  EXPECT_EQ(order.GetAt(1), output);
  EXPECT_EQ(order.GetAt(2), gate);
  EXPECT_EQ(order.GetAt(3), module);
  EXPECT_FALSE(entity.IsRunOrderUnsorted());
}

TEST(EntityLists, AGateFedByAnotherGateRunsAfterIt) {
  SystemRig rig;
  CcdEntity& entity = rig.system->GetEntity();
  auto* fed = dynamic_cast<CsdGate*>(entity.CreateFromCatalogue('-'));
  auto* feeding = dynamic_cast<CsdGate*>(entity.CreateFromCatalogue('-'));
  ASSERT_TRUE(fed && feeding);
  // Both gates have the same category and fed was created first, so only this link can move
  // feeding ahead of it.
  ASSERT_TRUE(fed->AddInput(feeding));
  entity.SortRunOrder();
  EXPECT_EQ(entity.GetRunOrder().GetAt(0), feeding);
  EXPECT_EQ(entity.GetRunOrder().GetAt(1), fed);
}

TEST(EntityLists, SwitchingToARunModeSortsAnUnsortedRunOrder) {
  SystemRig rig;
  LoggingObject* module = rig.Add("module", 11);
  LoggingObject* input = rig.Add("switch", 1);
  // Confirms the starting point: with the module added before the switch the order is still
  // unsorted, so the mode change has work to do.
  ASSERT_TRUE(rig.system->GetEntity().IsRunOrderUnsorted());
  rig.system->SetRunMode(1);
  EXPECT_EQ(rig.system->GetEntity().GetRunOrder().GetAt(0), input);
  EXPECT_EQ(rig.system->GetEntity().GetRunOrder().GetAt(1), module);
}

TEST(EntityLists, ChangedFlagsAreClearedToTheKey) {
  SystemRig rig;
  LoggingObject* a = rig.Add("a", 1);
  LoggingObject* b = rig.Add("b", 3);
  a->SetChanged(0);
  b->SetChanged(1);
  // The result tells whether a flag differed from the key. With b at 1 the first call sets it to 0
  // and answers true; the second finds nothing left to change.
  EXPECT_TRUE(rig.system->GetEntity().ClearChangedFlags(0));
  EXPECT_EQ(b->GetChanged(), 0);
  EXPECT_FALSE(rig.system->GetEntity().ClearChangedFlags(0));
}

TEST(EntityLists, NamesakesOfTheSameCategoryAreCountedWithoutCase) {
  SystemRig rig;
  CcdEntity& entity = rig.system->GetEntity();
  auto* first = dynamic_cast<CsoEntity*>(entity.CreateFromCatalogue(14));
  auto* second = dynamic_cast<CsoEntity*>(entity.CreateFromCatalogue(14));
  auto* lamp = dynamic_cast<CsoEntity*>(entity.CreateFromCatalogue(27));
  ASSERT_TRUE(first && second && lamp);
  // The count includes the object itself, so two switches give 2 and a lamp without a namesake
  // gives 1.
  EXPECT_EQ(entity.CountNamesakes(first), 2);
  EXPECT_EQ(entity.CountNamesakes(lamp), 1);
  std::u16string upper = first->GetBaseName().c_str();
  for (char16_t& c : upper)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  // The second switch gets the first one's base name in capitals, so the count stays at 2 only if
  // case is ignored.
  second->SetTitle(CxxTString(upper));
  EXPECT_EQ(entity.CountNamesakes(first), 2);
}

TEST(EntityLists, ModuleTextsMakeTheProgramScript) {
  SystemRig rig;
  CcdEntity& entity = rig.system->GetEntity();
  CxxTString text;
  // Without modules the text must stay empty, with no stray line break.
  entity.AppendModuleTexts(text);
  EXPECT_TRUE(text.IsEmpty());
  ASSERT_TRUE(entity.CreateFromCatalogue(1));
  ASSERT_TRUE(entity.CreateFromCatalogue(1));
  entity.AppendModuleTexts(text);
  // Two modules: each ends with a line break and the second starts after another.
  const std::u16string s = text.c_str();
  EXPECT_EQ(s.substr(s.size() - 2), u"\r\n");
  EXPECT_NE(s.find(u"\r\n\r\n"), std::u16string::npos);
}

}  // namespace
