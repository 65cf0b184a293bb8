/*
 * Checks the layout records in three ways: written to a memory archive and read back, converted to
 * and from a docking state, and searched or cleared as lists. Most archive tests start from one
 * richly filled layout and compare field by field, so a field that is dropped or read out of order
 * shows up as a difference. Layouts of older schemas are put together by hand, since the current
 * code writes only the newest. Tests that use an archive run in a fixture that registers the
 * record classes; the others work on plain objects and need no registry.
 */
#include "base/records/saved_layouts.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/files/class_version.h"
#include "base/persist/class_registry.h"
#include "base/persist/class_startup.h"
#include "base/persist/memory_archive.h"

namespace {

// Registration is process-wide state, so it is made and undone around each test. The suites
// further down that use plain TEST need other names, as googletest doesn't mix the two kinds in
// one suite.
class SavedLayouts : public ::testing::Test {
 protected:
  void SetUp() override { CxxRegisterPersistentClasses({&CaaOfferLayoutClasses}); }
  void TearDown() override { CxxUnregisterPersistentClasses(); }
};

// The bar is docking, so the fields that are stored only for docking bars take part, and it has
// the dock-bar flag set, which an archive doesn't keep. The contained ids include a 0, which must
// survive as an ordinary entry.
CaaMFCBar DockedBar(uint32_t id) {
  CaaMFCBar bar;
  bar.barId = id;
  bar.visible = true;
  bar.horizontal = true;
  bar.dockBar = true;
  bar.position = {100, 50};
  bar.mruWidth = 240;
  bar.docking = true;
  bar.mruDockId = 0xE81B;
  bar.mruDockRect = {10, 20, 110, 48};
  bar.mruFloatStyle = 0x2000;
  bar.mruFloatPosition = {300, 400};
  bar.bars = {id, 0, id + 1};
  return bar;
}

// A layout with something other than its default in every field.
CaaWins FullLayout() {
  CaaWins wins;
  wins.dockState.valid = true;
  wins.dockState.screen = {1920, 1080};
  // The second bar keeps its defaults and isn't docking, so one list holds both the long and the
  // short stored form.
  wins.dockState.bars = {DockedBar(59392), CaaMFCBar{}};
  wins.dockState.bars[1].barId = 59393;
  wins.sizingBars.valid = true;
  wins.sizingBars.bars.resize(2);
  for (int i = 0; i < 7; ++i) wins.sizingBars.bars[1].values[i] = -100 * (i + 1);
  wins.bars.resize(1);
  wins.bars[0].a = 7;
  wins.bars[0].b = true;
  wins.bars[0].c = false;
  wins.bars[0].d = -9;
  for (int i = 0; i < 13; ++i) wins.bars[0].numbers[i] = i * i;
  wins.windows.resize(3);
  wins.windows[0].windowId = 4;
  wins.windows[1].a = true;
  wins.windows[1].windowId = 12;
  wins.windows[1].d = true;
  wins.windows[1].numbers[12] = 1234567;
  // Repeats the id of the window before it, so that a search for 12 has two candidates and must
  // give the first.
  wins.windows[2].windowId = 12;
  wins.flag = true;
  wins.value = 42;
  wins.screen = {1920, 1080};
  wins.workArea = {1920, 1040};
  wins.pixelsPerInchX = 144;
  wins.pixelsPerInchY = 120;
  return wins;
}

// Pass false for `dockBarStored` when `a` has come out of an archive: the flag isn't stored, so a
// newly read bar has false even where `b` has true. Pass true for a plain copy, which keeps it.
void ExpectSameBar(const CaaMFCBar& a, const CaaMFCBar& b, bool dockBarStored) {
  EXPECT_EQ(a.barId, b.barId);
  EXPECT_EQ(a.visible, b.visible);
  EXPECT_EQ(a.floating, b.floating);
  EXPECT_EQ(a.horizontal, b.horizontal);
  EXPECT_EQ(a.dockBar, dockBarStored ? b.dockBar : false);
  EXPECT_EQ(a.position, b.position);
  EXPECT_EQ(a.mruWidth, b.mruWidth);
  EXPECT_EQ(a.docking, b.docking);
  EXPECT_EQ(a.mruDockId, b.mruDockId);
  EXPECT_EQ(a.mruDockRect, b.mruDockRect);
  EXPECT_EQ(a.mruFloatStyle, b.mruFloatStyle);
  EXPECT_EQ(a.mruFloatPosition, b.mruFloatPosition);
  EXPECT_EQ(a.bars, b.bars);
}

// The size checks are fatal because the loops index both lists by the size of `a`. A fatal failure
// leaves only this helper; the calling test goes on.
void ExpectSameLayout(const CaaWins& a, const CaaWins& b) {
  EXPECT_EQ(a.dockState.valid, b.dockState.valid);
  EXPECT_EQ(a.dockState.screen, b.dockState.screen);
  ASSERT_EQ(a.dockState.bars.size(), b.dockState.bars.size());
  for (size_t i = 0; i < a.dockState.bars.size(); ++i)
    ExpectSameBar(a.dockState.bars[i], b.dockState.bars[i], false);
  EXPECT_EQ(a.sizingBars.valid, b.sizingBars.valid);
  ASSERT_EQ(a.sizingBars.bars.size(), b.sizingBars.bars.size());
  for (size_t i = 0; i < a.sizingBars.bars.size(); ++i)
    for (int k = 0; k < 7; ++k) EXPECT_EQ(a.sizingBars.bars[i].values[k], b.sizingBars.bars[i].values[k]);
  ASSERT_EQ(a.bars.size(), b.bars.size());
  for (size_t i = 0; i < a.bars.size(); ++i) {
    EXPECT_EQ(a.bars[i].a, b.bars[i].a);
    EXPECT_EQ(a.bars[i].b, b.bars[i].b);
    EXPECT_EQ(a.bars[i].c, b.bars[i].c);
    EXPECT_EQ(a.bars[i].d, b.bars[i].d);
    for (int k = 0; k < 13; ++k) EXPECT_EQ(a.bars[i].numbers[k], b.bars[i].numbers[k]);
  }
  ASSERT_EQ(a.windows.size(), b.windows.size());
  for (size_t i = 0; i < a.windows.size(); ++i) {
    EXPECT_EQ(a.windows[i].a, b.windows[i].a);
    EXPECT_EQ(a.windows[i].windowId, b.windows[i].windowId);
    EXPECT_EQ(a.windows[i].b, b.windows[i].b);
    EXPECT_EQ(a.windows[i].c, b.windows[i].c);
    EXPECT_EQ(a.windows[i].d, b.windows[i].d);
    for (int k = 0; k < 13; ++k) EXPECT_EQ(a.windows[i].numbers[k], b.windows[i].numbers[k]);
  }
  EXPECT_EQ(a.flag, b.flag);
  EXPECT_EQ(a.value, b.value);
  EXPECT_EQ(a.screen, b.screen);
  EXPECT_EQ(a.workArea, b.workArea);
  EXPECT_EQ(a.pixelsPerInchX, b.pixelsPerInchX);
  EXPECT_EQ(a.pixelsPerInchY, b.pixelsPerInchY);
}

// Measured in a new archive, since the record is written only before the first body of a class.
// The class must be registered, so call this from the fixture's tests.
size_t VersionRecordSize(const char* name) {
  CxxMemoryArchive out;
  CxxSerializeClassVersion(out, name);
  return out.GetBytes().size();
}

}  // namespace

