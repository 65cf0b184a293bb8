/*
 * Attaches an icon handle read from a test image to CaaMFPicICO and checks size, placement and
 * comparison by handle, then that such a picture refuses to be saved or loaded. The handle is
 * shared by two pictures and belongs to the test, which clears both before destroying it.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "base/files/mem_file.h"
#include "media/items/media.h"
#include "media/picture/drawing_context.h"
#include "media/picture/picture_ico.h"
#include "platform/gdi/gdi.h"

namespace {

std::vector<uint8_t> ReadIcon(const char* name) {
  const char* d = std::getenv("KORVANE_TESTDATA");
  // With the variable unset the path is relative to the current directory; a file that cannot be
  // opened gives an empty vector.
  std::ifstream in(std::filesystem::path(d ? d : "") / "media/ico/image-rs/images" / name,
                   std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST(PictureIco, TheLargestImageIsTakenAndDrawnCentredAsASquare) {
  const std::vector<uint8_t> bytes = ReadIcon("smile.ico");
  HICON icon = CaaCreateIconFromFileBytes(bytes.data(), uint32_t(bytes.size()));
  ASSERT_NE(icon, nullptr);
  CaaMFPicICO pic;
  ASSERT_TRUE(pic.AttachIcon(icon));
  EXPECT_EQ(pic.GetWidth(), 32);
  EXPECT_EQ(pic.GetHeight(), 32);
  EXPECT_EQ(pic.GetResolutionX(), 96.0);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 100, 50);
  HDC hdc = GdiCreateSurfaceDC(surface, 96, 0);
  CaaDC dc(hdc);
  RECT r;
  ASSERT_TRUE(pic.GetDrawRect(r, dc, RECT{0, 0, 100, 50}, false, true));
  // 32 x 32 pixels at 96 dpi stay unscaled: (100 - 32) / 2 = 34 and (50 - 32) / 2 = 9.
  EXPECT_EQ(r.left, 34);
  EXPECT_EQ(r.top, 9);
  EXPECT_EQ(r.right, 66);
  EXPECT_EQ(r.bottom, 41);
  EXPECT_TRUE(pic.Draw(dc, RECT{0, 0, 100, 50}, false, true));
  DeleteDC(hdc);
  cairo_surface_destroy(surface);
  CaaMedia item;
  ASSERT_TRUE(item.SetKind(kCaaKindICO));
  item.GetFormat()->AttachIcon(icon);
  EXPECT_TRUE(pic.IsSameMedia(&item));  // the same handle
  CaaMedia dib;
  ASSERT_TRUE(dib.SetKind(kCaaKindDIB));
  EXPECT_FALSE(pic.IsSameMedia(&dib));
  pic.Clear();
  item.GetFormat()->Clear();
  CaaDestroyIcon(icon);
}

TEST(PictureIco, IconPicturesHaveNoStoredForm) {
  CaaMFPicICO pic;
  // Attaching null succeeds and leaves a picture of width 0.
  EXPECT_TRUE(pic.AttachIcon(nullptr));
  CxxMemFile file;
  EXPECT_FALSE(pic.SaveToMemFile(file));
  EXPECT_FALSE(pic.LoadFromMemFile(file, 0));
  EXPECT_FALSE(pic.LoadFromNamedResource(nullptr, u"x", file));
  EXPECT_EQ(pic.GetWidth(), 0);
}

}  // namespace
