#pragma once
// The objects behind the GDI handles, shared by the files of the device-context layer.
#include <cairo.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gdi/gdi.h"

inline constexpr uint32_t kGdiObjectMagic = 0x4744494F;  // "GDIO"
inline constexpr uint32_t kGdiDcMagic = 0x47444443;      // "GDDC"
// Bitmaps larger than this are refused; it keeps byte counts far inside 32 bits.
inline constexpr int64_t kGdiMaxPixels = int64_t{1} << 26;

struct GdiObject {
  explicit GdiObject(int kind) : type(kind) {}
  virtual ~GdiObject() = default;
  uint32_t magic = kGdiObjectMagic;
  int type;
  bool stock = false;
  // DCs and saved DC states that hold the object; deletion waits until the last lets go,
  // so a handle deleted while selected never dangles.
  int selections = 0;
  bool delete_pending = false;
};

GdiObject* GdiCheck(HGDIOBJ handle,
                    int type);  // nullptr unless a live object of that type (0: any)
void GdiRetain(GdiObject* object);
void GdiRelease(GdiObject* object);

struct GdiBitmap final : GdiObject {
  GdiBitmap() : GdiObject(OBJ_BITMAP) {}
  ~GdiBitmap() override;
  int width = 0;
  int height = 0;
  bool mono = false;
  // Top-down 0x00RRGGBB pixels (the alpha byte kept for AlphaBlend sources).
  uint32_t* pixels = nullptr;
  bool owns_pixels = true;
  cairo_surface_t* surface = nullptr;  // RGB24 view of pixels
  // DIB sections: the caller-visible bits in the DIB's own layout.
  bool dib_section = false;
  int dib_bpp = 0;
  bool dib_top_down = false;
  uint32_t dib_stride = 0;
  std::vector<RGBQUAD> dib_colours;
  uint8_t* dib_bits = nullptr;
  bool dirty = false;  // pixels drawn since the DIB bits were last written
  bool Allocate(int w, int h);
  void ImportBits();  // DIB bits -> pixels
  void ExportBits();  // pixels -> DIB bits
};

struct GdiPen final : GdiObject {
  GdiPen() : GdiObject(OBJ_PEN) {}
  UINT style = PS_SOLID;
  int width = 0;  // logical units
  COLORREF colour = 0;
  std::vector<double> user_dashes;
};

struct GdiBrush final : GdiObject {
  GdiBrush() : GdiObject(OBJ_BRUSH) {}
  UINT style = BS_SOLID;
  COLORREF colour = 0;
  std::unique_ptr<GdiBitmap> pattern;  // a private copy
};

struct GdiFont final : GdiObject {
  GdiFont() : GdiObject(OBJ_FONT) {}
  LOGFONTW font{};
};

struct GdiRegion final : GdiObject {
  GdiRegion() : GdiObject(OBJ_REGION) {}
  ~GdiRegion() override;
  cairo_region_t* region = nullptr;
};

struct GdiPalette final : GdiObject {
  GdiPalette() : GdiObject(OBJ_PAL) {}
  std::vector<PALETTEENTRY> entries;
};

// A path in device coordinates with GetPath's point types.
struct GdiPath {
  struct Point {
    double x, y;
    BYTE type;
  };
  std::vector<Point> points;
  void MoveTo(double x, double y) { points.push_back({x, y, PT_MOVETO}); }
  void LineTo(double x, double y) { points.push_back({x, y, PT_LINETO}); }
  void BezierTo(double x1, double y1, double x2, double y2, double x3, double y3) {
    points.push_back({x1, y1, PT_BEZIERTO});
    points.push_back({x2, y2, PT_BEZIERTO});
    points.push_back({x3, y3, PT_BEZIERTO});
  }
  void Close() {
    if (!points.empty()) points.back().type |= PT_CLOSEFIGURE;
  }
};

struct GdiState {
  GdiObject* pen = nullptr;
  GdiObject* brush = nullptr;
  GdiObject* font = nullptr;
  GdiObject* palette = nullptr;
  COLORREF text = 0;
  COLORREF bk = 0xFFFFFF;
  int bk_mode = OPAQUE;
  UINT align = TA_TOP | TA_LEFT;
  int fill_mode = ALTERNATE;
  int stretch_mode = BLACKONWHITE;
  int map_mode = MM_TEXT;
  POINT window_org{0, 0};
  POINT viewport_org{0, 0};
  SIZE window_ext{1, 1};
  SIZE viewport_ext{1, 1};
  int graphics_mode = GM_COMPATIBLE;
  XFORM world{1, 0, 0, 1, 0, 0};
  cairo_region_t* clip = nullptr;  // device pixels; nullptr: the whole surface
  POINT position{0, 0};
  POINT brush_origin{0, 0};
};

