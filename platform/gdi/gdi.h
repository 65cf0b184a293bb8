#pragma once
// A GDI-shaped device context over cairo and pango: the calls the Draw-file libraries and
// the media library make, with the names, arguments and results of the original API.
// Coordinates are logical units mapped to device pixels by the mapping mode and the world
// transform; drawing is aliased, as GDI's is, so pixel probes see GDI's coverage.
#include <stddef.h>

#include "platform/gdi/gdi_types.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_region cairo_region_t;

#ifdef __cplusplus
extern "C" {
#endif

// --- Device contexts of our own making ---------------------------------------------------
// On an image, PDF or recording surface (the DC keeps a reference). dpi sets LOGPIXELSX/Y;
// technology is DT_RASDISPLAY for image surfaces, DT_RASPRINTER for PDF surfaces and
// DT_METAFILE for recording surfaces unless given explicitly (0 = choose).
HDC GdiCreateSurfaceDC(cairo_surface_t* surface, int dpi, int technology);
// On a window's paint context; width and height are the client area in pixels.
HDC GdiCreateCairoDC(cairo_t* cr, int width, int height, int dpi);
// A printer's page of width x height pixels at dpi (DT_RASPRINTER) that keeps what is drawn
// on it to itself: what a layout measures a printed page by before the printer's own context
// exists.
HDC GdiCreatePageDC(int width, int height, int dpi);
// Marks what a DC stands for (DT_RASPRINTER for a print context, say); the libraries pick
// their ways of drawing by GetDeviceCaps(TECHNOLOGY).
void GdiSetTechnology(HDC dc, int technology);
// Narrows what GetDeviceCaps(RASTERCAPS) reports, as for a printer that cannot copy
// bitmaps; -1 restores the usual answer.
void GdiSetRasterCaps(HDC dc, int caps);
// The surface a DC draws on (a memory DC: its selected bitmap's); borrowed.
cairo_surface_t* GdiGetSurface(HDC dc);
// The pixels of a region as cairo keeps them (what a window shape is made from); borrowed.
const cairo_region_t* GdiGetRegion(HRGN region);
// The ARGB32 image surface behind a bitmap (DIB section, compatible or monochrome); borrowed.
cairo_surface_t* GdiGetBitmapSurface(HBITMAP bitmap);
// Device pixels of an image-backed DC, 0x00RRGGBB in a COLORREF's byte order; CLR_INVALID
// outside. Same as GetPixel but in device coordinates, for tests and blits.
COLORREF GdiGetDevicePixel(HDC dc, int x, int y);
// Anti-aliased drawing straight in cairo (for what GDI+ drew on the original): the DC's
// cairo context with its clip applied and user space in the DC's logical units. Pair with
// GdiEndCairo; NULL when the DC has no context.
cairo_t* GdiBeginCairo(HDC dc);
void GdiEndCairo(HDC dc);
// Inside GdiBeginCairo: the width, in its user units, of a line as thin as a thin pen's, one
// pixel of the surface drawn on; on paper, PDF and recordings one device pixel of the DC.
double GdiCairoHairline(HDC dc);
// The resolution GetDC(NULL) reports (96 unless changed).
void GdiSetScreenDpi(int dpi);

HDC GetDC(HWND window);  // a screen DC (a 1x1 image) for measuring; release it
int ReleaseDC(HWND window, HDC dc);
HDC CreateCompatibleDC(HDC dc);  // a memory DC; select a bitmap to draw
BOOL DeleteDC(HDC dc);
int GetDeviceCaps(HDC dc, int index);
int GetObjectType(HGDIOBJ object);

// Metafiles are cairo recording surfaces; file names are not supported (NULL only).
HDC CreateMetaFileA(const char* file);
HMETAFILE CloseMetaFile(HDC dc);
BOOL PlayMetaFile(HDC dc, HMETAFILE metafile);
BOOL DeleteMetaFile(HMETAFILE metafile);

// --- System colours ----------------------------------------------------------------------
// The desktop's colours by COLOR_ index; until the windows above set them, those of the
// original platform's standard scheme. Indexes outside the table read 0.
enum {
  COLOR_SCROLLBAR = 0,
  COLOR_BACKGROUND = 1,
  COLOR_ACTIVECAPTION = 2,
  COLOR_INACTIVECAPTION = 3,
  COLOR_MENU = 4,
  COLOR_WINDOW = 5,
  COLOR_WINDOWFRAME = 6,
  COLOR_MENUTEXT = 7,
  COLOR_WINDOWTEXT = 8,
  COLOR_CAPTIONTEXT = 9,
  COLOR_ACTIVEBORDER = 10,
  COLOR_INACTIVEBORDER = 11,
  COLOR_APPWORKSPACE = 12,
  COLOR_HIGHLIGHT = 13,
  COLOR_HIGHLIGHTTEXT = 14,
  COLOR_BTNFACE = 15,
  COLOR_BTNSHADOW = 16,
  COLOR_GRAYTEXT = 17,
  COLOR_BTNTEXT = 18,
  COLOR_INACTIVECAPTIONTEXT = 19,
  COLOR_BTNHIGHLIGHT = 20,
  COLOR_3DDKSHADOW = 21,
  COLOR_3DLIGHT = 22,
  COLOR_INFOTEXT = 23,
  COLOR_INFOBK = 24,
  COLOR_HOTLIGHT = 26,
  COLOR_GRADIENTACTIVECAPTION = 27,
  COLOR_GRADIENTINACTIVECAPTION = 28,
  COLOR_MENUHILIGHT = 29,
  COLOR_MENUBAR = 30,
  GDI_SYS_COLOR_COUNT = 31,
};
DWORD GetSysColor(int index);
// Sets `count` colours; FALSE (nothing changed) when an index is outside the table.
BOOL SetSysColors(int count, const int* elements, const COLORREF* values);

// --- State -----------------------------------------------------------------------------
int SaveDC(HDC dc);
BOOL RestoreDC(HDC dc, int saved);  // saved < 0: relative to the newest
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
HGDIOBJ GetCurrentObject(HDC dc, UINT type);
HGDIOBJ GetStockObject(int index);
BOOL DeleteObject(HGDIOBJ object);
int GetObjectW(HGDIOBJ object, int size, void* out);  // BITMAP, LOGPEN, LOGBRUSH, LOGFONTW
COLORREF SetTextColor(HDC dc, COLORREF colour);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF colour);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
UINT SetTextAlign(HDC dc, UINT align);
UINT GetTextAlign(HDC dc);
int SetPolyFillMode(HDC dc, int mode);
int GetPolyFillMode(HDC dc);
int SetStretchBltMode(HDC dc, int mode);
int GetStretchBltMode(HDC dc);
COLORREF GetNearestColor(HDC dc, COLORREF colour);
BOOL GdiFlush(void);