TEST_F(SavedLayouts, EveryRecordIsRegisteredWithItsSchema) {
  struct Case {
    const char* name;
    uint32_t schema;
  };
  // Only the whole layout has moved past schema 1. Its minimum stays 1, which is what lets the
  // older layouts further down be read.
  const Case cases[] = {{"CaaMFCBar", 1}, {"CaaMFCBars", 1}, {"CaaSCBBar", 1}, {"CaaSCBBars", 1},
                        {"CaaBar", 1},    {"CaaWin", 1},     {"CaaWins", 3}};
  for (const Case& c : cases) {
    const CxxDynamic* creator = CxxDynamic::FindByName(c.name);
    ASSERT_NE(creator, nullptr) << c.name;
    EXPECT_EQ(creator->GetSchema(), c.schema) << c.name;
    EXPECT_EQ(creator->GetMinSchema(), 1u) << c.name;
  }
}

TEST_F(SavedLayouts, ABarsBodyGrowsWithDockingAndContainedBars) {
  struct Case {
    bool docking;
    size_t contained, bytes;
  };
  // A plain bar takes 24 bytes, docking adds 32 and each contained id adds 4: 24 + 32 + 2 * 4 =
  // 64. The 32 match a dock id, a rectangle, a style and a point (4 + 16 + 4 + 8).
  const Case cases[] = {{false, 0, 24}, {true, 0, 56}, {false, 3, 36}, {true, 2, 64}};
  for (const Case& c : cases) {
    CaaMFCBar bar;
    bar.docking = c.docking;
    bar.bars.assign(c.contained, 5);
    CxxMemoryArchive out;
    bar.Serialize(out);
    EXPECT_EQ(out.GetBytes().size(), VersionRecordSize("CaaMFCBar") + c.bytes)
        << c.docking << " " << c.contained;
    // The version record goes only with the first body of the archive.
    const size_t first = out.GetBytes().size();
    bar.Serialize(out);
    EXPECT_EQ(out.GetBytes().size() - first, c.bytes);
  }
}

