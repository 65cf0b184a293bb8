/*
 * Checks how message texts are found, kept and shown. A TestStringTable stands in for the
 * program's string resources while it is in scope; CxxMsg reads texts from it by id and keeps
 * them, and the CxxGlobal object formats such texts into message boxes, which FakeUiServices
 * records and answers instead of showing them. The maps between ids and texts are filled by hand
 * or from streams of comma-separated lines. The string table, the global instance and the locale
 * symbols are reached without being passed as arguments, so each test builds its own objects and
 * lets them go at its end.
 */
#include "base/text/msg.h"

#include <gtest/gtest.h>

#include <string>

#include "base/app/global.h"
#include "base/tests/fake_ui_services.h"
#include "base/tests/test_string_table.h"
#include "base/text/msg_maps.h"

TEST(MessageTable, TextComesFromTheStringTableAndIsKept) {
  // The table is not handed to msg: it serves as the source of strings merely by being alive, so
  // it must be declared before the first lookup.
  TestStringTable table({{27110, u"Could not read file '%s'"}});
  CxxMsg msg;
  EXPECT_EQ(std::u16string(msg.GetText(27110)), u"Could not read file '%s'");
  EXPECT_EQ(msg.Count(), 1u);
  table.Set(27110, u"changed");
  EXPECT_EQ(std::u16string(msg.GetText(27110)), u"Could not read file '%s'");  // cached
  // Clear drops the kept texts, so the next lookup reads the table again and sees the text set
  // above.
  msg.Clear();
  EXPECT_EQ(std::u16string(msg.GetText(27110)), u"changed");
}

TEST(MessageTable, MissingIdGivesItsPlaceholderAndIsNeverCached) {
  TestStringTable table({{1, u""}});
  CxxMsg msg;
  struct Case {
    uint32_t id;
    const char16_t* shown;
  };
  // 27999 is asked for twice so that a placeholder kept by the first miss would show up in the
  // count below. Id 1 is in the table with an empty text and is treated just like a missing one:
  // it gives "!1!".
  const Case cases[] = {{27999, u"!27999!"}, {27999, u"!27999!"}, {1, u"!1!"}, {0, u"!0!"}};
  for (const auto& c : cases) {
    EXPECT_EQ(std::u16string(msg.GetText(c.id)), c.shown) << c.id;
    CxxTString out;
    // A miss returns false but still fills the output with the placeholder, so a caller that
    // ignores the result has something to show.
    EXPECT_FALSE(msg.GetTextInto(c.id, out));
    EXPECT_EQ(out.Std(), c.shown);
  }
  EXPECT_EQ(msg.Count(), 0u);
}

TEST(MessageTable, LongEntryIsLoadedWhole) {
  // 700 characters do not fit a buffer of 256, so the load has to grow its buffer to get the text
  // whole.
  std::u16string longText(700, u'x');
  TestStringTable table({{5, longText}});
  CxxTString text;
  EXPECT_TRUE(CxxTStringLoadString(text, 5));
  EXPECT_EQ(text.Std(), longText);
  // Exactly one buffer's worth minus the terminator is the edge of the growth rule.
  std::u16string edge(255, u'y');
  table.Set(6, edge);
  EXPECT_TRUE(CxxTStringLoadString(text, 6));
  EXPECT_EQ(text.Std(), edge);
}

TEST(MessageTable, ResourceStringIsCutToTheBuffer) {
  TestStringTable table({{7, u"abcdef"}});
  char16_t buffer[4];
  // The size counts the terminator: 4 places hold "abc" and the closing zero, and the result is 3,
  // the characters copied.
  EXPECT_EQ(CxxLoadResourceString(7, buffer, 4), 3);
  EXPECT_EQ(std::u16string(buffer), u"abc");
  // A missing id gives 0 and also empties the buffer, which still held "abc" from the call before.
  EXPECT_EQ(CxxLoadResourceString(8, buffer, 4), 0);
  EXPECT_EQ(buffer[0], 0);
}