// --- Mapping ---------------------------------------------------------------------------
int SetMapMode(HDC dc, int mode);
int GetMapMode(HDC dc);
BOOL SetWindowExtEx(HDC dc, int x, int y, SIZE* old);
BOOL SetViewportExtEx(HDC dc, int x, int y, SIZE* old);
BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* old);
BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* old);
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, POINT* old);
BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, POINT* old);
BOOL GetWindowExtEx(HDC dc, SIZE* size);
BOOL GetViewportExtEx(HDC dc, SIZE* size);
BOOL GetWindowOrgEx(HDC dc, POINT* point);
BOOL GetViewportOrgEx(HDC dc, POINT* point);
BOOL LPtoDP(HDC dc, POINT* points, int count);
BOOL DPtoLP(HDC dc, POINT* points, int count);
int SetGraphicsMode(HDC dc, int mode);
int GetGraphicsMode(HDC dc);
BOOL SetWorldTransform(HDC dc, const XFORM* xform);  // needs GM_ADVANCED
BOOL GetWorldTransform(HDC dc, XFORM* xform);
BOOL ModifyWorldTransform(HDC dc, const XFORM* xform, DWORD mode);

// --- Pens and brushes ------------------------------------------------------------------
HPEN CreatePen(int style, int width, COLORREF colour);
HPEN CreatePenIndirect(const LOGPEN* pen);
HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD count,
                  const DWORD* styles);
HBRUSH CreateSolidBrush(COLORREF colour);
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
HBRUSH CreatePatternBrush(HBITMAP bitmap);  // the bitmap is copied; mono uses text/bk colours
BOOL SetBrushOrgEx(HDC dc, int x, int y, POINT* old);  // device pixels
BOOL UnrealizeObject(HGDIOBJ object);

// --- Lines, shapes and fills -------------------------------------------------------------
BOOL MoveToEx(HDC dc, int x, int y, POINT* old);
BOOL LineTo(HDC dc, int x, int y);
BOOL GetCurrentPositionEx(HDC dc, POINT* point);
BOOL Polyline(HDC dc, const POINT* points, int count);
BOOL PolylineTo(HDC dc, const POINT* points, DWORD count);
BOOL PolyPolyline(HDC dc, const POINT* points, const DWORD* counts, DWORD polylines);
BOOL Polygon(HDC dc, const POINT* points, int count);
BOOL PolyPolygon(HDC dc, const POINT* points, const int* counts, int polygons);
BOOL PolyBezier(HDC dc, const POINT* points, DWORD count);
BOOL PolyBezierTo(HDC dc, const POINT* points, DWORD count);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int width, int height);
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour);
COLORREF GetPixel(HDC dc, int x, int y);

