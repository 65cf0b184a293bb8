/*
 * Turns bitmap resources into screen-compatible device bitmaps, keeps one in an object that owns
 * it, and paints it into a device context. A load holds the resource block, checks that header,
 * colour table and bits fit inside it, draws the pixels into a new bitmap and only then hands that
 * to the object, so a failed load leaves the earlier bitmap in place. The button-colour loads edit
 * a copy of the colour table between the check and the drawing. Painting goes through one helper
 * for both the unscaled and the stretched form.
 */
#include "base/routines/bitmap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/routines/dib.h"
#include "platform/gdi/gdi.h"

namespace {

// The resource type of bitmaps.
constexpr const char16_t* kBitmapType = u"#2";

// The button colours, in the order a colour-table entry is matched against them.
struct ButtonColour {
  // Compared with the top byte masked off, so the layout is 0x00RRGGBB, the reverse of what
  // GetSysColor returns.
  uint32_t entry;  // as the bitmap's colour table holds it
  int sysColour;
};
constexpr ButtonColour kButtonColours[] = {
    {0x000000, COLOR_BTNTEXT},       // black
    {0x808080, COLOR_BTNSHADOW},     // dark grey
    {0xC0C0C0, COLOR_BTNFACE},       // light grey
    {0xFFFFFF, COLOR_BTNHIGHLIGHT},  // white
};
// Limits the recolouring to the start of the table: in a 256-colour bitmap, entries 16 to 255 keep
// their own colours.
constexpr int kMappedEntries = 16;

// A bitmap resource held for the duration of a load.
struct Resource {
  // A failed load shows up as null `data` or a short `size`, which IsWhole refuses, so callers
  // test that and not the constructor.
  Resource(HMODULE module, const char16_t* name) {
    data = static_cast<const uint8_t*>(AaLoadResourceData(module, name, kBitmapType, &block, &size));
  }
  ~Resource() {
    if (block) AaFreeResource(block);
  }
  // A copy would free the same block a second time.
  Resource(const Resource&) = delete;
  Resource& operator=(const Resource&) = delete;

  // The header, its colour table and its bits lie inside the resource.
  bool IsWhole() const {
    // The signed size is compared as an int, so a negative one is refused here, before the cast to
    // size_t further down.
    if (!data || size < static_cast<int>(sizeof(BITMAPINFOHEADER))) return false;
    BITMAPINFOHEADER header;
    std::memcpy(&header, data, sizeof header);
    // A negative height passes, since it marks rows stored top down; zero and negative widths do
    // not.
    if (header.biSize != sizeof header || header.biWidth <= 0 || header.biHeight == 0 ||
        header.biPlanes != 1 || header.biCompression != BI_RGB)
      return false;
    const int colours = CxxBitmapColourCount(&header);
    // A huge biClrUsed turns negative in the cast to int, so both ends are tested before the count
    // is multiplied.
    if (colours < 0 || colours > 256) return false;
    const size_t tableBytes = static_cast<size_t>(colours) * sizeof(RGBQUAD);
    const size_t bits = GdiDibBitsSize(reinterpret_cast<const BITMAPINFO*>(data));
    // For example, 16 colours and 128 bytes of rows need 40 + 64 + 128 = 232 bytes. InfoBytes and
    // Bits rely on this check having passed.
    return bits > 0 && sizeof header + tableBytes + bits <= static_cast<size_t>(size);
  }
  const BITMAPINFOHEADER& Header() const {
    return *reinterpret_cast<const BITMAPINFOHEADER*>(data);
  }
  size_t InfoBytes() const {
    return sizeof(BITMAPINFOHEADER) + CxxBitmapColourCount(&Header()) * sizeof(RGBQUAD);
  }
  const uint8_t* Bits() const { return data + InfoBytes(); }