TEST(MessageMaps, FirstTextOfAnIdWinsInTheMapAllAreKeptInTheMultimap) {
  CxxMapUnsText map;
  CxxMultiMapUnsText multi;
  EXPECT_TRUE(map.Add(12, u"a"));
  // Adding a second text to an id succeeds without replacing the first: the map answers "a" below,
  // while the multimap counts both and finds the one inserted first.
  EXPECT_TRUE(map.Add(12, u"b"));
  EXPECT_TRUE(multi.Insert(12, u"a"));
  EXPECT_TRUE(multi.Insert(12, u"b"));
  EXPECT_EQ(map.Find(12)->Std(), u"a");
  EXPECT_EQ(multi.Find(12)->Std(), u"a");
  EXPECT_EQ(multi.Count(), 2u);
  EXPECT_EQ(map.Find(13), nullptr);
  // The highest 32-bit value is accepted by Add but is not found again, so it cannot serve as a
  // normal id.
  EXPECT_TRUE(map.Add(0xFFFFFFFFu, u"never"));
  EXPECT_EQ(map.Find(0xFFFFFFFFu), nullptr);
}

TEST(MessageMaps, IdsAreFoundByTextExactlyOrIgnoringCase) {
  CxxMapUnsText map;
  map.Add(30, u"Beta");
  map.Add(10, u"alpha");
  map.Add(20, u"ALPHA");
  // The exact search passes over "alpha" at id 10 and gives 20. The search by CxxTString ignores
  // case and goes in id order, not in order of adding, so the same word gives 10.
  EXPECT_EQ(map.FindIdByChars(u"ALPHA"), 20);
  EXPECT_EQ(map.FindIdByText(CxxTString(u"ALPHA")), 10);  // id order, case folded
  EXPECT_EQ(map.FindIdByChars(u"gamma"), -1);
  // A null text is answered like an unknown one, with -1.
  EXPECT_EQ(map.FindIdByChars(nullptr), -1);
  EXPECT_EQ(map.FindIdByText(CxxTString(u"bETA")), 30);
}

TEST(MessageMaps, IdTextLinesLoadAsTheFileSays) {
  struct Case {
    const char16_t* file;
    bool result;
    size_t mapCount;
    size_t multiCount;
    uint32_t id;
    const char16_t* text;  // map's text of id, or null when absent
  };
  // Each row is loaded into both containers. A line that cannot be read ends the load with false,
  // but the entries before it stay: "1,one", an empty line and "2,two" leave a count of 1. The
  // first row has id 12 twice, hence 1 in the map and 2 in the multimap.
  const Case cases[] = {
      {u"12,\"a, b\"\r\n12,c\r\n", true, 1, 2, 12, u"a, b"},
      {u"", true, 0, 0, 1, nullptr},
      {u"1,one\n\n2,two\n", false, 1, 1, 1, u"one"},             // empty line stops the load
      {u"1,one\n2\n3,three\n", false, 1, 1, 2, nullptr},         // a line without a comma too
      {u"  7 , seven ,ignored\n", true, 1, 1, 7, u"seven"},      // trimmed; rest ignored
      {u"x,none\n", true, 1, 1, 0, u"none"},                     // no number gives 0
      {u"99999999999,big\n", true, 1, 1, 0xFFFFFFFFu, nullptr},  // found never
      {u"5,last line without end", true, 1, 1, 5, u"last line without end"},
  };
  for (const auto& c : cases) {
    std::u16string content(c.file);
    // Loading uses up a stream, so each container reads one of its own over the same content.
    CxxTStringStream a(content);
    CxxTStringStream b(content);
    CxxMapUnsText map;
    CxxMultiMapUnsText multi;
    EXPECT_EQ(map.Load(a), c.result) << static_cast<int>(c.id);
    EXPECT_EQ(multi.Load(b), c.result);
    EXPECT_EQ(map.Count(), c.mapCount) << static_cast<int>(c.id);
    EXPECT_EQ(multi.Count(), c.multiCount);
    const CxxTString* found = map.Find(c.id);
    if (c.text) {
      ASSERT_NE(found, nullptr) << static_cast<int>(c.id);
      EXPECT_EQ(found->Std(), c.text);
    } else {
      EXPECT_EQ(found, nullptr);
    }
  }
}

TEST(MessageMaps, StreamEndingInANulCharacterLoadsEveryLine) {
  std::u16string content = u"5,five\r\n6,six";
  // The zero is pushed on separately because a literal assigned to the string ends at its first
  // zero. The last text must come out as "six" without that character.
  content.push_back(u'\0');
  CxxTStringStream stream(content);
  CxxMapUnsText map;
  EXPECT_TRUE(map.Load(stream));
  ASSERT_NE(map.Find(6), nullptr);
  EXPECT_EQ(map.Find(6)->Std(), u"six");
}

