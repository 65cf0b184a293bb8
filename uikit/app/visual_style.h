#pragma once
// The theme table: how the program's own controls draw in the desktop's visual style. The
// style is the toolkit's native renderer; when the toolkit has none here (it draws with its
// generic one), the table stays empty and every operation gives its fall-back, so that
// callers find no theme and paint in the classic style.
#include <cstdint>
#include <string>

class wxDC;
class wxRect;
class wxRendererNative;
class wxWindow;

// A theme opened for a window: which window and which class of parts.
struct CaaThemeData;
using HTHEME = CaaThemeData*;
using HRESULT = int32_t;

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);

// Parts and states of the button class.
enum : int {
  BP_PUSHBUTTON = 1,
  BP_RADIOBUTTON = 2,
  BP_CHECKBOX = 3,
  PBS_NORMAL = 1,
  PBS_HOT = 2,
  PBS_PRESSED = 3,
  PBS_DISABLED = 4,
  PBS_DEFAULTED = 5,
};

class CaaVisualStyle {
 public:
  // Binds the native renderer; false, with the table empty, when there is none.
  bool Load();
  void Unload();
  bool IsLoaded() const { return m_renderer != nullptr; }

  // The class list names classes separated by ";"; "BUTTON" is the one known. Null
  // without a theme or for a class not known.
  HTHEME OpenThemeData(wxWindow* window, const char16_t* classList);
  HRESULT CloseThemeData(HTHEME theme);
  HRESULT DrawThemeBackground(HTHEME theme, wxDC& dc, int part, int state, const wxRect& rect,
                              const wxRect* clip);
  // Where the face goes inside the part's frame.
  HRESULT GetThemeBackgroundContentRect(HTHEME theme, wxDC& dc, int part, int state,
                                        const wxRect& bounds, wxRect* content);
  // Rounded frames let the parent show at their corners.
  bool IsThemeBackgroundPartiallyTransparent(HTHEME theme, int part, int state);
  HRESULT DrawThemeParentBackground(wxWindow* window, wxDC& dc, const wxRect* rect);
  bool IsThemeActive();
  bool IsAppThemed();

 private:
  wxRendererNative* m_renderer = nullptr;
};
