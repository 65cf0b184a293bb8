/*
 * Edits the settings of a counter and writes each accepted change to the controller's target
 * module at once. Load copies the module's settings into the fields and fills the lists from them.
 * After that a handler that changes a setting starts with Take, changes its field and calls
 * WriteValues; where the choice alters which rows fit, it goes on to LayOut and Exchange. All of
 * them share m_loading: while it is set, changes the program makes to the controls are not taken
 * for the user's.
 */
#include "dialogs/instruction/counter_dialog.h"

#include <wx/combobox.h>
#include <wx/spinbutt.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/app/global.h"
#include "dialogs/instruction/instruction_templates.h"
#include "dialogs/object/dialog_exchange.h"
#include "editing/edit/edit_controller.h"
#include "flowchart/module/module.h"
#include "media/items/media.h"
#include "scene/values/value_texts.h"
#include "uikit/app/wx_text.h"
#include "uikit/button/owner_button.h"
#include "uikit/edit/char_filter.h"
#include "uikit/edit/filtered_edit.h"

namespace {

// The order counts: OnDirection stores the position of the chosen entry itself as m_direction, and
// WriteValues passes that on as the count-down flag. Counting down must therefore stay second.
constexpr CdgStringItem kDirections[] = {{0, 96}, {1, 97}, {0, -1}};
constexpr uint32_t kHelpText = 63102;

bool ReadsAsNumber(const CxxTString& text, double& number) {
  return CsdParseNumber(text, number);
}

CxxTString FromWx(const wxString& text) {
  return CxxTString(CaaFromWx(text));
}

}  // namespace

CdgIConditionEventComboBox::CdgIConditionEventComboBox(wxWindow* dialog, int id)
    : CdgPlaceholderCombo(dialog, id, CxxTString(u"condition?")) {}

void CdgIConditionEventComboBox::FillEvents() {
  Fill([](wxComboBox& list) {
    CdgFillComboFromList(list.GetParent(), list.GetId(), CcdEditController::Instance().GetChoices());
  });
}

// Rounds down after the step, so a broken interval lands on a whole one: 2.5 goes up to 3 (floor
// of 3.5) and down to 1 (floor of 1.5). The limits come last: 0.5 down gives -1 and then 1, and
// 1000 up stays 1000.
double CdgStepCountInterval(double interval, bool up) {
  const double stepped = std::floor(up ? interval + 1 : interval - 1);
  return std::clamp(stepped, 1.0, 1000.0);
}

// The handlers are bound by control id to the dialog itself, which the events of its child
// controls reach. So they can be bound before Create makes the controls, and the interval row that
// MakeIntervalRow adds later needs no binding of its own.
CdgICounter::CdgICounter() {
  Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnDirection(); }, kIdDirection);
  Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnStartText(); }, kIdStart);
  Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnMode(); }, kIdMode);
  Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnEvent(); }, kIdEvent);
  // The event is passed on with Skip after the last entry is refreshed, so the usual handling of
  // the drop-down still follows.
  Bind(wxEVT_COMBOBOX_DROPDOWN, [this](wxCommandEvent& e) { OnOperandDropDown(); e.Skip(); },
       kIdOperand);
  Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnOperandChosen(); }, kIdOperand);
  Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnOperandTyped(); }, kIdOperand);
  Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnIntervalText(); }, kIdInterval);
  Bind(wxEVT_SPIN_UP, [this](wxSpinEvent&) { OnIntervalSpin(true); }, kIdIntervalSpin);
  Bind(wxEVT_SPIN_DOWN, [this](wxSpinEvent&) { OnIntervalSpin(false); }, kIdIntervalSpin);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnHelp(); }, kIdHelp);
}

// The templates are loaded first because Create needs kTemplate. Answers null when the window
// cannot be made; the half-made dialog is then destroyed here.
CdgICounter* CdgICounter::Edit(CsvRoot* visual) {
  CdgLoadInstructionTemplates();
  auto* dialog = new CdgICounter();
  if (!dialog->Create(kTemplate, visual)) {
    dialog->Destroy();
    return nullptr;
  }
  return dialog;
}

// The child windows still exist at this point, since wxWidgets destroys them in the base class's
// destructor, so the button can still be found. A button that stayed plain fails the cast and is
// left alone.
CdgICounter::~CdgICounter() {
  // The button outlives this part of the dialog: it lets go of the picture first.
  if (auto* help = dynamic_cast<CwactButtonMedia*>(FindWindow(kIdHelp))) help->face.media = nullptr;
  delete m_helpPicture;
}

