/*
 * Edits a condition of one or two parts that live in the edit controller; the dialog keeps only
 * working copies. For each part there is a device, a time and a pulses page, built when a part
 * first needs it and then shown or hidden by the part's kind. Loading runs in a fixed order: make
 * pages, read the parts, exchange data with the controls, then fill lists and fit the window. User
 * events go the other way, straight to the controller followed by SetChanged. While m_loading is
 * set the handlers ignore events, so that the dialog's own updates are not taken for input.
 */
#include "dialogs/instruction/condition_dialog.h"

#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinbutt.h>

#include <algorithm>
#include <utility>

#include "dialogs/instruction/instruction_templates.h"
#include "dialogs/object/dialog_exchange.h"
#include "editing/edit/edit_controller.h"
#include "flowchart/conditions/conditions.h"
#include "scene/devices/device.h"
#include "scene/values/value_texts.h"
#include "uikit/app/wx_text.h"
#include "uikit/edit/char_filter.h"
#include "uikit/edit/filtered_edit.h"

namespace {

constexpr uint32_t kSignedRealChars = 25111;
// In milliseconds, so 99 seconds is the longest time a page passes on.
constexpr uint32_t kMaxTime = 99000;
// Milliseconds per slider position: the time slider's 1 to 20 covers 0.5 to 10 seconds, and longer
// times must be typed.
constexpr uint32_t kTimeStep = 500;
constexpr int32_t kOpAnd = 4;
constexpr int32_t kOpOr = 5;

CcdEditController& Ctl() { return CcdEditController::Instance(); }

bool IsPair(int32_t op) { return op == kOpAnd || op == kOpOr; }

// Gives -1 for a missing part, so callers can compare kinds without a null test of their own.
int32_t KindOfPart(int n) {
  const CsmCondition* part = Ctl().GetLinePart(n);
  return part ? part->GetKind() : -1;
}

bool IsDeviceKind(int32_t kind) {
  return kind == CsmKindInput || kind == CsmKindOutput || kind == CsmKindValue;
}

// A part can exist and still have no device, as after "Add", so this differs from asking for the
// part's kind.
bool PartHasDevice(int n) {
  const CsmCondition* part = Ctl().GetLinePart(n);
  return part && part->GetDevice();
}

void SetText(wxWindow* dialog, int id, const CxxTString& text) {
  CaaGroup::SetItemText(dialog->FindWindow(id), CaaToWx(text.Std()));
}

CxxTString TextOf(wxWindow* dialog, int id) {
  CxxTString text;
  CaaDialog::GetItemText(dialog, id, text);
  return text;
}

// A hidden item is also disabled, whatever enable says. Controls of pages not yet made are not
// found and are skipped.
void ShowItem(wxWindow* dialog, int id, bool show, bool enable = true) {
  wxWindow* item = dialog->FindWindow(id);
  if (!item) return;
  CaaGroup::ShowItem(item, show);
  item->Enable(show && enable);
}

}  // namespace

// ---- the lists ----

CdgIConditionDeviceComboBox::CdgIConditionDeviceComboBox(wxWindow* dialog, int id, int part)
    : CdgPlaceholderCombo(dialog, id, CxxTString(u"condition?")), m_part(part) {}

void CdgIConditionDeviceComboBox::FillTests() {
  const CsmCondition* condition = Ctl().GetLinePart(m_part);
  Fill([condition](wxComboBox& list) {
    CdgFillComboForLine(list.GetParent(), list.GetId(), condition, false, 2);
  });
}

// ---- the pages ----

CdgIConditionDevice::CdgIConditionDevice(CdgICondition& owner, int n)
    : CdgIConditionGroup(owner, n),
      frameId(n ? 1790 : 1789),
      labelId(n ? 1761 : 1755),
      listId(n ? 1765 : 1756),
      operandListId(n ? 1735 : 1734),
      prefixId(n ? 1766 : 1758),
      editId(n ? 1762 : 1759),
      spinId(n ? 1764 : 1760) {}

