/*
 * Edits one Setter sentence in place: a control's event updates the members, writes them to the
 * target module at once and then marks the dialog changed. Opening runs the other way, from the
 * module into the members, then into the lists and controls. Handlers first pull the window's
 * state through DoDataExchangeEx, which reads back the action and the viewer flags; the kind, the
 * value and the range are kept by their own handlers. The flag m_updating is shared by both
 * directions and makes the handlers ignore events raised while the dialog itself is filling
 * controls.
 */
#include "dialogs/instruction/setter_dialog.h"

#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/spinbutt.h>

#include <cmath>
#include <utility>

#include "editing/edit/edit_controller.h"
#include "flowchart/module/module.h"
#include "scene/devices/device.h"
#include "uikit/app/wx_text.h"
#include "uikit/edit/char_filter.h"
#include "uikit/edit/filtered_edit.h"

namespace {

CcdEditController& Ctl() { return CcdEditController::Instance(); }

struct ActionEntry {
  const char16_t* text;
  int32_t action;
};
// The rows are not in the order of the action values: row 1 is kSetRandom (3) and row 2 is
// kIncrease (1). A row has to be turned into an action through its entry, not by its position.
constexpr ActionEntry kActions[] = {{u"Set %s to", CdgISetter::kSet},
                                    {u"Set %s to a random number", CdgISetter::kSetRandom},
                                    {u"Increase %s by", CdgISetter::kIncrease},
                                    {u"Decrease %s by", CdgISetter::kDecrease}};
// Three fixed entries come before the sources, so source n sits at entry n + 3: entry 5 is source
// 2.
constexpr int kFirstSourceEntry = 3;

wxComboBox* List(wxWindow* dialog, int id) {
  return wxDynamicCast(dialog->FindWindow(id), wxComboBox);
}

bool IsStep(int32_t action) {
  return action == CdgISetter::kIncrease || action == CdgISetter::kDecrease;
}

void ShowIds(wxWindow* dialog, std::initializer_list<int> ids, bool show) {
  for (int id : ids)
    if (wxWindow* w = dialog->FindWindow(id)) w->Show(show);
}

CaaEdit* DigitsEdit(wxWindow* dialog, int id) {
  CaaEdit* edit = CaaEdit::TakeItem(id, dialog);
  if (edit) edit->acceptMask = CaaCharDigit;
  return edit;
}

CxxTString Whole(int32_t value) {
  CxxTString text;
  text.Format(u"%d", value);
  return text;
}

}  // namespace

CdgISetter::CdgISetter() {
  Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnAction(); }, kIdAction);
  Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnValueKind(); }, kIdValueKind);
  Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnValueTyped(); }, kIdValueKind);
  Bind(wxEVT_MENU, [this](wxCommandEvent&) { ShowValueText(); }, kCmdShowValueText);
  Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnBoolean(false); }, kIdFalse);
  Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnBoolean(true); }, kIdTrue);
  Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnRangeTyped(true); }, kIdFrom);
  Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnRangeTyped(false); }, kIdTo);
  // The init capture copies `from`, because before C++20 a lambda cannot capture a structured
  // binding by name.
  for (auto [id, from] : {std::pair{kIdFromSpin, true}, std::pair{kIdToSpin, false}}) {
    Bind(wxEVT_SPIN_UP, [this, from = from](wxSpinEvent& e) {
      // The veto keeps the spin button at its middle position; the number itself is changed in
      // OnRangeStep.
      e.Veto();
      OnRangeStep(from, true);
    }, id);
    Bind(wxEVT_SPIN_DOWN, [this, from = from](wxSpinEvent& e) {
      e.Veto();
      OnRangeStep(from, false);
    }, id);
  }
}

CdgISetter* CdgISetter::Edit(CsvRoot* visual) {
  return CdgOpenDialog(new CdgISetter(), kTemplate, visual);
}

// The end is tested before the step, so value + 1 cannot overflow. A value already past the end it
// moves towards wraps as well: -3 stepped down gives kRangeTop.
int32_t CdgISetter::StepRange(int32_t value, bool up) {
  if (up) return value >= kRangeTop ? 0 : value + 1;
  return value <= 0 ? kRangeTop : value - 1;
}

