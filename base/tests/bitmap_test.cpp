// The bitmap object: button-colour and palette loads of bitmap resources, and drawing.
#include "base/routines/bitmap.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/tests/test_string_table.h"
#include "platform/gdi/gdi.h"

namespace {

// The four button greys, then a colour that is none of them.
constexpr uint32_t kTable[] = {0x000000, 0x808080, 0xC0C0C0, 0xFFFFFF, 0x123456};

// A 4-bit bitmap resource, 5 pixels wide and 2 high: each pixel of a row shows entry x of
// the colour table, bottom row first as the format has it.
std::vector<uint8_t> FourBitResource(int tableEntries = 16) {
  // Sizes by example: the 40-byte header, 16 table entries of 4 bytes and two rows of 4 bytes make
  // 112 bytes. With tableEntries 2 the whole is 56.
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = 5;
  header.biHeight = 2;
  header.biPlanes = 1;
  header.biBitCount = 4;
  // A used count of zero stands for the full table of the bit depth, 16 entries here. Any other
  // length has to be stated in the header.
  header.biClrUsed = tableEntries == 16 ? 0 : tableEntries;
  std::vector<uint8_t> bytes(sizeof header);
  std::memcpy(bytes.data(), &header, sizeof header);
  for (int i = 0; i < tableEntries; ++i) {
    // Pixels use indexes 0 to 4, so the green filler of the later entries would show up only if an
    // index were misread.
    const uint32_t entry = i < 5 ? kTable[i] : 0x00FF00;
    // The entry is copied as it lies in memory. On a little-endian machine 0x123456 becomes the
    // bytes 56 34 12 00, the blue, green, red, zero order of a bitmap's colour table.
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&entry);
    bytes.insert(bytes.end(), p, p + 4);
  }
  // Rows of 5 nibbles, padded to 4 bytes.
  const uint8_t row[4] = {0x01, 0x23, 0x40, 0x00};
  // Both rows are alike, so the colour a test expects depends on x alone.
  for (int y = 0; y < 2; ++y) bytes.insert(bytes.end(), row, row + 4);
  return bytes;
}

// A module holding the 4-bit bitmap as "TOOLS", loaded into `bitmap`.
struct LoadedTools {
  // The resource has to be in the module before the load looks it up by the same name. The check
  // is an EXPECT because the ASSERT macros return from the function, which a constructor does not
  // allow.
  LoadedTools() {
    AaModuleSetResource(module.Module(), u"TOOLS", u"#2", FourBitResource());
    EXPECT_TRUE(bitmap.LoadDibResource(u"TOOLS"));
  }
  // Declared before the bitmap, so the module exists first and outlives it. The string table is
  // empty, since just the module is needed.
  TestStringTable module{std::initializer_list<std::pair<uint32_t, std::u16string_view>>()};
  CxxBitmap bitmap;
};

// The desktop's button colours for the test, put back afterwards.
class ButtonColours {
 public:
  // The order matches the first four entries of kTable: black goes with the text colour, 0x808080
  // with the shadow, 0xC0C0C0 with the face and white with the highlight. The constructor's values
  // and m_saved use this order too, so a change here must be made in all of them.
  static constexpr int kIndexes[] = {COLOR_BTNTEXT, COLOR_BTNSHADOW, COLOR_BTNFACE,
                                     COLOR_BTNHIGHLIGHT};
  ButtonColours(COLORREF text, COLORREF shadow, COLORREF face, COLORREF highlight) {
    // The old colours are read before SetSysColors overwrites them; the destructor has no other
    // source for them.
    for (int i = 0; i < 4; ++i) m_saved[i] = GetSysColor(kIndexes[i]);
    const COLORREF values[] = {text, shadow, face, highlight};
    EXPECT_TRUE(SetSysColors(4, kIndexes, values));
  }
  ~ButtonColours() { SetSysColors(4, kIndexes, m_saved); }

 private:
  COLORREF m_saved[4];
};

