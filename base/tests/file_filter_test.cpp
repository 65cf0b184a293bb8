// Filter lists of the file dialogs: entries, extensions, save names and wildcards.
#include "base/files/file_filter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The drawing pattern has a leading blank and capitals on purpose, to exercise trimming and case.
// The double bar at the end makes the empty description that closes the list.
const std::u16string kPictures =
    u"Bitmap (*.bmp)|*.bmp|Drawing (*.aff)| *.AFF|All Files (*.*)|*.*||";
// The same list with the platform's zero separators.
using namespace std::string_literals;
// The literal's s suffix keeps its full length; built from a plain pointer, the string would end
// at the first zero.
const std::u16string kZeroSeparated = u"Bitmap\0*.bmp\0Drawing\0*.aff\0\0"s;

TEST(FileFilter, EntriesEndAtAnEmptyDescriptionWhicheverSeparator) {
  const auto bar = XcFilterEntries(kPictures);
  ASSERT_EQ(bar.size(), 3u);
  EXPECT_EQ(bar[1].description, u"Drawing (*.aff)");
  // The entry list returns the pattern as written, blank included. Trimming is left to the
  // functions that take an extension from it.
  EXPECT_EQ(bar[1].pattern, u" *.AFF");
  const auto zero = XcFilterEntries(kZeroSeparated);
  ASSERT_EQ(zero.size(), 2u);
  EXPECT_EQ(zero[1].pattern, u"*.aff");
  EXPECT_TRUE(XcFilterEntries(u"").empty());
}

// The offset counts characters into the pattern: for "*.bmp", 0 gives it whole, 1 gives ".bmp" and
// 2 gives "bmp". An index outside the list or a pattern such as "*" gives no value.
TEST(FileFilter, PatternsFromAnOffsetOnlyForStarPointPatterns) {
  struct Case {
    std::u16string filter;
    int n;
    int offset;
    const char16_t* pattern;  // null: none
  };
  const Case cases[] = {
      {kPictures, 0, 1, u".bmp"},
      {kPictures, 0, 2, u"bmp"},
      {kPictures, 1, 2, u"AFF"},  // leading blank skipped
      {kPictures, 2, 1, u".*"},
      {kPictures, 3, 1, nullptr},
      {kPictures, -1, 1, nullptr},
      {u"Any|*|Text|*.txt", 0, 1, nullptr},
      {u"Text|*.txt", 0, 0, u"*.txt"},
  };
  for (const Case& c : cases) {
    auto pattern = XcFilterPattern(c.filter, c.n, c.offset);
    if (!c.pattern) {
      EXPECT_FALSE(pattern) << c.n;
    } else {
      ASSERT_TRUE(pattern) << c.n;
      EXPECT_EQ(*pattern, c.pattern) << c.n;
    }
  }
}

