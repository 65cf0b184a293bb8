// The folder chooser's items and folder list without a window: cells of one size, rows,
// sorting, hit tests and finding the remembered folder.
#include "uikit/dialog/dir_chooser.h"
#include "uikit/dialog/dir_items.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/files/mem_file.h"
#include "base/routines/native_path.h"
#include "media/items/media.h"
#include "media/items/media_format.h"
#include "media/tests/media_test_support.h"
#include "platform/gdi/gdi.h"

namespace {

// A context on a scratch image, as the grid measures with.
struct ScratchDC {
  ScratchDC() : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4)) {
    dc = GdiCreateSurfaceDC(surface, 96, 0);
  }
  // The context goes before the surface it draws on.
  ~ScratchDC() {
    DeleteDC(dc);
    cairo_surface_destroy(surface);
  }
  cairo_surface_t* surface;
  HDC dc;
};

// Returns an item made with new, which the caller must take over; the tests push it into an Items
// list. Its name comes from the path, so the path has to be set first.
CaaDirObj* Item(const char16_t* path, bool folder = false, bool complete = true) {
  auto* item = new CaaDirObj;
  item->m_file.m_local.SetPath(path);
  item->SetNameFromFile();
  item->m_folder = folder ? 1 : 0;
  item->m_complete = complete ? 1 : 0;
  return item;
}

// The list holds plain pointers, so the destructor calls Clear, also when a failed ASSERT leaves a
// test early.
struct Items : CaaDirObjV {
  ~Items() { Clear(); }
};

// The calls depend on their order: Measure gives the cells one size, Layout places them, and
// HitTest reads those places.
TEST(DirItems, CellsTakeTheLargestContentAndRowsWrapAtTheRightEdge) {
  ScratchDC scratch;
  Items items;
  items.push_back(Item(u"/d/a.wqs"));
  items.push_back(Item(u"/d/a much longer name than the others.wqs"));
  items.push_back(Item(u"/d/b.wqs"));
  // True means that a size changed, which is why the same call below answers false.
  ASSERT_TRUE(items.Measure(scratch.dc));
  const int32_t w = items[1]->m_cell.right - items[1]->m_cell.left;
  const int32_t h = items[1]->m_cell.bottom - items[1]->m_cell.top;
  for (CaaDirObj* item : items) {
    EXPECT_EQ(item->m_cell.right - item->m_cell.left, w);
    EXPECT_EQ(item->m_cell.bottom - item->m_cell.top, h);
  }
  EXPECT_GT(w, items[0]->m_content.cx) << "the short name's cell is as wide as the long one's";
  EXPECT_FALSE(items.Measure(scratch.dc)) << "measuring again changes nothing";

  struct Case {
    int32_t clientWidth;
    int32_t rows;
  };
  // A cell takes its width and 4 pixels more. With w = 100, a client of 316 holds all three, 212
  // holds two and wraps the third, and 50 is narrower than one cell, so each gets its own row.
  const Case cases[] = {{3 * (w + 4) + 4, 1}, {2 * (w + 4) + 4, 2}, {w / 2, 3}};
  for (const Case& c : cases) {
    int32_t bottom = 0;
    items.Layout(RECT{0, 0, c.clientWidth, 1000}, bottom);
    int32_t rows = 1;
    // Cells in one row share their top, so each change of top between neighbours starts another
    // row.
    for (size_t i = 1; i < items.size(); ++i) rows += items[i]->m_cell.top != items[i - 1]->m_cell.top;
    EXPECT_EQ(rows, c.rows) << c.clientWidth;
    EXPECT_EQ(items[0]->m_cell.left, 2);
    // Here even the first cell doesn't fit, so it is moved down to 4 instead of the 2 that a
    // fitting first row has, and 4 pixels separate the rows.
    if (c.rows == 3) {
      EXPECT_EQ(items[0]->m_cell.top, 4) << "a cell wider than the client starts a row";
      EXPECT_EQ(items[1]->m_cell.top, items[0]->m_cell.bottom + 4);
    }
    EXPECT_EQ(bottom, items.back()->m_cell.bottom);
    const RECT& last = items.back()->m_cell;
    // One pixel inside the last cell must give the last index, 2 of three items; a point outside
    // every cell gives -1.
    EXPECT_EQ(items.HitTest(POINT{last.left + 1, last.top + 1}),
              static_cast<int32_t>(items.size()) - 1);
    EXPECT_EQ(items.HitTest(POINT{-5, -5}), -1);
  }
}

// A document's thumbnail: a JPEG picture the item owns.
void SetThumbnail(CaaDirObj* item, const std::vector<uint8_t>& jpeg) {
  auto* picture = new CaaMedia;
  ASSERT_TRUE(picture->SetKind(kCaaKindJPG));
  CxxMemFile file;
  file.Write(jpeg.data(), static_cast<uint32_t>(jpeg.size()));
  // Writing leaves the position at the end, so the file is rewound before the picture is read from
  // it.
  file.Seek(0);
  ASSERT_TRUE(picture->GetFormat()->LoadFromMemFile(file, file.Length()));
  item->SetPicture(picture, true);
}