// --- Paths -----------------------------------------------------------------------------
BOOL BeginPath(HDC dc);
BOOL EndPath(HDC dc);
BOOL AbortPath(HDC dc);
BOOL CloseFigure(HDC dc);
BOOL StrokePath(HDC dc);
BOOL FillPath(HDC dc);
BOOL StrokeAndFillPath(HDC dc);
BOOL SelectClipPath(HDC dc, int mode);
// Points in logical units and PT_ types; returns the count (points NULL or count 0: asks).
int GetPath(HDC dc, POINT* points, BYTE* types, int count);

// --- Regions and clipping (rectangle regions, in device units) ----------------------------
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
int CombineRgn(HRGN destination, HRGN source1, HRGN source2, int mode);
int OffsetRgn(HRGN region, int dx, int dy);
int GetRgnBox(HRGN region, RECT* rect);
BOOL PtInRegion(HRGN region, int x, int y);
int SelectClipRgn(HDC dc, HRGN region);  // the region is copied; NULL removes the clip
int ExtSelectClipRgn(HDC dc, HRGN region, int mode);
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);  // logical units
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
int GetClipBox(HDC dc, RECT* rect);   // logical units
int GetClipRgn(HDC dc, HRGN region);  // 1 with a clip region, 0 without, -1 on error
BOOL PtVisible(HDC dc, int x, int y);
BOOL RectVisible(HDC dc, const RECT* rect);

// --- Fonts and text --------------------------------------------------------------------
// Makes a font file known to fontconfig for this process (FR_PRIVATE).
int AddFontResourceExA(const char* file, DWORD flags, void* reserved);
HFONT CreateFontIndirectW(const LOGFONTW* font);
HFONT CreateFontIndirectA(const LOGFONTA* font);
BOOL TextOutW(HDC dc, int x, int y, const char16_t* text, int count);
BOOL TextOutA(HDC dc, int x, int y, const char* text, int count);  // Windows-1252
// Several texts, each as TextOutA draws it; on an image surface those that share a font
// go to cairo as one run of glyphs. FALSE (nothing drawn) when an entry has flags or pdx.
BOOL PolyTextOutA(HDC dc, const POLYTEXTA* texts, int count);
BOOL GetTextExtentPoint32W(HDC dc, const char16_t* text, int count, SIZE* size);
BOOL GetTextExtentPoint32A(HDC dc, const char* text, int count, SIZE* size);
BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics);
int GetTextFaceW(HDC dc, int count, char16_t* face);
// Text in a rectangle: alignment, single line or word breaks, '&' prefixes, end and path
// ellipses, DT_CALCRECT. count -1: up to the terminating zero. Returns the text's height.
int DrawTextW(HDC dc, const char16_t* text, int count, RECT* rect, UINT format);
// GGO_METRICS and GGO_NATIVE (TrueType quadratic contours, in device pixels, y up).
DWORD GetGlyphOutlineW(HDC dc, UINT character, UINT format, GLYPHMETRICS* metrics, DWORD size,
                       void* buffer, const MAT2* matrix);

// --- Bitmaps and blits -----------------------------------------------------------------
// Top-down or bottom-up BI_RGB DIBs of 1, 4, 8, 16, 24 and 32 bits. The bits are the DIB's
// own layout; GdiFlush (or any GDI call on the bitmap) keeps them in step with the surface.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, void* section,
                         DWORD offset);
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bits_per_pixel,
                     const void* bits);  // 1 bit per pixel gives a monochrome bitmap
int SetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, const void* bits,
              const BITMAPINFO* info, UINT usage);
int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info,
              UINT usage);
// Bytes of pixel rows the DIB described by info needs (0 for a DIB GDI would refuse).
// StretchDIBits and SetDIBits trust the caller's bits: check them against this first.
size_t GdiDibBitsSize(const BITMAPINFO* info);
int StretchDIBits(HDC dc, int x, int y, int width, int height, int source_x, int source_y,
                  int source_width, int source_height, const void* bits, const BITMAPINFO* info,
                  UINT usage, DWORD rop);
BOOL BitBlt(HDC dc, int x, int y, int width, int height, HDC source, int source_x, int source_y,
            DWORD rop);
BOOL StretchBlt(HDC dc, int x, int y, int width, int height, HDC source, int source_x, int source_y,
                int source_width, int source_height, DWORD rop);
BOOL TransparentBlt(HDC dc, int x, int y, int width, int height, HDC source, int source_x,
                    int source_y, int source_width, int source_height, UINT key);
BOOL AlphaBlend(HDC dc, int x, int y, int width, int height, HDC source, int source_x, int source_y,
                int source_width, int source_height, BLENDFUNCTION blend);

// --- Palettes (true-colour devices: kept for the calls, never RC_PALETTE) ----------------
HPALETTE CreatePalette(const LOGPALETTE* palette);
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL background);
UINT RealizePalette(HDC dc);
UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries);
UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF colour);

#ifdef __cplusplus
}  // extern "C"
#endif
