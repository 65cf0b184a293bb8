/*
 * Edits a calculation of two operands and an operator, each operand being an object or a typed
 * number. Both combo boxes list objects first, with their command ids as item data, and the number
 * last with data 0. Choosing, typing or picking from the operator menu updates the members, and
 * WriteValues then sends the whole set to the edit controller. m_loading and m_rewriting hold off
 * the handlers while the code itself changes the controls.
 */
#include "dialogs/instruction/result_dialog.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/image.h>
#include <wx/log.h>

#include "dialogs/instruction/object_choice_dialog.h"
#include "editing/edit/edit_controller.h"
#include "flowchart/module/module.h"
#include "platform/folders.h"
#include "scene/devices/device.h"
#include "scene/services/system_services.h"
#include "shell/system/system.h"
#include "uikit/app/wx_text.h"

namespace {

// What the button shows when an operator's picture is missing.
constexpr const char* kSigns[CcmOperator::kOperatorCount] = {
    "+", "\u2212", "\u00d7", "\u00f7", "ABS", "MIN", "MAX", "MOD", "INT", "ROUND"};

// Any failure, be it a missing folder, a missing file or an unreadable picture, ends in an invalid
// bitmap, which DoDataExchangeEx answers with a text sign.
wxBitmap LoadPicture(const char* name) {
  const std::string res = PlatFindNoCase(PlatProgramDir(), "RES");
  const std::string path = res.empty() ? std::string() : PlatFindNoCase(res, name);
  if (path.empty()) return wxBitmap();
  // Keeps wxWidgets from reporting a failed load to the user, since the sign stands in for the
  // picture.
  wxLogNull quiet;
  wxImage image;
  if (!image.LoadFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG)) return wxBitmap();
  return wxBitmap(image);
}

int DataAt(wxComboBox* list, unsigned n) {
  return static_cast<int>(reinterpret_cast<intptr_t>(list->GetClientData(n)));
}

CsmModule* Module() { return CcdEditController::Instance().GetTargetModule(); }

const CsoObjectArray* Objects() {
  CsmModule* module = Module();
  return module ? CsoSystem().GetObjects(module->GetOwner()) : nullptr;
}

}  // namespace

// Indexed by operator number just like kSigns, so both tables have to keep the same order.
const char* const CdgIResult::kPictures[CcmOperator::kOperatorCount] = {
    "resultplus.png", "resultminus.png", "resulttimes.png", "resultdivide.png",
    "resultabs.png",  "resultmin.png",   "resultmax.png",   "resultmod.png",
    "resultint.png",  "resultround.png"};

CdgIResult::CdgIResult() {
  // The lambdas capture the id by value, so one pair of handlers serves both operands and picks
  // the members by it.
  for (int id : {kIdFirst, kIdSecond}) {
    Bind(wxEVT_COMBOBOX, [this, id](wxCommandEvent&) { OnOperandChosen(id); }, id);
    Bind(wxEVT_TEXT, [this, id](wxCommandEvent&) { OnOperandTyped(id); }, id);
  }
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOperatorButton(); }, kIdOperator);
  Bind(
      wxEVT_MENU, [this](wxCommandEvent& e) { OnMenuCommand(e.GetId()); },
      CaaPopupMenu::kFirstId, CaaPopupMenu::kLastId);
}

CdgIResult* CdgIResult::Edit(CsvRoot* visual) {
  return CdgOpenDialog(new CdgIResult(), kTemplate, visual);
}