TEST_F(SavedLayouts, AnArchiveHoldingEachRecordLoadsByItsName) {
  CaaMFCBar bar = DockedBar(59392);
  CaaMFCBars bars;
  bars.valid = true;
  bars.bars = {bar};
  CaaSCBBar sizing;
  sizing.values[6] = 77;
  CaaSCBBars sizings;
  sizings.bars = {sizing, sizing};
  CaaBar other;
  other.numbers[0] = -1;
  CaaWin win;
  win.windowId = 33;
  CaaWins wins = FullLayout();
  struct Item {
    const void* object;
    const char* type;
    const char* name;
  };
  // Records are written and read under the typeid name, while creators are looked up by the class
  // name, so each row carries both. The order matters: the checks below cast read[0] to read[6] by
  // position. The pointers refer to the locals above, which outlive the loop.
  const Item items[] = {
      {&bar, typeid(CaaMFCBar).name(), "CaaMFCBar"},   {&bars, typeid(CaaMFCBars).name(), "CaaMFCBars"},
      {&sizing, typeid(CaaSCBBar).name(), "CaaSCBBar"}, {&sizings, typeid(CaaSCBBars).name(), "CaaSCBBars"},
      {&other, typeid(CaaBar).name(), "CaaBar"},       {&win, typeid(CaaWin).name(), "CaaWin"},
      {&wins, typeid(CaaWins).name(), "CaaWins"},
  };
  for (bool swapping : {false, true}) {
    CxxMemoryArchive out;
    out.SetSwapping(swapping);
    // All seven share one archive, so a record that reads too much or too little also spoils those
    // after it.
    for (const Item& item : items) ASSERT_TRUE(out.WriteObject(item.object, item.type)) << item.name;
    CxxMemoryArchive in(out.GetBytes());
    in.SetSwapping(swapping);
    std::vector<void*> read;
    for (const Item& item : items) {
      void* object = nullptr;
      ASSERT_TRUE(in.ReadObjectOfType(object, item.type)) << item.name;
      read.push_back(object);
    }
    EXPECT_EQ(in.GetPosition(), out.GetBytes().size());
    ExpectSameBar(*static_cast<CaaMFCBar*>(read[0]), bar, false);
    EXPECT_EQ(static_cast<CaaMFCBars*>(read[1])->bars.size(), 1u);
    EXPECT_TRUE(static_cast<CaaMFCBars*>(read[1])->valid);
    EXPECT_EQ(static_cast<CaaSCBBar*>(read[2])->values[6], 77);
    EXPECT_EQ(static_cast<CaaSCBBars*>(read[3])->bars.size(), 2u);
    EXPECT_EQ(static_cast<CaaBar*>(read[4])->numbers[0], -1);
    EXPECT_TRUE(static_cast<CaaBar*>(read[4])->c);
    EXPECT_EQ(static_cast<CaaWin*>(read[5])->windowId, 33);
    ExpectSameLayout(*static_cast<CaaWins*>(read[6]), wins);
    // The caller owns the objects that were read. They are held as void pointers, so each has to
    // go back to the creator of its own class.
    for (size_t i = 0; i < read.size(); ++i)
      CxxDynamic::FindByName(items[i].name)->DeleteObject(read[i]);
  }
}

TEST_F(SavedLayouts, ALayoutWrittenAndReadBackKeepsEveryField) {
  const CaaWins wins = FullLayout();
  // Serialize is used for both directions and so isn't const; the copy lets the expected layout
  // stay const.
  CaaWins copy = wins;
  CxxMemoryArchive out;
  copy.Serialize(out);
  CxxMemoryArchive in(out.GetBytes());
  // Starts from defaults, from which the expected layout differs in its fields, so a value that
  // was never read can't pass by chance.
  CaaWins back;
  back.Serialize(in);
  EXPECT_EQ(in.GetPosition(), out.GetBytes().size());
  ExpectSameLayout(back, wins);
}