// An image context of `w` by `h` pixels, filled with one colour.
class Canvas {
 public:
  // The default fill is a colour that no bitmap here contains, so a pixel still showing it was not
  // drawn on.
  Canvas(int w, int h, COLORREF fill = RGB(1, 2, 3))
      : m_surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)),
        m_dc(GdiCreateSurfaceDC(m_surface, 96, 0)) {
    HBRUSH brush = CreateSolidBrush(fill);
    // Right and bottom edges are exclusive, so this rectangle covers the surface up to pixel (w-1,
    // h-1).
    RECT all{0, 0, w, h};
    FillRect(m_dc, &all, brush);
    DeleteObject(brush);
  }
  ~Canvas() {
    // The context draws on the surface, so it goes first.
    DeleteDC(m_dc);
    cairo_surface_destroy(m_surface);
  }
  HDC dc() const { return m_dc; }
  COLORREF At(int x, int y) const { return GdiGetDevicePixel(m_dc, x, y); }

 private:
  // Must stay declared before m_dc: members are initialised in declaration order, and the context
  // is made from the surface.
  cairo_surface_t* m_surface;
  HDC m_dc;
};

TEST(Bitmap, ButtonGreysTakeTheDesktopsColoursAndOtherColoursStay) {
  TestStringTable module({});
  const std::vector<uint8_t> bytes = FourBitResource();
  AaModuleSetResource(module.Module(), u"TOOLS", u"#2", bytes);
  // In force for both the load and the drawing. The destructor puts the old colours back even when
  // an ASSERT leaves the test early.
  ButtonColours desktop(RGB(10, 20, 30), RGB(90, 80, 70), RGB(200, 210, 220), RGB(250, 240, 230));
  CxxBitmap bitmap;
  ASSERT_TRUE(bitmap.LoadDibResource(u"TOOLS"));
  // Larger than the 5 by 2 bitmap on purpose: columns 5 to 7 and rows 2 and 3 must keep the fill,
  // which shows that Draw does not stretch to the rectangle.
  Canvas canvas(8, 4);
  RECT all{0, 0, 8, 4};
  ASSERT_TRUE(CxxBitmap::Draw(&bitmap, canvas.dc(), all));
  // Indexed by x, as pixel x shows table entry x. The first four are the desktop colours just set;
  // the fifth is no button grey and comes through unchanged.
  const COLORREF expected[] = {RGB(10, 20, 30), RGB(90, 80, 70), RGB(200, 210, 220),
                               RGB(250, 240, 230), RGB(0x12, 0x34, 0x56)};
  for (int x = 0; x < 5; ++x) EXPECT_EQ(canvas.At(x, 1), expected[x]) << "pixel " << x;
  // Outside the bitmap the target is untouched.
  EXPECT_EQ(canvas.At(6, 1), RGB(1, 2, 3));
  EXPECT_EQ(canvas.At(2, 3), RGB(1, 2, 3));
  // The resource keeps its own table.
  int size = 0;
  HGLOBAL block = nullptr;
  const void* data = AaLoadResourceData(module.Module(), u"TOOLS", u"#2", &block, &size);
  ASSERT_NE(data, nullptr);
  // The colours must be replaced in a copy of the table. Written into the resource itself, they
  // would be gone for a later load that wants the original greys. The block is released after this
  // last use of data.
  EXPECT_EQ(std::memcmp(data, bytes.data(), bytes.size()), 0);
  AaFreeResource(block);
}

// The same resource is loaded both ways under changed desktop colours. Pixel 2 shows entry 2,
// 0xC0C0C0: the mapped load turns it into the button face colour, the palette load leaves it grey.
TEST(Bitmap, MappedLoadsByIdAndThePaletteLoadKeepsTheResourcesColours) {
  TestStringTable module({});
  AaModuleSetResource(module.Module(), AaResourceId(301), u"#2", FourBitResource());
  ButtonColours desktop(RGB(10, 20, 30), RGB(90, 80, 70), RGB(200, 210, 220), RGB(250, 240, 230));
  CxxBitmap mapped, plain;
  ASSERT_TRUE(mapped.LoadMapped(301));
  ASSERT_TRUE(plain.LoadWithPalette(301, nullptr));
  // No resource 302 was set, so this load fails, and the bitmap loaded from 301 must survive it.
  EXPECT_FALSE(plain.LoadWithPalette(302, nullptr));
  EXPECT_NE(plain.GetSafeHandle(), nullptr) << "a failed load keeps what was there";
  Canvas a(5, 2), b(5, 2);
  RECT all{0, 0, 5, 2};
  ASSERT_TRUE(CxxBitmap::Draw(&mapped, a.dc(), all));
  ASSERT_TRUE(CxxBitmap::Draw(&plain, b.dc(), all));
  EXPECT_EQ(a.At(2, 0), RGB(200, 210, 220));
  EXPECT_EQ(b.At(2, 0), RGB(0xC0, 0xC0, 0xC0));
  EXPECT_EQ(b.At(4, 0), RGB(0x12, 0x34, 0x56));
}

