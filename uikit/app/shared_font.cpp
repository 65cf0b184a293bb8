/*
 * Makes a wxFont and keeps it for holders who count themselves in and out. The window-based
 * creations turn the window's font into a LOGFONTW, adjust its weight, width or height, and turn
 * it back; they and the menu fonts end in Take, which drops the old font and records the outcome.
 * The count starts at 0 and no creation touches it, so a creator that wants to hold the font must
 * call AddRef.
 */
#include "uikit/app/shared_font.h"

#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/window.h>

#include <algorithm>
#include <cstdlib>

#include "base/files/font_choice.h"
#include "uikit/app/wx_fonts.h"

namespace {

constexpr LONG kBold = 700;

// The description of the window's font; false when it has none.
bool WindowRecord(wxWindow* window, LOGFONTW& record) {
  if (!window || !window->GetFont().IsOk()) return false;
  record = CaaLogFontFromWx(window->GetFont());
  return true;
}

// The toolkit's font at a height in pixels, so that heights keep their meaning.
wxFont FontOfRecord(const LOGFONTW& record) {
  wxFont font = CaaWxFontFromLogFont(record);
  // The sign of lfHeight is dropped, so -16 and 16 both give 16 pixels; at 0 the converted font
  // keeps its size.
  if (font.IsOk() && record.lfHeight != 0) font.SetPixelSize(wxSize(0, std::abs(record.lfHeight)));
  return font;
}

}  // namespace

int CaaSharedFont::Release() {
  --m_useCount;
  // With holders left, or no font to drop, the plain count is the answer.
  if (m_useCount > 0 || !m_ownsFont) return m_useCount;
  DeleteFont();
  return 1;
}

void CaaSharedFont::DeleteFont() {
  m_font = wxFont();
  m_ownsFont = false;
  m_initialised = false;
}

bool CaaSharedFont::Take(const wxFont& font) {
  DeleteFont();
  // Set for a failed creation too: IsInitialised tells that one was tried, HasFont that it gave a
  // font.
  m_initialised = true;
  m_ownsFont = font.IsOk();
  if (m_ownsFont) m_font = font;
  return m_ownsFont;
}

bool CaaSharedFont::TakeRecord(const LOGFONTW& record) { return Take(FontOfRecord(record)); }

bool CaaSharedFont::CreateFromLogFont(const LOGFONTW& font) { return TakeRecord(font); }

bool CaaSharedFont::CreateMenuFont() {
  return Take(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
}

bool CaaSharedFont::CreateMenuFontBold() {
  wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
  if (font.IsOk()) font.SetNumericWeight(kBold);
  return Take(font);
}

bool CaaSharedFont::CreateFromWindow(wxWindow* window) {
  LOGFONTW record;
  if (!WindowRecord(window, record)) return Take(wxFont());
  return TakeRecord(record);
}

bool CaaSharedFont::CreateFromWindowBold(wxWindow* window) {
  LOGFONTW record;
  if (!WindowRecord(window, record)) return Take(wxFont());
  record.lfWeight = kBold;
  return TakeRecord(record);
}

bool CaaSharedFont::CreateFromWindowPoints(wxWindow* window, bool bold, int tenthsOfPoint) {
  LOGFONTW record;
  if (!WindowRecord(window, record) || tenthsOfPoint <= 0) return Take(wxFont());
  record.lfWidth = 0;
  if (bold) record.lfWeight = kBold;
  // Points for the window's screen: the toolkit scales a point size itself.
  wxFont font = CaaWxFontFromLogFont(record);
  // 105 gives 10.5 points.
  if (font.IsOk()) font.SetFractionalPointSize(tenthsOfPoint / 10.0);
  return Take(font);
}

bool CaaSharedFont::CreateFromWindowScaled(wxWindow* window, bool bold, float factor) {
  LOGFONTW record;
  if (!WindowRecord(window, record)) return Take(wxFont());
  record.lfWidth = 0;
  // The cast cuts towards zero: -13 at a factor of 1.5 is -19.5 and becomes -19.
  record.lfHeight = static_cast<LONG>(record.lfHeight * factor);
  if (bold) record.lfWeight = kBold;
  return TakeRecord(record);
}

bool CaaSharedFont::CreateFittingFont(wxWindow* window, bool bold, const wxRect& target,
                                      const wxString* main, const wxString* second,
                                      const wxString* third, int* height) {
  DeleteFont();
  m_initialised = true;
  LOGFONTW record;
  if (!WindowRecord(window, record)) return false;
  const int32_t start = std::abs(record.lfHeight);
  // Written before the early returns below, which leave the font at this height.
  if (height) *height = start;
  record.lfWidth = 0;
  if (bold) record.lfWeight = kBold;
  if (!TakeRecord(record) || !main) return m_ownsFont;
  auto empty = [](const wxString* text) { return !text || text->empty(); };
  if (target.IsEmpty() || (main->empty() && empty(second) && empty(third))) return m_ownsFont;

  wxClientDC dc(window);
  // The callback answers whether the texts fit at height h, or nothing when no font can be made at
  // it.
  const int32_t found = CxxFitFontHeight(start, [&](int32_t h) -> std::optional<bool> {
    LOGFONTW sized = record;
    sized.lfHeight = -h;
    const wxFont font = FontOfRecord(sized);
    if (!font.IsOk()) return std::nullopt;
    dc.SetFont(font);
    wxSize extent(0, 0);
    for (const wxString* text : {main, second, third}) {
      if (!text) continue;
      const wxSize one = dc.GetTextExtent(*text);
      // The widest and the tallest count, perhaps from different texts: 80x16 and 120x15 need
      // 120x16.
      extent.x = std::max(extent.x, one.x);
      extent.y = std::max(extent.y, one.y);
    }
    return target.width >= extent.x && target.height >= extent.y;
  });
  if (height) *height = found;
  record.lfHeight = -found;
  return TakeRecord(record);
}
