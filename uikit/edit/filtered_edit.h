#pragma once
// The edit field of the instruction dialogs: a native text entry that lets through only the
// typed characters of chosen classes (char_filter.h), beeps at the others, and reads and
// writes its text as a number or a text. Text set by code or pasted goes in unfiltered.
// A spin beside it hands it its clicks as scroll events (spin_control.h); the plain edit
// ignores them, the value and power edits step their text.
#include <wx/font.h>
#include <wx/textctrl.h>

#include <cstdint>

#include "base/text/tstring.h"
#include "uikit/dialog/item_place.h"

class wxScrollEvent;

class CaaEdit : public wxTextCtrl, public CaaItemStandIn {
 public:
  CaaEdit();
  ~CaaEdit() override;

  // A new entry without text; `style` in the toolkit's text-control styles. (The toolkit's
  // own Create would make an entry that filters nothing.)
  virtual bool Create(long style, const wxRect& rect, wxWindow* parent, int id);
  // Takes over the dialog's text control `id` (its style and text too).
  bool SubclassItem(int id, wxWindow* dialog) override;
  // The dialog's control `id` as a plain edit: the template's own when the template made
  // it one (subclass="CaaEdit", which spares making the entry twice), else a new edit in
  // its place. Null when there is no such control.
  static CaaEdit* TakeItem(int id, wxWindow* dialog);
  // A refused character: the simple beep.
  virtual void OnReject();

  // The getters answer true whatever the text holds; a text that is no number gives 0.
  virtual bool GetFloat(float* value);
  // A number written with the user's decimal separator.
  virtual bool GetDouble(double* value);
  // Decimal, up to the first character that is no digit.
  virtual bool GetInt(int* value);
  virtual bool GetText(CxxTString& text);
  virtual void SetFloat(float value);
  // "%g" with the user's decimal separator.
  virtual void SetDouble(double value);
  virtual void SetInt(int value);
  virtual void SetText(const CxxTString& text);

  // Numbers with a sign and an exponent, or without a sign.
  void SetSignedRealMode();
  void SetUnsignedRealMode();
  void SetAcceptChars(const CxxTString& chars) { extraChars = chars; }
  void SetAcceptMask(uint16_t mask) { acceptMask = mask; }

  // A line or thumb step from a spin (edit_rules.h codes); nothing in the plain edit.
  virtual void OnVScroll(int code, int pos) {}
  // Selects the whole text, with the caret at its end in view.
  void SelectAllInView();

  // The owner's settings.
  bool hideCaretWhenReadOnly = false;
  uint16_t acceptMask = 0;
  CxxTString extraChars;

  // The beep of a refused character goes here instead of the display while set; tests
  // count it. Answers the one set before.
  using BeepHook = void (*)();
  static BeepHook SetBeepHook(BeepHook hook);
  static void Beep();

 protected:
  // A typed character: to the control when its class is accepted, else OnReject.
  void OnChar(wxKeyEvent& event);
  // After the toolkit's focus handling: a read-only edit with the flag set shows no caret.
  virtual void OnSetFocus(wxWindow* old);
  wxSize DoGetBestSize() const override;

 private:
  void BindHandlers();
  void OnScroll(wxScrollEvent& event);

  bool m_bound = false;
  // The size and font of the template's text control this edit took the place of.
  wxSize m_templateBest = wxDefaultSize;
  wxFont m_templateFont;
  wxDECLARE_DYNAMIC_CLASS_NO_COPY(CaaEdit);
};
