/*
 * Edits what a radio send action transmits: an object or a typed message, plus a label, a group
 * number and a serial flag. The combo box lists the objects first and the quoted message last, and
 * the handlers rely on that order to tell the two apart. Each user change updates the members and
 * goes straight through Save to the module and the system's options. m_loading and m_rewriting
 * keep events caused by the code itself from being taken for user input, and a posted command
 * replaces the quoted text in the field with the bare message afterwards.
 */
#include "dialogs/instruction/radio_send_dialog.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/spinbutt.h>
#include <wx/xrc/xmlres.h>

#include <algorithm>
#include <utility>

#include "editing/edit/edit_controller.h"
#include "flowchart/module/module.h"
#include "flowchart/sentences/line_output.h"
#include "scene/objects/scene_object.h"
#include "scene/values/device_value.h"
#include "shell/parts/option_part.h"
#include "shell/system/system.h"
#include "uikit/app/wx_text.h"
#include "uikit/edit/char_filter.h"
#include "uikit/edit/filtered_edit.h"

namespace {

CcdEditController& Ctl() { return CcdEditController::Instance(); }

bool Longer(const CxxTString& text, int length) {
  return text.GetLength() > static_cast<size_t>(length);
}

CxxTString Cut(const CxxTString& text, int length) {
  return Longer(text, length) ? CxxTString(text.Std().substr(0, static_cast<size_t>(length)))
                              : text;
}

// The system whose options the preferences are: the target device's.
CscSystem* OptionSystem(CsmLineOutput* action) {
  // Falls back to the controller's system when there is no action, no target or no owner, so the
  // options can be read and saved even without an action.
  CsoObject* target = action ? action->GetTarget() : nullptr;
  return target && target->GetOwner() ? target->GetOwner() : Ctl().GetSystem();
}

CaaEdit* TakeOver(wxWindow* dialog, int id, uint16_t accept) {
  auto* edit = new CaaEdit();
  // A failed takeover frees the new edit and returns null, so the callers test the pointer before
  // each use.
  if (!edit->SubclassItem(id, dialog)) {
    delete edit;
    return nullptr;
  }
  edit->acceptMask = accept;
  return edit;
}

}  // namespace

CdgIOutMRadioTX::CdgIOutMRadioTX() {
  Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnChosen(); }, kIdMessage);
  Bind(
      wxEVT_COMBOBOX_DROPDOWN,
      [this](wxCommandEvent& e) {
        OnDropDown();
        e.Skip();
      },
      kIdMessage);
  Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnMessageTyped(); }, kIdMessage);
  Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnLabelTyped(); }, kIdLabel);
  Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnSendSerial(); }, kIdSendSerial);
  // The veto keeps the spin button's own position from changing, so it merely reports a direction
  // and m_group holds the value. OnGroupStep subtracts its step, hence -1 for up.
  Bind(wxEVT_SPIN_UP, [this](wxSpinEvent& e) {
    e.Veto();
    OnGroupStep(-1);
  }, kIdGroupSpin);
  Bind(wxEVT_SPIN_DOWN, [this](wxSpinEvent& e) {
    e.Veto();
    OnGroupStep(1);
  }, kIdGroupSpin);
  Bind(wxEVT_MENU, [this](wxCommandEvent&) { ShowMessageText(); }, kCmdMessageUpdateText);
}

CdgIOutMRadioTX* CdgIOutMRadioTX::Edit(CsvRoot* visual) {
  return CdgOpenDialog(new CdgIOutMRadioTX(), kTemplate, visual);
}

CxxTString CdgIOutMRadioTX::MessageOfEntry(const CxxTString& entry) {
  CxxTString line;
  // Without a first field to take, the whole entry is used.
  if (!entry.GetField(line, u'\n', 0)) line = entry;
  std::u16string text = line.Std();
  const auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r'; };
  while (!text.empty() && blank(text.front())) text.erase(text.begin());
  while (!text.empty() && blank(text.back())) text.pop_back();
  // The length test keeps a lone quote from counting as both the opening and the closing one. An
  // entry of "hello" in quotes gives hello, the reverse of MessageEntry.
  if (text.size() >= 2 && text.front() == u'"' && text.back() == u'"')
    text = text.substr(1, text.size() - 2);
  return Cut(CxxTString(text), kMessageLength);
}

wxComboBox* CdgIOutMRadioTX::List() const {
  return wxDynamicCast(FindWindow(kIdMessage), wxComboBox);
}

