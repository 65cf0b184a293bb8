// Bitmaps and blits: raster operations, monochrome conversions, stretching, colour keys,
// alpha, DIB sections and metafiles.
#include <cstring>
#include <vector>

#include "platform/gdi/tests/gdi_fixture.h"

namespace {

// A memory DC with a colour bitmap filled with one colour.
struct MemoryDC {
  // The new bitmap must be selected before FillRect, or the fill would land in the DC's initial
  // 1x1 bitmap. The brush is only passed as an argument and never selected, so it can go at once.
  MemoryDC(HDC like, int w, int h, COLORREF fill, bool mono = false) {
    dc = CreateCompatibleDC(like);
    bitmap = mono ? CreateBitmap(w, h, 1, 1, nullptr) : CreateCompatibleBitmap(like, w, h);
    old = SelectObject(dc, bitmap);
    HBRUSH b = CreateSolidBrush(fill);
    RECT r{0, 0, w, h};
    FillRect(dc, &r, b);
    DeleteObject(b);
  }
  // Puts the initial bitmap back first, because a bitmap must not be deleted while a DC holds it.
  // The struct owns both handles, so a copy would delete them twice.
  ~MemoryDC() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ old;
};

}  // namespace

TEST(GdiBlit, BitBltCopiesPixelsIntoPlace) {
  ImageDC image(20, 20);
  MemoryDC source(image.dc(), 4, 3, kRed);
  SetPixel(source.dc, 0, 0, kBlue);
  ASSERT_TRUE(BitBlt(image.dc(), 5, 6, 4, 3, source.dc, 0, 0, SRCCOPY));
  EXPECT_EQ(image.At(5, 6), kBlue);
  EXPECT_EQ(image.At(6, 6), kRed);
  // 4 x 3 pixels were copied and one of them is blue, which leaves 11. The next check looks at x =
  // 9, the first column right of the copy.
  EXPECT_EQ(image.Count(kRed), 11);
  EXPECT_EQ(image.At(9, 6), kWhite);
}

TEST(GdiBlit, MemoryDcStartsMonochromeUntilABitmapIsSelected) {
  ImageDC image(4, 4);
  HDC memory = CreateCompatibleDC(image.dc());
  EXPECT_EQ(GetDeviceCaps(memory, BITSPIXEL), 1);
  HBITMAP mono = CreateCompatibleBitmap(memory, 4, 4);  // compatible with the 1x1 mono bitmap
  BITMAP info;
  // The return value is the number of bytes written, so this also shows that the whole record was
  // filled.
  ASSERT_EQ(GetObjectW(mono, sizeof info, &info), int(sizeof info));
  EXPECT_EQ(info.bmBitsPixel, 1);
  DeleteObject(mono);
  DeleteDC(memory);
}

TEST(GdiBlit, MaskedDrawingWithAndThenPaint) {
  // The icon idiom: mask AND leaves a hole, image OR fills it, the rest stays.
  ImageDC image(8, 1);
  HBRUSH green = CreateSolidBrush(kGreen);
  RECT all{0, 0, 8, 1};
  FillRect(image.dc(), &all, green);
  DeleteObject(green);
  MemoryDC mask(image.dc(), 8, 1, kWhite, true);
  MemoryDC picture(image.dc(), 8, 1, kBlack);
  for (int x = 2; x < 5; ++x) {
    SetPixel(mask.dc, x, 0, kBlack);
    SetPixel(picture.dc, x, 0, kRed);
  }
  // Monochrome source pixels take the destination DC's colours: set bits its background, clear
  // bits its text colour. White must therefore be the background for the AND to keep the green
  // outside the hole.
  SetBkColor(image.dc(), kWhite);
  SetTextColor(image.dc(), kBlack);
  ASSERT_TRUE(BitBlt(image.dc(), 0, 0, 8, 1, mask.dc, 0, 0, SRCAND));
  // The AND left black at x = 2 to 4, where OR yields the picture's red. Elsewhere the picture is
  // black, and OR with black changes nothing.
  ASSERT_TRUE(BitBlt(image.dc(), 0, 0, 8, 1, picture.dc, 0, 0, SRCPAINT));
  EXPECT_EQ(image.At(0, 0), kGreen);
  EXPECT_EQ(image.At(3, 0), kRed);
  EXPECT_EQ(image.At(7, 0), kGreen);
}