// Load calls this before it sets up m_modeRow, which ends at this button, so the row starts out
// with the final button. The tooltip is read from the plain button beforehand and carried over.
void CdgICounter::MakeHelpButton() {
  wxWindow* plain = FindWindow(kIdHelp);
  if (!plain) return;
  const wxString tip = plain->GetToolTipText();
  CxxFileSpec file;
  file.SetModuleFile(nullptr, u"RES", u"help", u"svg");
  m_helpPicture = CaaMedia::NewFromFile(file, true, false);
  // Without its picture the plain "Help" button stays.
  if (!m_helpPicture) return;
  auto* button = new CwactButtonMedia;
  if (!button->SubclassItem(kIdHelp, this)) {
    // Not taken into the dialog, the new button still belongs to this method. The picture stays in
    // m_helpPicture for the destructor to delete.
    delete button;
    return;
  }
  button->SetMedia(m_helpPicture);
  button->SetToolTip(tip);
  // A square as high as the mode list beside it.
  const int side = FindWindow(kIdMode) ? FindWindow(kIdMode)->GetBestSize().y : 28;
  button->SetMinSize(wxSize(side, side));
  button->SetSize(wxSize(side, side));
}

// Without a target module the fields keep their values. Any count-down value other than 0 becomes
// 1, so that m_direction can serve as a list position.
void CdgICounter::ReadSettings() {
  CsmModule* module = CcdEditController::Instance().GetTargetModule();
  if (!module) return;
  int32_t countDown = 0, shown = 0, onlyWhileUsed = 0;
  if (!module->GetCounterSettings(m_mode, m_intervalText, m_eventTest, countDown, m_startText,
                                  m_operandObject, m_operandText, m_hasOperand, shown,
                                  onlyWhileUsed))
    return;
  m_direction = countDown ? 1 : 0;
  viewerVisible = shown != 0;
  viewerHideUnused = onlyWhileUsed != 0;
}

// Writes all settings together, so a handler that changes one field relies on the others being
// current. m_hasOperand is not among them: it is only ever read from the module.
void CdgICounter::WriteValues() {
  if (CsmModule* module = CcdEditController::Instance().GetTargetModule())
    module->SetCounterSettings(m_mode, m_intervalText, m_eventTest, m_direction, m_startText,
                               m_operandObject, m_operandText, viewerVisible ? 1 : 0,
                               viewerHideUnused ? 1 : 0);
}

void CdgICounter::Load() {
  ReadSettings();
  m_startEdit = CaaEdit::TakeItem(kIdStart, this);
  if (m_startEdit) m_startEdit->SetAcceptMask(CaaCharDigit);

  CdgResetComboFromStringTable(this, kIdDirection, kDirections);
  ComboReset(this, kIdMode);
  // The item data 0 and 1 are the values of m_mode itself: 0 counts events, 1 counts at an
  // interval. LayOut chooses the rows by them.
  CdgAddComboItem(this, kIdMode, 0, CcdEditController::Instance().GetCountText());
  CdgAddComboItem(this, kIdMode, 1, CxxTString(u"Count automatically"));
  m_eventList = std::make_unique<CdgIConditionEventComboBox>(this, kIdEvent);
  m_eventList->FillEvents();
  for (int n = 0; n < m_eventList->RealCount(); ++n)
    if (m_eventList->DataOf(n) == m_eventTest) m_eventList->SelectEntry(n);
  FillOperands();

  m_directionRow.Init(this, kIdDirection, kIdStart);
  MakeHelpButton();
  m_modeRow.Init(this, kIdMode, kIdHelp);
  m_eventRow.Init(this, kIdEvent, kIdEvent);
  m_operandRow.Init(this, kIdOperand, kIdOperand);
  BindViewerSection(kIdSeconds);
}