// An older layout, as schema 1 or 2 wrote it: the bodies of the docking state and the
// resizable bars, then the screen (and from 2 the work area), then the two lists.
std::vector<uint8_t> OldLayout(uint32_t schema, int32_t width, int32_t height) {
  CxxDynamicCreator<CaaWins> older("CaaWins", schema, 1);  // found first while it lives
  CxxMemoryArchive out;
  // The version record comes first and carries the older schema number, which tells the reader
  // which fields follow. The rest is put in by hand, in the old order.
  out.SerializeVersion(older);
  CaaMFCBars docking;
  docking.valid = true;
  docking.bars.resize(1);
  docking.Serialize(out);
  CaaSCBBars sizing;
  sizing.Serialize(out);
  out.PutInt(width);
  out.PutInt(height);
  // Only schema 2 has a work area here. The odd margins of 10 and 50 make it differ from anything
  // worked out from the screen: 1024 x 768 gives 1014 x 718.
  if (schema == 2) {
    out.PutInt(width - 10);
    out.PutInt(height - 50);
  }
  // The two list counts: no bar records, then two windows, whose bodies follow.
  out.PutInt(uint32_t{0});
  out.PutInt(uint32_t{2});
  CaaWin win;
  win.windowId = 8;
  win.Serialize(out);
  win.Serialize(out);
  return out.GetBytes();
}

TEST_F(SavedLayouts, OlderLayoutsReadWithTheDefaultsTheyLacked) {
  struct Case {
    uint32_t schema;
    int32_t width, height;
    CaaLayoutSize workArea;
  };
  // Schema 1 has no work area, so it is derived: 768 - 28 = 740 and 480 - 28 = 452, with the width
  // left alone. 900 isn't among the known heights, so nothing is taken off.
  const Case cases[] = {
      {1, 1024, 768, {1024, 740}},   // a task bar taken off a common screen height
      {1, 1200, 900, {1200, 900}},   // an uncommon height: the whole screen
      {1, 640, 480, {640, 452}},
      {2, 1024, 768, {1014, 718}},   // stored
  };
  for (const Case& c : cases) {
    // The temporary creator inside OldLayout is gone by now, so the read runs against the
    // registered schema 3 class, as it would for an old archive.
    CxxMemoryArchive in(OldLayout(c.schema, c.width, c.height));
    // Begins with a full layout on purpose: the read must reset what the old schema lacks (144 and
    // 120 pixels per inch to 96, value 42 to 0) and replace the lists, not add to them.
    CaaWins back = FullLayout();
    back.Serialize(in);
    SCOPED_TRACE(c.schema);
    EXPECT_EQ(in.GetPosition(), in.GetBytes().size());
    EXPECT_EQ(back.screen, (CaaLayoutSize{c.width, c.height}));
    EXPECT_EQ(back.workArea, c.workArea);
    EXPECT_EQ(back.pixelsPerInchX, 96);
    EXPECT_EQ(back.pixelsPerInchY, 96);
    EXPECT_FALSE(back.flag);
    EXPECT_EQ(back.value, 0);
    EXPECT_TRUE(back.dockState.valid);
    EXPECT_EQ(back.dockState.bars.size(), 1u);
    EXPECT_TRUE(back.bars.empty());
    ASSERT_EQ(back.windows.size(), 2u);
    EXPECT_EQ(back.windows[1].windowId, 8);
  }
}

TEST_F(SavedLayouts, ACountTheArchiveCannotHoldEndsTheRead) {
  CaaWins wins;
  CxxMemoryArchive out;
  wins.Serialize(out);
  std::vector<uint8_t> bytes = out.GetBytes();
  // The window count is the last four bytes of an empty layout.
  bytes[bytes.size() - 1] = 0x7F;
  // The changed byte is the highest of the count, which now asks for over two thousand million
  // windows with no bytes left. The read must throw before the list is given any entries.
  CxxMemoryArchive in(bytes);
  CaaWins back;
  EXPECT_ANY_THROW(back.Serialize(in));
  EXPECT_TRUE(back.windows.empty());
}