TEST(MessageIds, ParseAsTheCLibraryDoes) {
  struct Case {
    const char16_t* text;
    uint32_t id;
  };
  // Leading blanks and a plus sign are accepted, and reading stops at the first character that is
  // no digit, so "12x" gives 12. Text without a number gives 0. One past the 32-bit range,
  // 4294967296, is held at 0xFFFFFFFF instead of wrapping to 0.
  const Case cases[] = {{u"27110", 27110},
                        {u"  42", 42},
                        {u"", 0},
                        {u"abc", 0},
                        {u"4294967295", 0xFFFFFFFFu},
                        {u"4294967296", 0xFFFFFFFFu},
                        {u"12x", 12},
                        {u"+3", 3}};
  for (const auto& c : cases) EXPECT_EQ(CxxParseMessageId(CxxTString(c.text)), c.id) << c.id;
}

// ---- the global object and its boxes

namespace {

// Counts the ticks that arrive through the virtual OnPoll, which shows that the timer reaches the
// derived object.
class CountingGlobal final : public CxxGlobal {
 public:
  int polls = 0;
  void OnPoll() override { ++polls; }
};

}  // namespace

TEST(GlobalObject, InstancePointerFollowsConstructionAndDestruction) {
  // This holds just when no other global object is alive, so no test may leave one behind.
  EXPECT_EQ(CxxGlobal::GetInstance(), nullptr);
  {
    CxxGlobal global;
    EXPECT_EQ(CxxGlobal::GetInstance(), &global);
    EXPECT_EQ(global.Started, 0);
    EXPECT_EQ(global.RunActive, 0);
    EXPECT_TRUE(global.Start());
    EXPECT_EQ(global.Started, 1);
  }
  EXPECT_EQ(CxxGlobal::GetInstance(), nullptr);
}

TEST(GlobalObject, BoxesFormatShowAndAnswerByTheButton) {
  // The services and the table are declared before the global object, so they are destroyed after
  // it.
  FakeUiServices ui;
  TestStringTable table({{27110, u"Could not read file '%s'"}, {27300, u"Retry %d?"}});
  CxxGlobal global;
  struct Case {
    // A plain function pointer is enough, as the lambdas capture nothing; each gets the global
    // object as its argument.
    bool (*show)(CxxGlobal&);
    int32_t button;
    bool result;
    uint32_t style;
    const char16_t* text;
  };
  // The error, warning and info boxes return false even when OK is pressed, so a caller can return
  // their result as its own failure. The question boxes return true for IDYES or IDOK alone. The
  // variants with an id take the format from the table, and an id that is not there shows its
  // placeholder.
  const Case cases[] = {
      {[](CxxGlobal& g) { return g.ErrorBox(u"Bad %s %d", u"thing", 3); }, IDOK, false,
       MB_ICONHAND | MB_SETFOREGROUND, u"Bad thing 3"},
      {[](CxxGlobal& g) { return g.WarningBox(u"Careful"); }, IDOK, false,
       MB_ICONEXCLAMATION | MB_SETFOREGROUND, u"Careful"},
      {[](CxxGlobal& g) { return g.InfoBox(u"%u items", 5u); }, IDOK, false,
       MB_ICONINFORMATION | MB_SETFOREGROUND, u"5 items"},
      {[](CxxGlobal& g) { return g.YesNoBox(u"Sure?"); }, IDYES, true,
       MB_YESNO | MB_ICONQUESTION | MB_SETFOREGROUND, u"Sure?"},
      {[](CxxGlobal& g) { return g.YesNoBox(u"Sure?"); }, IDNO, false,
       MB_YESNO | MB_ICONQUESTION | MB_SETFOREGROUND, u"Sure?"},
      {[](CxxGlobal& g) { return g.ConfirmBox(u"Go?"); }, IDOK, true,
       MB_OKCANCEL | MB_ICONQUESTION | MB_SETFOREGROUND, u"Go?"},
      {[](CxxGlobal& g) { return g.ConfirmBox(u"Go?"); }, IDCANCEL, false,
       MB_OKCANCEL | MB_ICONQUESTION | MB_SETFOREGROUND, u"Go?"},
      {[](CxxGlobal& g) { return g.ErrorBoxId(27110, u"a.wqs"); }, IDOK, false,
       MB_ICONHAND | MB_SETFOREGROUND, u"Could not read file 'a.wqs'"},
      {[](CxxGlobal& g) { return g.ErrorBoxId(12345); }, IDOK, false,
       MB_ICONHAND | MB_SETFOREGROUND, u"!12345!"},
      {[](CxxGlobal& g) { return g.ConfirmBoxId(27300, 2); }, IDOK, true,
       MB_OKCANCEL | MB_ICONQUESTION | MB_SETFOREGROUND, u"Retry 2?"},
      {[](CxxGlobal& g) { return g.YesNoBoxId(27300, 1); }, IDYES, true,
       MB_YESNO | MB_ICONQUESTION | MB_SETFOREGROUND, u"Retry 1?"},
      {[](CxxGlobal& g) { return g.NotImplemented(); }, IDOK, false, MB_ICONHAND | MB_SETFOREGROUND,
       u"Sorry, not implemented yet."},
  };
  for (const auto& c : cases) {
    // All rows share one recorder, so it is emptied first; the size of 1 below then proves that
    // the call showed exactly one box.
    ui.boxes.clear();
    ui.answers = {c.button};
    EXPECT_EQ(c.show(global), c.result) << std::string(c.text, c.text + 5);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, c.text);
    EXPECT_EQ(ui.boxes[0].style, c.style);
    EXPECT_EQ(ui.boxes[0].helpId, 0u);
  }
}