// Without a target module the members keep their initial values (set, number, 1 to 5, "0") and
// both object pointers are null.
void CdgISetter::ReadSettings() {
  int32_t shown = 1, onlyWhileUsed = 0;
  m_target = m_source = nullptr;
  if (CsmModule* module = Ctl().GetTargetModule())
    module->GetSetterSettings(m_target, m_action, m_kind, m_from, m_to, m_source, m_text,
                              m_number, shown, onlyWhileUsed);
  viewerVisible = shown != 0;
  viewerHideUnused = onlyWhileUsed != 0;
  m_targetName = m_target ? m_target->GetName() : CxxTString();
  m_boolean = m_number != 0;
  // The module stores "set to a random number" as kSet with kind kRandom; the dialog gives it an
  // action of its own so that it can have its own row. An increase by a random number keeps
  // kIncrease.
  if (m_action == kSet && m_kind == kRandom) m_action = kSetRandom;
  m_sourceNames.clear();
  // The same target goes into IndexOfInputObject and InputObjectAt later, so that their positions
  // agree with this list.
  Ctl().AddInputNames(m_sourceNames, m_target);
}

void CdgISetter::WriteValues() {
  CsmModule* module = Ctl().GetTargetModule();
  if (!module) return;
  // The boolean is turned into 1/"true" or 0/"false" on the way out and m_number and m_text stay
  // untouched, so a number typed before is still there when the user leaves Boolean again.
  const double value = m_kind == kBoolean ? (m_boolean ? 1 : 0) : m_number;
  const CxxTString text =
      m_kind == kBoolean ? CxxTString(m_boolean ? u"true" : u"false") : m_text;
  // The reverse of the split in ReadSettings: kSetRandom goes back as kSet, and the kind kRandom
  // carries the rest.
  module->SetSetterSettings(m_action == kSetRandom ? kSet : m_action, m_kind, m_from, m_to,
                            m_source, text, value, viewerVisible ? 1 : 0,
                            viewerHideUnused ? 1 : 0);
}

void CdgISetter::FillLists() {
  if (wxComboBox* actions = List(this, kIdAction)) {
    actions->Clear();
    for (const ActionEntry& entry : kActions) {
      CxxTString text;
      text.Format(entry.text, m_targetName.c_str());
      // The client data is the action number itself stored in a pointer, not an address, so there
      // is nothing to free.
      actions->Append(CaaToWx(text.Std()),
                      reinterpret_cast<void*>(static_cast<intptr_t>(entry.action)));
    }
  }
  if (wxComboBox* kinds = List(this, kIdValueKind)) {
    kinds->Clear();
    for (const char* text : {"Number or text", "Boolean", "Random number"}) kinds->Append(text);
    for (const CcdChoiceItem& source : m_sourceNames) {
      CxxTString text;
      text.Format(u"  (%s)", source.text.c_str());
      kinds->Append(CaaToWx(text.Std()));
    }
  }
}

void CdgISetter::Load() {
  ReadSettings();
  // Stays set after this method returns, until AfterLoad, so that filling the controls for the
  // first time writes nothing back.
  m_updating = true;
  FillLists();
  m_fromEdit = DigitsEdit(this, kIdFrom);
  m_toEdit = DigitsEdit(this, kIdTo);
  m_fromText = Whole(m_from);
  m_toText = Whole(m_to);
  for (int id : {kIdFromSpin, kIdToSpin})
    if (auto* spin = wxDynamicCast(FindWindow(id), wxSpinButton)) {
      // Position 1 of 0 to 2 leaves room both ways, so both arrows keep working whatever the real
      // number is.
      spin->SetRange(0, 2);
      spin->SetValue(1);
    }
  BindViewerSection(kIdToSpin);
  ShowRows();
}

// The viewer section's layout that follows fits the window.
void CdgISetter::AfterLoad() {
  m_updating = false;
}