TEST(Bitmap, ResourcesThatAreNotWholeBitmapsLoadNothing) {
  TestStringTable module({});
  std::vector<uint8_t> cut = FourBitResource();
  cut.resize(cut.size() - 3);  // the last row is short
  std::vector<uint8_t> header = FourBitResource();
  // Half of the 40-byte header, so even the size fields cannot all be read.
  header.resize(20);
  // The loader has to take the table length from the header: counting 16 entries would call for
  // 112 bytes, and these 56 would be refused.
  std::vector<uint8_t> twoColours = FourBitResource(2);  // a short table, but whole
  AaModuleSetResource(module.Module(), u"CUT", u"#2", cut);
  AaModuleSetResource(module.Module(), u"HEADER", u"#2", header);
  AaModuleSetResource(module.Module(), u"TWO", u"#2", twoColours);
  CxxBitmap bitmap;
  EXPECT_FALSE(bitmap.LoadDibResource(u"CUT"));
  EXPECT_FALSE(bitmap.LoadDibResource(u"HEADER"));
  EXPECT_FALSE(bitmap.LoadDibResource(u"MISSING"));
  // The object was empty before the three failed loads and must still be.
  EXPECT_EQ(bitmap.GetSafeHandle(), nullptr);
  EXPECT_TRUE(bitmap.LoadDibResource(u"TWO"));
}

// The 5 by 2 bitmap goes onto 10 by 4 pixels, a factor of two each way. Target (9, 3) therefore
// shows source (4, 1), and (8, 0) shows (4, 0), both entry 4.
TEST(Bitmap, StretchingFillsTheRectangleWithTheWholeBitmap) {
  LoadedTools tools;
  Canvas canvas(10, 4);
  RECT all{0, 0, 10, 4};
  ASSERT_TRUE(CxxBitmap::DrawStretched(&tools.bitmap, canvas.dc(), all));
  // Each source pixel covers two target pixels across.
  EXPECT_EQ(canvas.At(9, 3), RGB(0x12, 0x34, 0x56));
  EXPECT_EQ(canvas.At(8, 0), RGB(0x12, 0x34, 0x56));
  // This test does not set the button colours, so the black entry is compared with whatever the
  // desktop's text colour is at the time.
  EXPECT_EQ(canvas.At(0, 3), GetSysColor(COLOR_BTNTEXT));
}

