// The theme table over a library of its own making: every entry point looked up by its
// name, all of them or none, and the fall-backs of an empty table that call nothing.
#include "uikit/app/visual_style.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace {

// What the test library's entry points saw.
struct Calls {
  int count = 0;
  // -1 is no index of the table, so it cannot be taken for a call.
  int last = -1;
};
// The entry points are static functions with no object to report to, so they write to this one
// record. It is reset before each test and, where single calls are counted, before each call.
Calls g_calls;

// An answer of the library that no fall-back gives: 7, true, or a pointer of its own.
template <typename R, int Index>
R LibraryAnswer() {
  if constexpr (std::is_pointer_v<R>) {
    // The index makes each address different, 0x101F for entry 31, and none is null. They are only
    // compared, never followed.
    return reinterpret_cast<R>(static_cast<uintptr_t>(0x1000 + Index));
  } else {
    // 7 is neither 0 nor E_FAIL, the two fall-backs of the table, and as a bool it becomes true.
    return static_cast<R>(7);
  }
}

template <int Index, typename F>
struct Entry;
template <int Index, typename R, typename... A>
struct Entry<Index, R (*)(A...)> {
  // Index is part of the type, so two entry points with the same signature still get separate
  // functions, and a call that lands on its neighbour shows in g_calls.last.
  static R Call(A...) {
    ++g_calls.count;
    g_calls.last = Index;
    // An entry point without a result only leaves its mark in g_calls.
    if constexpr (!std::is_void_v<R>) return LibraryAnswer<R, Index>();
  }
};

class TestLibrary final : public CaaThemeLibrary {
 public:
  TestLibrary(std::string missing, bool* freed) : m_missing(std::move(missing)), m_freed(freed) {}
  // The flag is how a test sees that the table has let go of the library. A library made just to
  // look up an address has no flag to set.
  ~TestLibrary() override {
    if (m_freed) *m_freed = true;
  }
  caa_theme::Proc GetExport(const char* name) const override {
    if (m_missing == name) return nullptr;
    return Find(name, std::make_integer_sequence<int, caa_theme::kCount>());
  }

 private:
  template <int... I>
  static caa_theme::Proc Find(std::string_view name, std::integer_sequence<int, I...>) {
    // The fold walks through all the indexes and assigns on the one whose name matches; the 0
    // after each assignment gives both branches of the conditional the same type. A name not in
    // the table leaves this null.
    caa_theme::Proc found = nullptr;
    ((name == caa_theme::kNames[I]
          ? (found = caa_theme::Export(
                 &Entry<I, std::tuple_element_t<I, caa_theme::EntryPoints>>::Call),
             0)
          : 0),
     ...);
    return found;
  }

  std::string m_missing;
  // Not owned: it points at the fixture's flag, so the library has to be gone before the fixture
  // is.
  bool* m_freed;
};

// Load with the test library; `missing` names an entry point it lacks.
class ThemeTable : public ::testing::Test {
 protected:
  void SetUp() override { g_calls = Calls{}; }
  // Unloading comes first because the library writes to the fixture's flag when it is destroyed,
  // and that flag is destroyed before style. The opener is then replaced, since it holds a pointer
  // to this fixture.
  void TearDown() override {
    style.Unload();
    CaaSetThemeLibraryOpener({});
  }
  bool LoadWithout(const std::string& missing) {
    // The name is captured by value because the opener stays installed after this function
    // returns.
    CaaSetThemeLibraryOpener([this, missing]() -> std::unique_ptr<CaaThemeLibrary> {
      // Cleared when the library is opened, not when the opener is set, so a true value after Load
      // means that this very library was destroyed.
      freed = false;
      return std::make_unique<TestLibrary>(missing, &freed);
    });
    return style.Load();
  }

  CaaVisualStyle style;
  bool freed = false;
};

// One call of each operation, in table order, its result as a number, beside its fall-back.
struct Operation {
  // The position in caa_theme::kNames, which is also the number the test library's function
  // reports when it is called.
  int index;
  std::function<intptr_t(CaaVisualStyle&)> call;
  intptr_t fallback;
};