// The value row is hidden for kSetRandom alone. With kIncrease and kRandom both the value row and
// the range row show, since the kind can still be changed there.
void CdgISetter::ShowRows() {
  ShowIds(this, {kIdValueKind}, m_action != kSetRandom);
  ShowIds(this, {kIdFalse, kIdTrue}, m_kind == kBoolean);
  ShowIds(this, {kIdFromLabel, kIdFrom, kIdFromSpin, kIdToLabel, kIdTo, kIdToSpin},
          m_kind == kRandom);
}

void CdgISetter::LayOut() {
  // The old state is put back at the end instead of false, so a call made inside another guarded
  // step does not lift that step's guard.
  const bool was = std::exchange(m_updating, true);
  ShowRows();
  FitToShownControls();
  m_updating = was;
}

bool CdgISetter::DoDataExchangeEx(bool save) {
  ExchangeViewerFlags(save);
  wxComboBox* actions = List(this, kIdAction);
  wxComboBox* kinds = List(this, kIdValueKind);
  if (save) {
    // With no row selected the action stays as it was.
    if (actions && actions->GetSelection() != wxNOT_FOUND)
      m_action = static_cast<int32_t>(reinterpret_cast<intptr_t>(
          actions->GetClientData(static_cast<unsigned>(actions->GetSelection()))));
    return true;
  }
  const bool was = std::exchange(m_updating, true);
  if (actions)
    for (unsigned n = 0; n < actions->GetCount(); ++n)
      if (reinterpret_cast<intptr_t>(actions->GetClientData(n)) == m_action &&
          actions->GetSelection() != static_cast<int>(n))
        actions->SetSelection(static_cast<int>(n));
  if (kinds) {
    int entry = 0;
    if (m_kind == kBoolean) entry = 1;
    if (m_kind == kRandom) entry = 2;
    if (m_kind == kObject) {
      const int32_t at = Ctl().IndexOfInputObject(m_source, m_target);
      // A source that is not in the list leaves the field without a selection instead of pointing
      // at a wrong entry.
      entry = at >= 0 ? at + kFirstSourceEntry : wxNOT_FOUND;
    }
    if (entry == wxNOT_FOUND || entry >= static_cast<int>(kinds->GetCount())) {
      kinds->SetSelection(wxNOT_FOUND);
    } else if (kinds->GetSelection() != entry || entry == 0) {
      kinds->SetSelection(entry);
    }
    // Selecting entry 0 shows its label "Number or text"; the value, such as 12, is then put over
    // it. ChangeValue sends no text event.
    if ((m_kind == kNumber || m_kind == kText) && kinds->GetValue() != CaaToWx(m_text.Std()))
      kinds->ChangeValue(CaaToWx(m_text.Std()));
  }
  if (auto* no = wxDynamicCast(FindWindow(kIdFalse), wxRadioButton)) no->SetValue(!m_boolean);
  if (auto* yes = wxDynamicCast(FindWindow(kIdTrue), wxRadioButton)) yes->SetValue(m_boolean);
  // A field that already shows the right text is left alone, so its caret does not move.
  if (m_fromEdit && CaaFromWx(m_fromEdit->GetValue()) != m_fromText.Std())
    m_fromEdit->ChangeValue(CaaToWx(m_fromText.Std()));
  if (m_toEdit && CaaFromWx(m_toEdit->GetValue()) != m_toText.Std())
    m_toEdit->ChangeValue(CaaToWx(m_toText.Std()));
  m_updating = was;
  return true;
}

// A step by 0 does nothing: a sentence that changes to increasing from setting 0 steps by 1.
void CdgISetter::NumberForStep(int32_t oldAction) {
  // Passing between increase and decrease keeps the number, because the old action was a step
  // already. The number and its text have to change together.
  if (IsStep(m_action) && !IsStep(oldAction) && m_kind == kNumber && m_text.Std() == u"0") {
    m_number = 1;
    m_text = u"1";
  }
}

void CdgISetter::Reload() {
  LayOut();
  const bool was = std::exchange(m_updating, true);
  TransferDataToWindow();
  m_updating = was;
  SetChanged();
}

