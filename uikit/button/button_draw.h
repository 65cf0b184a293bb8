#pragma once
// The drawing state of one paint of a theme-aware button: the context, the item and content
// rectangles, the state the paint shows and the button's theme, with the operations that
// draw in the visual style when a theme is open and in the classic look otherwise. It draws
// through the drawing layer only; the window that owns the button hands it its state.
#include <string_view>

#include "platform/gdi/gdi_types.h"
#include "uikit/app/visual_style.h"
#include "uikit/button/draw_item.h"

class CaaImageList;
class wxWindow;

using HICON = void*;

// The themed part state and the classic frame state of a push button.
int CwactPartState(bool disabled, bool pressed, bool hot, bool isDefault);
unsigned CwactFrameState(bool disabled, bool pressed);

class CwactDraw {
 public:
  // Binds the theme table of the library's global object.
  CwactDraw();
  CwactDraw(const CwactDraw&) = delete;
  CwactDraw& operator=(const CwactDraw&) = delete;
  // Closes the theme.
  virtual ~CwactDraw();

  // The paint's state from the draw-item record; the default button is ODS_DEFAULT.
  void InitFromDrawItem(const DRAWITEMSTRUCT& item);
  // Opens the button class's theme for the window when the desktop is themed; null: the
  // classic look.
  HTHEME OpenTheme(wxWindow* window);
  void CloseTheme();

  // The parent round a themed frame's rounded corners, and the text metrics.
  void PrepareBackground(wxWindow* window);
  // The frame: the content rectangle becomes its inside; the focus rectangle with focus.
  void DrawFrameThemed();
  void DrawFrameClassic();
  void DrawFrame();

  // The single-line extent of the text.
  SIZE GetTextExtent(std::u16string_view text);
  void CalcTextRect(RECT& rect, std::u16string_view text, UINT format);
  // Themed, embossed when disabled in the classic look, else in the context's text colour
  // on a transparent background. A vertically centred text with word breaks is centred by
  // measuring it.
  void DrawText(const RECT& rect, std::u16string_view text, UINT format, int partState,
                bool disabled);
  void DrawText(const RECT& rect, std::u16string_view text, UINT format);
  void DrawEdge(const RECT& rect, UINT edge, UINT flags);
  void DrawEdgeAdjust(RECT& rect, UINT edge, UINT flags);
  // A bitmap with its transparent colour left out, dithered when disabled.
  void DrawBitmap(POINT at, HBITMAP bitmap, SIZE size, COLORREF transparent);
  void DrawImage(POINT at, const CaaImageList* list, int index);
  // An icon, embossed when disabled.
  void DrawIcon(POINT at, HICON icon, SIZE size);

  const DRAWITEMSTRUCT* drawItem = nullptr;
  HDC dc = nullptr;
  bool focus = false;
  RECT itemRect{0, 0, 0, 0};
  RECT contentRect{0, 0, 0, 0};
  bool disabled = false;
  bool pressed = false;
  bool hot = false;
  bool isDefault = false;
  bool preErase = false;
  int partState = PBS_NORMAL;
  unsigned frameState = 0x10;
  CaaVisualStyle* style;
  HTHEME theme = nullptr;
  TEXTMETRICW metrics{};
};

// The icon's size; true (0 x 0) for no icon, false when it cannot be read.
bool CaaGetIconSize(HICON icon, SIZE* size);