TEST(DockStates, BarsGoToADockStateScaledToTheDisplayAndComeBackUnscaled) {
  CaaMFCBars saved;
  saved.valid = true;
  saved.screen = {800, 600};
  saved.bars = {DockedBar(59392)};
  CaaMFCBar floating;
  floating.barId = 59393;
  floating.floating = true;
  floating.position = {400, 300};
  floating.mruDockRect = {1, 2, 3, 4};  // not docking: not given to the state
  saved.bars.push_back(floating);

  CaaDockState state;
  // Has to be set before the conversion, which scales as it fills the state. Going from 800 x 600
  // to 1600 x 1200 doubles both axes.
  state.SetDisplaySize({1600, 1200});
  // Five leftover entries show that the conversion replaces the state's bars; two must remain.
  state.bars.resize(5);
  saved.ToDockState(state);
  ASSERT_EQ(state.bars.size(), 2u);
  EXPECT_EQ(state.GetScreenSize(), (CaaLayoutSize{800, 600}));
  const CaaBarInfo& docked = state.bars[0];
  EXPECT_EQ(docked.barId, 59392u);
  EXPECT_TRUE(docked.dockBar);
  EXPECT_EQ(docked.position, (CaaLayoutPoint{200, 100}));
  // Only the corner is scaled: (10, 20) becomes (20, 40), and the width of 100 and height of 28
  // are added again, giving 120 and 68.
  EXPECT_EQ(docked.mruDockRect, (CaaLayoutRect{20, 40, 120, 68})) << "moved, its size kept";
  EXPECT_EQ(docked.mruFloatPosition, (CaaLayoutPoint{600, 800}));
  EXPECT_EQ(docked.bars, (std::vector<uint32_t>{59392, 0, 59393}));
  const CaaBarInfo& floats = state.bars[1];
  EXPECT_EQ(floats.position, (CaaLayoutPoint{800, 600}));
  EXPECT_EQ(floats.mruDockRect, CaaLayoutRect{});

  CaaMFCBars back;
  // The way back applies no scaling: the position stays (200, 100) while the screen is the state's
  // 800 x 600. The dock-bar flag survives, as no archive is involved.
  back.FromDockState(state);
  EXPECT_TRUE(back.valid);
  EXPECT_EQ(back.screen, (CaaLayoutSize{800, 600}));
  ASSERT_EQ(back.bars.size(), 2u);
  EXPECT_EQ(back.bars[0].position, (CaaLayoutPoint{200, 100}));
  EXPECT_TRUE(back.bars[0].dockBar);

  // On the screen it was saved on nothing moves.
  CaaDockState same;
  same.SetDisplaySize({800, 600});
  saved.ToDockState(same);
  EXPECT_EQ(same.bars[0].position, (CaaLayoutPoint{100, 50}));
}

TEST_F(SavedLayouts, AReadBarGivesADockStateWithoutTheDockBarFlag) {
  CaaMFCBar bar = DockedBar(59392);
  CxxMemoryArchive out;
  bar.Serialize(out);
  CxxMemoryArchive in(out.GetBytes());
  CaaMFCBar back;
  back.Serialize(in);
  CaaBarInfo info;
  info.dockBar = true;
  // A default state has no screen or display size, so nothing is scaled and the rectangle must
  // match exactly. The flag in `info` starts true to prove that the bar's false overwrites it.
  back.ToBarInfo(info, CaaDockState{});
  EXPECT_FALSE(info.dockBar);
  EXPECT_EQ(info.mruDockRect, bar.mruDockRect);
}

TEST(SavedLayoutLists, FindWinAndClear) {
  CaaWins wins = FullLayout();
  EXPECT_EQ(wins.FindWin(12), 1) << "the first of two";
  EXPECT_EQ(wins.FindWin(4), 0);
  EXPECT_EQ(wins.FindWin(5), -1);
  // Clear empties the bar and window lists, but for the docking state it only drops the valid
  // mark: its two bars remain, so check `valid` before using them.
  EXPECT_FALSE(wins.Clear());
  EXPECT_FALSE(wins.dockState.valid);
  EXPECT_FALSE(wins.sizingBars.valid);
  EXPECT_TRUE(wins.bars.empty());
  EXPECT_TRUE(wins.windows.empty());
  EXPECT_EQ(wins.dockState.bars.size(), 2u) << "the other fields stay";
  EXPECT_EQ(wins.value, 42);
  EXPECT_EQ(wins.FindWin(12), -1);
}

TEST(SavedLayoutLists, CopyingABarCopiesItsContainedBars) {
  const CaaMFCBar bar = DockedBar(7);
  CaaMFCBar copy = bar;
  // True here, because a copy in memory keeps the dock-bar flag that an archive would lose.
  ExpectSameBar(copy, bar, true);
}