void CdgIResult::Load() {
  // Null objects, "0" texts and operator 0 are set before the controller is asked, so the members
  // hold no leftovers from an earlier load.
  m_first = m_second = nullptr;
  m_firstText = m_secondText = CxxTString(u"0");
  m_op = 0;
  int32_t shown = 1, onlyWhileUsed = 0;
  CcdEditController::Instance().GetResultData(m_first, m_second, m_firstText, m_secondText, m_op,
                                              shown, onlyWhileUsed);
  viewerVisible = shown != 0;
  viewerHideUnused = onlyWhileUsed != 0;
  for (int n = 0; n < CcmOperator::kOperatorCount; ++n) m_pictures[n] = LoadPicture(kPictures[n]);
  FillOperand(wxDynamicCast(FindWindow(kIdFirst), wxComboBox), m_firstText);
  FillOperand(wxDynamicCast(FindWindow(kIdSecond), wxComboBox), m_secondText);
  BindViewerSection(kIdOperator);
}

void CdgIResult::FillOperand(wxComboBox* list, const CxxTString& text) {
  if (!list) return;
  const bool was = std::exchange(m_rewriting, true);
  list->Clear();
  CdgComboSink sink(*list);
  if (CsmModule* module = Module()) {
    if (CscSystem* system = module->GetOwner())
      system->GetEntity().FillValueObjects(sink, kCdgObjectCommandBase, nullptr);
    module->FillInputPicker(sink, kCdgObjectCommandBase);
    module->FillOutputPicker(sink, kCdgObjectCommandBase);
    module->FillGatePicker(sink, kCdgObjectCommandBase);
    module->FillType6Picker(sink, kCdgObjectCommandBase);
  }
  // The number goes in after all the objects, since the handlers take the last position for it.
  // Its data 0 cannot match an object, as SelectOperand does not search for id 0.
  list->Append(CaaToWx(text.Std()), reinterpret_cast<void*>(intptr_t{0}));
  m_rewriting = was;
}

void CdgIResult::SelectOperand(wxComboBox* list, const CsdDevice* object) {
  if (!list || list->GetCount() == 0) return;
  const CsoObjectArray* objects = Objects();
  const int id = objects && object ? objects->CommandIdOf(object, kCdgObjectCommandBase) : 0;
  // Starts at the number entry, which stays the choice when there is no object or its id is not
  // listed. The loop stops one short of the end to leave that entry out of the search.
  unsigned at = list->GetCount() - 1;
  for (unsigned n = 0; id != 0 && n + 1 < list->GetCount(); ++n)
    if (DataAt(list, n) == id) {
      at = n;
      break;
    }
  // An unchanged selection is left alone, so the field's text and caret survive. No selection is
  // -1, which as unsigned is the largest value and so differs from any position.
  if (static_cast<unsigned>(list->GetSelection()) == at) return;
  const bool was = std::exchange(m_rewriting, true);
  list->SetSelection(static_cast<int>(at));
  m_rewriting = was;
}

bool CdgIResult::DoDataExchangeEx(bool save) {
  ExchangeViewerFlags(save);
  // The operands and the operator are not read back here; their handlers have already stored them.
  if (save) return true;
  SelectOperand(wxDynamicCast(FindWindow(kIdFirst), wxComboBox), m_first);
  SelectOperand(wxDynamicCast(FindWindow(kIdSecond), wxComboBox), m_second);
  if (auto* button = wxDynamicCast(FindWindow(kIdOperator), wxButton)) {
    // An operator outside the table is shown as operator 0, while m_op itself keeps its value.
    const int op = m_op >= 0 && m_op < CcmOperator::kOperatorCount ? m_op : 0;
    // The toolkit's button cannot drop a picture once it has one; the pictures come as a set.
    if (m_pictures[op].IsOk()) {
      button->SetBitmap(m_pictures[op]);
      if (!button->GetLabel().empty()) button->SetLabel(wxString());
    } else {
      button->SetLabel(wxString::FromUTF8(kSigns[op]));
    }
  }
  if (wxWindow* first = FindWindow(kIdFirst)) {
    // Operators that work on one value use the second operand, so it is the first list that
    // disappears.
    const bool shown = !TakesSecondOnly(m_op);
    if (first->IsShown() != shown) {
      first->Show(shown);
      // Skipped under m_loading; OnMenuCommand, which sets that flag around the transfer, fits the
      // dialog itself afterwards.
      if (!m_loading) FitToShownControls();
    }
  }
  return true;
}