// Must run after MakePage has created the controls, because each is looked up by its id.
void CdgIConditionDevice::Bind() {
  operandEdit = CaaEdit::TakeItem(editId, &owner);
  if (operandEdit) operandEdit->SetSignedRealMode();
  testList = std::make_unique<CdgIConditionDeviceComboBox>(&owner, listId, part);
  // OnOperandSpin uses only the direction of a click and steps the text itself, so the button's
  // range need only be wide enough not to stop the arrows.
  if (auto* spin = wxDynamicCast(owner.FindWindow(spinId), wxSpinButton))
    spin->SetRange(-1000000, 1000000);
  Init(&owner, frameId, spinId);
  GetItem(frameId);
}

// Copies the part's test, operand and label from the controller into the page. The lists are left
// to FillLists.
void CdgIConditionDevice::Load() {
  if (!PartHasDevice(part)) {
    // "Add AND/OR" leaves the second place to the next device the pupil clicks or drops.
    hasOperand = false;
    // Together with hasOperand this forgets the previous device's operand; DoDataExchangeEx would
    // otherwise go on showing the operand controls.
    operandObject = nullptr;
    operandText.Clear();
    if (part == 1) SetText(&owner, labelId, CxxTString(u"and: click or drop the second device"));
    return;
  }
  int32_t op = 0;
  CxxTString text;
  Ctl().GetConditionText(part, op, testKind, operandObject, operandText, hasOperand, text);
  Ctl().GetPartText(part, label);
  SetText(&owner, labelId, label);
  CdgSetItemTextIfChanged(owner.FindWindow(editId), operandText);
}

// Runs after Load, since it selects the entries that match testKind and operandObject.
void CdgIConditionDevice::FillLists() {
  ::ShowItem(&owner, listId, IsShown() && PartHasDevice(part));
  if (!PartHasDevice(part) || !testList) return;
  testList->FillTests();
  for (int n = 0; n < testList->RealCount(); ++n)
    if (testList->DataOf(n) == testKind) {
      testList->SelectEntry(n);
      break;
    }
  // Entry 0 stands for a typed number, so the objects begin at entry 1.
  CaaDialog::ComboReset(&owner, operandListId);
  CdgAddComboItem(&owner, operandListId, 0, CxxTString(u"(number)"));
  CcdChoiceList names;
  // A copy goes into the call, which leaves the page's own operandObject as it is.
  CsoObject* object = operandObject;
  int32_t index = -1;
  Ctl().FillPartChoice(part, &names, object, index, true);
  CdgFillComboFromList(&owner, operandListId, names);
  // Shifts past "(number)": index 2 among the names is entry 3. An index still at -1 gives entry
  // 0.
  CaaDialog::ComboSetCurSel(&owner, operandListId, operandObject ? index + 1 : 0);
}

CdgIConditionTime::CdgIConditionTime(CdgICondition& owner, int n)
    : CdgIConditionGroup(owner, n),
      frameId(n ? 1792 : 1791),
      firstLabelId(n ? 1773 : 1769),
      editId(n ? 1775 : 1770),
      secondLabelId(n ? 1774 : 1771),
      sliderId(n ? 1776 : 1772) {}

void CdgIConditionTime::Bind() {
  timeEdit = CaaEdit::TakeItem(editId, &owner);
  if (timeEdit) {
    timeEdit->SetSignedRealMode();
    // The colon is added to the loaded characters so that a time such as 1:30 can be typed.
    CxxTString chars;
    chars.LoadString(kSignedRealChars);
    chars += u":";
    timeEdit->SetAcceptChars(chars);
  }
  if (auto* slider = wxDynamicCast(owner.FindWindow(sliderId), wxSlider)) slider->SetRange(1, 20);
  Init(&owner, frameId, sliderId);
  GetItem(frameId);
}

// Does nothing for a part of another kind, so LoadPages can call it for both places without
// checking.
void CdgIConditionTime::Load() {
  if (KindOfPart(part) != CsmKindTime) return;
  CxxTString first, second;
  time = Ctl().GetPartValue4(part, first, second);
  if (part == 1) first.Clear();
  SetText(&owner, firstLabelId, first);
  SetText(&owner, secondLabelId, second);
  // The top bit is dropped before the division: 2500 ms gives position 5. The time itself is
  // passed to the edit unmasked.
  sliderPosition = static_cast<int>((time & 0x7FFFFFFFu) / kTimeStep);
  if (auto* slider = wxDynamicCast(owner.FindWindow(sliderId), wxSlider))
    slider->SetValue(sliderPosition);
  DDX_Milliseconds(false, &owner, editId, time);
}

