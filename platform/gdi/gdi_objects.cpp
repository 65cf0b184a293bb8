// GDI objects: handles, stock objects, pens, brushes, fonts, regions and palettes.
#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/gdi/gdi_internal.h"

namespace {

// Makes GDI objects and answers queries on them, with each handle being a plain pointer to the
// object itself. Creators return a new object with no selections; functions that take a handle
// pass it through GdiCheck, or GdiCheckDC for a device context, before relying on its contents.
// Lifetime rests on two shared fields: GdiRetain and GdiRelease count selections, while
// DeleteObject either frees the object or marks it for the last release to free. Stock objects
// live in one table, built on first use, and are exempt from deletion. Region functions wrap cairo
// regions, and palettes are plain lists of colours.
struct Stock {
  GdiObject* objects[20] = {};
  GdiObject* bitmap = nullptr;
};

// A negative width becomes 0, the same width the stock pens have. The style is stored whole, so
// the type bits that ExtCreatePen passes stay in it.
GdiPen* MakePen(UINT style, int width, COLORREF colour) {
  auto* p = new GdiPen;
  p->style = style;
  p->width = width < 0 ? 0 : width;
  p->colour = colour;
  return p;
}

GdiBrush* MakeBrush(UINT style, COLORREF colour) {
  auto* b = new GdiBrush;
  b->style = style;
  b->colour = colour;
  return b;
}

Stock& Stocks() {
  // A function-local static is initialised once, on the first call, even when threads race for it.
  // The table is held by pointer, so no destructor runs at exit and stock handles stay valid until
  // the process ends.
  static Stock* stock = [] {
    auto* s = new Stock;
    s->objects[WHITE_BRUSH] = MakeBrush(BS_SOLID, 0xFFFFFF);
    s->objects[LTGRAY_BRUSH] = MakeBrush(BS_SOLID, 0xC0C0C0);
    s->objects[GRAY_BRUSH] = MakeBrush(BS_SOLID, 0x808080);
    s->objects[DKGRAY_BRUSH] = MakeBrush(BS_SOLID, 0x404040);
    s->objects[BLACK_BRUSH] = MakeBrush(BS_SOLID, 0);
    s->objects[NULL_BRUSH] = MakeBrush(BS_NULL, 0);
    s->objects[DC_BRUSH] = MakeBrush(BS_SOLID, 0xFFFFFF);
    s->objects[WHITE_PEN] = MakePen(PS_SOLID, 0, 0xFFFFFF);
    s->objects[BLACK_PEN] = MakePen(PS_SOLID, 0, 0);
    s->objects[DC_PEN] = MakePen(PS_SOLID, 0, 0);
    s->objects[NULL_PEN] = MakePen(PS_NULL, 0, 0);
    auto* system = new GdiFont;
    // A positive lfHeight asks for a cell height and a negative one for a character height, so
    // this 16 and the -11 below measure different things.
    system->font.lfHeight = 16;
    system->font.lfWeight = FW_BOLD;
    const char16_t face[] = u"Sans";
    // sizeof counts the terminator as well: five char16_t units, 10 bytes.
    std::memcpy(system->font.lfFaceName, face, sizeof face);
    s->objects[SYSTEM_FONT] = system;
    auto* gui = new GdiFont;
    gui->font.lfHeight = -11;
    gui->font.lfWeight = FW_NORMAL;
    std::memcpy(gui->font.lfFaceName, face, sizeof face);
    s->objects[DEFAULT_GUI_FONT] = gui;
    auto* palette = new GdiPalette;
    const BYTE colours[20][3] = {
        {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
        {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
        {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
        {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
    for (auto& c : colours) palette->entries.push_back({c[0], c[1], c[2], 0});
    s->objects[DEFAULT_PALETTE] = palette;
    auto* bitmap = new GdiBitmap;
    bitmap->Allocate(1, 1);
    bitmap->mono = true;
    s->bitmap = bitmap;
    // Indexes without an object stay null and are skipped here; GetStockObject returns nullptr for
    // them. The flag must be set on whatever is added to the table, since it is what stops
    // DeleteObject and GdiRelease from freeing it.
    for (GdiObject* o : s->objects) {
      if (o) o->stock = true;
    }
    bitmap->stock = true;
    return s;
  }();
  return *stock;
}

}  // namespace

GdiObject* GdiCheck(HGDIOBJ handle, int type) {
  // An object awaiting deletion counts as invalid, so a handle passed to DeleteObject can't be
  // selected or queried again, even while a DC still holds the object.
  if (!handle || handle->magic != kGdiObjectMagic || handle->delete_pending) return nullptr;
  if (type && handle->type != type) return nullptr;
  return handle;
}

void GdiRetain(GdiObject* o) {
  if (o) ++o->selections;
}

void GdiRelease(GdiObject* o) {
  if (!o) return;
  // Reaching zero alone frees nothing, because an object that is merely deselected still belongs
  // to its creator. Both the zero count and an earlier DeleteObject are needed.
  if (--o->selections <= 0 && o->delete_pending && !o->stock) {
    o->magic = 0;
    delete o;
  }
}

HGDIOBJ GetStockObject(int index) {
  if (index < 0 || index >= 20) return nullptr;
  return Stocks().objects[index];
}

HGDIOBJ GdiStockBitmap() {
  return Stocks().bitmap;
}

BOOL DeleteObject(HGDIOBJ handle) {
  GdiObject* o = GdiCheck(handle, 0);
  if (!o) return FALSE;
  // Deleting a stock object reports success and changes nothing.
  if (o->stock) return TRUE;
  // With a brush held by two DCs, selections is 2: the call marks it and returns TRUE, the first
  // GdiRelease leaves 1, and the second reaches 0 and frees it. A second DeleteObject in between
  // returns FALSE.
  o->delete_pending = true;
  if (o->selections <= 0) {
    o->magic = 0;
    delete o;
  }
  return TRUE;
}

int GetObjectType(HGDIOBJ handle) {
  if (handle && reinterpret_cast<GdiDC*>(handle)->magic == kGdiDcMagic) {
    // Device contexts of other kinds, metafile ones included, report OBJ_DC.
    return reinterpret_cast<GdiDC*>(handle)->kind == GdiDC::Kind::kMemory ? OBJ_MEMDC : OBJ_DC;
  }
  GdiObject* o = GdiCheck(handle, 0);
  if (!o) return 0;
  // Only a pen with user dashes reports OBJ_EXTPEN; one made by ExtCreatePen with another style
  // reports OBJ_PEN.
  if (o->type == OBJ_PEN && !static_cast<GdiPen*>(o)->user_dashes.empty()) return OBJ_EXTPEN;
  return o->type;
}

int GetObjectW(HGDIOBJ handle, int size, void* out) {
  // For the types handled below, a null buffer asks for the size needed. Except for palettes, a
  // buffer that is too small yields 0 and is left untouched. Regions fall to the default and yield
  // 0.
  GdiObject* o = GdiCheck(handle, 0);
  if (!o) return 0;
  switch (o->type) {
    case OBJ_BITMAP: {
      auto* b = static_cast<GdiBitmap*>(o);
      if (!out) return sizeof(BITMAP);
      if (size < int(sizeof(BITMAP))) return 0;
      BITMAP bm{};
      bm.bmWidth = b->width;
      bm.bmHeight = b->height;
      bm.bmPlanes = 1;
      // Monochrome wins over the DIB depth, and a bitmap that is neither reports the 32 bits of
      // its pixel words.
      bm.bmBitsPixel = WORD(b->mono ? 1 : b->dib_section ? b->dib_bpp : 32);
      // Without a DIB stride, rows are rounded up to whole 16-bit words: a monochrome width of 17
      // gives (17 + 15) / 16 * 2 = 4 bytes, and a width of 16 gives 2.
      bm.bmWidthBytes =
          b->dib_section ? LONG(b->dib_stride) : ((b->width * bm.bmBitsPixel + 15) / 16) * 2;
      bm.bmBits = b->dib_section ? b->dib_bits : nullptr;
      std::memcpy(out, &bm, sizeof bm);
      return sizeof bm;
    }
    case OBJ_PEN: {
      auto* p = static_cast<GdiPen*>(o);
      if (!out) return sizeof(LOGPEN);
      if (size < int(sizeof(LOGPEN))) return 0;
      LOGPEN lp{p->style, {p->width, 0}, p->colour};
      std::memcpy(out, &lp, sizeof lp);
      return sizeof lp;
    }
    case OBJ_BRUSH: {
      auto* b = static_cast<GdiBrush*>(o);
      if (!out) return sizeof(LOGBRUSH);
      if (size < int(sizeof(LOGBRUSH))) return 0;
      LOGBRUSH lb{b->style, b->colour, 0};
      std::memcpy(out, &lb, sizeof lb);
      return sizeof lb;
    }
    case OBJ_FONT: {
      if (!out) return sizeof(LOGFONTW);
      if (size < int(sizeof(LOGFONTW))) return 0;
      std::memcpy(out, &static_cast<GdiFont*>(o)->font, sizeof(LOGFONTW));
      return sizeof(LOGFONTW);
    }
    case OBJ_PAL: {
      // A palette's answer is its entry count in a 16-bit word, not the entries; GetPaletteEntries
      // copies those.
      if (!out || size < 2) return 2;
      WORD n = WORD(static_cast<GdiPalette*>(o)->entries.size());
      std::memcpy(out, &n, 2);
      return 2;
    }
    default:
      return 0;
  }
}

// --- Pens and brushes ------------------------------------------------------------------

HPEN CreatePen(int style, int width, COLORREF colour) {
  // This bound turns away PS_USERSTYLE and PS_ALTERNATE, which only ExtCreatePen accepts.
  if ((style & PS_STYLE_MASK) > PS_INSIDEFRAME) return nullptr;
  return MakePen(UINT(style), width, colour);
}

HPEN CreatePenIndirect(const LOGPEN* pen) {
  return pen ? CreatePen(int(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor) : nullptr;
}

HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD count,
                  const DWORD* styles) {
  if (!brush) return nullptr;
  UINT kind = style & PS_STYLE_MASK;
  if (kind == PS_ALTERNATE && (style & PS_TYPE_MASK) != PS_COSMETIC) return nullptr;
  if (kind == PS_USERSTYLE) {
    // User styles need 1 to 16 dash lengths; every other style must come with a count of 0.
    if (count == 0 || count > 16 || !styles) return nullptr;
  } else if (count != 0) {
    return nullptr;
  }
  // Cosmetic pens are one pixel wide whatever the width says.
  if ((style & PS_TYPE_MASK) == PS_COSMETIC && width != 1) return nullptr;
  // A null brush gives a pen that draws nothing, so the style, width and dashes asked for are
  // dropped.
  if (brush->lbStyle == BS_NULL) return MakePen(PS_NULL, 0, 0);
  // The width is capped before the cast, since a larger DWORD would turn negative and MakePen
  // would make it 0.
  GdiPen* p = MakePen(style, int(width > 0x7FFFFFFF ? 0x7FFFFFFF : width), brush->lbColor);
  if (kind == PS_USERSTYLE) {
    for (DWORD i = 0; i < count; ++i) p->user_dashes.push_back(double(styles[i]));
  }
  return p;
}

HBRUSH CreateSolidBrush(COLORREF colour) {
  return MakeBrush(BS_SOLID, colour);
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
  if (!brush) return nullptr;
  switch (brush->lbStyle) {
    case BS_SOLID:
    case BS_HATCHED:  // hatches are drawn solid here; nothing of ours asks for them
      return MakeBrush(BS_SOLID, brush->lbColor);
    case BS_NULL:
      return MakeBrush(BS_NULL, 0);
    default:
      return nullptr;
  }
}

HBRUSH CreatePatternBrush(HBITMAP handle) {
  auto* source = static_cast<GdiBitmap*>(GdiCheck(handle, OBJ_BITMAP));
  if (!source) return nullptr;
  // The order matters: DIB bits written by the caller must reach the pixels, and pending cairo
  // drawing must be flushed, before the rows are copied. The brush then owns its copy, so later
  // changes to the source bitmap, or its deletion, don't affect it.
  source->ImportBits();
  auto copy = std::make_unique<GdiBitmap>();
  if (!copy->Allocate(source->width, source->height)) return nullptr;
  cairo_surface_flush(source->surface);
  for (int y = 0; y < source->height; ++y) {
    std::memcpy(copy->pixels + size_t(y) * copy->width, source->pixels + size_t(y) * source->width,
                size_t(source->width) * 4);
  }
  // The pixels were written behind cairo's back, so it has to be told before it uses the surface.
  cairo_surface_mark_dirty(copy->surface);
  // Allocate takes only a size, so the monochrome flag is carried over separately.
  copy->mono = source->mono;
  GdiBrush* b = MakeBrush(BS_PATTERN, 0);
  b->pattern = std::move(copy);
  return b;
}

BOOL SetBrushOrgEx(HDC handle, int x, int y, POINT* old) {
  GdiDC* dc = GdiCheckDC(handle);
  if (!dc) return FALSE;
  if (old) *old = dc->state.brush_origin;
  dc->state.brush_origin = {x, y};
  return TRUE;
}

BOOL UnrealizeObject(HGDIOBJ handle) {
  // Only the handle is checked; no state changes.
  return GdiCheck(handle, 0) ? TRUE : FALSE;
}

// --- Regions ---------------------------------------------------------------------------

GdiRegion::~GdiRegion() {
  if (region) cairo_region_destroy(region);
}

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  // Corners may come in either order: left 10 and right 4 become x 4 and width 6. Equal edges give
  // an empty region, not a failure.
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  auto* r = new GdiRegion;
  cairo_rectangle_int_t rect{left, top, right - left, bottom - top};
  r->region = cairo_region_create_rectangle(&rect);
  return r;
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
  return rect ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : nullptr;
}

// Turns the rectangle count into the result code that the region functions return. Subtracting the
// middle of a wide rectangle leaves two pieces, hence COMPLEXREGION.
static int Complexity(const cairo_region_t* region) {
  int n = cairo_region_num_rectangles(region);
  return n == 0 ? NULLREGION : n == 1 ? SIMPLEREGION : COMPLEXREGION;
}

int CombineRgn(HRGN destination, HRGN source1, HRGN source2, int mode) {
  auto* d = static_cast<GdiRegion*>(GdiCheck(destination, OBJ_REGION));
  auto* a = static_cast<GdiRegion*>(GdiCheck(source1, OBJ_REGION));
  auto* b = static_cast<GdiRegion*>(GdiCheck(source2, OBJ_REGION));
  // RGN_COPY ignores the second source, so that handle may be null.
  if (!d || !a || (mode != RGN_COPY && !b)) return ERROR;
  // Working on a copy lets the destination also be one of the sources, and leaves it unchanged if
  // the operation fails.
  cairo_region_t* result = cairo_region_copy(a->region);
  cairo_status_t status = CAIRO_STATUS_SUCCESS;
  switch (mode) {
    case RGN_COPY:
      break;
    case RGN_AND:
      status = cairo_region_intersect(result, b->region);
      break;
    case RGN_OR:
      status = cairo_region_union(result, b->region);
      break;
    case RGN_XOR:
      status = cairo_region_xor(result, b->region);
      break;
    case RGN_DIFF:
      status = cairo_region_subtract(result, b->region);
      break;
    default:
      // An unknown mode borrows an error status to leave through the same cleanup as a failed
      // cairo call.
      status = CAIRO_STATUS_INVALID_STATUS;
      break;
  }
  if (status != CAIRO_STATUS_SUCCESS) {
    cairo_region_destroy(result);
    return ERROR;
  }
  cairo_region_destroy(d->region);
  d->region = result;
  return Complexity(result);
}

int OffsetRgn(HRGN handle, int dx, int dy) {
  auto* r = static_cast<GdiRegion*>(GdiCheck(handle, OBJ_REGION));
  if (!r) return ERROR;
  cairo_region_translate(r->region, dx, dy);
  return Complexity(r->region);
}

int GetRgnBox(HRGN handle, RECT* rect) {
  auto* r = static_cast<GdiRegion*>(GdiCheck(handle, OBJ_REGION));
  if (!r || !rect) return ERROR;
  cairo_rectangle_int_t e;
  cairo_region_get_extents(r->region, &e);
  *rect = {e.x, e.y, e.x + e.width, e.y + e.height};
  return Complexity(r->region);
}

// The pointer is borrowed: the region object still owns it, and a CombineRgn into that handle
// destroys it, so it must not be kept across such a call.
const cairo_region_t* GdiGetRegion(HRGN handle) {
  auto* r = static_cast<GdiRegion*>(GdiCheck(handle, OBJ_REGION));
  return r ? r->region : nullptr;
}

BOOL PtInRegion(HRGN handle, int x, int y) {
  auto* r = static_cast<GdiRegion*>(GdiCheck(handle, OBJ_REGION));
  // Right and bottom edges lie outside: a region from 0 to 10 contains x = 9 but not x = 10.
  return r && cairo_region_contains_point(r->region, x, y);
}

// --- Palettes --------------------------------------------------------------------------

HPALETTE CreatePalette(const LOGPALETTE* palette) {
  if (!palette || palette->palNumEntries == 0) return nullptr;
  auto* p = new GdiPalette;
  p->entries.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
  return p;
}

HPALETTE SelectPalette(HDC handle, HPALETTE palette, BOOL) {
  GdiDC* dc = GdiCheckDC(handle);
  GdiObject* p = GdiCheck(palette, OBJ_PAL);
  if (!dc || !p) return nullptr;
  GdiObject* old = dc->state.palette;
  // The DC's hold moves with the pointer: the new palette gains a selection and the old one loses
  // its own, which may free it if its deletion was pending. Reselecting the same palette leaves
  // its count as it was.
  GdiRetain(p);
  dc->state.palette = p;
  GdiRelease(old);
  return old;
}

UINT RealizePalette(HDC handle) {
  // A true-colour device maps nothing.
  return GdiCheckDC(handle) ? 0 : GDI_ERROR;
}

UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries) {
  auto* p = static_cast<GdiPalette*>(GdiCheck(palette, OBJ_PAL));
  if (!p) return 0;
  UINT size = UINT(p->entries.size());
  // A null buffer asks for the total number of entries, whatever start and count say.
  if (!entries) return size;
  if (start >= size) return 0;
  // The check above keeps the subtraction from wrapping. With 20 entries, start 18 and count 10,
  // only 2 are copied.
  UINT n = std::min(count, size - start);
  std::memcpy(entries, p->entries.data() + start, n * sizeof(PALETTEENTRY));
  return n;
}

UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF colour) {
  auto* p = static_cast<GdiPalette*>(GdiCheck(palette, OBJ_PAL));
  if (!p || p->entries.empty()) return UINT(CLR_INVALID);
  int r = GetRValue(colour), g = GetGValue(colour), b = GetBValue(colour);
  UINT best = 0;
  // Minus one means no entry has been measured yet, so the first one is always taken.
  long best_distance = -1;
  for (UINT i = 0; i < p->entries.size(); ++i) {
    const PALETTEENTRY& e = p->entries[i];
    long d = long(e.peRed - r) * (e.peRed - r) + long(e.peGreen - g) * (e.peGreen - g) +
             long(e.peBlue - b) * (e.peBlue - b);
    // Distance is the sum of squared channel differences, and the strict comparison lets the
    // lowest index win a tie. In the default palette, (200, 200, 200) is 3 * 64 = 192 from entry 7
    // and 64 + 400 + 64 = 528 from entry 8, so 7 is returned.
    if (best_distance < 0 || d < best_distance) {
      best = i;
      best_distance = d;
    }
  }
  return best;
}