// Handles, result codes, flags and plain numbers are all brought to one type, so that a single
// list can hold every operation.
template <typename T>
intptr_t Number(T value) {
  if constexpr (std::is_pointer_v<T>) {
    return reinterpret_cast<intptr_t>(value);
  } else {
    return static_cast<intptr_t>(value);
  }
}

std::vector<Operation> Operations() {
  // Made-up handles will do: the test library ignores its arguments, and the empty table must
  // answer without looking at them.
  HTHEME t = reinterpret_cast<HTHEME>(0x10);
  HDC dc = reinterpret_cast<HDC>(0x20);
  // These are static because the lambdas outlive this function. A static is used directly and not
  // captured, so even the copying lambdas can write to it.
  static RECT r{0, 0, 10, 10}, out;
  static SIZE size;
  static char16_t text[8];
  static LOGFONTW font;
  static TEXTMETRICW metrics;
  static INTLIST list;
  static MARGINS margins;
  static PROPERTYORIGIN origin;
  static POINT point;
  static COLORREF colour;
  static BOOL flag;
  static int value;
  static HRGN region;
  static WORD code;
  static DTBGOPTS options{sizeof(DTBGOPTS), 0, {}};
  const intptr_t fail = E_FAIL;
  using S = CaaVisualStyle;
  // A new entry point needs a row here, as the number of rows is checked against kCount. Calls
  // that return a result code fall back to E_FAIL, the others to 0, which is also null or false.
  // Row 43 has no result, so its lambda supplies the 0 itself.
  return {
      {0, [=](S& s) { return Number(s.OpenThemeData(nullptr, u"BUTTON")); }, 0},
      {1, [=](S& s) { return Number(s.CloseThemeData(t)); }, fail},
      {2, [=](S& s) { return Number(s.DrawThemeBackground(t, dc, 1, 1, &r, nullptr)); }, fail},
      {3, [=](S& s) { return Number(s.DrawThemeBackgroundEx(t, dc, 1, 1, &r, &options)); }, fail},
      {4, [=](S& s) { return Number(s.DrawThemeText(t, dc, 1, 1, u"a", 1, 0, 0, &r)); }, fail},
      {5, [=](S& s) { return Number(s.GetThemeBackgroundContentRect(t, dc, 1, 1, &r, &out)); }, fail},
      {6, [=](S& s) { return Number(s.GetThemeBackgroundExtent(t, dc, 1, 1, &r, &out)); }, fail},
      {7, [=](S& s) { return Number(s.GetThemeBackgroundRegion(t, dc, 1, 1, &r, &region)); }, fail},
      {8, [=](S& s) { return Number(s.GetThemePartSize(t, dc, 1, 1, &r, TS_TRUE, &size)); }, fail},
      {9, [=](S& s) { return Number(s.GetThemeTextExtent(t, dc, 1, 1, u"a", 1, 0, &r, &out)); }, fail},
      {10, [=](S& s) { return Number(s.GetThemeTextMetrics(t, dc, 1, 1, &metrics)); }, fail},
      {11, [=](S& s) { return Number(s.HitTestThemeBackground(t, dc, 1, 1, 0, &r, nullptr, point, &code)); }, fail},
      {12, [=](S& s) { return Number(s.DrawThemeEdge(t, dc, 1, 1, &r, EDGE_RAISED, BF_RECT, &out)); }, fail},
      {13, [=](S& s) { return Number(s.DrawThemeIcon(t, dc, 1, 1, &r, nullptr, 0)); }, fail},
      {14, [=](S& s) { return Number(s.IsThemePartDefined(t, 1, 1)); }, 0},
      {15, [=](S& s) { return Number(s.IsThemeBackgroundPartiallyTransparent(t, 1, 1)); }, 0},
      {16, [=](S& s) { return Number(s.GetThemeColor(t, 1, 1, 3803, &colour)); }, fail},
      {17, [=](S& s) { return Number(s.GetThemeMetric(t, dc, 1, 1, 2, &value)); }, fail},
      {18, [=](S& s) { return Number(s.GetThemeString(t, 1, 1, 2, text, 8)); }, fail},
      {19, [=](S& s) { return Number(s.GetThemeBool(t, 1, 1, 2, &flag)); }, fail},
      {20, [=](S& s) { return Number(s.GetThemeInt(t, 1, 1, 2, &value)); }, fail},
      {21, [=](S& s) { return Number(s.GetThemeEnumValue(t, 1, 1, 2, &value)); }, fail},
      {22, [=](S& s) { return Number(s.GetThemePosition(t, 1, 1, 2, &point)); }, fail},
      {23, [=](S& s) { return Number(s.GetThemeFont(t, dc, 1, 1, 2, &font)); }, fail},
      {24, [=](S& s) { return Number(s.GetThemeRect(t, 1, 1, 2, &out)); }, fail},
      {25, [=](S& s) { return Number(s.GetThemeMargins(t, dc, 1, 1, 2, &r, &margins)); }, fail},
      {26, [=](S& s) { return Number(s.GetThemeIntList(t, 1, 1, 2, &list)); }, fail},
      {27, [=](S& s) { return Number(s.GetThemePropertyOrigin(t, 1, 1, 2, &origin)); }, fail},
      {28, [=](S& s) { return Number(s.SetWindowTheme(nullptr, u" ", u" ")); }, fail},
      {29, [=](S& s) { return Number(s.GetThemeFilename(t, 1, 1, 2, text, 8)); }, fail},
      {30, [=](S& s) { return Number(s.GetThemeSysColor(t, 15)); }, 0},
      {31, [=](S& s) { return Number(s.GetThemeSysColorBrush(t, 15)); }, 0},
      {32, [=](S& s) { return Number(s.GetThemeSysBool(t, 1001)); }, 0},
      {33, [=](S& s) { return Number(s.GetThemeSysSize(t, 2)); }, 0},
      {34, [=](S& s) { return Number(s.GetThemeSysFont(t, 803, &font)); }, fail},
      {35, [=](S& s) { return Number(s.GetThemeSysString(t, 1, text, 8)); }, fail},
      {36, [=](S& s) { return Number(s.GetThemeSysInt(t, 1, &value)); }, fail},
      {37, [=](S& s) { return Number(s.IsThemeActive()); }, 0},
      {38, [=](S& s) { return Number(s.IsAppThemed()); }, 0},
      {39, [=](S& s) { return Number(s.GetWindowTheme(nullptr)); }, 0},
      {40, [=](S& s) { return Number(s.EnableThemeDialogTexture(nullptr, ETDT_ENABLE)); }, fail},
      {41, [=](S& s) { return Number(s.IsThemeDialogTextureEnabled(nullptr)); }, 0},
      {42, [=](S& s) { return Number(s.GetThemeAppProperties()); }, 0},
      {43, [=](S& s) { s.SetThemeAppProperties(STAP_ALLOW_CONTROLS); return intptr_t{0}; }, 0},
      {44, [=](S& s) { return Number(s.GetCurrentThemeName(text, 8, nullptr, 0, nullptr, 0)); }, fail},
      {45, [=](S& s) { return Number(s.GetThemeDocumentationProperty(u"a", u"b", text, 8)); }, fail},
      {46, [=](S& s) { return Number(s.DrawThemeParentBackground(nullptr, dc, &r)); }, fail},
      {47, [=](S& s) { return Number(s.EnableTheming(true)); }, fail},
  };
}