TEST(GdiBlit, ColourToMonochromeUsesTheSourceBackground) {
  ImageDC image(4, 1);
  MemoryDC colour(image.dc(), 4, 1, kWhite);
  SetPixel(colour.dc, 1, 0, kRed);
  MemoryDC mono(image.dc(), 4, 1, kBlack, true);
  // Set on the source DC, unlike in the mask test: pixels equal to this colour become white in the
  // monochrome bitmap, all others black.
  SetBkColor(colour.dc, kWhite);
  ASSERT_TRUE(BitBlt(mono.dc, 0, 0, 4, 1, colour.dc, 0, 0, SRCCOPY));
  EXPECT_EQ(GetPixel(mono.dc, 0, 0), kWhite);
  EXPECT_EQ(GetPixel(mono.dc, 1, 0), kBlack);
  // The code reads only the destination, so a null source DC is accepted.
  ASSERT_TRUE(BitBlt(mono.dc, 0, 0, 4, 1, nullptr, 0, 0, DSTINVERT));
  EXPECT_EQ(GetPixel(mono.dc, 0, 0), kBlack);
  EXPECT_EQ(GetPixel(mono.dc, 1, 0), kWhite);
}

TEST(GdiBlit, StretchBltScalesAndMirrors) {
  ImageDC image(20, 20);
  MemoryDC source(image.dc(), 2, 1, kRed);
  SetPixel(source.dc, 1, 0, kBlue);
  ASSERT_TRUE(StretchBlt(image.dc(), 0, 0, 8, 4, source.dc, 0, 0, 2, 1, SRCCOPY));
  // Each source pixel grows to 4 x 4, hence 16 of each colour.
  EXPECT_EQ(image.Count(kRed, 0, 0, 4, 4), 16);
  EXPECT_EQ(image.Count(kBlue, 4, 0, 8, 4), 16);
  // A negative width mirrors.
  ASSERT_TRUE(StretchBlt(image.dc(), 19, 10, -8, 4, source.dc, 0, 0, 2, 1, SRCCOPY));
  // Mirroring puts the source's left pixel, red, in the right half of the target and the blue one
  // in the left half.
  EXPECT_EQ(image.At(18, 11), kRed);
  EXPECT_EQ(image.At(12, 11), kBlue);
}

TEST(GdiBlit, TransparentBltSkipsTheKeyColour) {
  ImageDC image(10, 10);
  MemoryDC source(image.dc(), 3, 3, kGreen);
  SetPixel(source.dc, 1, 1, kRed);
  ASSERT_TRUE(TransparentBlt(image.dc(), 0, 0, 6, 6, source.dc, 0, 0, 3, 3, kGreen));
  EXPECT_EQ(image.Count(kGreen), 0);
  // The scale is 2, so the single red pixel at (1, 1) covers x and y from 2 to 3, four pixels. All
  // the others match the key and leave the target as it was.
  EXPECT_EQ(image.Count(kRed), 4);
  EXPECT_EQ(image.At(2, 2), kRed);
}