// Caps the typed time, so 120000 ms becomes 99000. There is no lower limit here, unlike in
// OnTimeSlider, which starts at one step.
uint32_t CdgIConditionTime::ReadTime() {
  uint32_t ms = 0;
  CsdTextToMilliseconds(ms, TextOf(&owner, editId));
  return std::min(ms, kMaxTime);
}

CdgIConditionPulses::CdgIConditionPulses(CdgICondition& owner, int n)
    : CdgIConditionGroup(owner, n),
      frameId(n ? 1794 : 1793),
      firstLabelId(n ? 1782 : 1777),
      editId(n ? 1784 : 1778),
      labelId(n ? 1783 : 1779),
      sliderId(n ? 1785 : 1780),
      buttonId(n ? 1786 : 1781) {}

void CdgIConditionPulses::Bind() {
  countEdit = CaaEdit::TakeItem(editId, &owner);
  if (countEdit) countEdit->SetAcceptMask(CaaCharDigit);
  if (auto* slider = wxDynamicCast(owner.FindWindow(sliderId), wxSlider)) slider->SetRange(1, 10);
  Init(&owner, frameId, buttonId);
  GetItem(frameId);
}

void CdgIConditionPulses::Load() {
  if (KindOfPart(part) != CsmKindPulse) return;
  if (part == 1) SetText(&owner, firstLabelId, CxxTString());
  // A count of 0 becomes 1, the slider's lowest position.
  count = std::clamp<uint32_t>(Ctl().GetPartValue6(part), 1, 10);
  sliderPosition = static_cast<int>(count);
}

// Text that is empty, unreadable or below 1 leaves the last count in force, so clearing the field
// to type a new number does not store a zero.
uint32_t CdgIConditionPulses::ReadCount() {
  double number = 0;
  // The limit is applied before the cast, because converting a double beyond the range of uint32_t
  // is undefined.
  if (TextOf(&owner, editId).ToDoubleLocale(number) && number >= 1)
    count = static_cast<uint32_t>(std::min(number, 4294967295.0));
  return count;
}

// Writing the edit raises a text event, so both callers set m_loading first; otherwise
// OnCountTyped would store the count again.
void CdgIConditionPulses::ShowTexts() {
  if (auto* slider = wxDynamicCast(owner.FindWindow(sliderId), wxSlider))
    slider->SetValue(sliderPosition);
  CxxTString number(CaaFromWx(wxString::Format("%u", count)));
  if (number.Std().size() > 20) number = CxxTString(number.Std().substr(0, 20));
  CdgSetItemTextIfChanged(owner.FindWindow(editId), number);
  SetText(&owner, labelId,
          CxxTString(count == 1 ? u"pulse is complete" : u"pulses are complete"));
}

// ---- the dialog ----

