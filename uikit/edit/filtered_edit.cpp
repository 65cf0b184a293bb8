#include "uikit/edit/filtered_edit.h"

#include <gtk/gtk.h>
#include <wx/utils.h>

#include <utility>

#include "uikit/app/wx_text.h"
#include "uikit/dialog/dialog_numbers.h"
#include "uikit/edit/char_filter.h"
#include "uikit/edit/edit_rules.h"
#include "uikit/edit/scroll_events.h"

namespace {

// The characters of a number with a sign and an exponent, and without a sign.
constexpr uint32_t kSignedRealCharsId = 25111;
constexpr uint32_t kUnsignedRealCharsId = 25112;

CaaEdit::BeepHook g_beepHook = nullptr;

// Keys that reach an edit as characters but that the dialog or the entry's own editing
// takes before any character filter could: moving between controls, the default and
// cancel buttons, and Delete, which removes rather than types.
bool PassesUnfiltered(int key) {
  return key == WXK_TAB || key == WXK_RETURN || key == WXK_ESCAPE || key == WXK_DELETE;
}

// The toolkit's entry has no word for its caret: a one-line entry paints it in its caret
// colour, a text view has a switch for it.
GtkCssProvider* HiddenCaretStyle() {
  static GtkCssProvider* style = [] {
    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider, "* { caret-color: transparent; }", -1, nullptr);
    return provider;
  }();
  return style;
}

void ShowCaret(wxTextCtrl* edit, bool show) {
  GtkWidget* widget = edit->GetHandle();
  if (!widget) return;
  if (GTK_IS_SCROLLED_WINDOW(widget)) {
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(widget));
    if (GTK_IS_TEXT_VIEW(child)) gtk_text_view_set_cursor_visible(GTK_TEXT_VIEW(child), show);
    return;
  }
  GtkStyleContext* context = gtk_widget_get_style_context(widget);
  GtkStyleProvider* style = GTK_STYLE_PROVIDER(HiddenCaretStyle());
  if (show)
    gtk_style_context_remove_provider(context, style);
  else
    gtk_style_context_add_provider(context, style, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

}  // namespace

wxIMPLEMENT_DYNAMIC_CLASS(CaaEdit, wxTextCtrl);

CaaEdit::CaaEdit() = default;

CaaEdit::~CaaEdit() = default;

CaaEdit::BeepHook CaaEdit::SetBeepHook(BeepHook hook) {
  BeepHook before = g_beepHook;
  g_beepHook = hook;
  return before;
}

void CaaEdit::Beep() {
  if (g_beepHook)
    g_beepHook();
  else
    wxBell();
}

bool CaaEdit::Create(long style, const wxRect& rect, wxWindow* parent, int id) {
  if (!parent || GetHandle()) return false;
  if (!wxTextCtrl::Create(parent, id, wxString(), rect.GetPosition(), rect.GetSize(), style))
    return false;
  BindHandlers();
  return true;
}

bool CaaEdit::SubclassItem(int id, wxWindow* dialog) {
  wxWindow* item = CaaFindItem(dialog, id);
  if (!item) return false;
  const bool templateEdit = dynamic_cast<wxTextCtrl*>(item) != nullptr;
  const wxSize templateBest = item->GetBestSize();
  const wxFont templateFont = item->GetFont();
  const bool done = CaaTakeItemPlace(this, item, [this, id](wxWindow* placeholder) {
    long style = placeholder->GetWindowStyleFlag();
    wxString text;
    if (auto* entry = dynamic_cast<wxTextEntry*>(placeholder)) text = entry->GetValue();
    if (!dynamic_cast<wxTextCtrl*>(placeholder)) style = wxBORDER_DEFAULT;
    if (!Create(style, placeholder->GetRect(), placeholder->GetParent(), id)) return false;
    ChangeValue(text);
    return true;
  });
  if (done && templateEdit) {
    m_templateBest = templateBest;
    m_templateFont = templateFont;
    InvalidateBestSize();
  }
  return done;
}

wxSize CaaEdit::DoGetBestSize() const {
  // The toolkit measures an entry that is on the screen taller than one just made, as the
  // template's edits were: the template's measure keeps this edit level with the others
  // for as long as it has the template's font.
  if (m_templateBest.IsFullySpecified() && GetFont() == m_templateFont) return m_templateBest;
  return wxTextCtrl::DoGetBestSize();
}

CaaEdit* CaaEdit::TakeItem(int id, wxWindow* dialog) {
  wxWindow* item = CaaFindItem(dialog, id);
  if (!item) return nullptr;
  if (auto* own = wxDynamicCast(item, CaaEdit)) {
    own->BindHandlers();
    return own;
  }
  auto* edit = new CaaEdit();
  if (edit->SubclassItem(id, dialog)) return edit;
  delete edit;
  return nullptr;
}

void CaaEdit::BindHandlers() {
  if (std::exchange(m_bound, true)) return;
  Bind(wxEVT_CHAR, &CaaEdit::OnChar, this);
  Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
    event.Skip();
    OnSetFocus(event.GetWindow());
  });
  CaaBindScroll(this, [this](int code, int pos) { OnVScroll(code, pos); });
}

void CaaEdit::OnChar(wxKeyEvent& event) {
  const int key = event.GetUnicodeKey();
  if (key == WXK_NONE || PassesUnfiltered(key)) {
    event.Skip();
    return;
  }
  if (CaaCharAccepted(acceptMask, extraChars, static_cast<char32_t>(key))) {
    event.Skip();
    return;
  }
  OnReject();
}

void CaaEdit::OnReject() { Beep(); }

void CaaEdit::OnSetFocus(wxWindow*) { ShowCaret(this, !(hideCaretWhenReadOnly && !IsEditable())); }

void CaaEdit::SelectAllInView() {
  SelectAll();
  // A one-line entry scrolls to the end of a selection by itself; placing its caret would
  // drop the selection.
  if (IsMultiLine()) ShowPosition(GetLastPosition());
}

void CaaEdit::SetSignedRealMode() {
  extraChars = CaaFromWx(CaaMessageText(kSignedRealCharsId));
  acceptMask = CaaCharDigit | CaaCharExtra;
}

void CaaEdit::SetUnsignedRealMode() {
  extraChars = CaaFromWx(CaaMessageText(kUnsignedRealCharsId));
  acceptMask = CaaCharDigit | CaaCharExtra;
}

bool CaaEdit::GetText(CxxTString& text) {
  text = CaaFromWx(GetValue());
  return true;
}

bool CaaEdit::GetInt(int* value) {
  CxxTString text;
  GetText(text);
  *value = CaaTextToInt(text);
  return true;
}

bool CaaEdit::GetDouble(double* value) {
  CxxTString text;
  GetText(text);
  *value = CaaTextToDoubleLocale(text);
  return true;
}

bool CaaEdit::GetFloat(float* value) {
  double wide = 0.0;
  GetDouble(&wide);
  *value = static_cast<float>(wide);
  return true;
}

void CaaEdit::SetText(const CxxTString& text) { SetValue(CaaToWx(text.Std())); }

void CaaEdit::SetInt(int value) {
  CxxTString text;
  text.Format(u"%d", value);
  SetText(text);
}

void CaaEdit::SetDouble(double value) {
  CxxTString text;
  CaaFormatG(text, value);
  SetText(text);
}

void CaaEdit::SetFloat(float value) { SetDouble(value); }
