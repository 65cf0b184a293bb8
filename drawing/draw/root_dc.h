#pragma once
// The drawing context every scene, system and connections picture is painted through:
// a device context (screen, printer, metafile, off-screen picture or the one-pixel hit
// probe) with the scene font at the view's zoom, a default pen and colours for one paint,
// text fitted to rectangles, the face layout of the device painters, shapes (triangles,
// tabs, chevrons, anti-aliased lines), the link and movement pens, wires and the dimming
// overlay. Anti-aliased shapes go through cairo on the context (GdiBeginCairo).
#include <cstdint>

#include "base/text/tstring.h"
#include "media/picture/drawing_context.h"
#include "platform/gdi/gdi_types.h"

class CaaMedia;
class CaaPicIcon;
class CcdView;
class CdwRoot;
class CscSystem;
class CsvMedia;
class CxxFontSpec;
struct CdwConnectRecord;
struct CdwLinkGeometry;
struct CdwLinkRecord;

// The fixed colours of the drawing layer (palette-relative).
COLORREF CdwBlack();
COLORREF CdwWhite();
COLORREF CdwGrey();
COLORREF CdwLightGrey();
COLORREF CdwHighlightGreen();

// The mapping of a view at a zoom for one axis of a DC of `dpi`: the larger extent is
// always 4096 (9.6 dpi x zoom below 96 shrinks the viewport, above it the window).
void CdwComputeZoomExtents(int32_t dpi, double zoom, int32_t& window, int32_t& viewport);
// Sets MM_ANISOTROPIC with those extents on both axes of the DC.
void CdwPrepareZoom(HDC dc, double zoom);

void CdwInitFontArial8(CxxFontSpec& spec);
void CdwInitFontArial12(CxxFontSpec& spec);
// Height (negative) from tenths of a point with the DC's LOGPIXELSY (90 without a DC).
void CdwFontHeightFromTenths(HDC dc, int32_t& height, int32_t& width, int32_t tenths);
int32_t CdwFontPixelsFromTenths(HDC dc, int32_t tenths);

class CdwRootDC : public CaaDC {
 public:
  CdwRootDC();
  CdwRootDC(const CdwRootDC&) = delete;
  CdwRootDC& operator=(const CdwRootDC&) = delete;
  ~CdwRootDC() override;

  // The drawer this context is embedded in (null for a context of its own).
  CdwRoot* GetDrawer() const { return m_drawer; }
  void SetDrawer(CdwRoot* drawer) { m_drawer = drawer; }
  double GetZoom() const { return m_zoom; }
  void SetZoom(double zoom) { m_zoom = zoom; }

  // The scene font of the system (or the default) at the zoom, as a font description.
  CxxFontSpec MakeScaledFontSpec(CscSystem* system) const;
  bool BeginDraw(CscSystem* system);
  bool IsDrawing() const { return m_drawing; }
  void EndDraw();
  bool BeginDrawMetafile(CscSystem* system) { return BeginDraw(system); }
  void EndDrawMetafile() { EndDraw(); }
  bool IsPrinting() const;
  bool IsMetafile() const;

  void IntersectClipRect(const RECT& r);
  // Grows (or with negative counts shrinks) the rectangle by device pixels.
  void InflateRectDevice(RECT& r, int32_t dx, int32_t dy) const;
  // One device pixel in logical units on each axis (at least 1 logical unit is not assumed).
  void SplitRectHalves(const RECT& r, bool pictureRight, RECT& first, RECT& second) const;
  void InvertRect(const RECT& r);
  void DrawUnitFrame();
  void FillHighlightRect(const RECT& r);
  void FillTriangleLeft(const RECT& r, COLORREF fill, COLORREF outline);
  void FillTriangleRight(const RECT& r, COLORREF fill, COLORREF outline);
  void FillTriangleUp(const RECT& r, COLORREF fill, COLORREF outline);
  void FillTriangleDown(const RECT& r, COLORREF fill, COLORREF outline);
  void DrawArrowLine(POINT from, POINT to, bool first, bool second, const POINT (&a)[3],
                     const POINT (&b)[3]);
  void SetPixelAt(POINT p, COLORREF colour);
  COLORREF GetPixelAt(POINT p);
  // The square of `pixels` device pixels on each side of the point, in logical units.
  RECT HandleRectAt(POINT p, int32_t pixels = 3) const;

