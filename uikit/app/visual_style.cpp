#include "uikit/app/visual_style.h"

#include <wx/dc.h>
#include <wx/renderer.h>
#include <wx/window.h>

#include <set>

struct CaaThemeData {
  wxWindow* window;
};

namespace {

// The push-button frame's border and padding, inside which the face goes.
constexpr int kPushButtonInset = 4;

// Themes handed out and not yet closed: a closed or foreign handle is refused, not used.
std::set<const CaaThemeData*>& OpenThemes() {
  static std::set<const CaaThemeData*> themes;
  return themes;
}

bool IsOpen(HTHEME theme) { return theme && OpenThemes().count(theme) != 0; }

bool NamesButtonClass(std::u16string_view list) {
  while (!list.empty()) {
    const size_t cut = list.find(u';');
    std::u16string_view name = list.substr(0, cut);
    std::u16string upper;
    for (char16_t c : name) upper += c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
    if (upper == u"BUTTON") return true;
    if (cut == std::u16string_view::npos) break;
    list.remove_prefix(cut + 1);
  }
  return false;
}

int RendererFlags(int state) {
  switch (state) {
    case PBS_HOT: return wxCONTROL_CURRENT;
    case PBS_PRESSED: return wxCONTROL_PRESSED;
    case PBS_DISABLED: return wxCONTROL_DISABLED;
    case PBS_DEFAULTED: return wxCONTROL_ISDEFAULT;
    default: return 0;
  }
}

}  // namespace

bool CaaVisualStyle::Load() {
  Unload();
  wxRendererNative& native = wxRendererNative::GetDefault();
  if (&native == &wxRendererNative::GetGeneric()) return false;
  m_renderer = &native;
  return true;
}

void CaaVisualStyle::Unload() { m_renderer = nullptr; }

HTHEME CaaVisualStyle::OpenThemeData(wxWindow* window, const char16_t* classList) {
  if (!m_renderer || !window || !classList || !NamesButtonClass(classList)) return nullptr;
  auto* theme = new CaaThemeData{window};
  OpenThemes().insert(theme);
  return theme;
}

HRESULT CaaVisualStyle::CloseThemeData(HTHEME theme) {
  if (!m_renderer || !IsOpen(theme)) return E_FAIL;
  OpenThemes().erase(theme);
  delete theme;
  return S_OK;
}

HRESULT CaaVisualStyle::DrawThemeBackground(HTHEME theme, wxDC& dc, int part, int state,
                                            const wxRect& rect, const wxRect* clip) {
  if (!m_renderer || !IsOpen(theme)) return E_FAIL;
  if (clip) dc.SetClippingRegion(*clip);
  const int flags = RendererFlags(state);
  HRESULT result = S_OK;
  switch (part) {
    case BP_PUSHBUTTON: m_renderer->DrawPushButton(theme->window, dc, rect, flags); break;
    case BP_CHECKBOX: m_renderer->DrawCheckBox(theme->window, dc, rect, flags); break;
    case BP_RADIOBUTTON: m_renderer->DrawRadioBitmap(theme->window, dc, rect, flags); break;
    default: result = E_FAIL; break;
  }
  if (clip) dc.DestroyClippingRegion();
  return result;
}

HRESULT CaaVisualStyle::GetThemeBackgroundContentRect(HTHEME theme, wxDC&, int part, int,
                                                      const wxRect& bounds, wxRect* content) {
  if (!m_renderer || !IsOpen(theme) || !content) return E_FAIL;
  *content = bounds;
  if (part == BP_PUSHBUTTON) content->Deflate(kPushButtonInset);
  return S_OK;
}

bool CaaVisualStyle::IsThemeBackgroundPartiallyTransparent(HTHEME theme, int part, int) {
  return m_renderer && IsOpen(theme) && part == BP_PUSHBUTTON;
}

HRESULT CaaVisualStyle::DrawThemeParentBackground(wxWindow* window, wxDC& dc,
                                                  const wxRect* rect) {
  if (!m_renderer || !window) return E_FAIL;
  const wxWindow* parent = window->GetParent();
  dc.SetBrush(wxBrush(parent ? parent->GetBackgroundColour() : window->GetBackgroundColour()));
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.DrawRectangle(rect ? *rect : wxRect(window->GetClientSize()));
  return S_OK;
}

bool CaaVisualStyle::IsThemeActive() { return m_renderer != nullptr; }

bool CaaVisualStyle::IsAppThemed() { return m_renderer != nullptr; }