CdgICondition::CdgICondition()
    : m_device{CdgIConditionDevice(*this, 0), CdgIConditionDevice(*this, 1)},
      m_time{CdgIConditionTime(*this, 0), CdgIConditionTime(*this, 1)},
      m_pulses{CdgIConditionPulses(*this, 0), CdgIConditionPulses(*this, 1)} {
  // The handlers are bound by id on the dialog before the pages exist. Command events travel up
  // from a control to its parent, so pages made later are heard without further binding. Each
  // lambda copies n, the place it serves.
  for (int n = 0; n < 2; ++n) {
    const CdgIConditionDevice& d = m_device[n];
    Bind(wxEVT_COMBOBOX, [this, n](wxCommandEvent&) { OnTestChosen(n); }, d.listId);
    Bind(wxEVT_COMBOBOX, [this, n](wxCommandEvent&) { OnOperandChosen(n); }, d.operandListId);
    Bind(wxEVT_TEXT, [this, n](wxCommandEvent&) { OnOperandTyped(n); }, d.editId);
    Bind(wxEVT_SPIN_UP, [this, n](wxSpinEvent&) { OnOperandSpin(n, 1); }, d.spinId);
    Bind(wxEVT_SPIN_DOWN, [this, n](wxSpinEvent&) { OnOperandSpin(n, -1); }, d.spinId);
    Bind(wxEVT_TEXT, [this, n](wxCommandEvent&) { OnTimeTyped(n); }, m_time[n].editId);
    Bind(wxEVT_SLIDER, [this, n](wxCommandEvent&) { OnTimeSlider(n); }, m_time[n].sliderId);
    Bind(wxEVT_TEXT, [this, n](wxCommandEvent&) { OnCountTyped(n); }, m_pulses[n].editId);
    Bind(wxEVT_SLIDER, [this, n](wxCommandEvent&) { OnCountSlider(n); }, m_pulses[n].sliderId);
    Bind(wxEVT_BUTTON, [this, n](wxCommandEvent&) { RemovePart(n); }, kIdDelete[n]);
    Bind(wxEVT_BUTTON, [this, n](wxCommandEvent&) { RemovePart(n); }, m_pulses[n].buttonId);
  }
  Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnOperator(); }, kIdOperator);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAdd(); }, kIdAdd);
}

CdgICondition* CdgICondition::Edit(CsvRoot* visual) {
  CdgLoadInstructionTemplates();
  auto* dialog = new CdgICondition();
  // The templates are loaded before Create needs them. A window that fails to open is released
  // with Destroy, as wxWidgets asks for top-level windows, and the caller gets null.
  if (!dialog->Create(kTemplate, visual)) {
    dialog->Destroy();
    return nullptr;
  }
  return dialog;
}

void CdgICondition::Load() {
  // Stays set until AfterLoad, so that the data exchange in between does not fit the window around
  // lists that are still empty.
  m_reloading = true;
  MakePages();
  LoadPages();
}

// Adds the pages that the current parts need and lack. The IsMade test keeps a second set of
// controls with the same ids from being created on a reload; Bind follows only when the rows were
// really made.
void CdgICondition::MakePages() {
  for (int n = 0; n < 2; ++n) {
    const int32_t kind = KindOfPart(n);
    if ((IsDeviceKind(kind) || PartHasDevice(n)) && !m_device[n].IsMade() &&
        MakePage(m_device[n], "device", 0))
      m_device[n].Bind();
    if (kind == CsmKindTime && !m_time[n].IsMade() && MakePage(m_time[n], "time", 1))
      m_time[n].Bind();
    if (kind == CsmKindPulse && !m_pulses[n].IsMade() && MakePage(m_pulses[n], "pulse", 2))
      m_pulses[n].Bind();
  }
}

// Within a place the pages stand in the order device, time, pulses, then the delete row, no matter
// which was made first. Fails when the delete button or its sizer is not found.
bool CdgICondition::MakePage(CdgIConditionGroup& page, const char* kind, int order) {
  const int n = page.part;
  wxWindow* deleteButton = FindWindow(kIdDelete[n]);
  if (!deleteButton || !deleteButton->GetContainingSizer()) return false;
  // What the page goes before: the first made page of its place that follows it, else the
  // place's "Delete..." row.
  CdgIConditionGroup* const later[] = {&m_time[n], &m_pulses[n]};
  wxSizer* next = deleteButton->GetContainingSizer();
  wxWindow* nextControl = deleteButton;
  // Counts down so that the nearest following page wins. For a device page with both others made,
  // pulses is taken first and then replaced by time; for a pulses page the loop does not run and
  // the delete row stays the target.
  for (int k = 2; k > order; --k)
    if (CdgIConditionGroup* other = later[k - 1]; other->IsMade()) {
      next = other->rows;
      nextControl = other->Record().firstMember;
    }
  page.rows = MakeRows(wxString::Format("%u.%s.%d", kTemplate, kind, n), next, nextControl);
  return page.IsMade();
}