  // Text: nothing for an empty text or rectangle; transparent, in the colour.
  void DrawTextIn(const CxxTString& text, const RECT& r, COLORREF colour, uint32_t flags);
  void DrawTextWrappedPlain(const CxxTString& text, const RECT& r, COLORREF colour);
  void DrawTextTopLeftPlain(const CxxTString& text, const RECT& r, COLORREF colour);
  void DrawTextFormat(const CxxTString& text, const RECT& r, int32_t minChars, COLORREF colour,
                      uint32_t flags);
  void DrawTextRight(const CxxTString& text, const RECT& r, int32_t minChars, COLORREF colour);
  void DrawTextTopRight(const CxxTString& text, const RECT& r, int32_t minChars,
                        COLORREF colour);
  void DrawTextTopCentred(const CxxTString& text, const RECT& r, int32_t minChars,
                          COLORREF colour);
  void DrawTextCentred(const CxxTString& text, const RECT& r, int32_t minChars, COLORREF colour);
  void DrawTextWrapped(const CxxTString& text, const RECT& r, int32_t minChars, COLORREF colour);
  void DrawTextTopLeft(const CxxTString& text, const RECT& r, int32_t minChars, COLORREF colour);
  // The font height that fits the text (digits measured as "9", at least minChars of them).
  int32_t FindValueFontHeight(const CxxTString& text, const RECT& r, int32_t minChars,
                              uint32_t flags);
  int32_t GetValueFontHeight() const { return m_valueFontHeight; }

  // Face layout.
  void FitNameBand(const CxxTString& name, RECT& r, int32_t inset);
  void LayoutFaceRects(const CxxTString& name, int32_t inset, const RECT& visual, RECT& band,
                       RECT& face, RECT& inner);
  void DrawNameBand(const CxxTString& name, const RECT& band, int32_t inset, COLORREF fill,
                    COLORREF text);
  void FitLabelRect(const CxxTString& label, RECT& r, int32_t inset);
  void DrawLabelText(const CxxTString& label, const RECT& r, int32_t inset, COLORREF colour);
  void LayoutTextLines(const CxxTString (&labels)[4], int32_t inset, const RECT& visual,
                       RECT (&out)[4], float& scale);

  // Shapes.
  void DrawTab(const RECT& r, COLORREF fill, COLORREF outline, bool wideBottom);
  void DrawChevronLeft(const RECT& r);
  void DrawChevronRight(const RECT& r);
  void DrawLineSmooth(POINT from, POINT to, COLORREF colour);
  void DrawLineSmooth2(POINT from, POINT to);
  void DrawPolyline2(POINT a, POINT b, POINT c);
  void DrawDottedRect(const RECT& r);
  void ShadeAroundVisuals(CcdView* list, CscSystem* system, const RECT& bounds,
                          const RECT& clip, double opacity);

  // Pictures.
  bool DrawIcon(CaaPicIcon& icon, const RECT& r);
  bool DrawCurrentFrame(CsvMedia& media, const RECT& r);
  bool DrawMediaFormat(CaaMedia* item, const RECT& r);

  // Links and movement pens, wires.
  void BeginLinks();
  void DrawLinkLine(const CdwLinkRecord& link, const CdwLinkGeometry& g, bool highlight);
  void EndLinks();
  void BeginMovement();
  void EndMovement();
  void DrawWire(POINT anchor, const CdwConnectRecord& record);
  bool DrawPinPicture(CaaMedia* picture, const CdwConnectRecord& record);
  void DrawWireDot(POINT start, POINT end, int32_t size);

  // Smoothing switches: highlighted solid, highlighted dashed, plain solid, plain dashed.
  bool m_smooth[4] = {true, true, true, true};
  COLORREF m_backColour;
  COLORREF m_textColour;
  COLORREF m_faceColour;
  COLORREF m_lineColour;

 private:
  // Selects a font of height -h (width 0) made from the DC's current font.
  HFONT MakeHeightFont(int32_t h) const;
  void FillTriangle(const POINT (&p)[3], COLORREF fill, COLORREF outline);
  // Logical size of device pixels at the DC's mapping.
  SIZE DeviceToLogicalSize(int32_t cx, int32_t cy) const;
  void DrawSmoothLine(POINT from, POINT to, COLORREF colour, double width, int32_t dash);

  CdwRoot* m_drawer = nullptr;
  int32_t m_valueFontHeight = 0;
  double m_zoom = 1.0;
  HFONT m_font = nullptr;
  HPEN m_pen = nullptr;
  HGDIOBJ m_savedFont = nullptr;
  HGDIOBJ m_savedPen = nullptr;
  COLORREF m_savedBack = 0x80000000;
  COLORREF m_savedText = 0x80000000;
  bool m_drawing = false;
  // Link pens: 1-unit solid, 1-unit dotted, wide solid, wide dotted, narrow highlight
  // solid, narrow highlight dotted; the solid brush; what they displaced.
  HPEN m_linkPens[6] = {};
  HBRUSH m_solidBrush = nullptr;
  int32_t m_linkWide = 3;
  int32_t m_linkNarrow = 1;
  int32_t m_savedFill = 0;
  HGDIOBJ m_savedLinkPen = nullptr;
  HGDIOBJ m_savedBrush = nullptr;
  HPEN m_movePen = nullptr;
};