// Both drawing calls return false when they cannot show a bitmap, yet still paint the rectangle
// with the context's current pen and brush. The cases cover an empty object, a null pointer and a
// context that cannot blit.
TEST(Bitmap, WithoutABitmapOrBlitsTheRectangleIsDrawnInstead) {
  LoadedTools tools;
  const CxxBitmap& loaded = tools.bitmap;
  CxxBitmap empty;
  struct Case {
    const CxxBitmap* bitmap;
    bool blits;
    bool stretch;
  };
  const Case cases[] = {{&empty, true, false},   {&empty, true, true}, {nullptr, true, false},
                        {&loaded, false, false}, {&loaded, false, true}};
  for (const Case& c : cases) {
    // A new canvas for each case, so that nothing drawn by an earlier one can satisfy the checks.
    Canvas canvas(8, 8);
    // Leaves the context without the flags for BitBlt and StretchBlt, so a loaded bitmap has to
    // take the fallback as well.
    if (!c.blits) GdiSetRasterCaps(canvas.dc(), RC_STRETCHDIB);
    HBRUSH brush = CreateSolidBrush(RGB(0, 200, 0));
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(200, 0, 0));
    HGDIOBJ oldBrush = SelectObject(canvas.dc(), brush);
    HGDIOBJ oldPen = SelectObject(canvas.dc(), pen);
    // With exclusive right and bottom edges, a one-pixel outline runs along 1 and 6. Pixel (1, 1)
    // is thus on the outline and (3, 3) well inside.
    const RECT r{1, 1, 7, 7};
    const bool drawn = c.stretch ? CxxBitmap::DrawStretched(c.bitmap, canvas.dc(), r)
                                 : CxxBitmap::Draw(c.bitmap, canvas.dc(), r);
    EXPECT_FALSE(drawn);
    EXPECT_EQ(canvas.At(1, 1), RGB(200, 0, 0)) << "the pen's outline";
    EXPECT_EQ(canvas.At(3, 3), RGB(0, 200, 0)) << "the brush inside";
    // The old objects go back first, because GDI objects must not be deleted while a context has
    // them selected.
    SelectObject(canvas.dc(), oldBrush);
    SelectObject(canvas.dc(), oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
  }
}

// GDI lets a bitmap be selected into one memory context at a time, so Draw cannot count on
// selecting the bitmap itself into a context of its own.
TEST(Bitmap, ABitmapSelectedIntoAnotherContextStillDraws) {
  LoadedTools tools;
  CxxBitmap& bitmap = tools.bitmap;
  // Still selected into another context, as a button's bitmap may be.
  Canvas holder(1, 1);
  HDC other = CreateCompatibleDC(holder.dc());
  HGDIOBJ old = SelectObject(other, bitmap.GetSafeHandle());
  ASSERT_NE(old, nullptr);
  Canvas canvas(5, 2);
  RECT all{0, 0, 5, 2};
  EXPECT_TRUE(CxxBitmap::Draw(&bitmap, canvas.dc(), all));
  EXPECT_EQ(canvas.At(4, 1), RGB(0x12, 0x34, 0x56));
  // Releases the bitmap from the context before the context goes and before LoadedTools destroys
  // the bitmap.
  SelectObject(other, old);
  DeleteDC(other);
}

TEST(Bitmap, ColourCountsAndByteOrder) {
  struct Case {
    WORD bits;
    DWORD used;
    int count;
  };
  // A used count other than zero wins at every depth listed, as in 8 bits with 20 used. With zero,
  // the count is two to the power of the bits up to 8 bits, and none at 24 bits, where pixels
  // carry their own colour.
  const Case cases[] = {{1, 0, 2}, {4, 0, 16}, {8, 0, 256}, {8, 20, 20}, {24, 0, 0}, {24, 3, 3}};
  for (const Case& c : cases) {
    BITMAPINFOHEADER header{};
    header.biBitCount = c.bits;
    header.biClrUsed = c.used;
    EXPECT_EQ(CxxBitmapColourCount(&header), c.count) << c.bits << "/" << c.used;
  }
  // Table entries read as 0x00RRGGBB but a COLORREF is 0x00BBGGRR, hence the swap of the first and
  // third byte. The top byte must stay where it is, as 0xAB does in the next check.
  EXPECT_EQ(CxxBitmapSwapRedBlue(0x00123456), 0x00563412u);
  EXPECT_EQ(CxxBitmapSwapRedBlue(0xAB123456), 0xAB563412u);
}

TEST(Bitmap, AttachingReplacesAndDetachingGivesUp) {
  Canvas canvas(1, 1);
  CxxBitmap bitmap;
  HBITMAP first = CreateCompatibleBitmap(canvas.dc(), 2, 2);
  HBITMAP second = CreateCompatibleBitmap(canvas.dc(), 3, 3);
  bitmap.Attach(first);
  bitmap.Attach(second);
  EXPECT_EQ(bitmap.Detach(), second);
  EXPECT_EQ(bitmap.GetSafeHandle(), nullptr);
  // Detach hands the bitmap over without deleting it: a live object has a type other than zero,
  // and deleting it is now up to the test.
  EXPECT_NE(GetObjectType(second), 0);
  DeleteObject(second);
}

}  // namespace
