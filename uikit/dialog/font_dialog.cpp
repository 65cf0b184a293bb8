/*
 * Runs the toolkit's font dialog and converts between font records and wxFont. The constructor
 * keeps the initial record and seeds the dialog from it, DoModal shows it, and the getters read
 * the chosen font from the dialog's data.
 */
#include "uikit/dialog/font_dialog.h"

#include <cmath>

#include "base/files/font_choice.h"
#include "uikit/app/app_base.h"
#include "uikit/app/wx_fonts.h"
#include "uikit/dialog/dialog_base.h"
#include "uikit/dialog/placement.h"

namespace {

constexpr int kScreenDpi = 96;

wxFontData DataFor(const LOGFONTW* initial, unsigned flags) {
  wxFontData data;
  if (initial) data.SetInitialFont(CaaWxFontFromLogFont(*initial));
  data.EnableEffects((flags & CxdFont::kEffects) != 0);
  return data;
}

}  // namespace

CxdFont::CxdFont(const LOGFONTW* initial, unsigned flags, wxWindow* parent) {
  if (initial) m_initial = *initial;
  if (!parent) {
    CaaApp* app = CaaApp::Get();
    parent = app ? app->GetMainWnd() : nullptr;
  }
  Create(parent, DataFor(initial, flags));
}

int CxdFont::DoModal() {
  CaaApp* app = CaaApp::Get();
  CaaCentreWindow(this, GetParent());
  if (app) app->OnBeginModal(this);
  const int result = CaaDialogResultFromWx(ShowModal());
  if (app) app->OnEndModal(this);
  return result == IDOK ? IDOK : IDCANCEL;
}

LOGFONTW CxdFont::GetLogFont() const {
  // Starting from the initial record keeps the fields a choice does not cover; with no valid
  // chosen font it comes back unchanged.
  LOGFONTW font = m_initial;
  const wxFont chosen = GetFontData().GetChosenFont();
  if (chosen.IsOk()) CxxLogFontFromChoice(CaaChoiceFromWxFont(chosen), kScreenDpi, font);
  return font;
}

int CxdFont::GetSize() const {
  const wxFont chosen = GetFontData().GetChosenFont();
  // Fractional sizes survive: 10.5 points gives 105. With no valid chosen font the answer is 0.
  return chosen.IsOk() ? static_cast<int>(std::lround(chosen.GetFractionalPointSize() * 10)) : 0;
}