void CdgIOutMRadioTX::Load() {
  m_action = Ctl().GetOutputPart();
  m_source = nullptr;
  m_label = m_message = CxxTString();
  // The source and both texts were cleared just above, so without an action the dialog starts with
  // an empty message and no object.
  if (m_action) m_action->Value().GetTextParts(m_source, m_label, m_message);
  m_label = Cut(m_label, kLabelLength);
  m_message = Cut(m_message, kMessageLength);
  if (CscSystem* system = OptionSystem(m_action)) {
    m_group = system->GetOption().GetData().m_radioGroup;
    m_sendSerial = system->GetOption().GetData().m_radioSender != 0;
  }
  m_groupText.Format(u"%d", m_group);
  // Has to follow the reading of m_message, which becomes the list's last entry.
  FillList();
  m_groupEdit = TakeOver(this, kIdGroup, CaaCharDigit);
  // The number can be changed through the spin button alone, which keeps it within OnGroupStep's
  // range.
  if (m_groupEdit) m_groupEdit->SetEditable(false);
  m_labelEdit = TakeOver(this, kIdLabel, CaaCharDigit | CaaCharLetter);
  // The preferences stay hidden; their frame with them.
  if (wxWindow* box = FindWindow(XRCID("preferences_box"))) box->Hide();
}

void CdgIOutMRadioTX::AfterLoad() {
  SelectCurrent();
  FitToShownControls();
}

CxxTString CdgIOutMRadioTX::MessageEntry() const {
  if (m_message.IsEmpty()) return CxxTString();
  CxxTString entry;
  entry.Format(u"\"%s\"", m_message.c_str());
  return entry;
}

void CdgIOutMRadioTX::FillList() {
  wxComboBox* list = List();
  if (!list) return;
  // The old value is saved and put back rather than set to false, so a nested use does not end an
  // outer one early.
  const bool was = std::exchange(m_rewriting, true);
  list->Clear();
  CcdChoiceList names;
  CsoObject* none = nullptr;
  int32_t index = -1;
  Ctl().FillObjectChoice2(&names, none, index, true);
  for (const CcdChoiceItem& name : names) {
    CxxTString entry;
    entry.Format(u"(%s)", name.text.c_str());
    list->Append(CaaToWx(entry.Std()));
  }
  // Appended even when the message is empty, so that the last position belongs to the message in
  // every case.
  list->Append(CaaToWx(MessageEntry().Std()));
  m_rewriting = was;
}

void CdgIOutMRadioTX::SelectCurrent() {
  wxComboBox* list = List();
  if (!list || list->GetCount() == 0) return;
  // The message entry is the default; an object replaces it when its position lies among the
  // object entries, before the last one.
  int entry = static_cast<int>(list->GetCount()) - 1;
  if (m_source) {
    CsoObject* source = m_source;
    int32_t index = -1;
    Ctl().FillObjectChoice2(nullptr, source, index, true);
    if (index >= 0 && index < entry) entry = index;
  }
  const bool was = std::exchange(m_rewriting, true);
  list->SetSelection(entry);
  m_rewriting = was;
  // Choosing an entry puts its text, quotes included, into the field. Posting the command lets
  // ShowMessageText replace it once the current event is done.
  QueueEvent(new wxCommandEvent(wxEVT_MENU, kCmdMessageUpdateText));
}

void CdgIOutMRadioTX::ShowMessageText() {
  wxComboBox* list = List();
  if (!list) return;
  const bool was = std::exchange(m_rewriting, true);
  if (!m_source) list->ChangeValue(CaaToWx(m_message.Std()));
  // The form with two arguments marks text in the field; the one with a single argument, used
  // elsewhere here, chooses a list entry.
  list->SetSelection(0, -1);
  m_rewriting = was;
}

void CdgIOutMRadioTX::EnableLabel() {
  double number = 0;
  // The label is open for a device source or for a message that reads as a number, so typing "12"
  // enables it and "hello" without a device disables it.
  const bool enable = (m_source && m_source->IsDevice()) || m_message.ToDouble(number);
  if (wxWindow* label = FindWindow(kIdLabel)) label->Enable(enable);
}

bool CdgIOutMRadioTX::DoDataExchangeEx(bool save) {
  if (save) {
    // Just the label is fetched here; the message, source, group and serial flag are kept up to
    // date by their own handlers.
    if (m_labelEdit) m_label = CaaFromWx(m_labelEdit->GetValue());
    return true;
  }
  // Writing the field when its text is already right could move the caret while the user types, so
  // it is compared first.
  if (m_labelEdit && CaaFromWx(m_labelEdit->GetValue()) != m_label.Std())
    m_labelEdit->ChangeValue(CaaToWx(m_label.Std()));
  if (m_groupEdit) m_groupEdit->ChangeValue(CaaToWx(m_groupText.Std()));
  if (auto* serial = wxDynamicCast(FindWindow(kIdSendSerial), wxCheckBox))
    serial->SetValue(m_sendSerial);
  EnableLabel();
  // During loading AfterLoad does both steps; OnSendSerial also sets m_loading, which leaves the
  // list's selection and field text alone.
  if (!m_loading) {
    SelectCurrent();
    FitToShownControls();
  }
  return true;
}