// The search ends at the first pattern that does not begin with "*.", so "a.txt" is not found
// behind "Any|*". The "*.*" entry does not match by extension either: "b.txt" gives -1 with
// kPictures, not 2.
TEST(FileFilter, AnExtensionFindsItsEntryInAnyCaseUntilAPatternIsNotStarPoint) {
  struct Case {
    std::u16string filter;
    std::u16string path;
    int index;
  };
  const Case cases[] = {
      {kPictures, u"C:\\a\\b.BMP", 0},
      {kPictures, u"b.aff", 1},
      {kPictures, u"b.txt", -1},
      {kPictures, u"b", -1},
      {kPictures, u"dir.v2\\name", -1},  // a point in a folder is no extension
      {u"Any|*|Text|*.txt", u"a.txt", -1},
      {u"Text|*.txt;*.text", u"a.txt", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(XcFilterIndexOfPath(c.path, c.filter), c.index) << std::string(c.path.begin(), c.path.end());
  EXPECT_EQ(XcFilterExtCopy(kPictures, 1), u".AFF");
  // An index past the end gives an empty text and no error.
  EXPECT_EQ(XcFilterExtCopy(kPictures, 5), u"");
}

// An existing extension is replaced and a missing one added, while the folder part stays. The
// "*.*" entry and an index outside the list leave the path alone.
TEST(FileFilter, TheChosenTypeReplacesTheExtensionUnlessItIsStarStar) {
  struct Case {
    std::u16string path;
    int n;
    std::u16string result;
  };
  const Case cases[] = {
      {u"a\\picture.aff", 0, u"a\\picture.bmp"},
      {u"picture", 1, u"picture.AFF"},
      {u"picture.bmp", 2, u"picture.bmp"},
      {u"picture.bmp", 7, u"picture.bmp"},
  };
  for (const Case& c : cases) {
    std::u16string path = c.path;
    XcReplaceExtByFilter(path, kPictures, c.n);
    EXPECT_EQ(path, c.result) << c.n;
  }
}

// For "*.*" the first entry's extension is used instead, so "picture" with entry 2 becomes
// "picture.bmp". When the first entry is itself "*.*" there is nothing to add: the result is false
// and the path stays unchanged.
TEST(FileFilter, ADefaultExtensionIsAddedOnlyToANameWithoutOne) {
  struct Case {
    std::u16string filter;
    std::u16string path;
    int n;
    bool added;
    std::u16string result;
  };
  const Case cases[] = {
      {kPictures, u"picture", 1, true, u"picture.AFF"},
      {kPictures, u"picture", 2, true, u"picture.bmp"},  // "*.*": the first entry's
      {kPictures, u"picture.png", 0, false, u"picture.png"},
      {u"All|*.*|Any|*", u"picture", 1, false, u"picture"},
      {u"All|*.*|Any|*", u"picture", 0, false, u"picture"},
  };
  for (const Case& c : cases) {
    std::u16string path = c.path;
    EXPECT_EQ(XcAddDefaultExt(c.filter, path, c.n), c.added) << c.n;
    EXPECT_EQ(path, c.result) << c.n;
  }
}

// Name and index both go in and come out. A known extension moves the index to its own entry, from
// 1 to 0 for "picture.bmp". An unknown one is refused while a type is chosen, but accepted with
// index -1.
TEST(FileFilter, ASaveNameGetsItsTypeOrKeepsTheDialogOpen) {
  struct Case {
    std::u16string name;
    int selected;
    bool accepted;
    std::u16string result;
    int index;
  };
  const Case cases[] = {
      {u"picture", 1, true, u"picture.AFF", 1},
      {u"picture.bmp", 1, true, u"picture.bmp", 0},  // the type follows the name
      {u"picture.png", 0, false, u"picture.png", 0},
      {u"picture.png", -1, true, u"picture.png", -1},  // no type chosen
  };
  for (const Case& c : cases) {
    std::u16string name = c.name;
    // Passed by reference, so the case's own value is copied first.
    int index = c.selected;
    EXPECT_EQ(XcCheckSaveName(kPictures, name, index), c.accepted) << c.selected;
    EXPECT_EQ(name, c.result);
    EXPECT_EQ(index, c.index);
  }
}

// The "*.*" pattern becomes "*", which also matches names without a point. Zero separators turn
// into bars, blanks around patterns and the closing separators go, and an entry without a pattern
// gets "*". An empty filter stays empty.
TEST(FileFilter, TheToolkitWildcardMatchesEveryNameForStarStar) {
  struct Case {
    std::u16string filter;
    std::u16string wildcard;
  };
  const Case cases[] = {
      {kPictures, u"Bitmap (*.bmp)|*.bmp|Drawing (*.aff)|*.AFF|All Files (*.*)|*"},
      {kZeroSeparated, u"Bitmap|*.bmp|Drawing|*.aff"},
      {u"Pictures|*.bmp; *.dib ;*.*", u"Pictures|*.bmp;*.dib;*"},
      {u"Nothing|", u"Nothing|*"},
      {u"", u""},
  };
  for (const Case& c : cases) EXPECT_EQ(XcFilterToWildcard(c.filter), c.wildcard);
}

}  // namespace
