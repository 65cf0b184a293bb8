// The theme library of this desktop: the GTK theme, drawn through the toolkit's native
// renderer onto the cairo context behind a GDI context. It knows the button class; the
// numbered theme properties of other desktops have no counterpart in a GTK theme, so those
// queries find nothing.
#include <wx/dcclient.h>
#include <wx/dcgraph.h>
#include <wx/graphics.h>
#include <wx/imaglist.h>
#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/window.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "platform/gdi/gdi.h"
#include "uikit/app/visual_style.h"
#include "uikit/app/wx_fonts.h"
#include "uikit/app/wx_text.h"
#include "uikit/button/classic_frame.h"

// The object behind an HTHEME. It holds only the window the theme was opened for, which the native
// renderer is given when it draws a part. OpenThemeData creates it and CloseThemeData deletes it;
// the window is not owned and must still be alive when a part is drawn.
struct CaaThemeData {
  wxWindow* window;
};

namespace {

// The push-button frame's border and padding, inside which the face goes.
constexpr int kPushButtonInset = 4;

// What the library keeps for a window: its themes and what was set for it.
struct WindowState {
  // The theme opened last for the window, or null once that one is closed, even if an earlier one
  // is still open.
  HTHEME lastTheme = nullptr;
  // Read only when a theme is opened; handles that are already open go on drawing.
  bool themeOff = false;
  // Only recorded and reported back; no drawing here depends on it.
  bool dialogTexture = false;
};

// The state of the whole program, shared by all the functions below. `open` decides which handles
// are valid, and the two switches at the end decide whether new ones are given out. Nothing locks
// it, so all calls belong on one thread.
struct State {
  std::set<const CaaThemeData*> open;
  std::map<const wxWindow*, WindowState> windows;
  DWORD appProperties = STAP_ALLOW_NONCLIENT | STAP_ALLOW_CONTROLS | STAP_ALLOW_WEBCONTENT;
  bool theming = true;
};

State& Shared() {
  static State state;
  return state;
}

// A closed or foreign handle is refused, not used.
bool IsOpen(HTHEME theme) { return theme && Shared().open.count(theme) != 0; }

// Finds or creates the entry of a window, so even a plain query such as GetWindowTheme adds one.
// The destroy handler is bound only with a new entry, otherwise handlers would pile up with each
// call. The reference stays good while other windows come and go, since a map does not move its
// entries.
WindowState& StateOf(wxWindow* window) {
  auto [entry, added] = Shared().windows.try_emplace(window);
  // The entry goes with its window, so that a later window at the same address starts afresh.
  if (added) window->Bind(wxEVT_DESTROY, [window](wxWindowDestroyEvent& event) {
      // Skipping lets the window's other destroy handlers run too. The event also travels up from
      // child windows, so the window is compared before its entry is dropped.
      event.Skip();
      if (event.GetWindow() == window) Shared().windows.erase(window);
    });
  return entry->second;
}

// Looks for the button class in a list separated by semicolons, ignoring the case of ASCII
// letters. "Edit;button" is cut at 4, "EDIT" does not match, and the rest, "button", does. Spaces
// are not trimmed, so " button" would not match.
bool NamesButtonClass(std::u16string_view list) {
  while (!list.empty()) {
    const size_t cut = list.find(u';');
    std::u16string upper;
    for (char16_t c : list.substr(0, cut)) upper += c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
    if (upper == u"BUTTON") return true;
    if (cut == std::u16string_view::npos) break;
    list.remove_prefix(cut + 1);
  }
  return false;
}

bool IsBlank(const char16_t* text) {
  // A null name is not blank but an empty one is. SetWindowTheme with two nulls therefore puts the
  // theme back, and with two empty strings switches it off.
  if (!text) return false;
  for (; *text; ++text)
    if (*text != u' ') return false;
  return true;
}

// The parts the drawing below can handle; drawing, size and region queries refuse other numbers.
bool KnownPart(int part) {
  return part == BP_PUSHBUTTON || part == BP_RADIOBUTTON || part == BP_CHECKBOX;
}

int RendererFlags(int part, int state) {
  // Check boxes and radio buttons number their states in fours: unchecked, checked, mixed.
  if (part != BP_PUSHBUTTON) {
    // State 6 gives group 5 / 4 = 1 and place 5 % 4 + 1 = 2: checked and hot. The place is
    // compared with the push-button states because both count normal, hot, pressed and disabled
    // from 1 to 4. A state above 12 gets no check flag.
    const int group = (state - 1) / 4, within = (state - 1) % 4 + 1;
    int flags = group == 1 ? int(wxCONTROL_CHECKED) : group == 2 ? int(wxCONTROL_UNDETERMINED) : 0;
    if (within == PBS_HOT) flags |= wxCONTROL_CURRENT;
    if (within == PBS_PRESSED) flags |= wxCONTROL_PRESSED;
    if (within == PBS_DISABLED) flags |= wxCONTROL_DISABLED;
    return flags;
  }
  // The normal state and unknown numbers draw as a plain button.
  switch (state) {
    case PBS_HOT: return wxCONTROL_CURRENT;
    case PBS_PRESSED: return wxCONTROL_PRESSED;
    case PBS_DISABLED: return wxCONTROL_DISABLED;
    case PBS_DEFAULTED: return wxCONTROL_ISDEFAULT;
    default: return 0;
  }
}

// Moves every edge outward; a negative amount shrinks the rectangle.
void Grow(RECT& r, int by) {
  r.left -= by, r.top -= by;
  r.right += by, r.bottom += by;
}

wxRect WxRect(const RECT& r) { return wxRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// The toolkit's drawing on a GDI context: a toolkit context over its cairo context, in the
// GDI context's logical units and clip.
class ToolkitDC {
 public:
  // Borrows the cairo context for the lifetime of this object. Either step can fail, which leaves
  // m_wx empty, so a caller must test the object before drawing through it.
  explicit ToolkitDC(HDC dc) : m_dc(dc), m_cr(GdiBeginCairo(dc)) {
    if (!m_cr) return;
    wxGraphicsContext* context =
        wxGraphicsRenderer::GetCairoRenderer()->CreateContextFromNativeContext(m_cr);
    // The wxGCDC takes ownership of the graphics context and deletes it with itself.
    if (context) m_wx = std::make_unique<wxGCDC>(context);
  }
  ~ToolkitDC() {
    // The toolkit context goes first, since it still draws on the cairo context that GdiEndCairo
    // gives back. GdiEndCairo also runs when only the wx part failed, to match the GdiBeginCairo
    // that succeeded.
    m_wx.reset();
    if (m_cr) GdiEndCairo(m_dc);
  }
  wxGCDC* operator->() const { return m_wx.get(); }
  wxGCDC& operator*() const { return *m_wx; }
  explicit operator bool() const { return m_wx != nullptr; }

 private:
  HDC m_dc;
  cairo_t* m_cr;
  std::unique_ptr<wxGCDC> m_wx;
};

// Gives out a new handle at each call, even for the same window, so each one needs its own
// CloseThemeData. Null tells the caller to draw without a theme: the list lacks the button class,
// theming or themed controls are off for the program, or the window's theme is off.
HTHEME OpenThemeData(wxWindow* window, const char16_t* classList) {
  State& state = Shared();
  if (!window || !classList || !NamesButtonClass(classList)) return nullptr;
  if (!state.theming || !(state.appProperties & STAP_ALLOW_CONTROLS)) return nullptr;
  WindowState& windowState = StateOf(window);
  if (windowState.themeOff) return nullptr;
  auto* theme = new CaaThemeData{window};
  state.open.insert(theme);
  windowState.lastTheme = theme;
  return theme;
}

// Taking the handle out of `open` first makes a second close fail instead of deleting twice. Every
// window's entry is searched, so none goes on offering the deleted theme through GetWindowTheme.
HRESULT CloseThemeData(HTHEME theme) {
  if (!IsOpen(theme)) return E_FAIL;
  Shared().open.erase(theme);
  for (auto& [window, windowState] : Shared().windows)
    if (windowState.lastTheme == theme) windowState.lastTheme = nullptr;
  delete theme;
  return S_OK;
}

// Draws one part for both background functions. `border` and `content` say which halves are
// wanted; a part with nothing left to draw still answers S_OK.
HRESULT DrawPart(HTHEME theme, HDC dc, int part, int state, const RECT& rect, const RECT* clip,
                 bool border, bool content) {
  if (!IsOpen(theme) || !dc || !KnownPart(part)) return E_FAIL;
  ToolkitDC target(dc);
  if (!target) return E_FAIL;
  // The toolkit's frame reaches a little past the rectangle it is given: it is kept inside.
  target->SetClippingRegion(WxRect(rect));
  // A second clipping region narrows the first, so the drawing stays within both rectangles.
  if (clip) target->SetClippingRegion(WxRect(*clip));
  wxRendererNative& renderer = wxRendererNative::Get();
  const int flags = RendererFlags(part, state);
  const wxRect r = WxRect(rect);
  if (part == BP_PUSHBUTTON) {
    // The theme's frame and face are one drawing; without the border the face fills it all.
    if (border) {
      renderer.DrawPushButton(theme->window, *target, r, flags);
    } else if (content) {
      // A face without its frame is a flat rectangle in the system's button colour, whatever the
      // state.
      target->SetPen(*wxTRANSPARENT_PEN);
      target->SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
      target->DrawRectangle(r);
    }
  } else if (content) {
    // Check boxes and radio buttons are drawn whole as content; leaving out the border changes
    // nothing for them.
    if (part == BP_CHECKBOX) renderer.DrawCheckBox(theme->window, *target, r, flags);
    else renderer.DrawRadioBitmap(theme->window, *target, r, flags);
  }
  return S_OK;
}

HRESULT DrawThemeBackground(HTHEME theme, HDC dc, int part, int state, const RECT* rect,
                            const RECT* clip) {
  if (!rect) return E_FAIL;
  return DrawPart(theme, dc, part, state, *rect, clip, true, true);
}

HRESULT DrawThemeBackgroundEx(HTHEME theme, HDC dc, int part, int state, const RECT* rect,
                              const DTBGOPTS* options) {
  if (!rect) return E_FAIL;
  const DWORD flags = options ? options->dwFlags : 0;
  // The clip rectangle counts only when its flag is set. Without options the whole part is drawn,
  // unclipped.
  const RECT* clip = options && (flags & DTBG_CLIPRECT) ? &options->rcClip : nullptr;
  return DrawPart(theme, dc, part, state, *rect, clip, !(flags & DTBG_OMITBORDER),
                  !(flags & DTBG_OMITCONTENT));
}

int TextLength(const char16_t* text, int count) {
  // A negative count means the text ends at its terminator.
  if (count >= 0) return count;
  return static_cast<int>(std::u16string_view(text).size());
}

HRESULT DrawThemeText(HTHEME theme, HDC dc, int part, int state, const char16_t* text, int count,
                      DWORD textFlags, DWORD textFlags2, const RECT* rect) {
  if (!IsOpen(theme) || !dc || !text || !rect) return E_FAIL;
  const bool grey = (textFlags2 & DTT_GRAYED) || state == PBS_DISABLED;
  // The text colour and background mode are saved as they are replaced and put back after drawing,
  // so the caller's context keeps its settings.
  const COLORREF colour = SetTextColor(dc, GetSysColor(grey ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
  const int mode = SetBkMode(dc, TRANSPARENT);
  // Drawn with a copy, because DrawTextW changes the rectangle under DT_CALCRECT and the caller's
  // is const.
  RECT r = *rect;
  DrawTextW(dc, text, TextLength(text, count), &r, textFlags);
  SetBkMode(dc, mode);
  SetTextColor(dc, colour);
  return S_OK;
}

HRESULT GetThemeBackgroundContentRect(HTHEME theme, HDC, int part, int, const RECT* bounds,
                                      RECT* content) {
  if (!IsOpen(theme) || !bounds || !content) return E_FAIL;
  *content = *bounds;
  // A push button of 100 by 30 leaves 92 by 22 for its content: 4 off each side. Other parts keep
  // the full bounds.
  if (part == BP_PUSHBUTTON) Grow(*content, -kPushButtonInset);
  return S_OK;
}

HRESULT GetThemeBackgroundExtent(HTHEME theme, HDC, int part, int, const RECT* content,
                                 RECT* extent) {
  if (!IsOpen(theme) || !content || !extent) return E_FAIL;
  *extent = *content;
  // The reverse of the content rectangle: content of 92 by 22 needs a button of 100 by 30.
  if (part == BP_PUSHBUTTON) Grow(*extent, kPushButtonInset);
  return S_OK;
}

// The region is the plain rectangle, without regard to the shape the theme draws. It is a new
// object, which the caller has to delete.
HRESULT GetThemeBackgroundRegion(HTHEME theme, HDC, int part, int, const RECT* rect,
                                 HRGN* region) {
  if (!IsOpen(theme) || !rect || !region || !KnownPart(part)) return E_FAIL;
  *region = CreateRectRgnIndirect(rect);
  return *region ? S_OK : E_FAIL;
}

HRESULT GetThemePartSize(HTHEME theme, HDC, int part, int, const RECT* rect, THEMESIZE which,
                         SIZE* size) {
  if (!IsOpen(theme) || !size || !KnownPart(part)) return E_FAIL;
  // Check boxes and radio buttons share the renderer's check box size, whichever size is asked
  // for. A push button has a drawing size only in relation to a rectangle, which it fills;
  // otherwise the answer is 8 by 8, twice the inset.
  if (part != BP_PUSHBUTTON) {
    const wxSize box = wxRendererNative::Get().GetCheckBoxSize(theme->window);
    *size = SIZE{box.x, box.y};
  } else if (which == TS_DRAW && rect) {
    *size = SIZE{rect->right - rect->left, rect->bottom - rect->top};
  } else {
    // The least a push button can be: its frame round an empty face.
    *size = SIZE{2 * kPushButtonInset, 2 * kPushButtonInset};
  }
  return S_OK;
}

HRESULT GetThemeTextExtent(HTHEME theme, HDC dc, int, int, const char16_t* text, int count,
                           DWORD textFlags, const RECT* bounding, RECT* extent) {
  if (!IsOpen(theme) || !dc || !text || !extent) return E_FAIL;
  // The bounding rectangle gives the width at which wrapped text breaks. DT_CALCRECT makes
  // DrawTextW measure into the copy without drawing; a result of 0 is a failure.
  RECT r = bounding ? *bounding : RECT{0, 0, 0, 0};
  if (!DrawTextW(dc, text, TextLength(text, count), &r, textFlags | DT_CALCRECT)) return E_FAIL;
  *extent = r;
  return S_OK;
}

HRESULT GetThemeTextMetrics(HTHEME theme, HDC dc, int, int, TEXTMETRICW* metrics) {
  if (!IsOpen(theme) || !dc || !metrics) return E_FAIL;
  return GetTextMetricsW(dc, metrics) ? S_OK : E_FAIL;
}

HRESULT HitTestThemeBackground(HTHEME theme, HDC, int, int, DWORD, const RECT* rect, HRGN region,
                               POINT point, WORD* code) {
  if (!IsOpen(theme) || !rect || !code) return E_FAIL;
  // A region, when given, replaces the rectangle in the test, though the rectangle must still be
  // passed. The right and bottom edges are outside. Borders are not told apart: the answer is
  // inside or nowhere.
  const bool inside = region ? PtInRegion(region, point.x, point.y) != 0
                             : point.x >= rect->left && point.x < rect->right &&
                                   point.y >= rect->top && point.y < rect->bottom;
  *code = inside ? HTCLIENT : HTNOWHERE;
  return S_OK;
}

HRESULT DrawThemeEdge(HTHEME theme, HDC dc, int, int, const RECT* rect, UINT edge, UINT flags,
                      RECT* content) {
  if (!IsOpen(theme) || !dc || !rect) return E_FAIL;
  // CaaDrawEdge works on a copy, not through the native renderer; the copy as it leaves it is the
  // content rectangle, which the caller may decline with null.
  RECT inside = *rect;
  CaaDrawEdge(dc, inside, edge, flags);
  if (content) *content = inside;
  return S_OK;
}

HRESULT DrawThemeIcon(HTHEME theme, HDC dc, int, int state, const RECT* rect, HIMAGELIST images,
                      int index) {
  if (!IsOpen(theme) || !dc || !rect || !images || index < 0 || index >= images->GetImageCount())
    return E_FAIL;
  wxBitmap bitmap = images->GetBitmap(index);
  if (!bitmap.IsOk()) return E_FAIL;
  // The greyed bitmap is a new one; the image list keeps its own.
  if (state == PBS_DISABLED) bitmap = bitmap.ConvertToDisabled();
  ToolkitDC target(dc);
  if (!target) return E_FAIL;
  // Centred in the rectangle, at its own size.
  const int x = rect->left + (rect->right - rect->left - bitmap.GetWidth()) / 2;
  // In a rectangle from 10 to 40 a 16-pixel icon starts at 10 + (30 - 16) / 2 = 17. A larger icon
  // hangs over on both sides, as no clip is set here.
  const int y = rect->top + (rect->bottom - rect->top - bitmap.GetHeight()) / 2;
  target->DrawBitmap(bitmap, x, y, true);
  return S_OK;
}

BOOL IsThemePartDefined(HTHEME theme, int part, int) { return IsOpen(theme) && KnownPart(part); }

BOOL IsThemeBackgroundPartiallyTransparent(HTHEME theme, int part, int) {
  return IsOpen(theme) && part == BP_PUSHBUTTON;
}

// A GTK theme is a style sheet: it has none of the numbered properties.
HRESULT NoProperty() { return E_FAIL; }

// The property queries stay in the export table so that a lookup by name finds them. They fail for
// any handle, even a closed one, and leave the output untouched.
HRESULT GetThemeColor(HTHEME, int, int, int, COLORREF*) { return NoProperty(); }
HRESULT GetThemeMetric(HTHEME, HDC, int, int, int, int*) { return NoProperty(); }
HRESULT GetThemeString(HTHEME, int, int, int, char16_t*, int) { return NoProperty(); }
HRESULT GetThemeBool(HTHEME, int, int, int, BOOL*) { return NoProperty(); }
HRESULT GetThemeInt(HTHEME, int, int, int, int*) { return NoProperty(); }
HRESULT GetThemeEnumValue(HTHEME, int, int, int, int*) { return NoProperty(); }
HRESULT GetThemePosition(HTHEME, int, int, int, POINT*) { return NoProperty(); }
HRESULT GetThemeFont(HTHEME, HDC, int, int, int, LOGFONTW*) { return NoProperty(); }
HRESULT GetThemeRect(HTHEME, int, int, int, RECT*) { return NoProperty(); }
HRESULT GetThemeMargins(HTHEME, HDC, int, int, int, const RECT*, MARGINS*) { return NoProperty(); }
HRESULT GetThemeIntList(HTHEME, int, int, int, INTLIST*) { return NoProperty(); }
HRESULT GetThemeFilename(HTHEME, int, int, int, char16_t*, int) { return NoProperty(); }
HRESULT GetThemeSysString(HTHEME, int, char16_t*, int) { return NoProperty(); }
HRESULT GetThemeSysInt(HTHEME, int, int*) { return NoProperty(); }
BOOL GetThemeSysBool(HTHEME, int) { return FALSE; }

// Succeeds for an open handle, since "not found" is a proper answer here and agrees with the
// failing queries above.
HRESULT GetThemePropertyOrigin(HTHEME theme, int, int, int, PROPERTYORIGIN* origin) {
  if (!IsOpen(theme) || !origin) return E_FAIL;
  *origin = PO_NOTFOUND;
  return S_OK;
}

HRESULT SetWindowTheme(wxWindow* window, const char16_t* subAppName, const char16_t* subIdList) {
  if (!window) return E_FAIL;
  // Blank names switch the theme off for the window; anything else puts it back.
  StateOf(window).themeOff = IsBlank(subAppName) && IsBlank(subIdList);
  return S_OK;
}

// The desktop's colours, as the drawing layer has them from the toolkit.
COLORREF GetThemeSysColor(HTHEME, int colour) { return GetSysColor(colour); }

// A brush of its own: the caller deletes it.
HBRUSH GetThemeSysColorBrush(HTHEME, int colour) { return CreateSolidBrush(GetSysColor(colour)); }

int GetThemeSysSize(HTHEME, int which) {
  constexpr int kVScrollWidth = 2, kHScrollHeight = 3, kCaptionHeight = 4, kBorderWidth = 5,
                kBorderHeight = 6;
  wxSystemMetric metric;
  switch (which) {
    case kVScrollWidth: metric = wxSYS_VSCROLL_X; break;
    case kHScrollHeight: metric = wxSYS_HSCROLL_Y; break;
    case kCaptionHeight: metric = wxSYS_CAPTION_Y; break;
    case kBorderWidth: metric = wxSYS_BORDER_X; break;
    case kBorderHeight: metric = wxSYS_BORDER_Y; break;
    default: return 0;
  }
  // wx answers -1 for a metric the desktop does not have; callers get 0 instead.
  return std::max(0, wxSystemSettings::GetMetric(metric));
}

HRESULT GetThemeSysFont(HTHEME, int which, LOGFONTW* font) {
  // Caption, small caption, menu, status, message box and icon title: GTK has one font.
  if (!font || which < 801 || which > 806) return E_FAIL;
  const wxFont desktop = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
  if (!desktop.IsOk()) return E_FAIL;
  *font = CaaLogFontFromWx(desktop);
  return S_OK;
}

BOOL IsThemeActive() { return Shared().theming; }

// Themed also needs at least one application property, whereas opening a theme needs the controls
// property in particular. This can therefore be true while OpenThemeData still answers null.
BOOL IsAppThemed() { return Shared().theming && Shared().appProperties != 0; }

// The handle still belongs to whoever opened it; it is lent, not a new one to close.
HTHEME GetWindowTheme(wxWindow* window) {
  return window ? StateOf(window).lastTheme : nullptr;
}

HRESULT EnableThemeDialogTexture(wxWindow* window, DWORD flags) {
  if (!window) return E_FAIL;
  // Disabling wins when both flags are given; with neither, the setting stays as it was.
  if (flags & ETDT_DISABLE) StateOf(window).dialogTexture = false;
  else if (flags & ETDT_ENABLE) StateOf(window).dialogTexture = true;
  return S_OK;
}

BOOL IsThemeDialogTextureEnabled(wxWindow* window) {
  return window && StateOf(window).dialogTexture;
}

DWORD GetThemeAppProperties() { return Shared().appProperties; }

void SetThemeAppProperties(DWORD flags) {
  // Unknown bits are dropped, so they cannot make IsAppThemed true. The change affects later
  // OpenThemeData calls, not handles that are already open.
  Shared().appProperties = flags & (STAP_ALLOW_NONCLIENT | STAP_ALLOW_CONTROLS | STAP_ALLOW_WEBCONTENT);
}

// Copies `text` with its terminator into a buffer of `size` characters; false when it does
// not fit.
bool CopyOut(const std::u16string& text, char16_t* buffer, int size) {
  // No buffer means the caller does not want this string, which counts as success.
  if (!buffer || size <= 0) return true;
  // A name of 7 characters needs a buffer of 8. When it does not fit, nothing is written rather
  // than a cut name.
  if (text.size() + 1 > static_cast<size_t>(size)) return false;
  std::copy(text.begin(), text.end(), buffer);
  buffer[text.size()] = u'\0';
  return true;
}

std::u16string CurrentGtkTheme() {
  GtkSettings* settings = gtk_settings_get_default();
  if (!settings) return {};
  gchar* name = nullptr;
  // g_object_get hands out a copy of the string, which has to be freed here; g_free accepts null.
  g_object_get(settings, "gtk-theme-name", &name, nullptr);
  const std::u16string text = name ? CaaFromWx(wxString::FromUTF8(name)) : std::u16string();
  g_free(name);
  return text;
}

HRESULT GetCurrentThemeName(char16_t* name, int nameSize, char16_t* colour, int colourSize,
                            char16_t* size, int sizeSize) {
  const std::u16string theme = CurrentGtkTheme();
  if (theme.empty()) return E_FAIL;
  // A GTK theme comes in one colour scheme and one size.
  if (!CopyOut(theme, name, nameSize) || !CopyOut(u"", colour, colourSize) ||
      !CopyOut(u"", size, sizeSize))
    return E_FAIL;
  return S_OK;
}

// GTK themes carry no documentation properties.
HRESULT GetThemeDocumentationProperty(const char16_t*, const char16_t*, char16_t*, int) {
  return E_FAIL;
}

// Fills with the parent's flat background colour, or the window's own when it has no parent; what
// the parent paints over that colour is not copied. Without a rectangle the whole client area is
// filled.
HRESULT DrawThemeParentBackground(wxWindow* window, HDC dc, const RECT* rect) {
  if (!window || !dc) return E_FAIL;
  const wxWindow* parent = window->GetParent();
  const wxColour colour = parent ? parent->GetBackgroundColour() : window->GetBackgroundColour();
  const wxSize client = window->GetClientSize();
  const RECT area = rect ? *rect : RECT{0, 0, client.x, client.y};
  HBRUSH brush = CreateSolidBrush(RGB(colour.Red(), colour.Green(), colour.Blue()));
  FillRect(dc, &area, brush);
  DeleteObject(brush);
  return S_OK;
}

HRESULT EnableTheming(BOOL enable) {
  // Stops or allows new themes for the whole program; open handles keep working.
  Shared().theming = enable != 0;
  return S_OK;
}

// Offers the functions above by name, as a loaded theme library would. It has no data of its own,
// so all instances share the handles and settings in Shared().
class GtkThemeLibrary final : public CaaThemeLibrary {
 public:
  caa_theme::Proc GetExport(const char* name) const override {
    if (!name) return nullptr;
    // Names must match exactly, including case. An unknown name gives null, which the caller has
    // to expect.
    for (const Entry& entry : kEntries)
      if (std::string_view(entry.name) == name) return entry.proc;
    return nullptr;
  }

 private:
  struct Entry {
    const char* name;
    caa_theme::Proc proc;
  };
  // The parameter has the declared type F, so a function whose signature differs from its
  // caa_theme type does not compile. This is the last check before Export turns it into a general
  // Proc.
  template <typename F>
  static caa_theme::Proc As(F entry) {
    return caa_theme::Export<F>(entry);
  }

  // A function can be reached from outside only through its entry here, so a new one needs a line
  // with the exact name callers look up.
  inline static const Entry kEntries[] = {
      {"OpenThemeData", As<caa_theme::OpenThemeData>(OpenThemeData)},
      {"CloseThemeData", As<caa_theme::CloseThemeData>(CloseThemeData)},
      {"DrawThemeBackground", As<caa_theme::DrawThemeBackground>(DrawThemeBackground)},
      {"DrawThemeBackgroundEx", As<caa_theme::DrawThemeBackgroundEx>(DrawThemeBackgroundEx)},
      {"DrawThemeText", As<caa_theme::DrawThemeText>(DrawThemeText)},
      {"GetThemeBackgroundContentRect",
       As<caa_theme::GetThemeBackgroundContentRect>(GetThemeBackgroundContentRect)},
      {"GetThemeBackgroundExtent",
       As<caa_theme::GetThemeBackgroundExtent>(GetThemeBackgroundExtent)},
      {"GetThemeBackgroundRegion",
       As<caa_theme::GetThemeBackgroundRegion>(GetThemeBackgroundRegion)},
      {"GetThemePartSize", As<caa_theme::GetThemePartSize>(GetThemePartSize)},
      {"GetThemeTextExtent", As<caa_theme::GetThemeTextExtent>(GetThemeTextExtent)},
      {"GetThemeTextMetrics", As<caa_theme::GetThemeTextMetrics>(GetThemeTextMetrics)},
      {"HitTestThemeBackground", As<caa_theme::HitTestThemeBackground>(HitTestThemeBackground)},
      {"DrawThemeEdge", As<caa_theme::DrawThemeEdge>(DrawThemeEdge)},
      {"DrawThemeIcon", As<caa_theme::DrawThemeIcon>(DrawThemeIcon)},
      {"IsThemePartDefined", As<caa_theme::IsThemePartDefined>(IsThemePartDefined)},
      {"IsThemeBackgroundPartiallyTransparent",
       As<caa_theme::IsThemeBackgroundPartiallyTransparent>(IsThemeBackgroundPartiallyTransparent)},
      {"GetThemeColor", As<caa_theme::GetThemeColor>(GetThemeColor)},
      {"GetThemeMetric", As<caa_theme::GetThemeMetric>(GetThemeMetric)},
      {"GetThemeString", As<caa_theme::GetThemeString>(GetThemeString)},
      {"GetThemeBool", As<caa_theme::GetThemeBool>(GetThemeBool)},
      {"GetThemeInt", As<caa_theme::GetThemeInt>(GetThemeInt)},
      {"GetThemeEnumValue", As<caa_theme::GetThemeEnumValue>(GetThemeEnumValue)},
      {"GetThemePosition", As<caa_theme::GetThemePosition>(GetThemePosition)},
      {"GetThemeFont", As<caa_theme::GetThemeFont>(GetThemeFont)},
      {"GetThemeRect", As<caa_theme::GetThemeRect>(GetThemeRect)},
      {"GetThemeMargins", As<caa_theme::GetThemeMargins>(GetThemeMargins)},
      {"GetThemeIntList", As<caa_theme::GetThemeIntList>(GetThemeIntList)},
      {"GetThemePropertyOrigin", As<caa_theme::GetThemePropertyOrigin>(GetThemePropertyOrigin)},
      {"SetWindowTheme", As<caa_theme::SetWindowTheme>(SetWindowTheme)},
      {"GetThemeFilename", As<caa_theme::GetThemeFilename>(GetThemeFilename)},
      {"GetThemeSysColor", As<caa_theme::GetThemeSysColor>(GetThemeSysColor)},
      {"GetThemeSysColorBrush", As<caa_theme::GetThemeSysColorBrush>(GetThemeSysColorBrush)},
      {"GetThemeSysBool", As<caa_theme::GetThemeSysBool>(GetThemeSysBool)},
      {"GetThemeSysSize", As<caa_theme::GetThemeSysSize>(GetThemeSysSize)},
      {"GetThemeSysFont", As<caa_theme::GetThemeSysFont>(GetThemeSysFont)},
      {"GetThemeSysString", As<caa_theme::GetThemeSysString>(GetThemeSysString)},
      {"GetThemeSysInt", As<caa_theme::GetThemeSysInt>(GetThemeSysInt)},
      {"IsThemeActive", As<caa_theme::IsThemeActive>(IsThemeActive)},
      {"IsAppThemed", As<caa_theme::IsAppThemed>(IsAppThemed)},
      {"GetWindowTheme", As<caa_theme::GetWindowTheme>(GetWindowTheme)},
      {"EnableThemeDialogTexture",
       As<caa_theme::EnableThemeDialogTexture>(EnableThemeDialogTexture)},
      {"IsThemeDialogTextureEnabled",
       As<caa_theme::IsThemeDialogTextureEnabled>(IsThemeDialogTextureEnabled)},
      {"GetThemeAppProperties", As<caa_theme::GetThemeAppProperties>(GetThemeAppProperties)},
      {"SetThemeAppProperties", As<caa_theme::SetThemeAppProperties>(SetThemeAppProperties)},
      {"GetCurrentThemeName", As<caa_theme::GetCurrentThemeName>(GetCurrentThemeName)},
      {"GetThemeDocumentationProperty",
       As<caa_theme::GetThemeDocumentationProperty>(GetThemeDocumentationProperty)},
      {"DrawThemeParentBackground",
       As<caa_theme::DrawThemeParentBackground>(DrawThemeParentBackground)},
      {"EnableTheming", As<caa_theme::EnableTheming>(EnableTheming)},
  };
};

}  // namespace

// The caller owns the result and must be ready for null, which means it has to draw without
// themes.
std::unique_ptr<CaaThemeLibrary> CaaOpenGtkThemeLibrary() {
  // The generic renderer draws no theme: there is nothing to load.
  if (&wxRendererNative::GetDefault() == &wxRendererNative::GetGeneric()) return nullptr;
  return std::make_unique<GtkThemeLibrary>();
}