TEST(GdiBlit, AlphaBlendMixesByConstantAndPerPixelAlpha) {
  ImageDC image(4, 1);
  MemoryDC source(image.dc(), 4, 1, kBlack);
  BLENDFUNCTION half{AC_SRC_OVER, 0, 128, 0};
  ASSERT_TRUE(AlphaBlend(image.dc(), 0, 0, 2, 1, source.dc, 0, 0, 2, 1, half));
  COLORREF c = image.At(0, 0);
  // Black at 128 of 255 over white leaves 255 * 127 / 255 = 127; the tolerance allows for
  // different rounding.
  EXPECT_NEAR(GetRValue(c), 127, 2);
  // A 32-bit DIB section with premultiplied alpha: one opaque red, one clear pixel.
  BITMAPINFO bi{};
  // The height of -1 makes the section top-down, and at 32 bits per pixel its single row needs no
  // padding.
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 2, -1, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(image.dc(), &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_TRUE(dib && bits);
  uint32_t px[2] = {0xFFFF0000u, 0x00000000u};
  std::memcpy(bits, px, sizeof px);
  HDC memory = CreateCompatibleDC(image.dc());
  HGDIOBJ old = SelectObject(memory, dib);
  // A constant alpha of 255 leaves the pixels' own alpha as the only factor. The opaque red
  // replaces the target and the clear pixel lets its white through.
  BLENDFUNCTION per_pixel{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  ASSERT_TRUE(AlphaBlend(image.dc(), 2, 0, 2, 1, memory, 0, 0, 2, 1, per_pixel));
  EXPECT_EQ(image.At(2, 0), kRed);
  EXPECT_EQ(image.At(3, 0), kWhite);
  // Starting at x = 1 and reading two pixels runs past the two-pixel source, which has to fail
  // rather than be cut down.
  EXPECT_FALSE(AlphaBlend(image.dc(), 0, 0, 2, 1, memory, 1, 0, 2, 1, per_pixel));
  SelectObject(memory, old);
  DeleteDC(memory);
  DeleteObject(dib);
}

TEST(GdiBlit, StretchDibitsReadsBottomUpRows) {
  ImageDC image(10, 10);
  // 2x2, 24 bits, bottom row first: bottom red, top blue.
  BITMAPINFO bi{};
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 2, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  // Channels are stored blue, green, red. Two pixels take 6 bytes and each row is padded to a
  // multiple of 4, so a row is 8 bytes and the whole image 16.
  uint8_t rows[16] = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 0};
  ASSERT_EQ(GdiDibBitsSize(&bi), 16u);
  // The result counts source rows, 2, not the 4 rows drawn.
  EXPECT_EQ(StretchDIBits(image.dc(), 0, 0, 4, 4, 0, 0, 2, 2, rows, &bi, DIB_RGB_COLORS, SRCCOPY),
            2);
  EXPECT_EQ(image.At(0, 0), kBlue);
  EXPECT_EQ(image.At(0, 3), kRed);
  EXPECT_EQ(image.Count(kRed), 8);
  // An 8-bit DIB with a two-colour table.
  struct {
    // Header and table lie together just as in a BITMAPINFO with a longer table, which the cast
    // below depends on. biClrUsed is 2; entry 0 is green and entry 1 blue, in RGBQUAD order.
    BITMAPINFOHEADER h;
    RGBQUAD colours[2];
  } pal{{sizeof(BITMAPINFOHEADER), 4, 1, 1, 8, BI_RGB, 0, 0, 0, 2, 0},
        {{0, 255, 0, 0}, {255, 0, 0, 0}}};
  uint8_t indexes[4] = {0, 1, 1, 0};
  EXPECT_EQ(StretchDIBits(image.dc(), 0, 8, 4, 1, 0, 0, 4, 1, indexes,
                          reinterpret_cast<BITMAPINFO*>(&pal), DIB_RGB_COLORS, SRCCOPY),
            1);
  EXPECT_EQ(image.At(0, 8), kGreen);
  EXPECT_EQ(image.At(1, 8), kBlue);
}

TEST(GdiBlit, DibLayoutRefusesHostileHeaders) {
  BITMAPINFO bi{};
  // Each row would take 3 MiB, and 2^20 of them 3 TiB, far beyond a 32-bit size. The refusal is a
  // size of 0.
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 1 << 20, 1 << 20, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  EXPECT_EQ(GdiDibBitsSize(&bi), 0u);
  // The header is reused, so the dimensions become acceptable first and the depth of 7 is the only
  // thing left to refuse. In the same way the depth returns to 8 before the colour count is
  // raised.
  bi.bmiHeader.biWidth = 4;
  bi.bmiHeader.biHeight = 4;
  bi.bmiHeader.biBitCount = 7;
  EXPECT_EQ(GdiDibBitsSize(&bi), 0u);
  bi.bmiHeader.biBitCount = 8;
  // An 8-bit index reaches at most 256 entries. The header keeps this count for the
  // CreateDIBSection call below, which must refuse it too.
  bi.bmiHeader.biClrUsed = 100000;
  EXPECT_EQ(GdiDibBitsSize(&bi), 0u);
  ImageDC image(4, 4);
  EXPECT_EQ(CreateDIBSection(image.dc(), &bi, DIB_RGB_COLORS, nullptr, nullptr, 0), nullptr);
}

TEST(GdiBlit, DibSectionBitsFollowDrawingAfterFlush) {
  ImageDC image(4, 4);
  BITMAPINFO bi{};
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 3, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(image.dc(), &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_TRUE(dib);
  auto* b = static_cast<uint8_t*>(bits);
  b[0] = 255;  // bottom-left pixel blue, written before selecting
  HDC memory = CreateCompatibleDC(image.dc());
  HGDIOBJ old = SelectObject(memory, dib);
  // Row 1 is the lower of the two rows and comes first in memory, so b[0] is the blue byte of
  // pixel (0, 1).
  EXPECT_EQ(GetPixel(memory, 0, 1), kBlue);
  SetPixel(memory, 2, 0, kRed);  // top-right
  // Drawing may be deferred, so the bits are read only after a flush.
  GdiFlush();
  // Top row is the second row of a bottom-up DIB; rows are padded to 12 bytes.
  EXPECT_EQ(b[12 + 6 + 2], 255);
  EXPECT_EQ(b[12 + 6 + 0], 0);
  SelectObject(memory, old);
  DeleteDC(memory);
  DeleteObject(dib);
}

TEST(GdiBlit, PatternBrushTilesFromTheOrigin) {
  ImageDC image(8, 2);
  // Rows are aligned to 16 bits and the leftmost pixel is the top bit of the first byte. On a
  // little-endian machine that is the low byte of each value, so the upper half is only padding.
  uint16_t rows[2] = {0x00AA, 0x0055};  // 1010.. and 0101..
  HBITMAP pattern = CreateBitmap(8, 2, 1, 1, rows);
  HBRUSH brush = CreatePatternBrush(pattern);
  SetTextColor(image.dc(), kBlack);
  SetBkColor(image.dc(), kWhite);
  SelectObject(image.dc(), brush);
  PatBlt(image.dc(), 0, 0, 8, 2, PATCOPY);
  // A set pattern bit takes the background colour and a clear one the text colour. The second row
  // is the complement of the first, so half of the 16 pixels are black.
  EXPECT_EQ(image.At(0, 0), kWhite);
  EXPECT_EQ(image.At(1, 0), kBlack);
  EXPECT_EQ(image.At(0, 1), kBlack);
  EXPECT_EQ(image.Count(kBlack), 8);
  // A stock brush goes in first, so that the pattern brush is no longer selected when it is
  // deleted.
  SelectObject(image.dc(), GetStockObject(WHITE_BRUSH));
  DeleteObject(brush);
  DeleteObject(pattern);
}

TEST(GdiBlit, MetafileRecordsAndPlaysBack) {
  HDC meta = CreateMetaFileA(nullptr);
  ASSERT_TRUE(meta);
  EXPECT_EQ(GetDeviceCaps(meta, TECHNOLOGY), DT_METAFILE);
  HBRUSH brush = CreateSolidBrush(kRed);
  RECT r{1, 1, 4, 4};
  FillRect(meta, &r, brush);
  // Deleted before playback on purpose: the recording has to carry the brush's colour itself.
  DeleteObject(brush);
  HMETAFILE mf = CloseMetaFile(meta);
  ASSERT_TRUE(mf);
  ImageDC image(10, 10);
  SetViewportOrgEx(image.dc(), 5, 5, nullptr);
  ASSERT_TRUE(PlayMetaFile(image.dc(), mf));
  // The recorded rectangle is 3 x 3 because its right and bottom edges are excluded. The viewport
  // origin moves its corner from (1, 1) to (6, 6).
  EXPECT_EQ(image.Count(kRed), 9);
  EXPECT_EQ(image.At(6, 6), kRed);
  EXPECT_TRUE(DeleteMetaFile(mf));
}

TEST(GdiBlit, BrushOriginShiftsThePattern) {
  ImageDC image(8, 1);
  uint16_t rows[1] = {0x0080};  // one white pixel, then seven black
  HBITMAP pattern = CreateBitmap(8, 1, 1, 1, rows);
  HBRUSH brush = CreatePatternBrush(pattern);
  SelectObject(image.dc(), brush);
  // Pattern column 0 now falls on x = 3. At x = 0 the column is (0 - 3) mod 8 = 5, a clear bit and
  // so black.
  SetBrushOrgEx(image.dc(), 3, 0, nullptr);
  PatBlt(image.dc(), 0, 0, 8, 1, PATCOPY);
  EXPECT_EQ(image.At(3, 0), kWhite);
  EXPECT_EQ(image.At(0, 0), kBlack);
  RECT r{0, 0, 8, 1};
  // Blacks out the PatBlt result first, so that the white pixel found below must come from
  // FillRect, which has to honour the origin as well.
  FillRect(image.dc(), &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  FillRect(image.dc(), &r, brush);
  EXPECT_EQ(image.At(3, 0), kWhite);
  EXPECT_EQ(image.At(4, 0), kBlack);
  SelectObject(image.dc(), GetStockObject(WHITE_BRUSH));
  DeleteObject(brush);
  DeleteObject(pattern);
}

TEST(GdiBlit, ScreenDcRasterOperationsStayInsideItsPixels) {
  HDC screen = GetDC(nullptr);
  ASSERT_TRUE(screen);
  // Both codes combine with the old pixels, so the screen DC has to be read as well as written.
  // Only success is checked here, not the resulting colours.
  EXPECT_TRUE(PatBlt(screen, 0, 0, 500, 500, DSTINVERT));
  EXPECT_TRUE(PatBlt(screen, 0, 0, 500, 500, PATINVERT));
  ReleaseDC(nullptr, screen);
}

namespace {

// GDI's definition of a ternary code, bit by bit: bit (4 p + 2 s + d) of the code is the
// result for pattern bit p, source bit s and destination bit d.
COLORREF TernaryOf(uint8_t code, COLORREF p, COLORREF s, COLORREF d) {
  COLORREF out = 0;
  for (int bit = 0; bit < 24; ++bit) {
    const int i = int((p >> bit) & 1) * 4 + int((s >> bit) & 1) * 2 + int((d >> bit) & 1);
    out |= COLORREF((code >> i) & 1) << bit;
  }
  return out;
}

}  // namespace

// Every code that takes no source, on colour and monochrome pixels, with a solid, a pattern
// and a null brush, through a clip of two rectangles: each pixel inside is the code applied
// to its brush pixel and its old value, and the pixels outside stay. The codes that read
// neither the destination nor a patterned brush fill in one go, the others pixel by pixel.
TEST(GdiBlit, PatternOnlyCodesGiveGdisPixels) {
  // Wider and taller than the 8 x 2 tile, so the pattern has to repeat both ways.
  constexpr int kW = 12, kH = 6;
  uint16_t rows[2] = {0x00A5, 0x005A};
  HBITMAP tile = CreateBitmap(8, 2, 1, 1, rows);
  enum Brush { kSolid, kTiled, kNone };
  for (bool mono : {false, true}) {
    for (Brush kind : {kSolid, kTiled, kNone}) {
      for (int code = 0; code < 256; ++code) {
        // Mask 0x33 picks the table entries with source bit 0, and the shift lines up their
        // partners with source bit 1. If each pair agrees the source is irrelevant: 0x5A gives 0
        // and stays, 0xCC gives 0x33 and is skipped. Four free pairs leave 16 codes.
        if (((code >> 2) ^ code) & 0x33) continue;  // reads the source
        SCOPED_TRACE(testing::Message() << "code " << code << " brush " << kind << " mono " << mono);
        ImageDC screen(4, 4);
        MemoryDC target(screen.dc(), kW, kH, kWhite, mono);
        std::vector<COLORREF> before(kW * kH);
        for (int y = 0; y < kH; ++y)
          for (int x = 0; x < kW; ++x) {
            const COLORREF c = mono ? ((x + y) % 3 ? kWhite : kBlack) : RGB(x * 20, y * 40, 255 - x * 7);
            SetPixel(target.dc, x, y, c);
            // Read back rather than taken from c, so the expectation starts from what the bitmap
            // really stores.
            before[y * kW + x] = GetPixel(target.dc, x, y);
          }
        HBRUSH brush = kind == kSolid ? CreateSolidBrush(RGB(200, 40, 90))
                       : kind == kTiled ? CreatePatternBrush(tile)
                                        : static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
        HGDIOBJ old = SelectObject(target.dc, brush);
        SetTextColor(target.dc, RGB(10, 120, 250));
        SetBkColor(target.dc, RGB(250, 250, 0));
        HRGN clip = CreateRectRgn(1, 1, 5, 4);
        HRGN second = CreateRectRgn(7, 2, 11, 6);
        // The two rectangles do not touch, so the clip is a genuine two-part region of 12 and 16
        // pixels.
        CombineRgn(clip, clip, second, RGN_OR);
        SelectClipRgn(target.dc, clip);
        // Only the truth-table byte is supplied; the low word of the raster code stays zero.
        ASSERT_TRUE(PatBlt(target.dc, 0, 0, kW, kH, DWORD(code) << 16));
        // The clip must go before the comparison, because GDI's GetPixel gives CLR_INVALID for
        // pixels outside it.
        SelectClipRgn(target.dc, nullptr);
        int wrong = 0;
        for (int y = 0; y < kH; ++y)
          for (int x = 0; x < kW; ++x) {
            const bool inside = (x >= 1 && x < 5 && y >= 1 && y < 4) || (x >= 7 && x < 11 && y >= 2);
            // Remains 0 for the null brush, so its pattern bits count as 0 in the table.
            COLORREF p = 0;
            if (kind == kSolid) p = RGB(200, 40, 90);
            // The tile's left pixel is bit 7: at x = 9, y = 0 the shift is 6 and 0xA5 >> 6 ends in
            // 0, which selects the text colour.
            if (kind == kTiled) p = (rows[y % 2] >> (7 - x % 8)) & 1 ? RGB(250, 250, 0) : RGB(10, 120, 250);
            // Monochrome targets reduce the brush to black or white before the code applies. The
            // limit 384 is 3 * 128: the background sums to 500 and turns white, the text colour to
            // 380 and turns black.
            if (mono) p = GetRValue(p) + GetGValue(p) + GetBValue(p) >= 384 ? kWhite : kBlack;
            COLORREF want = inside ? TernaryOf(uint8_t(code), p, 0, before[y * kW + x]) : before[y * kW + x];
            if (mono) want = GetRValue(want) + GetGValue(want) + GetBValue(want) >= 384 ? kWhite : kBlack;
            const COLORREF got = GetPixel(target.dc, x, y);
            // Each mismatch is counted but only the first three are reported, which keeps a broken
            // code from flooding the log with up to 72 pixels.
            if (got != want && ++wrong <= 3)
              ADD_FAILURE() << x << "," << y << ": " << std::hex << got << " for " << want;
          }
        SelectObject(target.dc, old);
        // The null brush is a stock object that the test does not own, so it is left alone.
        if (kind != kNone) DeleteObject(brush);
        DeleteObject(clip);
        DeleteObject(second);
      }
    }
  }
  // Outlives the loops because each tiled round builds a new brush from it.
  DeleteObject(tile);
}