TEST(GlobalObject, ClosedQuestionBoxesAnswerFalse) {
  FakeUiServices ui;  // no answers queued: the box counts as closed
  CxxGlobal global;
  EXPECT_FALSE(global.ConfirmBox(u"Go?"));
  EXPECT_FALSE(global.YesNoBox(u"Go?"));
}

TEST(GlobalObject, FormattedTextIsCutAfter1023Characters) {
  FakeUiServices ui;
  CxxGlobal global;
  std::u16string longText(2000, u'z');
  // Text that is too long is no failure: the box is still shown, with the first 1023 of the 2000
  // characters.
  global.ErrorBox(u"%s", longText.c_str());
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, std::u16string(1023, u'z'));
}

TEST(GlobalObject, PollTicksReachTheInstanceWhilePolling) {
  FakeUiServices ui;
  CountingGlobal global;
  EXPECT_TRUE(global.StartPolling());
  EXPECT_EQ(ui.pollInterval, 5u);
  ASSERT_NE(ui.pollTick, nullptr);
  // The ticks are fired by hand, so the count is exact and the test does not wait for a timer.
  ui.pollTick();
  ui.pollTick();
  EXPECT_EQ(global.polls, 2);
  global.StopPolling();
  // Stopping has to take the callback away, or a later tick would still call into the global
  // object.
  EXPECT_EQ(ui.pollTick, nullptr);
  EXPECT_EQ(ui.pollStops, 1);
}

TEST(GlobalObject, LocaleSymbolsComeFromTheMessagesThatExist) {
  TestStringTable table({{27260, u","}, {27261, u"deg"}});
  CxxGlobal global;
  CxxTString::LoadLocaleSymbols();
  EXPECT_EQ(CxxTString::GetDecimalChar(), u',');
  EXPECT_EQ(std::u16string(CxxTString::GetUnitSymbol(0)), u"deg");
  // The symbols are static and outlive this test, so they are set back to the values that other
  // tests work with.
  CxxTString::SetDecimalSeparator(u".");
  CxxTString::SetUnitSymbol(0, u"°");
}

TEST(GlobalObject, LoadMessageGoesThroughTheGlobalTable) {
  TestStringTable table({{27191, u"Bold"}});
  CxxGlobal global;
  CxxTString text;
  EXPECT_TRUE(CxxTStringLoadMessage(text, 27191));
  EXPECT_EQ(text.Std(), u"Bold");
  // The failed load replaces the "Bold" left from the call before with the placeholder, so no old
  // text is left in place.
  EXPECT_FALSE(CxxTStringLoadMessage(text, 27192));
  EXPECT_EQ(text.Std(), u"!27192!");
}

TEST(GlobalObject, TextsLoadTheirOwnMessagesAndEntries) {
  TestStringTable table({{27192, u"Italic"}});
  CxxGlobal global;
  CxxTString text;
  EXPECT_TRUE(text.LoadMessage(27192));
  EXPECT_EQ(text.Std(), u"Italic");
  EXPECT_TRUE(text.LoadString(27192));
  // LoadString differs from LoadMessage on a miss: it leaves the text empty instead of giving a
  // placeholder.
  EXPECT_FALSE(text.LoadString(27193));
  EXPECT_EQ(text.Std(), u"");
}