// Loads the pages, shows the ones of the parts' kinds and reads the pair.
void CdgICondition::LoadPages() {
  for (int n = 0; n < 2; ++n) {
    m_device[n].Load();
    m_time[n].Load();
    m_pulses[n].Load();
  }
  ShowPages();
  CxxTString operand;
  int32_t test = 0;
  // A failed read sets 3, which is not a pair code, so the dialog is laid out for a single
  // condition.
  m_operator = 2;
  if (!Ctl().GetConditionText(0, m_operator, test, operand, m_conditionText)) m_operator = 3;
}

void CdgICondition::ShowPages() {
  for (int n = 0; n < 2; ++n) {
    const int32_t kind = KindOfPart(n);
    m_device[n].Show(IsDeviceKind(kind));
    m_time[n].Show(kind == CsmKindTime);
    m_pulses[n].Show(kind == CsmKindPulse);
  }
}

bool CdgICondition::DoDataExchangeEx(bool save) {
  // Nothing is collected here on saving: the handlers and OnOK write the values to the controller
  // themselves.
  if (save) return true;
  for (CdgIConditionDevice& page : m_device) {
    if (!page.IsMade()) continue;
    const CsmCondition* part = Ctl().GetLinePart(page.part);
    DDX_PortNumberBase(false, this, page.prefixId, part ? part->GetDevice() : nullptr);
    const bool operand = page.IsShown() && page.hasOperand;
    ShowItem(this, page.operandListId, operand);
    // An operand is either an object from the list or a typed number, so the number's prefix, edit
    // and arrows show only while no object is chosen.
    const bool number = operand && !page.operandObject;
    for (int id : {page.prefixId, page.editId, page.spinId}) ShowItem(this, id, number);
  }
  ComboSetCurSel(this, kIdOperator, m_operator == kOpOr ? 1 : 0);
  // A second condition can be added only to a single device condition whose test has an operand.
  ShowItem(this, kIdAdd,
           !IsPair(m_operator) && m_device[0].IsShown() && m_device[0].hasOperand);
  // Starting up and reloading fit the window once the lists are filled.
  if (!m_reloading) FitWindow();
  return true;
}

// The operator and the second frame belong to a pair. The first frame and its delete button also
// show for a single pulses condition, but not for a single device or time.
void CdgICondition::LayOutPair() {
  const bool pair = IsPair(m_operator);
  const bool first = pair || KindOfPart(0) == CsmKindPulse;
  ShowItem(this, kIdOperator, pair);
  ShowItem(this, kIdDelete[1], pair);
  ShowItem(this, kIdFrame[1], pair);
  ShowItem(this, kIdDelete[0], first);
  ShowItem(this, kIdFrame[0], first);
  ComboSetCurSel(this, kIdOperator, m_operator == kOpOr ? 1 : 0);
}

void CdgICondition::FitWindow() { FitToShownControls(); }

void CdgICondition::AfterLoad() {
  m_reloading = false;
  // The old value is kept and put back, so a caller that already holds m_loading does not lose it
  // when this returns.
  const bool was = std::exchange(m_loading, true);
  LayOutPair();
  for (int n = 0; n < 2; ++n) {
    m_device[n].FillLists();
    if (KindOfPart(n) == CsmKindPulse) m_pulses[n].ShowTexts();
  }
  m_loading = was;
  // Comes last, when the lists are filled and the shown controls are settled.
  FitWindow();
}

// Refreshes the controls from the page fields without the resulting events reaching the handlers
// as input.
void CdgICondition::Exchange() {
  const bool was = std::exchange(m_loading, true);
  TransferDataToWindow();
  m_loading = was;
}

// Repeats the opening sequence after parts were added or removed. Pages must exist before they are
// loaded, and the window is placed last because AfterLoad may change its size.
void CdgICondition::Reload() {
  m_loading = true;
  m_reloading = true;
  MakePages();
  LoadPages();
  TransferDataToWindow();
  m_loading = false;
  AfterLoad();
  PlaceNearAnchor();
}

