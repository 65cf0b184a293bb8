/*
 * Tests how entities build their names and how a system counts the entities that share a title.
 * Initialise uses the kind's name as the first title and registers the entity; later title changes
 * update the counts of the others too, and a count above one makes GetDisplayName show the name
 * with the pin. FakeSystemServices records which entities were refreshed and how often media were
 * released. Entities registered in a system are detached before their unique_ptr deletes them. The
 * last two tests cover the archive form.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "scene/tests/scene_fakes.h"

namespace {

// An entity of a chosen type and kind, initialised in a system as the factory does.
std::unique_ptr<CsoEntity> MakeEntity(CscSystem* system, int32_t type, int32_t kind,
                                      int32_t unregistered = 0) {
  // The caller owns the entity, while a system lists it by plain pointer, so a registered one
  // needs Detach before it is destroyed. A nonzero unregistered value keeps it off that list.
  auto entity = std::make_unique<CsoEntity>();
  CsoCreateInfo info;
  info.system = system;
  info.objectType = type;
  info.kind = kind;
  info.unregistered = unregistered;
  entity->Initialise(info);
  return entity;
}

TEST(Entity, InitialiseTakesTheKindNameAndRegisters) {
  FakeSystemServices services;
  CscSystem system;
  auto e = MakeEntity(&system, CsoTypeSwitch, 3);
  EXPECT_EQ(e->GetKindName().Std(), u"push button");
  EXPECT_EQ(e->GetTitle().Std(), u"push button");
  EXPECT_EQ(e->GetNamesakes(), 1);
  EXPECT_EQ(e->GetPinNumber(), -1);
  EXPECT_EQ(system.objects.IndexOf(e.get()), 0);
  EXPECT_EQ(e->GetDisplayName().Std(), u"push button");
  e->Detach();
  EXPECT_EQ(system.objects.GetSize(), 0);
}

TEST(Entity, DisplayNamesByPinStyle) {
  struct Case {
    int32_t type, kind;
    const char16_t* pin;
    const char16_t* display;
  };
  // The kind decides how the pin is shown: after "at", directly after the title, or not at all, as
  // for the compass. Kind 68 also looks at the pin text: A and B follow directly, while P5 gets
  // "at". Without a pin, the title stands alone.
  const Case cases[] = {
      {CsoTypeSwitch, 3, u"1", u"push button at 1"},
      {CsoTypeMotor, 11, u"M1", u"motor at M1"},
      {CsoTypePiezoTune, 72, u"P0", u"piezo sounder at P0"},
      {CsoTypeSwitch, 68, u"A", u"button A"},
      {CsoTypeSwitch, 68, u"B", u"button B"},
      {CsoTypeSwitch, 68, u"P5", u"button at P5"},
      {CsoTypeLevel, 64, u"3", u"compass"},
      {CsoTypeLevel, 75, u"3", u"temperature"},
      {CsoTypeAcceleration, 65, u"X", u"acceleration"},
      {CsoTypeLEDs, 67, u"D", u"LEDs"},
      {CsoTypeTimer, 13, u"2", u"timer 2"},
      {CsoTypeGate, 44, u"G", u"AND gate G"},
      {CsoTypeSwitch, 3, u"", u"push button"},
  };
  for (const Case& c : cases) {
    auto made = MakeEntity(nullptr, c.type, c.kind);
    // An empty pin text goes with pin number -1, since SetPin drops the text when there is no pin.
    made->SetPin(c.pin[0] ? 4 : -1, CxxTString(c.pin), 0);
    made->SetNamesakes(2);  // display names show only for namesakes
    EXPECT_EQ(made->GetDisplayName().Std(), c.display) << c.type << "/" << c.kind;
  }
}

TEST(Entity, TwoPushButtonsAreNamesakesUntilOneIsRetitled) {
  FakeSystemServices services;
  CscSystem system;
  auto a = MakeEntity(&system, CsoTypeSwitch, 3);
  auto b = MakeEntity(&system, CsoTypeSwitch, 3);
  a->SetPin(1, CxxTString(u"1"), 0);
  b->SetPin(2, CxxTString(u"2"), 0);
  // The second registration counts 2 for itself; the first learns of it through the
  // title change below, as the store spreads every change of base name.
  a->SetTitle(CxxTString(u"x"));
  a->SetTitle(CxxTString(u"push button"));
  EXPECT_EQ(a->GetNamesakes(), 2);
  EXPECT_EQ(b->GetNamesakes(), 2);
  EXPECT_EQ(a->GetDisplayName().Std(), u"push button at 1");
  EXPECT_EQ(b->GetDisplayName().Std(), u"push button at 2");

  // Cleared so that the search below can find only refreshes caused by the next title change.
  services.refreshedFor.clear();
  // Leaving the shared title lowers both counts to 1, so b loses its pin suffix although nobody
  // touched b itself.
  a->SetTitle(CxxTString(u"start"));
  EXPECT_EQ(a->GetNamesakes(), 1);
  EXPECT_EQ(b->GetNamesakes(), 1);
  EXPECT_EQ(a->GetDisplayName().Std(), u"start");
  EXPECT_EQ(b->GetDisplayName().Std(), u"push button");
  // Both changed their texts, so the modules were told about both.
  EXPECT_NE(std::find(services.refreshedFor.begin(), services.refreshedFor.end(), b.get()),
            services.refreshedFor.end());
  a->Detach();
  b->Detach();
}

TEST(Entity, ACaseOnlyRenameLeavesNoStaleDisplayNames) {
  FakeSystemServices services;
  CscSystem system;
  auto a = MakeEntity(&system, CsoTypeFlag, 7);
  auto b = MakeEntity(&system, CsoTypeFlag, 7);
  a->SetPin(1, CxxTString(u"1"), 0);
  b->SetPin(2, CxxTString(u"2"), 0);
  a->SetTitle(CxxTString(u"Lamp"));
  b->SetTitle(CxxTString(u"Lamp"));
  ASSERT_EQ(a->GetNamesakes(), 2);
  ASSERT_EQ(b->GetNamesakes(), 2);

  // Titles are matched without regard to case, so this rename leaves and rejoins the same group.
  // The counts must stay at 2, while each display name keeps its own spelling.
  a->SetTitle(CxxTString(u"lamp"));
  EXPECT_EQ(a->GetNamesakes(), 2);
  EXPECT_EQ(b->GetNamesakes(), 2);
  EXPECT_EQ(a->GetDisplayName().Std(), u"lamp at 1");
  EXPECT_EQ(b->GetDisplayName().Std(), u"Lamp at 2");
  // Every count agrees with a fresh count of the store.
  for (CsoEntity* e : {a.get(), b.get()})
    EXPECT_EQ(e->GetNamesakes(), services.CountNamesakes(&system, e));
  a->Detach();
  b->Detach();
}

TEST(Entity, ModulesAndDevicesAreSeparateCategories) {
  FakeSystemServices services;
  CscSystem system;
  auto device = MakeEntity(&system, CsoTypeSwitch, 3);
  auto module = MakeEntity(&system, CsoTypeModule, 2);
  device->SetTitle(CxxTString(u"main"));
  module->SetTitle(CxxTString(u"main"));
  // Both are titled "main" in one system, yet a module and a device do not count each other.
  EXPECT_EQ(device->GetNamesakes(), 1);
  EXPECT_EQ(module->GetNamesakes(), 1);
  EXPECT_FALSE(device->IsSameCategory(nullptr));
  device->Detach();
  module->Detach();
}

TEST(Entity, EntitiesWithDifferentWordsAreNeverNamesakes) {
  FakeSystemServices services;
  CscSystem system;
  auto a = MakeEntity(&system, CsoTypeSwitch, 3);
  auto b = MakeEntity(&system, CsoTypeSwitch, 3, 5);  // not registered
  // Gives b a known count, so that a change made by the title switches of a would show.
  b->SetNamesakes(1);
  // The detour through another title is needed because setting the current title again does
  // nothing and would not spread any counts.
  a->SetTitle(CxxTString(u"x"));
  a->SetTitle(CxxTString(u"push button"));
  EXPECT_EQ(b->GetNamesakes(), 1);
  // Even when asked directly about a matching title, b returns false and keeps its count, because
  // its unregistered value of 5 differs from a's 0.
  EXPECT_FALSE(b->UpdateNamesakes(a.get(), nullptr, &a->GetTitle()));
  a->Detach();
}

TEST(Entity, SettingTheSameTitleDoesNothing) {
  FakeSystemServices services;
  CscSystem system;
  auto a = MakeEntity(&system, CsoTypeSwitch, 3);
  // Clears the mark left by the setup, so a nonzero value afterwards could come only from
  // SetTitle.
  a->SetChanged(0);
  services.refreshedFor.clear();
  a->SetTitle(CxxTString(u"push button"));
  EXPECT_EQ(a->GetChanged(), 0);
  EXPECT_TRUE(services.refreshedFor.empty());
  a->Detach();
}

TEST(Entity, WithoutASystemAnEntityCountsItselfUnique) {
  CsoEntity e;
  // The count goes from 0 to 1 here, and the call returns true.
  EXPECT_TRUE(e.UpdateNamesakes(&e, nullptr, nullptr));
  EXPECT_EQ(e.GetNamesakes(), 1);
}

TEST(Entity, SetPinWithoutAPinEmptiesTheText) {
  FakeSystemServices services;
  auto e = MakeEntity(nullptr, CsoTypeSwitch, 3);
  // The text is dropped for pin number -1, but the flag is still stored.
  e->SetPin(-1, CxxTString(u"7"), 3);
  EXPECT_TRUE(e->GetPinText().IsEmpty());
  EXPECT_EQ(e->GetPinFlag(), 3);
  e->SetChanged(0);
  e->SetPin(-1, CxxTString(u"8"), 3);  // the same after emptying: nothing happens
  EXPECT_EQ(e->GetChanged(), 0);
  e->SetPin(2, CxxTString(u"2"), 3);
  EXPECT_EQ(e->GetChanged(), 1);
  // The stored name carries the pin as soon as the pin is set, whether or not there are namesakes
  // to tell apart.
  EXPECT_EQ(e->GetStoredDisplayName().Std(), u"push button at 2");
}

TEST(Entity, AssignInsideOneSystemSpreadsTheTitle) {
  FakeSystemServices services;
  CscSystem system;
  auto a = MakeEntity(&system, CsoTypeSwitch, 3);
  auto b = MakeEntity(&system, CsoTypeSwitch, 3);
  b->SetTitle(CxxTString(u"go"));
  b->SetPin(3, CxxTString(u"3"), 1);
  // Within one system just the title is taken over, by way of the usual title change, so both
  // counts rise to 2 and the pin of a stays at -1.
  a->AssignEntity(*b);
  EXPECT_EQ(a->GetTitle().Std(), u"go");
  EXPECT_EQ(a->GetNamesakes(), 2);
  EXPECT_EQ(b->GetNamesakes(), 2);
  EXPECT_EQ(a->GetPinNumber(), -1);  // nothing else is copied within one system
  a->Detach();
  b->Detach();
}

TEST(Entity, AssignAcrossSystemsCopiesSilently) {
  FakeSystemServices services;
  CscSystem one, two;
  auto a = MakeEntity(&one, CsoTypeSwitch, 3);
  auto b = MakeEntity(&two, CsoTypeSwitch, 3);
  b->SetTitle(CxxTString(u"go"));
  b->SetPin(3, CxxTString(u"3"), 1);
  // A count of 4 cannot come from counting here, so finding it in a proves that assignment across
  // systems copies the count as it is.
  b->SetNamesakes(4);
  services.refreshedFor.clear();
  *a = *b;
  EXPECT_EQ(a->GetTitle().Std(), u"go");
  EXPECT_EQ(a->GetNamesakes(), 4);
  EXPECT_EQ(a->GetPinText().Std(), u"3");
  EXPECT_EQ(a->GetPinFlag(), 1);
  EXPECT_TRUE(services.refreshedFor.empty());
  a->Detach();
  b->Detach();
}

TEST(Entity, DetachReleasesThePicture) {
  FakeSystemServices services;
  CscSystem system;
  auto e = MakeEntity(&system, CsoTypeSwitch, 3);
  int item;
  // The address of the local serves purely as an identity; there is no media object behind it, so
  // it must not be dereferenced.
  auto* picture = reinterpret_cast<CaaMedia*>(&item);
  e->SetPicture(picture);
  EXPECT_TRUE(e->UsesMedia(picture));
  e->Detach();
  EXPECT_EQ(e->GetPicture(), nullptr);
  EXPECT_EQ(services.mediaReleases, 1);
}

TEST(EntityArchive, RoundTripsNamesPinAndCount) {
  SceneClasses classes;
  {
    FakeSystemServices services;
    auto made = MakeEntity(nullptr, CsoTypeSwitch, 68);
    made->SetTitle(CxxTString(u"fire"));
    made->SetPin(5, CxxTString(u"A"), 9);
    // A count above one is needed for the loaded copy to show "fire A"; if the count were lost,
    // the display name would be just "fire".
    made->SetNamesakes(3);
    // Rebuilds the stored name from the new title and pin before the bytes are written.
    made->UpdateDisplayName();
    const std::vector<uint8_t> bytes = StoreBytes(*made);
    CsoEntity copy;
    LoadBytes(copy, bytes);
    EXPECT_EQ(copy.GetKindName().Std(), u"button");
    EXPECT_EQ(copy.GetTitle().Std(), u"fire");
    EXPECT_EQ(copy.GetPinNumber(), 5);
    EXPECT_EQ(copy.GetPinText().Std(), u"A");
    EXPECT_EQ(copy.GetPinFlag(), 9);
    EXPECT_EQ(copy.GetNamesakes(), 3);
    EXPECT_EQ(copy.GetDisplayName().Std(), u"fire A");
    EXPECT_EQ(copy.GetKind(), 68);
  }
}

TEST(EntityArchive, FieldsFollowTheObjectPartInOrder) {
  SceneClasses classes;
  CsoEntity e;
  const std::vector<uint8_t> bytes = StoreBytes(e);
  // Lists the entity's own fields in stored order for an untouched entity. A field that is added,
  // moved or resized changes these bytes and fails the comparison.
  const std::vector<uint8_t> tail = Bytes()
                                        .u32(0xFFFFFFFF)  // pin number -1
                                        .str(u"")         // pin text
                                        .u32(0)           // pin flag
                                        .str(u"")         // name
                                        .str(u"")         // title
                                        .u32(0)           // namesakes
                                        .str(u"")         // display name
                                        .b;
  // Must hold before the subtraction below, which would otherwise step in front of the first byte.
  // It also shows that an object part precedes these fields.
  ASSERT_GT(bytes.size(), tail.size());
  EXPECT_EQ(std::vector<uint8_t>(bytes.end() - tail.size(), bytes.end()), tail);
}

}  // namespace