// Does its work once: a row that already has its dialog is left alone. If the rows cannot be made,
// m_intervalRow stays unset and the next LayOut in automatic mode tries again.
void CdgICounter::MakeIntervalRow() {
  if (m_intervalRow.GetDialog()) return;
  wxWindow* viewer = FindWindow(kIdViewerLabel);
  if (!viewer || !MakeRows(wxString::Format("%u.interval", kTemplate),
                           viewer->GetContainingSizer(), viewer))
    return;
  m_intervalEdit = CaaEdit::TakeItem(kIdInterval, this);
  if (m_intervalEdit) m_intervalEdit->SetUnsignedRealMode();
  if (auto* spin = wxDynamicCast(FindWindow(kIdIntervalSpin), wxSpinButton))
    spin->SetRange(-1000000, 1000000);
  // The edit is new and still empty. AfterLoad runs LayOut without an Exchange behind it, so the
  // text has to be set here.
  CdgSetItemTextIfChanged(m_intervalEdit, m_intervalText);
  m_intervalRow.Init(this, kIdIntervalLabel, kIdSeconds);
}

// Lists the objects first and the typed number last. The other operand methods rely on that order
// and take the entry at count - 1 for the number.
void CdgICounter::FillOperands() {
  ComboReset(this, kIdOperand);
  CcdChoiceList names;
  CsoObject* object = m_operandObject;
  int32_t index = -1;
  CcdEditController::Instance().FillPartChoice2(&names, object, index, true);
  CdgFillComboFromList(this, kIdOperand, names);
  CdgAddComboItem(this, kIdOperand, -1, m_operandText);
}

// Saving reads only the mode and the event; the handlers of the other controls read their own
// texts, since these need checking first.
bool CdgICounter::DoDataExchangeEx(bool save) {
  ExchangeViewerFlags(save);
  DDX_ComboData(save, this, kIdMode, m_mode);
  if (save) {
    if (m_eventList && m_eventList->GetSelectedEntry() >= 0)
      m_eventTest = m_eventList->DataOf(m_eventList->GetSelectedEntry());
    return true;
  }
  ComboSetCurSel(this, kIdDirection, m_direction);
  CdgSetItemTextIfChanged(FindWindow(kIdStart), m_startText);
  CdgSetItemTextIfChanged(FindWindow(kIdInterval), m_intervalText);
  if (m_eventList) {
    m_eventList->SelectEntry(-1);
    for (int n = 0; n < m_eventList->RealCount(); ++n)
      if (m_eventList->DataOf(n) == m_eventTest) m_eventList->SelectEntry(n);
    if (m_eventList->GetSelectedEntry() < 0 && m_eventList->PlaceholderShown())
      m_eventList->List()->SetSelection(0);
  }
  // Looks up the list position of the operand object. Without an object, or when it is not in the
  // list, the last entry is selected: with three objects and the number there are four entries, so
  // index 3.
  int32_t index = -1;
  CsoObject* object = m_operandObject;
  if (object) CcdEditController::Instance().FillPartChoice2(nullptr, object, index, true);
  if (!object || index < 0) index = ComboGetCount(this, kIdOperand) - 1;
  ComboSetCurSel(this, kIdOperand, index);
  return true;
}

// Placing the window beside its anchor, next, keeps it on the screen.
void CdgICounter::AfterLoad() { LayOut(); }

// Puts m_loading back to what it was instead of clearing it, so a call made during loading does
// not wake the handlers early.
void CdgICounter::LayOut() {
  const bool was = std::exchange(m_loading, true);
  m_directionRow.Show(true);
  m_modeRow.Show(true);
  const bool help = m_mode == 0 &&
                    CcdEditController::Instance().GetCountText().Std().find(u"sensor?") !=
                        std::u16string::npos;
  // Comes after m_modeRow.Show, since the button belongs to that row and would be shown with it.
  if (wxWindow* button = FindWindow(kIdHelp)) button->Show(help);
  if (m_mode == 1) MakeIntervalRow();
  m_intervalRow.Show(m_mode == 1);
  m_eventRow.Show(m_mode == 0);
  m_operandRow.Show(m_mode == 0 && m_hasOperand);
  LayoutViewerSection();
  m_loading = was;
}

void CdgICounter::Exchange() {
  const bool was = std::exchange(m_loading, true);
  TransferDataToWindow();
  m_loading = was;
}

// m_loading is tested first, so that an event raised while the controls are being filled does not
// read half-set values back into the fields.
bool CdgICounter::Take() {
  return !m_loading && TransferDataFromWindow();
}

void CdgICounter::OnDirection() {
  if (!Take()) return;
  m_direction = std::max(ComboGetCurSel(this, kIdDirection), 0);
  WriteValues();
  Changed();
}

