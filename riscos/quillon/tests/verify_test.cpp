/*
 * Builds small diagrams in memory, passes them to Draw_VerifyDiag and checks the bytes, size and
 * handle that come back, then does the same for two queries on a diagram. Offsets taken from the
 * TestDiagram while building serve to find the same objects in the HeldDiagram, shifted by hand
 * where verifying inserts a table ahead of them. The queue of unknown font names outlives the
 * diagram that filled it, so tests that touch it empty it.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "riscos/loomfen/loomfen.h"
#include "riscos/quillon/tests/draw_test_diagrams.h"

namespace {
int g_font_questions = 0;
// Answers FALSE, so no font is chosen; the count alone shows whether verifying asked.
BOOL CountQuestion(HWND, const char*, LOGFONTA*) {
  ++g_font_questions;
  return FALSE;
}

// Each call takes one name off the queue and returns FALSE once it is empty. Names left behind
// would turn up in a later test's queue.
void DrainUnknownFonts() {
  char name[64];
  while (Draw_TakeUnknownFont(name, sizeof name)) {
  }
}

// Copies the entry out, since a byte offset promises no alignment. The offset is not checked: a
// caller must know that a whole entry lies there, as the size assertion in the first test ensures.
WinFontEntry EntryAt(const HeldDiagram& d, uint32_t at) {
  std::vector<uint8_t> b = d.Bytes();
  WinFontEntry e{};
  std::memcpy(&e, b.data() + at, sizeof e);
  return e;
}

TEST(DrawVerify, BuildsAWindowsFontTableDirectlyAfterTheFontTable) {
  TestDiagram t;
  uint32_t fonts = t.AddFontTable({{1, "Trinity.Medium"}, {7, "NoSuchFont.Medium"}});
  uint32_t path = t.AddRectangle(0, 0, 1000, 1000, 0x0000FF00, kDrawNone);
  HeldDiagram d(t.bytes());
  const int32_t before = d.get()->size;
  ASSERT_TRUE(Draw_VerifyDiag(nullptr, d.get(), 0, TRUE, FALSE, 0));
  // The font table's offset plus its size word is where the next object starts. Two fonts make a
  // table of 24 + 2 * 52 = 128 bytes there.
  const uint32_t table = fonts + static_cast<uint32_t>(t.Get(fonts + 4));
  ASSERT_EQ(d.get()->size, before + 24 + 2 * 52);
  EXPECT_EQ(d.Word(table), kDrawWinFontTable);
  EXPECT_EQ(d.Word(table + 4), 24 + 2 * 52);
  EXPECT_EQ(d.Word(table + 8), kDrawEmptyLow);
  EXPECT_EQ(d.Word(table + 12), kDrawEmptyLow);
  EXPECT_EQ(d.Word(table + 16), kDrawEmptyHigh);
  EXPECT_EQ(d.Word(table + 20), kDrawEmptyHigh);
  WinFontEntry known = EntryAt(d, table + 24);
  EXPECT_EQ(known.number, 1);
  EXPECT_EQ(known.weight, 400);
  EXPECT_STREQ(known.face, "Liberation Serif");
  // A name without a match still gets an entry under its own number, so text using font 7 finds a
  // face.
  WinFontEntry unknown = EntryAt(d, table + 24 + 52);
  EXPECT_EQ(unknown.number, 7);
  EXPECT_EQ(unknown.height, 0);
  EXPECT_EQ(unknown.weight, 400);
  EXPECT_EQ(unknown.italic, 0);
  EXPECT_EQ(unknown.pitch_and_family, 0);
  EXPECT_STREQ(unknown.face, "Modern");
  // The path follows the new table unchanged.
  const uint32_t moved = path + 24 + 2 * 52;
  EXPECT_EQ(d.Word(moved), kDrawPath);
  EXPECT_EQ(d.Word(moved + 24), 0x0000FF00);
  EXPECT_EQ(d.Word(24), t.Get(24));
}

// The first call inserts the table; the second must find it and add nothing.
TEST(DrawVerify, AVerifiedDiagramKeepsItsSizeAndHandle) {
  TestDiagram t;
  t.AddFontTable({{1, "Homerton.Medium"}});
  HeldDiagram d(t.bytes());
  ASSERT_TRUE(Draw_VerifyDiag(nullptr, d.get(), 0, TRUE, FALSE, 0));
  DrawDiag once = *d.get();
  ASSERT_TRUE(Draw_VerifyDiag(nullptr, d.get(), 0, TRUE, TRUE, 0));
  EXPECT_EQ(d.get()->size, once.size);
  EXPECT_EQ(d.get()->handle, once.handle);
  DrainUnknownFonts();
}

TEST(DrawVerify, AskingForFontsRenumbersFormerTypesAndQueuesUnknownNamesWithoutAsking) {
  DrainUnknownFonts();
  // RTLD_NOLOAD gives a handle only if the library is already in the process, so the chooser is
  // set in the copy Quillon uses. It still takes a reference, which dlclose gives back.
  void* loomfen = dlopen((std::string(std::getenv("KORVANE_PROGRAM_DIR")) + "/Loomfen.so").c_str(),
                         RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(loomfen, nullptr) << "Quillon loads Loomfen when it is loaded";
  auto set_chooser = reinterpret_cast<void (*)(FontMapChooser)>(dlsym(loomfen, "FontMap_SetChooser"));
  ASSERT_NE(set_chooser, nullptr);
  set_chooser(&CountQuestion);
  g_font_questions = 0;

  TestDiagram t;
  // The last two names differ only in case and must be queued once, in the first spelling.
  t.AddFontTable({{1, "Trinity.Medium"}, {2, "Mystery.Bold"}, {3, "mystery.bold"}});
  uint32_t old_dib = t.Add({kDrawOldDib, 0, 0, 0, 10, 10});
  HeldDiagram d(t.bytes());
  ASSERT_TRUE(Draw_VerifyDiag(nullptr, d.get(), 0, FALSE, TRUE, 0));
  // Read at its original offset: with FALSE as the fourth argument no Windows font table is
  // inserted ahead of it.
  EXPECT_EQ(d.Word(old_dib), kDrawDib);
  EXPECT_EQ(g_font_questions, 0);
  char name[64];
  ASSERT_TRUE(Draw_TakeUnknownFont(name, sizeof name));
  EXPECT_STREQ(name, "Mystery.Bold");
  EXPECT_FALSE(Draw_TakeUnknownFont(name, sizeof name));
  set_chooser(nullptr);
  dlclose(loomfen);
}

TEST(DrawVerify, AFormerWindowsFontTableCountsOnceRenumbered) {
  TestDiagram t;
  t.AddFontTable({{1, "Trinity.Medium"}});
  // A table without entries is enough: once renumbered it counts as present, so the size stays the
  // same.
  uint32_t old = t.Add({kDrawOldWinFontTable, 0, kDrawEmptyLow, kDrawEmptyLow, kDrawEmptyHigh,
                        kDrawEmptyHigh});
  HeldDiagram d(t.bytes());
  const int32_t size = d.get()->size;
  ASSERT_TRUE(Draw_VerifyDiag(nullptr, d.get(), 0, TRUE, TRUE, 0));
  EXPECT_EQ(d.Word(old), kDrawWinFontTable);
  EXPECT_EQ(d.get()->size, size);
}

TEST(DrawVerify, DiagramsWithoutAFontTableAreLeftAsTheyAre) {
  TestDiagram empty;
  HeldDiagram d(empty.bytes());
  ASSERT_TRUE(Draw_VerifyDiag(nullptr, d.get(), 0, TRUE, TRUE, 0));
  EXPECT_EQ(d.get()->size, 40);
}

// Most cases include a font table, for which a sound diagram would grow by 24 + 52 bytes.
// Unchanged bytes therefore show that the structure is checked before anything is inserted.
TEST(DrawVerify, StructuralDamageIsRefusedAndNothingChanges) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  {
    TestDiagram t;
    cases.push_back({"shorter than a header", std::vector<uint8_t>(t.bytes().begin(), t.bytes().begin() + 39)});
  }
  {
    TestDiagram t;
    t.bytes()[0] = 'x';
    cases.push_back({"wrong signature", t.bytes()});
  }
  {
    TestDiagram t;
    t.Put(4, 457);
    cases.push_back({"wrong major version", t.bytes()});
  }
  {
    TestDiagram t;
    t.AddFontTable({{1, "Trinity.Medium"}});
    uint32_t at = t.AddRectangle(0, 0, 10, 10, 0, kDrawNone);
    t.Put(at + 4, 4);
    cases.push_back({"object size below 8", t.bytes()});
  }
  {
    TestDiagram t;
    t.AddFontTable({{1, "Trinity.Medium"}});
    uint32_t at = t.AddRectangle(0, 0, 10, 10, 0, kDrawNone);
    // A walk that steps by the size would never get past this object.
    t.Put(at + 4, 0);
    cases.push_back({"object size 0", t.bytes()});
  }
  {
    TestDiagram t;
    t.AddFontTable({{1, "Trinity.Medium"}});
    uint32_t at = t.Add({kDrawPath, 0, 0, 0, 1, 1, 0, -1, 0, 0, 0});
    t.Put(at + 4, 16);  // a boxed type needs 24 bytes
    cases.push_back({"boxed object shorter than its box", t.bytes()});
  }
  {
    TestDiagram t;
    t.AddFontTable({{1, "Trinity.Medium"}});
    uint32_t at = t.AddRectangle(0, 0, 10, 10, 0, kDrawNone);
    t.Put(at + 4, t.Get(at + 4) + 4);
    cases.push_back({"object past the end", t.bytes()});
  }
  {
    TestDiagram t;
    t.AddFontTable({{1, "Trinity.Medium"}});
    uint32_t at = t.AddRectangle(0, 0, 10, 10, 0, kDrawNone);
    // The data is cut by the same two bytes, so the object still ends exactly at the end and only
    // its odd size is wrong.
    t.Put(at + 4, t.Get(at + 4) - 2);
    t.bytes().resize(t.bytes().size() - 2);
    cases.push_back({"object size not a whole number of words", t.bytes()});
  }
  {
    TestDiagram t;
    t.AddFontTable({{1, "Trinity.Medium"}});
    // The child starts at 36 in an 80-byte group and claims 48 bytes, ending at 84; its words fill
    // only 44.
    uint32_t group = t.Add({kDrawGroup, 0, 0, 0, 10, 10, 0, 0, 0, kDrawPath, 48, 0, 0, 10, 10,
                            0, -1, 0, 0, kDrawPathEnd});
    (void)group;
    cases.push_back({"group child past the group", t.bytes()});
  }
  for (auto& c : cases) {
    HeldDiagram d(c.bytes);
    DrawDiag before = *d.get();
    EXPECT_FALSE(Draw_VerifyDiag(nullptr, d.get(), 0, TRUE, TRUE, 0)) << c.what;
    EXPECT_EQ(d.get()->size, before.size) << c.what;
    EXPECT_EQ(d.get()->handle, before.handle) << c.what;
    EXPECT_EQ(d.Bytes(), c.bytes) << c.what;
  }
  EXPECT_FALSE(Draw_VerifyDiag(nullptr, nullptr, 0, TRUE, TRUE, 0));
  DrawDiag no_block{nullptr, 40};
  EXPECT_FALSE(Draw_VerifyDiag(nullptr, &no_block, 0, TRUE, TRUE, 0));
  TestDiagram t;
  HeldDiagram d(t.bytes());
  d.get()->size = 4000;  // more than the block holds
  EXPECT_FALSE(Draw_VerifyDiag(nullptr, d.get(), 0, TRUE, TRUE, 0));
  d.get()->size = 40;
}

TEST(DrawVerify, FontEntriesAreReadOnlyInsideTheirTable) {
  // The last entry's name runs to the end of the object without a terminator.
  TestDiagram t;
  // Type 0, size 16, then font 1 named "A" with its terminator and font 2 whose four letters fill
  // the object. The new table follows at 40 + 16 = 56.
  std::vector<uint8_t> raw = {0, 0, 0, 0, 16, 0, 0, 0, 1, 'A', 0, 2, 'B', 'C', 'D', 'E'};
  t.AddRaw(raw);
  HeldDiagram d(t.bytes());
  ASSERT_TRUE(Draw_VerifyDiag(nullptr, d.get(), 0, TRUE, FALSE, 0));
  EXPECT_EQ(d.Word(56 + 4), 24 + 52);  // only font 1 made an entry
}

TEST(DrawQueries, FirstRenderableSkipsTablesAndOptions) {
  TestDiagram only_tables;
  only_tables.AddFontTable({{1, "Trinity.Medium"}});
  uint32_t win = only_tables.Add({kDrawWinFontTable, 0, 0, 0, 0, 0});
  HeldDiagram a(only_tables.bytes());
  int32_t offset = 0;
  // With nothing but tables the call still succeeds and gives the last object's offset.
  ASSERT_TRUE(Draw_FirstRenderable(a.get(), &offset));
  EXPECT_EQ(offset, static_cast<int32_t>(win));

  TestDiagram with_path = only_tables;
  uint32_t path = with_path.AddRectangle(0, 0, 1, 1, 0, 0);
  with_path.Add({kDrawOptions, 0, 0, 0, 0, 0});
  HeldDiagram b(with_path.bytes());
  ASSERT_TRUE(Draw_FirstRenderable(b.get(), &offset));
  EXPECT_EQ(offset, static_cast<int32_t>(path));

  TestDiagram empty;
  HeldDiagram c(empty.bytes());
  ASSERT_TRUE(Draw_FirstRenderable(c.get(), &offset));
  // Here 40 is also the diagram's size, so success does not mean that an object lies at the
  // offset.
  EXPECT_EQ(offset, 40);
  DrawDiag none{nullptr, 0};
  EXPECT_FALSE(Draw_FirstRenderable(&none, &offset));

  int32_t box[4];
  ASSERT_TRUE(Draw_GetDiagBbox(c.get(), box));
  EXPECT_EQ(box[0], kDrawEmptyLow);
  EXPECT_EQ(box[2], kDrawEmptyHigh);
}
}  // namespace
