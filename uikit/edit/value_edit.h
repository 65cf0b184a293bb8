#pragma once
// The value edit of the device dialogs: its partner, a simulated device in the program,
// says which characters its values are written with and steps a written value up or down,
// which a spin beside the edit asks for line by line. A value is whole only once the typing
// is done, so the edit tells its dialog then (CUC_EVT_VALUE_DONE) rather than at each key:
// a running program must never see the "2" of a "22" being typed.
#include <wx/event.h>
#include <wx/timer.h>

#include "base/text/tstring.h"
#include "uikit/edit/dialog_edit.h"

// Sent up from a value edit, with its id, when its new text is done: typed text at Enter,
// when the focus leaves the edit or after a pause in the typing; a step of the spin (or of
// the arrow keys) at once. Text set by code sends none.
wxDECLARE_EVENT(CUC_EVT_VALUE_DONE, wxCommandEvent);

class CucValuePartner {
 public:
  virtual ~CucValuePartner() = default;
  // Sets the edit's extra characters and accept mask (SetAcceptChars, SetAcceptMask).
  virtual void GetEntryChars(CxEdit* edit) = 0;
  // Turns the text one step up (step > 0) or down.
  virtual void StepEntryText(CxxTString& text, int step) = 0;
};

class CucValueEdit : public CxEdit {
 public:
  // The pause after the last key that ends the typing.
  static constexpr int kTypingPauseMs = 500;

  // Digits, "+", "-" and "." until a partner says otherwise.
  CucValueEdit();
  // The partner (not owned; null: none) sets the edit's characters at once.
  void SetBuddy(CucValuePartner* partner);
  CucValuePartner* GetBuddy() const { return buddy; }
  // The partner's step of the text; without a partner the text stays. True.
  bool Step(CxxTString& text, int step);
  // A line up steps the text up, a line down steps it down: the edit takes the focus and
  // shows the new text selected, and the new text is done.
  void OnVScroll(int code, int pos) override;

  // Typed text still waiting for the end of the typing is done now; nothing when none waits.
  void FinishTyping();
  bool IsTyping() const { return m_typed; }
  // FinishTyping for every value edit in the window, the window itself included: a window
  // that closes or goes inactive leaves its edits.
  static void FinishTypingIn(wxWindow* window);
  // The pause that ends the typing from the next key on; answers the one before. A test
  // that types slower than a pupil lengthens it.
  static int SetTypingPause(int ms);

  CucValuePartner* buddy = nullptr;

 protected:
  // Text set by code is no typing: it drops what was typed and waits for nothing.
  void DoSetValue(const wxString& value, int flags) override;

 private:
  void OnTextChanged(wxCommandEvent& event);

  wxTimer m_pause;
  bool m_typed = false;
  bool m_settingText = false;
};