struct GdiDC {
  enum class Kind { kSurface, kCairo, kMemory, kScreen, kMetafile };
  uint32_t magic = kGdiDcMagic;
  Kind kind = Kind::kSurface;
  int technology = DT_RASDISPLAY;
  int rasterCaps = -1;  // -1: what every context here can do
  int dpi = 96;
  int width = 0;  // device pixels
  int height = 0;
  cairo_surface_t* surface = nullptr;  // referenced
  cairo_t* cr = nullptr;
  cairo_matrix_t base;          // device pixels to the cairo context's user space
  GdiBitmap* bitmap = nullptr;  // memory DCs: the selected bitmap (retained)
  GdiState state;
  std::vector<GdiState> saved;
  bool in_path = false;   // between BeginPath and EndPath
  bool has_path = false;  // a closed bracket waits to be used
  GdiPath path;
};

GdiDC* GdiCheckDC(HDC dc);
void GdiStateRetain(GdiState& state);
void GdiStateRelease(GdiState& state);

// Logical units to device pixels, world transform included.
cairo_matrix_t GdiLogicalToDevice(const GdiDC* dc);
void GdiToDevice(const GdiDC* dc, double x, double y, double* dx, double* dy);
// GDI rounds logical coordinates to whole device pixels before drawing.
void GdiToDeviceRounded(const GdiDC* dc, double x, double y, double* dx, double* dy);
// Device pixels of the drawing area (for clip boxes and visibility).
cairo_rectangle_int_t GdiDeviceBounds(const GdiDC* dc);

// Drawing brackets: save the cairo state, go to device pixels and apply the clip.
bool GdiBeginDraw(GdiDC* dc);
void GdiEndDraw(GdiDC* dc);
// Colours as the target shows them: palette indexes resolved, monochrome targets thresholded.
COLORREF GdiResolveColour(const GdiDC* dc, COLORREF colour);
void GdiSetSourceColour(cairo_t* cr, COLORREF colour);
bool GdiSetBrushSource(GdiDC* dc, GdiBrush* brush);  // false for a null brush
// Strokes or fills a device-space path with the DC's pen or brush.
void GdiFillPath(GdiDC* dc, const GdiPath& path, int fill_mode, GdiBrush* brush);
void GdiStrokePath(GdiDC* dc, const GdiPath& path);
void GdiAppendToCairo(cairo_t* cr, const GdiPath& path, double offset);
// One pixel of the surface finally drawn on, in device pixels (1 on the screen and on paper).
double GdiSurfacePixel(GdiDC* dc);
// Widens a span of device pixels narrower than `least` to `least`, about its middle.
void GdiWidenSpan(double* from, double* to, double least);

// Pixel access of image-backed DCs, device coordinates, 0x00RRGGBB words.
struct GdiPixels {
  uint32_t* data = nullptr;
  int stride = 0;  // in pixels
  int width = 0;
  int height = 0;
  bool mono = false;
  bool alpha = false;  // ARGB32: writes keep the pixel opaque
  cairo_surface_t* surface = nullptr;
};
bool GdiGetPixels(GdiDC* dc, GdiPixels* out);  // flushes cairo; call GdiPixelsDone after writes
void GdiPixelsDone(const GdiPixels& pixels);
inline uint32_t GdiColourToPixel(COLORREF c) {
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
inline COLORREF GdiPixelToColour(uint32_t p) {
  return ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16);
}
// A pixel as a monochrome bitmap keeps it: white from half the full brightness up.
inline uint32_t GdiMonoPixel(uint32_t v) {
  return ((v & 0xFF) + ((v >> 8) & 0xFF) + ((v >> 16) & 0xFF)) >= 384 ? 0xFFFFFF : 0;
}
// The DC's clip (or its whole area) intersected with a device rectangle.
cairo_region_t* GdiClipRegionFor(const GdiDC* dc, const cairo_rectangle_int_t& rect);

HGDIOBJ GdiStockBitmap();   // the 1x1 monochrome bitmap of fresh memory DCs
void GdiFlushAllBitmaps();  // writes drawn pixels back into every DIB section's bits

// Fonts.
void GdiTextPath(GdiDC* dc, int x, int y, const char16_t* text, int count);