// Device pages change the sentence as the pupil chooses; each change is kept for the one
// change report, so that it is recorded and can be undone.
void CdgICondition::OnTestChosen(int n) {
  CdgIConditionDevice& page = m_device[n];
  if (m_loading || !page.testList) return;
  const int entry = page.testList->GetSelectedEntry();
  // Nothing is selected, so there is no test to store.
  if (entry < 0) return;
  page.testKind = page.testList->DataOf(entry);
  Ctl().SetLinePart(n, m_operator, page.testKind, page.operandObject, page.operandText);
  SetChanged();
  // Load replaces page.label and the text on screen. The screen then gets this earlier text back,
  // while page.label keeps the new one.
  CxxTString label = page.label;
  const bool was = std::exchange(m_loading, true);
  // The new test may need an operand where the old one did not, or the reverse, so the page is
  // read again before Exchange shows or hides the operand controls.
  page.Load();
  SetText(this, page.labelId, label);
  m_loading = was;
  Exchange();
}

void CdgICondition::OnOperandChosen(int n) {
  CdgIConditionDevice& page = m_device[n];
  if (m_loading) return;
  const int entry = ComboGetCurSel(this, page.operandListId);
  if (entry < 0) return;
  CsoObject* object = nullptr;
  // Entry 0, "(number)", leaves the object null. Entry 3 asks for index 2, and the call gets no
  // list to fill because only the object is wanted.
  if (entry > 0) {
    int32_t index = entry - 1;
    Ctl().FillPartChoice(n, nullptr, object, index, false);
  }
  page.operandObject = object;
  Ctl().SetLinePart(n, m_operator, page.testKind, page.operandObject, page.operandText);
  SetChanged();
  const bool was = std::exchange(m_loading, true);
  page.Load();
  m_loading = was;
  Exchange();
}

// Stores each keystroke but does not reload the page, so the text is not rewritten under the
// user's typing.
void CdgICondition::OnOperandTyped(int n) {
  CdgIConditionDevice& page = m_device[n];
  if (m_loading || !PartHasDevice(n)) return;
  page.operandText = TextOf(this, page.editId);
  Ctl().SetLinePart(n, m_operator, page.testKind, page.operandObject, page.operandText);
  SetChanged();
}

void CdgICondition::OnOperandSpin(int n, int step) {
  CdgIConditionDevice& page = m_device[n];
  if (m_loading || !PartHasDevice(n)) return;
  // Steps from the text on screen, not from the stored operand.
  page.operandText = Ctl().StepPartEntryText(n, TextOf(this, page.editId), step);
  Ctl().SetLinePart(n, m_operator, page.testKind, page.operandObject, page.operandText);
  SetChanged();
  // Without the guard the new text would come back through OnOperandTyped and be stored twice.
  const bool was = std::exchange(m_loading, true);
  CdgSetItemTextIfChanged(FindWindow(page.editId), page.operandText);
  m_loading = was;
}

// The capped time is stored while the typed text stays as it is. The slider follows in whole
// steps: 3700 ms gives position 7.
void CdgICondition::OnTimeTyped(int n) {
  CdgIConditionTime& page = m_time[n];
  if (m_loading || KindOfPart(n) != CsmKindTime) return;
  page.time = page.ReadTime();
  Ctl().SetPartValue4(n, page.time);
  SetChanged();
  page.sliderPosition = static_cast<int>(page.time / kTimeStep);
  if (auto* slider = wxDynamicCast(FindWindow(page.sliderId), wxSlider))
    slider->SetValue(page.sliderPosition);
}

// Does not write to the controller itself. Unlike the other handlers that set text, it leaves
// m_loading clear, because the edit's text event has to reach OnTimeTyped, which stores the time.
void CdgICondition::OnTimeSlider(int n) {
  CdgIConditionTime& page = m_time[n];
  auto* slider = wxDynamicCast(FindWindow(page.sliderId), wxSlider);
  if (m_loading || !slider || KindOfPart(n) != CsmKindTime) return;
  page.time = page.ReadTime();
  // Position 7 gives 3500 ms and position 0 is raised to 500. Negative values are cut off before
  // the cast, where they would wrap to huge numbers.
  page.time = std::clamp<uint32_t>(static_cast<uint32_t>(std::max(slider->GetValue(), 0)) *
                                       kTimeStep,
                                   kTimeStep, kMaxTime);
  // The text change passes the time on.
  DDX_Milliseconds(false, this, page.editId, page.time);
}