// A thumbnail that claims billions of pixels per inch is as small as a pixel at its natural
// size, and drawn it still fits inside its own cell, keeping its shape.
TEST(DirItems, ThumbnailOfAHugeResolutionStaysInsideItsCell) {
  Items items;
  items.push_back(Item(u"/d/first document.wqs"));
  items.push_back(Item(u"/d/crafted document.wqs"));
  items.push_back(Item(u"/d/third document.wqs"));
  const std::vector<uint8_t> huge = media_test::ExifResolution(0xFFFFFFFFu, 3);
  // The neighbours have another colour than the middle thumbnail, so the search for red below
  // finds the middle one alone.
  SetThumbnail(items[0], media_test::OneColourJpeg(40, 40, 0xFF0000FFu));
  SetThumbnail(items[1], media_test::OneColourJpeg(40, 20, 0xFFFF0000u, &huge));
  SetThumbnail(items[2], media_test::OneColourJpeg(40, 40, 0xFF0000FFu));
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 600, 200);
  HDC dc = GdiCreateSurfaceDC(surface, 96, 0);
  // Taken before Measure and Layout: the natural width, not the width it is drawn with.
  EXPECT_LE(items[1]->GetPictureWidth(dc), 1);
  items.Measure(dc);
  int32_t bottom = 0;
  items.Layout(RECT{0, 0, 600, 200}, bottom);
  for (CaaDirObj* item : items) EXPECT_EQ(item->m_cell.top, 2) << "all in one row";
  const RECT all{0, 0, 600, 200};
  // Grey has a red part of 128, below the 200 asked for below, so the background is never counted.
  HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));
  FillRect(dc, &all, grey);
  DeleteObject(grey);
  items.DrawAll(dc, all);
  // Starts inside out, so the first red pixel sets all four edges. If none is found, left stays at
  // 600 and right at 0, and the ASSERT below fails.
  RECT red{600, 200, 0, 0};
  for (int32_t y = 0; y < 200; ++y) {
    for (int32_t x = 0; x < 600; ++x) {
      const COLORREF c = GdiGetDevicePixel(dc, x, y);
      if (GetRValue(c) < 200 || GetGValue(c) > 60 || GetBValue(c) > 60) continue;
      // Right and bottom lie one past the pixel: a single pixel at x = 10 gives 10 to 11, a width
      // of 1.
      red = RECT{std::min<LONG>(red.left, x), std::min<LONG>(red.top, y),
                 std::max<LONG>(red.right, x + 1), std::max<LONG>(red.bottom, y + 1)};
    }
  }
  const RECT& cell = items[1]->m_cell;
  ASSERT_LT(red.left, red.right) << "the crafted thumbnail is drawn";
  // The picture keeps at least 2 pixels away from each edge of its cell.
  EXPECT_GE(red.left, cell.left + 2);
  EXPECT_LE(red.right, cell.right - 2);
  EXPECT_GE(red.top, cell.top + 2);
  EXPECT_LE(red.bottom, cell.bottom - 2);
  // The source is 40 by 20, so a drawing 30 high should be about 60 wide. The 2 pixels of slack
  // allow for rounded edges.
  EXPECT_NEAR(red.right - red.left, 2 * (red.bottom - red.top), 2) << "fitted, not filled";
  DeleteDC(dc);
  cairo_surface_destroy(surface);
}

TEST(DirItems, SortingPutsFoldersFirstThenNamesIgnoringCaseAndIncompleteLast) {
  Items items;
  items.push_back(Item(u"/d/beta.wqs"));
  items.push_back(Item(u"/d/Alpha.wqs", false, false));
  items.push_back(Item(u"/d/zeta", true));
  items.push_back(Item(u"/d/gamma.wqs"));
  auto names = [&] {
    std::vector<std::u16string> out;
    for (CaaDirObj* item : items) out.push_back(item->m_name.Std());
    return out;
  };
  items.SortByName();
  // Sorting by name takes no notice of completeness: the incomplete Alpha.wqs comes right after
  // the folder.
  EXPECT_EQ(names(), (std::vector<std::u16string>{u"zeta", u"Alpha.wqs", u"beta.wqs", u"gamma.wqs"}));
  items.SortByState();
  // Sorting by state keeps the folder first and the names in order within the complete items, and
  // moves Alpha.wqs to the end.
  EXPECT_EQ(names(), (std::vector<std::u16string>{u"zeta", u"beta.wqs", u"gamma.wqs", u"Alpha.wqs"}));
}