TEST_F(ThemeTable, EveryOperationReachesTheEntryPointOfItsOwnName) {
  ASSERT_TRUE(LoadWithout(""));
  EXPECT_TRUE(style.IsLoaded());
  const std::vector<Operation> operations = Operations();
  ASSERT_EQ(operations.size(), size_t{caa_theme::kCount});
  // A set drops duplicates, so a size equal to the count proves that no name occurs twice.
  std::set<std::string_view> names(std::begin(caa_theme::kNames), std::end(caa_theme::kNames));
  EXPECT_EQ(names.size(), size_t{caa_theme::kCount}) << "each name once";
  for (const Operation& op : operations) {
    const std::string name = caa_theme::kNames[op.index];
    // Reset for each operation, so that a count of 1 belongs to this call alone.
    g_calls = Calls{};
    const intptr_t result = op.call(style);
    EXPECT_EQ(g_calls.count, 1) << name;
    // The right index is what matters here: two neighbouring entry points with the same signature
    // could be swapped and still return a believable answer.
    EXPECT_EQ(g_calls.last, op.index) << name << " reached " << g_calls.last;
    // The library's answer comes back, not the fall-back (the one without a result aside).
    if (op.index != 43) {
      EXPECT_NE(result, op.fallback) << name;
    }
    // The temporary library hands out the same static functions, so its addresses can be compared
    // with those in the table.
    EXPECT_EQ(style.GetProc(name.c_str()), TestLibrary("", nullptr).GetExport(name.c_str())) << name;
  }
  // A name outside the table gives null, and so does a null name below, even with a library
  // loaded.
  EXPECT_EQ(style.GetProc("DrawThemeTextEx"), nullptr);
  EXPECT_EQ(style.GetProc(nullptr), nullptr);
}