void CdgICondition::OnCountTyped(int n) {
  CdgIConditionPulses& page = m_pulses[n];
  if (m_loading || KindOfPart(n) != CsmKindPulse) return;
  // The page's own part takes the count: the dialog may have been opened on the other part
  // of a pulses-and-time pair, and the count must not wait for Enter.
  Ctl().SetPartValue6(n, page.ReadCount());
  SetChanged();
  // Only the slider is held to 10: a typed 25 is stored as 25.
  page.sliderPosition = static_cast<int>(std::clamp<uint32_t>(page.count, 1, 10));
  if (auto* slider = wxDynamicCast(FindWindow(page.sliderId), wxSlider))
    slider->SetValue(page.sliderPosition);
}

// Stores the count directly, then updates the texts under m_loading so that the edit's event does
// not store it again.
void CdgICondition::OnCountSlider(int n) {
  CdgIConditionPulses& page = m_pulses[n];
  auto* slider = wxDynamicCast(FindWindow(page.sliderId), wxSlider);
  if (m_loading || !slider || KindOfPart(n) != CsmKindPulse) return;
  page.count = static_cast<uint32_t>(std::clamp(slider->GetValue(), 1, 10));
  page.sliderPosition = static_cast<int>(page.count);
  Ctl().SetPartValue6(n, page.count);
  SetChanged();
  const bool was = std::exchange(m_loading, true);
  page.ShowTexts();
  m_loading = was;
}

void CdgICondition::OnOperator() {
  if (m_loading) return;
  const int entry = ComboGetCurSel(this, kIdOperator);
  // Entry 1 is OR; anything else, including no selection, counts as AND.
  m_operator = entry == 1 ? kOpOr : kOpAnd;
  int32_t op = 0, test = 0;
  CsoObject* object = nullptr;
  CxxTString operand, text;
  bool compares = false;
  // The operator is stored along with a part, so the first part's test and operand are read and
  // written back unchanged with the new operator. If the read fails, nothing is written.
  if (Ctl().GetConditionText(0, op, test, object, operand, compares, text)) {
    Ctl().SetLinePart(0, m_operator, test, object, operand);
    SetChanged();
  }
  LayOutPair();
  FitWindow();
}

void CdgICondition::OnAdd() {
  if (m_loading || !TransferDataFromWindow()) return;
  const CdgIConditionDevice& page = m_device[0];
  // The first condition is stored before the second is added, because Reload then reads both back
  // from the controller.
  Ctl().SetLinePart(0, m_operator, page.testKind, page.operandObject, page.operandText);
  Ctl().AddAndCondition();
  SetChanged();
  Reload();
}

// Removes one part and goes on with what is left, or hides the dialog when no editable condition
// remains.
void CdgICondition::RemovePart(int n) {
  if (m_loading) return;
  if (!IsPair(m_operator)) Hide();
  Ctl().RemovePart(n, false);
  SetChanged();
  // Read after the removal, so this is the kind of whatever now stands first.
  const int32_t kind = KindOfPart(0);
  // The range test relies on the kinds being numbered with input first and pulse last. A missing
  // part gives -1 and ends in Hide.
  if (kind >= CsmKindInput && kind <= CsmKindPulse) {
    Reload();
  } else {
    Hide();
  }
}

// Reads the fields once more and stores them before the window goes. Only shown pages whose part
// still has the matching kind are used, since a hidden page can hold values of an earlier part.
void CdgICondition::OnOK() {
  for (int n = 0; n < 2; ++n) {
    CdgIConditionDevice& device = m_device[n];
    if (device.IsShown() && PartHasDevice(n)) {
      device.operandText = TextOf(this, device.editId);
      Ctl().SetLinePart(n, m_operator, device.testKind, device.operandObject, device.operandText);
    }
    if (m_time[n].IsShown() && KindOfPart(n) == CsmKindTime) {
      Ctl().SetPartValue4(n, m_time[n].ReadTime());
      SetChanged();
    }
    if (m_pulses[n].IsShown() && KindOfPart(n) == CsmKindPulse) {
      Ctl().SetPartValue6(n, m_pulses[n].ReadCount());
      SetChanged();
    }
  }
  // Must come last, as the loop reads from controls that belong to this window.
  DestroyDialogWindow();
}