void CdgIResult::WriteValues() {
  CcdEditController::Instance().SetResultData(m_first, m_second, m_firstText, m_secondText, m_op,
                                              viewerVisible ? 1 : 0, viewerHideUnused ? 1 : 0);
}

void CdgIResult::OnOperandChosen(int id) {
  auto* list = wxDynamicCast(FindWindow(id), wxComboBox);
  // The transfer brings the viewer flags up to date first, because WriteValues sends them along
  // with the operands.
  if (m_loading || m_rewriting || !list || !TransferDataFromWindow()) return;
  const int selection = list->GetSelection();
  if (selection == wxNOT_FOUND) return;
  // References to the chosen side's members, so the assignments below change m_first or m_second
  // directly.
  CsdDevice*& object = id == kIdFirst ? m_first : m_second;
  CxxTString& text = id == kIdFirst ? m_firstText : m_secondText;
  if (static_cast<unsigned>(selection) + 1 == list->GetCount()) {
    object = nullptr;
    text = CaaFromWx(list->GetString(static_cast<unsigned>(selection)));
  } else {
    const CsoObjectArray* objects = Objects();
    CsoObject* chosen = objects ? objects->ItemByCommandId(
                                      DataAt(list, static_cast<unsigned>(selection)),
                                      kCdgObjectCommandBase)
                                : nullptr;
    // Null when the id is not found or the object is not a CsdDevice. The operand's number text is
    // left as it was.
    object = dynamic_cast<CsdDevice*>(chosen);
  }
  WriteValues();
  SetChanged();
}

void CdgIResult::OnOperandTyped(int id) {
  auto* list = wxDynamicCast(FindWindow(id), wxComboBox);
  // Choosing an entry puts its text into the field too; that is no typing.
  if (m_loading || m_rewriting || !list || list->GetCount() == 0 ||
      list->GetSelection() != wxNOT_FOUND || !TransferDataFromWindow())
    return;
  const wxString typed = list->GetValue();
  // The caret has to be read now, because replacing and choosing the entry below rewrites the
  // field.
  long from = 0, to = 0;
  list->GetSelection(&from, &to);
  // The typed number is the list's last entry.
  {
    const bool was = std::exchange(m_rewriting, true);
    // Swaps the old number for the typed text at the same last position, so the object entries
    // keep their indexes and the list agrees with the field.
    list->Delete(list->GetCount() - 1);
    list->Append(typed, reinterpret_cast<void*>(intptr_t{0}));
    list->SetSelection(static_cast<int>(list->GetCount()) - 1);
    if (list->GetValue() != typed) list->ChangeValue(typed);
    // Puts the caret or marked range back, so that typing can go on where it was.
    list->SetSelection(from, to);
    m_rewriting = was;
  }
  (id == kIdFirst ? m_first : m_second) = nullptr;
  (id == kIdFirst ? m_firstText : m_secondText) = CaaFromWx(typed);
  WriteValues();
  SetChanged();
}

void CdgIResult::OnOperatorButton() {
  m_menu.SetPositionBelowItem(this, kIdOperator);
  KeepShown keep(*this);
  if (m_menu.Create()) m_menu.Track();
}

void CdgIResult::OnMenuCommand(int32_t id) {
  int32_t op = 0;
  // Menu ids count only while this dialog's own menu is the current one. op is copied to m_op
  // after TrackOperator has accepted the id, so a refused command leaves the operator unchanged.
  if (CaaPopupMenu::Current != &m_menu || !TransferDataFromWindow() ||
      !m_menu.TrackOperator(op, id))
    return;
  m_op = op;
  WriteValues();
  SetChanged();
  // Refreshes the button and the first operand's visibility with the handlers held off, then fits
  // the dialog once.
  const bool was = std::exchange(m_loading, true);
  TransferDataToWindow();
  m_loading = was;
  FitToShownControls();
}