void CdgIOutMRadioTX::Save() {
  m_label = Cut(m_label, kLabelLength);
  m_message = Cut(m_message, kMessageLength);
  CsmModule* module = Ctl().GetTargetModule();
  if (module && m_action) {
    CsdDeviceValue value;
    value.SetReferenceTextParts(m_source, m_label, m_message);
    module->SetOutputRadioValue(m_action, value);
  }
  if (CscSystem* system = OptionSystem(m_action))
    system->GetOption().SetRadio(m_group, m_sendSerial ? 1 : 0, true);
}

void CdgIOutMRadioTX::OnChosen() {
  wxComboBox* list = List();
  if (m_loading || m_rewriting || !list || !TransferDataFromWindow()) return;
  const int entry = list->GetSelection();
  if (entry == wxNOT_FOUND) return;
  // The last entry is the message. For any other one, the list index is also the object's index in
  // the controller's choice, because FillList added the names first and in that order.
  if (entry + 1 == static_cast<int>(list->GetCount())) {
    m_message = MessageOfEntry(CaaFromWx(list->GetString(static_cast<unsigned>(entry))));
    m_source = nullptr;
  } else {
    CsoObject* object = nullptr;
    int32_t index = entry;
    Ctl().FillObjectChoice2(nullptr, object, index, false);
    m_source = object;
  }
  QueueEvent(new wxCommandEvent(wxEVT_MENU, kCmdMessageUpdateText));
  EnableLabel();
  Save();
  SetChanged();
}

void CdgIOutMRadioTX::OnDropDown() {
  wxComboBox* list = List();
  if (!list || list->GetCount() == 0) return;
  // Typing changes m_message but not the list, so the last entry is rebuilt here. Deleting it can
  // lose the selection; as the count ends up the same, the old index still fits: with three
  // objects the message is at 3 before and after.
  const int selection = list->GetSelection();
  const bool was = std::exchange(m_rewriting, true);
  list->Delete(list->GetCount() - 1);
  list->Append(CaaToWx(MessageEntry().Std()));
  m_rewriting = was;
  if (selection != wxNOT_FOUND && list->GetSelection() != selection) {
    const bool again = std::exchange(m_rewriting, true);
    list->SetSelection(selection);
    m_rewriting = again;
    QueueEvent(new wxCommandEvent(wxEVT_MENU, kCmdMessageUpdateText));
  }
}

void CdgIOutMRadioTX::OnMessageTyped() {
  wxComboBox* list = List();
  // Choosing an entry puts its text into the field too; that is no typing.
  if (m_loading || m_rewriting || !list || list->GetSelection() != wxNOT_FOUND ||
      !TransferDataFromWindow())
    return;
  const CxxTString typed(CaaFromWx(list->GetValue()));
  m_message = typed;
  // Typed text takes the place of a chosen object as the source.
  m_source = nullptr;
  if (Longer(typed, kMessageLength)) {
    m_message = Cut(typed, kMessageLength);
    // The caret is read before ChangeValue, which may move it, and limited to the cut text: a 20th
    // character leaves it at 20, which becomes 19.
    long from = 0, to = 0;
    list->GetSelection(&from, &to);
    const bool was = std::exchange(m_rewriting, true);
    list->ChangeValue(CaaToWx(m_message.Std()));
    from = std::min<long>(from, kMessageLength);
    to = std::min<long>(to, kMessageLength);
    list->SetSelection(from, to);
    m_rewriting = was;
  }
  EnableLabel();
  Save();
  SetChanged();
}

void CdgIOutMRadioTX::OnLabelTyped() {
  if (m_loading || !m_labelEdit || !TransferDataFromWindow()) return;
  // The transfer above has just copied the field into m_label, so the length is checked on the new
  // text.
  if (Longer(m_label, kLabelLength)) {
    long from = 0, to = 0;
    m_labelEdit->GetSelection(&from, &to);
    m_label = Cut(m_label, kLabelLength);
    m_labelEdit->ChangeValue(CaaToWx(m_label.Std()));
    m_labelEdit->SetSelection(std::min<long>(from, kLabelLength),
                              std::min<long>(to, kLabelLength));
  }
  Save();
  SetChanged();
}

void CdgIOutMRadioTX::OnGroupStep(int step) {
  if (m_loading) return;
  // Up passes -1, so group 10 becomes 10 - (-1) = 11. At 0 or 255 a further step changes nothing,
  // and the next line returns without saving or marking a change.
  const int32_t group = std::clamp(m_group - step, 0, 255);
  if (group == m_group) return;
  m_group = group;
  m_groupText.Format(u"%d", m_group);
  if (m_groupEdit) m_groupEdit->ChangeValue(CaaToWx(m_groupText.Std()));
  Save();
  SetChanged();
}

void CdgIOutMRadioTX::OnSendSerial() {
  if (m_loading) return;
  m_sendSerial = !m_sendSerial;
  Save();
  // Shows the flipped flag in the check box under m_loading, so the refresh starts no handler's
  // work.
  const bool was = std::exchange(m_loading, true);
  TransferDataToWindow();
  m_loading = was;
  SetChanged();
}