void CdgISetter::OnAction() {
  if (m_updating) return;
  // The transfer below overwrites m_action, so the old value has to be taken first.
  const int32_t old = m_action;
  if (!TransferDataFromWindow()) return;
  NumberForStep(old);
  if (m_action == kSetRandom) m_kind = kRandom;
  WriteValues();
  Reload();
}

void CdgISetter::OnValueKind() {
  wxComboBox* kinds = List(this, kIdValueKind);
  if (m_updating || !kinds || !TransferDataFromWindow()) return;
  const int entry = kinds->GetSelection();
  if (entry == wxNOT_FOUND) return;
  const int32_t oldKind = m_kind;
  double number = 0;
  switch (entry) {
    case 0:
      // The kept text decides: "12" makes it a number again, "abc" a text.
      m_kind = m_text.ToDouble(number) ? kNumber : kText;
      break;
    case 1:
      m_kind = kBoolean;
      break;
    case 2:
      m_kind = kRandom;
      break;
    default:
      m_kind = kObject;
      m_source = dynamic_cast<CsdDevice*>(Ctl().InputObjectAt(entry - kFirstSourceEntry, m_target));
  }
  // Passing kSet makes the rule treat a running increase as new: Boolean changed back to a kept
  // "0" under kIncrease becomes 1.
  if (oldKind != kNumber && m_kind == kNumber) NumberForStep(kSet);
  WriteValues();
  Reload();
  // Queued instead of called, because the list puts the entry's own label into the field as part
  // of the choice; the value has to go in after that.
  if (entry == 0) QueueEvent(new wxCommandEvent(wxEVT_MENU, kCmdShowValueText));
}

void CdgISetter::ShowValueText() {
  wxComboBox* kinds = List(this, kIdValueKind);
  // The kind may have changed again before the queued event arrives; the request is then dropped.
  if (!kinds || (m_kind != kNumber && m_kind != kText)) return;
  const bool was = std::exchange(m_updating, true);
  kinds->ChangeValue(CaaToWx(m_text.Std()));
  kinds->SelectAll();
  m_updating = was;
}

void CdgISetter::OnValueTyped() {
  wxComboBox* kinds = List(this, kIdValueKind);
  // Choosing an entry puts its text into the field too; that is no typing.
  if (m_updating || !kinds || kinds->GetSelection() != wxNOT_FOUND || !TransferDataFromWindow())
    return;
  const CxxTString typed(CaaFromWx(kinds->GetValue()));
  if (typed.Std() != m_text.Std()) {
    double number = 0;
    if (typed.ToDouble(number)) {
      m_number = number;
      m_kind = kNumber;
    } else {
      m_kind = kText;
    }
    m_text = typed;
  }
  // No Reload here: it would select entry 0 and refill the field while the user is typing in it.
  WriteValues();
  SetChanged();
}

void CdgISetter::OnBoolean(bool value) {
  if (m_updating || !TransferDataFromWindow()) return;
  m_boolean = value;
  WriteValues();
  Reload();
}

void CdgISetter::OnRangeTyped(bool from) {
  CaaEdit* edit = from ? m_fromEdit : m_toEdit;
  if (m_updating || !edit || !TransferDataFromWindow()) return;
  CxxTString& text = from ? m_fromText : m_toText;
  text = CaaFromWx(edit->GetValue());
  double number = 0;
  // Text that is not a number leaves the last number in place, while the field keeps what was
  // typed.
  if (text.ToDouble(number)) (from ? m_from : m_to) = static_cast<int32_t>(std::trunc(number));
  WriteValues();
  SetChanged();
}

void CdgISetter::OnRangeStep(bool from, bool up) {
  if (m_updating) return;
  int32_t& value = from ? m_from : m_to;
  // The step starts from the stored number, not from the field's text, and the text is then
  // rebuilt from the result: 9 stepped up shows 10.
  value = StepRange(value, up);
  (from ? m_fromText : m_toText) = Whole(value);
  WriteValues();
  Reload();
}

void CdgISetter::OnOK() {
  // There is no write here, since the handlers have already stored their changes in the module.
  TransferDataFromWindow();
  DestroyDialogWindow();
}
