#pragma once
// The value edit of the device dialogs: its partner, a simulated device in the program,
// says which characters its values are written with and steps a written value up or down,
// which a spin beside the edit asks for line by line.
#include "base/text/tstring.h"
#include "uikit/edit/dialog_edit.h"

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
  // Digits, "+", "-" and "." until a partner says otherwise.
  CucValueEdit();
  // The partner (not owned; null: none) sets the edit's characters at once.
  void SetBuddy(CucValuePartner* partner);
  CucValuePartner* GetBuddy() const { return buddy; }
  // The partner's step of the text; without a partner the text stays. True.
  bool Step(CxxTString& text, int step);
  // A line up steps the text up, a line down steps it down: the edit takes the focus and
  // shows the new text selected.
  void OnVScroll(int code, int pos) override;

  CucValuePartner* buddy = nullptr;
};