TEST_F(ThemeTable, ALibraryWithoutAnyOneEntryPointIsLetGoAndTheTableGivesItsFallBacks) {
  const std::vector<Operation> operations = Operations();
  // Each name is left out in turn, so the all-or-none rule is tried at every position, the first
  // and the last included.
  for (const char* missing : caa_theme::kNames) {
    EXPECT_FALSE(LoadWithout(missing)) << missing;
    EXPECT_FALSE(style.IsLoaded()) << missing;
    EXPECT_TRUE(freed) << missing << ": the library is freed again";
    // This entry point was present in all passes but the one that leaves it out, yet the table
    // must not keep it.
    EXPECT_EQ(style.GetProc("OpenThemeData"), nullptr) << missing;
    for (const Operation& op : operations)
      EXPECT_EQ(op.call(style), op.fallback) << caa_theme::kNames[op.index] << " without " << missing;
    // The count is not reset between passes, so zero here covers all the failed loads up to this
    // one.
    EXPECT_EQ(g_calls.count, 0) << "nothing of the library is called without " << missing;
  }
}

TEST_F(ThemeTable, UnloadEmptiesTheTableAndALaterLoadFillsItAgain) {
  const std::vector<Operation> operations = Operations();
  ASSERT_TRUE(LoadWithout(""));
  style.Unload();
  EXPECT_TRUE(freed);
  EXPECT_FALSE(style.IsLoaded());
  // The fall-backs after Unload must be the same as those of a table whose load failed.
  for (const Operation& op : operations) EXPECT_EQ(op.call(style), op.fallback) << caa_theme::kNames[op.index];
  EXPECT_EQ(g_calls.count, 0);
  // A failed load after a good one leaves nothing of the first library either.
  ASSERT_TRUE(LoadWithout(""));
  // EnableTheming is the table's last entry, so a search in table order would have found all the
  // others before this one fails.
  EXPECT_FALSE(LoadWithout("EnableTheming"));
  // The first library would have answered true, so false shows that the table no longer reaches
  // it.
  EXPECT_EQ(style.IsThemeActive(), false);
  EXPECT_EQ(g_calls.count, 0);
  ASSERT_TRUE(LoadWithout(""));
  EXPECT_TRUE(style.IsThemeActive());
  // Loading calls none of the entry points, so the one call counted is the IsThemeActive just
  // above.
  EXPECT_EQ(g_calls.count, 1);
}

TEST_F(ThemeTable, WithoutALibraryToOpenTheTableStaysEmpty) {
  // An opener may return an empty pointer when there is nothing to open. Load then fails, and the
  // operations below answer with their fall-backs.
  CaaSetThemeLibraryOpener([] { return std::unique_ptr<CaaThemeLibrary>(); });
  EXPECT_FALSE(style.Load());
  EXPECT_FALSE(style.IsLoaded());
  EXPECT_EQ(style.OpenThemeData(nullptr, u"BUTTON"), nullptr);
  EXPECT_EQ(style.CloseThemeData(nullptr), E_FAIL);
  EXPECT_FALSE(style.IsThemeBackgroundPartiallyTransparent(nullptr, BP_PUSHBUTTON, PBS_NORMAL));
}

}  // namespace