  const uint8_t* data = nullptr;
  HGLOBAL block = nullptr;
  int size = 0;
};

// The module that has bitmap `name`: the resource module, then the program.
HMODULE ModuleWithBitmap(const char16_t* name) {
  // The first module with a non-empty resource wins, so the resource module's bitmap hides one of
  // the same name in the program.
  for (HMODULE module : {AaGetResourceInstance(), AaGetProgramInstance()})
    if (module && AaResourceSize(module, name, kBitmapType) > 0) return module;
  return nullptr;
}

// A screen-compatible bitmap with the DIB's pixels.
HBITMAP DeviceBitmap(HDC screen, const BITMAPINFO* info, const void* bits) {
  const int width = info->bmiHeader.biWidth;
  // The sign only gives the row order; the new bitmap needs a plain row count.
  const int height = std::abs(info->bmiHeader.biHeight);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  if (!bitmap) return nullptr;
  HDC memory = CreateCompatibleDC(screen);
  bool drawn = false;
  if (memory) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    drawn = StretchDIBits(memory, 0, 0, width, height, 0, 0, width, height, bits, info,
                          DIB_RGB_COLORS, SRCCOPY) != 0;
    // The bitmap must leave the memory context before it is deleted or handed to the caller,
    // because GDI does not delete a bitmap that is still selected.
    SelectObject(memory, old);
    DeleteDC(memory);
  }
  if (!drawn) {
    ::DeleteObject(bitmap);
    return nullptr;
  }
  return bitmap;
}

// Tries the bitmap itself first, then a converted copy, and falls back to an outline. A null
// object or an object without a bitmap goes straight to the fallback.
bool DrawBitmap(const CxxBitmap* object, HDC dc, const RECT& rect, bool stretch) {
  HBITMAP bitmap = object ? object->GetSafeHandle() : nullptr;
  HDC memory = nullptr;
  bool drawn = false;
  // The memory context is created last in the condition, so the other tests can fail without
  // leaving one to delete.
  if (bitmap && (GetDeviceCaps(dc, RASTERCAPS) & RC_BITBLT) && (memory = CreateCompatibleDC(dc))) {
    HBITMAP converted = nullptr;
    HGDIOBJ old = SelectObject(memory, bitmap);
    if (!old) {
      // The context will not take this bitmap: one made for it from the same pixels.
      BITMAP info{};
      GetObjectW(bitmap, sizeof info, &info);
      if (HGLOBAL dib = DibFromBitmap(bitmap, BI_RGB, info.bmBitsPixel, nullptr)) {
        converted = BitmapFromDib(dc, dib, nullptr);
        GlobalFree(dib);
      }
      if (converted) old = SelectObject(memory, converted);
    }
    if (old) {
      const int width = rect.right - rect.left, height = rect.bottom - rect.top;
      if (stretch) {
        BITMAP info{};
        GetObjectW(converted ? converted : bitmap, sizeof info, &info);
        POINT size{info.bmWidth, info.bmHeight};
        // StretchBlt takes its source size in logical units, while GetObjectW reports pixels.
        DPtoLP(memory, &size, 1);
        drawn = StretchBlt(dc, rect.left, rect.top, width, height, memory, 0, 0, size.x, size.y,
                           SRCCOPY) != 0;
      } else {
        drawn = BitBlt(dc, rect.left, rect.top, width, height, memory, 0, 0, SRCCOPY) != 0;
      }
      SelectObject(memory, old);
    }
    // The context goes first and the converted copy after it; the caller's own bitmap is never
    // deleted here.
    DeleteDC(memory);
    if (converted) ::DeleteObject(converted);
  }
  if (!drawn) Rectangle(dc, rect.left, rect.top, rect.right, rect.bottom);
  return drawn;
}

}  // namespace

CxxBitmap::~CxxBitmap() { DeleteObject(); }

void CxxBitmap::Attach(HBITMAP bitmap) {
  // Without this test, attaching the handle already held would delete it and then keep the dead
  // handle.
  if (bitmap == m_bitmap) return;
  DeleteObject();
  m_bitmap = bitmap;
}

HBITMAP CxxBitmap::Detach() {
  HBITMAP bitmap = m_bitmap;
  // Clearing the member keeps the destructor from deleting a bitmap that now belongs to the
  // caller.
  m_bitmap = nullptr;
  return bitmap;
}

void CxxBitmap::DeleteObject() {
  if (m_bitmap) ::DeleteObject(m_bitmap);
  // Set to null so that a second call, or the destructor after an explicit call, does nothing.
  m_bitmap = nullptr;
}