// A text that does not read as a number leaves m_startText as it was. The edit is not refreshed,
// so the user can go on typing.
void CdgICounter::OnStartText() {
  if (!Take()) return;
  CxxTString text;
  GetItemText(this, kIdStart, text);
  double number = 0;
  if (ReadsAsNumber(text, number)) m_startText = text;
  WriteValues();
  Changed();
}

void CdgICounter::OnMode() {
  if (!Take()) return;
  m_mode = GetComboSelData(this, kIdMode);
  WriteValues();
  // LayOut goes before Exchange because it may first have to make the interval edit that Exchange
  // fills.
  LayOut();
  Exchange();
  Changed();
}

void CdgICounter::OnEvent() {
  if (!Take() || !m_eventList) return;
  const int entry = m_eventList->GetSelectedEntry();
  if (entry < 0) return;
  m_eventTest = m_eventList->DataOf(entry);
  WriteValues();
  // Whether the chosen test takes an operand is known to the module, so the settings are read back
  // after writing. Only then can the operand list and LayOut follow m_hasOperand.
  ReadSettings();
  const bool was = std::exchange(m_loading, true);
  FillOperands();
  m_loading = was;
  LayOut();
  Exchange();
  Changed();
}

// OnOperandTyped changes m_operandText but not the list. If 50 was loaded and 70 typed, the last
// entry still says 50 until it is renewed here. The selection is put back because changing an
// entry's text may disturb it.
void CdgICounter::OnOperandDropDown() {
  if (m_loading) return;
  auto* list = wxDynamicCast(FindWindow(kIdOperand), wxComboBox);
  if (!list || list->GetCount() == 0) return;
  const int selection = list->GetSelection();
  const bool was = std::exchange(m_loading, true);
  list->SetString(list->GetCount() - 1, CaaToWx(m_operandText.Std()));
  list->SetSelection(selection);
  m_loading = was;
}

// With two objects, entries 0 and 1 are the objects and entry 2 is the number. Choosing the number
// clears the object, which is what marks the number as the operand in use.
void CdgICounter::OnOperandChosen() {
  if (!Take()) return;
  const int selection = ComboGetCurSel(this, kIdOperand);
  const int last = ComboGetCount(this, kIdOperand) - 1;
  if (selection < 0) return;
  if (selection == last) {
    m_operandObject = nullptr;
    if (auto* list = wxDynamicCast(FindWindow(kIdOperand), wxComboBox))
      m_operandText = FromWx(list->GetString(static_cast<unsigned>(last)));
  } else {
    CsoObject* object = nullptr;
    int32_t index = selection;
    CcdEditController::Instance().FillPartChoice2(nullptr, object, index, false);
    m_operandObject = object;
  }
  WriteValues();
  LayOut();
  Exchange();
  Changed();
}

// A number takes the place of a chosen object; other text, such as an object's name, leaves the
// operand unchanged.
void CdgICounter::OnOperandTyped() {
  if (!Take()) return;
  auto* list = wxDynamicCast(FindWindow(kIdOperand), wxComboBox);
  if (!list) return;
  const CxxTString text = FromWx(list->GetValue());
  double number = 0;
  if (ReadsAsNumber(text, number)) {
    m_operandObject = nullptr;
    m_operandText = text;
  }
  WriteValues();
  Changed();
}

// Only numbers above 0 and below 1000 are taken: 0.5 is kept, while 0 leaves the last good
// interval in force.
void CdgICounter::OnIntervalText() {
  if (!Take()) return;
  CxxTString text;
  GetItemText(this, kIdInterval, text);
  double number = 0;
  if (ReadsAsNumber(text, number) && number > 0 && number < 1000) m_intervalText = text;
  WriteValues();
  Changed();
}

// Steps from m_intervalText, the last accepted interval, not from what the edit shows. The format
// drops needless decimals, so 2.5 stepped up becomes the text 3, and Exchange then shows it.
void CdgICounter::OnIntervalSpin(bool up) {
  if (!Take()) return;
  double number = 0;
  if (ReadsAsNumber(m_intervalText, number)) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", CdgStepCountInterval(number, up));
    m_intervalText = CxxTString(std::u16string(buffer, buffer + std::char_traits<char>::length(buffer)));
  }
  WriteValues();
  Exchange();
  Changed();
}

// Changes no setting, so it needs neither Take nor WriteValues.
void CdgICounter::OnHelp() {
  KeepShown keep(*this);
  if (CxxGlobal* global = CxxGlobal::GetInstance()) global->InfoBoxId(kHelpText);
}
