/*
 * Holds back the news of a changed text until the typing is over. Each typed change sets m_typed
 * and restarts the pause timer; the timer, Enter and the loss of focus all lead to FinishTyping,
 * which sends one CUC_EVT_VALUE_DONE and clears the flag. A spin step takes the same way out,
 * without the wait.
 */
#include "uikit/edit/value_edit.h"

#include <utility>

#include "uikit/edit/char_filter.h"
#include "uikit/edit/edit_rules.h"

wxDEFINE_EVENT(CUC_EVT_VALUE_DONE, wxCommandEvent);

namespace {

int g_typingPauseMs = CucValueEdit::kTypingPauseMs;

}  // namespace

CucValueEdit::CucValueEdit() : m_pause(this) {
  extraChars = u"+-.";
  acceptMask = CaaCharDigit | CaaCharExtra;
  Bind(wxEVT_TEXT, &CucValueEdit::OnTextChanged, this);
  Bind(wxEVT_TIMER, [this](wxTimerEvent&) { FinishTyping(); }, m_pause.GetId());
  Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
    event.Skip();
    FinishTyping();
  });
  // The dialog may take Enter for its default button before the edit sees the key; the hook
  // reaches the focused edit first.
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
    event.Skip();
    if (event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER) FinishTyping();
  });
}

void CucValueEdit::SetBuddy(CucValuePartner* partner) {
  buddy = partner;
  if (buddy) buddy->GetEntryChars(this);
}

bool CucValueEdit::Step(CxxTString& text, int step) {
  if (buddy) buddy->StepEntryText(text, step);
  return true;
}

void CucValueEdit::OnVScroll(int code, int) {
  const int step = CaaLineStep(code);
  if (step == 0) return;
  SetFocus();
  CxxTString text;
  GetText(text);
  const CxxTString before = text;
  const bool typed = m_typed;
  Step(text, step);
  SetText(text);
  SelectAllInView();
  // Setting the text dropped the typing flag, so it is worked out anew: a step that leaves "5" as
  // "5" sends nothing, unless typed text was already waiting.
  m_typed = typed || !(text == before);
  FinishTyping();
}

void CucValueEdit::FinishTyping() {
  m_pause.Stop();
  // The flag is cleared before the event goes out, so a handler that moves the focus or sets the
  // text does not cause a second notice.
  if (!std::exchange(m_typed, false)) return;
  wxCommandEvent done(CUC_EVT_VALUE_DONE, GetId());
  done.SetEventObject(this);
  done.SetString(GetValue());
  ProcessWindowEvent(done);
}

void CucValueEdit::FinishTypingIn(wxWindow* window) {
  if (!window) return;
  if (auto* edit = dynamic_cast<CucValueEdit*>(window)) edit->FinishTyping();
  for (wxWindow* child : window->GetChildren()) FinishTypingIn(child);
}

int CucValueEdit::SetTypingPause(int ms) {
  return std::exchange(g_typingPauseMs, ms);
}

void CucValueEdit::DoSetValue(const wxString& value, int flags) {
  m_pause.Stop();
  m_typed = false;
  // Setting the value can raise a text event, which OnTextChanged would otherwise take for typing.
  m_settingText = true;
  CxEdit::DoSetValue(value, flags);
  m_settingText = false;
}

void CucValueEdit::OnTextChanged(wxCommandEvent& event) {
  event.Skip();
  if (m_settingText) return;
  m_typed = true;
  // Every change starts the pause afresh: at 500 ms, two keys 200 ms apart give one notice, 500 ms
  // after the second.
  m_pause.StartOnce(g_typingPauseMs);
}