bool CxxBitmap::LoadMapped(unsigned id) {
  const std::u16string name = AaResourceId(id);
  HMODULE module = ModuleWithBitmap(name.c_str());
  HBITMAP bitmap = module ? CxxBitmapLoadSysColour(module, name.c_str()) : nullptr;
  if (!bitmap) return false;
  Attach(bitmap);
  return true;
}

bool CxxBitmap::LoadWithPalette(unsigned id, HPALETTE palette) {
  const std::u16string name = AaResourceId(id);
  Resource resource(nullptr, name.c_str());
  if (!resource.IsWhole()) return false;
  HDC screen = GetDC(nullptr);
  if (!screen) return false;
  // The palette has to be selected and realised before DeviceBitmap draws, since the colours are
  // matched at that moment.
  HPALETTE previous = palette ? SelectPalette(screen, palette, FALSE) : nullptr;
  if (palette) RealizePalette(screen);
  HBITMAP bitmap = DeviceBitmap(screen, reinterpret_cast<const BITMAPINFO*>(resource.data),
                                resource.Bits());
  if (palette) {
    // The shared screen context gets its former palette back, as a background palette, before it
    // is released.
    SelectPalette(screen, previous, TRUE);
    RealizePalette(screen);
  }
  ReleaseDC(nullptr, screen);
  if (!bitmap) return false;
  Attach(bitmap);
  return true;
}

bool CxxBitmap::LoadDibResource(const char16_t* name) {
  HBITMAP bitmap = name ? CxxBitmapLoadSysColour(AaGetResourceInstance(), name) : nullptr;
  if (!bitmap) return false;
  Attach(bitmap);
  return true;
}

bool CxxBitmap::Draw(const CxxBitmap* bitmap, HDC dc, const RECT& rect) {
  return DrawBitmap(bitmap, dc, rect, false);
}

bool CxxBitmap::DrawStretched(const CxxBitmap* bitmap, HDC dc, const RECT& rect) {
  return DrawBitmap(bitmap, dc, rect, true);
}

// Only the copied header and table are changed; the bits are read straight from the resource, so
// `resource` must live until DeviceBitmap returns.
HBITMAP CxxBitmapLoadSysColour(HMODULE module, const char16_t* name) {
  Resource resource(module, name);
  if (!resource.IsWhole()) return nullptr;
  // A copy of the header and the whole colour table: the copy is what gets the colours.
  std::vector<uint8_t> info(resource.data, resource.data + resource.InfoBytes());
  auto* table = reinterpret_cast<RGBQUAD*>(info.data() + sizeof(BITMAPINFOHEADER));
  // Bitmaps above 8 bits without a table give 0 entries and load with their colours unchanged.
  const int entries = std::min(kMappedEntries, CxxBitmapColourCount(&resource.Header()));
  for (int i = 0; i < entries; ++i) {
    uint32_t entry;
    std::memcpy(&entry, &table[i], sizeof entry);
    for (const ButtonColour& colour : kButtonColours) {
      if ((entry & 0x00FFFFFF) != colour.entry) continue;
      const uint32_t replaced = CxxBitmapSwapRedBlue(GetSysColor(colour.sysColour));
      std::memcpy(&table[i], &replaced, sizeof replaced);
      // One replacement per entry: going on could match the new colour against a later row of the
      // table.
      break;
    }
  }
  HDC screen = GetDC(nullptr);
  if (!screen) return nullptr;
  HBITMAP bitmap =
      DeviceBitmap(screen, reinterpret_cast<const BITMAPINFO*>(info.data()), resource.Bits());
  ReleaseDC(nullptr, screen);
  return bitmap;
}

// An explicit count wins over the one implied by the depth: 4 bits with biClrUsed 0 give 16, with
// biClrUsed 10 they give 10.
int CxxBitmapColourCount(const BITMAPINFOHEADER* header) {
  if (!header) return 0;
  if (header->biClrUsed != 0) return static_cast<int>(header->biClrUsed);
  if (header->biBitCount <= 8) return 1 << header->biBitCount;
  return 0;
}

// Swaps bytes 0 and 2 and keeps the others, so 0x00123456 becomes 0x00563412 and a second call
// restores it.
uint32_t CxxBitmapSwapRedBlue(uint32_t colour) {
  return (colour & 0xFF00FF00u) | ((colour & 0xFF) << 16) | ((colour >> 16) & 0xFF);
}