TEST(DirFolders, TheRememberedFolderIsFoundByKindAndNameAmongTheAvailableOnes) {
  CaaDirFolderList list;
  CaaDirDlgNew::AddFolderPath(list, 2, u"/gone", u"Gone", nullptr, false);
  CaaDirDlgNew::AddFolderPath(list, 5, u"/s/Tutorials", u"Tutorials", nullptr, true);
  CaaDirDlgNew::AddFolderPath(list, 3, u"/s/New", u"Projects", nullptr, true);
  CaaDirDlgNew::AddFolderPath(list, 5, u"/s/Examples", u"Examples", nullptr, true);
  // An unavailable folder takes no position. Tutorials, Projects and Examples, at 1, 2 and 3 in
  // the list, therefore count as 0, 1 and 2.
  list.folders[0].available = 0;
  struct Case {
    int32_t kind;
    const char16_t* name;
    int32_t position;
  };
  // The result is a position among the available folders, with 0 as the fallback. Kind 5 with
  // "examples" gives 2 whatever the case of the letters, while kind 9 gives 0 although a folder
  // has that name, because the kind must match too.
  const Case cases[] = {{5, u"examples", 2}, {5, u"nothing", 0}, {3, u"", 1}, {2, u"gone", 0},
                        {9, u"Examples", 0}};
  for (const Case& c : cases)
    EXPECT_EQ(CaaDirDlgNew::FindFolderIndex(list, c.kind, CxxTString(c.name)), c.position)
        << c.kind;
  EXPECT_EQ(list.folders[1].caption.Std(), u"Tutorials");
  EXPECT_EQ(list.folders[0].descend, 0);
}

}  // namespace

namespace {

TEST(DirItems, IndexEntriesBecomeItemsNamedByTheirLocalFiles) {
  CaaOnlineIndex index;
  for (const char16_t* name : {u"Lift.wqs", u"Bridge.wqs"}) {
    CaaOnlineFile entry;
    entry.Set(u"/cache/Online", (std::u16string(u"https://example.org/") + name).c_str(), name);
    index.m_entries.push_back(entry);
  }
  Items items;
  // Takes index 0, so the two entries of the index follow at 1 and 2.
  items.AddNewItem();
  ASSERT_TRUE(items.AddIndexEntries(index));
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[1]->m_name, u"Lift.wqs");
  EXPECT_EQ(items[2]->m_file.m_url, u"https://example.org/Bridge.wqs");
  // The local path is the cache folder joined with the file name, with backslashes in place of the
  // slashes given.
  EXPECT_EQ(std::u16string(items[2]->m_file.m_local.Path()), u"\\cache\\Online\\Bridge.wqs");
  CxxFileSpec spec;
  spec.SetPath(u"/d/plain.wqs");
  items[1]->SetFileSpec(spec);
  EXPECT_EQ(std::u16string(items[1]->m_file.m_local.Path()), u"\\d\\plain.wqs");
  EXPECT_EQ(items[1]->m_file.m_url, u"https://example.org/Lift.wqs") << "only the local path changes";
}

TEST(DirItems, AFolderTreeGivesTheFolderFirstOnlyWhenItHoldsDocuments) {
  // The process id keeps runs at the same time out of each other's folders.
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("korvane-tree-" + std::to_string(::getpid()));
  // Compared byte by byte, "Zebra" would come before "apple"; the expected order shows that case
  // is ignored.
  for (const char* sub : {"Zebra", "apple"}) {
    std::filesystem::create_directories(root / sub);
    std::ofstream(root / sub / "inside.wqs") << "x";
  }
  CxxFileSpec folder;
  folder.SetPath(AaSystemPath(root.string()));
  struct Case {
    bool ownDocument;
    std::vector<std::string> names;
    std::vector<int> descend;
  };
  // The cases share one folder on disk and must run in this order, since own.wqs stays once
  // written. The folder itself is then listed first with descend 0, while its subfolders have 1.
  const Case cases[] = {{false, {"apple", "Zebra"}, {1, 1}},
                        {true, {root.filename().string(), "apple", "Zebra"}, {0, 1, 1}}};
  for (const Case& c : cases) {
    // The temporary stream closes at the end of the statement, so the document is on disk before
    // the tree is read.
    if (c.ownDocument) std::ofstream(root / "own.wqs") << "x";
    CaaDirFolderList list;
    CaaDirDlgNew::AddFolderTree(list, 2, folder);
    std::vector<std::string> names;
    std::vector<int> descend;
    for (const CaaDirFolder& f : list.folders) {
      names.push_back(f.caption.ToStdStringUtf8());
      descend.push_back(f.descend);
    }
    EXPECT_EQ(names, c.names);
    EXPECT_EQ(descend, c.descend);
  }
  // With an error code remove_all reports failure without throwing, so leftovers don't fail the
  // test.
  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
}

}  // namespace
