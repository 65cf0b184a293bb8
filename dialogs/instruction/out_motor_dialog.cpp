/*
 * Sets the level, controlling device and direction of a motor, buggy or dimmable LED output. Load
 * fills the fields and the control list, and each exchange towards the window redraws the
 * selection, slider, direction picture and layout from those fields. Handlers work the other way:
 * they change a field, save the output to the sentence, then call Changed to refresh the controls.
 * m_updating stays set from Load to AfterLoad so that filling the controls is not taken for user
 * input.
 */
#include "dialogs/instruction/out_motor_dialog.h"

#include <wx/bmpbuttn.h>
#include <wx/combobox.h>
#include <wx/image.h>

#include <string>
#include <utility>

#include "dialogs/object/dialog_exchange.h"
#include "editing/edit/edit_controller.h"
#include "scene/devices/device.h"
#include "scene/objects/scene_object.h"
#include "shell/forwarders/app_forwarders.h"
#include "uikit/app/wx_text.h"
#include "uikit/button/bitmap_resource.h"

namespace {

int32_t Percent(int32_t level) { return level; }
double PercentLevel(double shown) { return shown; }
// Level, shown value and slider position are all the same number here: level 40 shows as 40 and
// sits at position 40 of 100.
constexpr CdgLevelScale kPercentScale{100, 100, 0, 100, Percent, PercentLevel};

bool TurnsOrBacks(int32_t sense) {
  return sense == kSenseBackwards || sense == kSenseSpinRight || sense == kSenseSpinLeft ||
         sense == kSenseReverseRight || sense == kSenseReverseLeft;
}

}  // namespace

CdgIOutMotor::CdgIOutMotor() : CdgIOutLevel(kPercentScale, kSenseForwards, kSenseReverseLeft) {
  // The binding covers the whole id range of popup menus, so OnSenseChosen has to check which menu
  // the command came from.
  Bind(wxEVT_MENU, [this](wxCommandEvent& e) { OnSenseChosen(e.GetId()); },
       CaaPopupMenu::kFirstId, CaaPopupMenu::kLastId);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDirection(); }, kIdDirection);
  Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnControlChosen(); }, kIdControl);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnExpand(); }, kIdExpand);
}

CdgIOutMotor* CdgIOutMotor::Edit(CsvRoot* visual) {
  return CdgOpenDialog(new CdgIOutMotor(), kTemplate, visual);
}

bool CdgIOutMotor::IsLed() const {
  return Target() && Target()->GetKind() == CsdKindDimmableLED;
}

bool CdgIOutMotor::IsBuggy() const {
  return Target() && Target()->GetObjectType() == CsoTypeBuggy;
}

bool CdgIOutMotor::NeedsFullSet() const {
  return TurnsOrBacks(m_sense) || AppFaceDrivesDevice(dynamic_cast<const CsdDevice*>(Target()));
}

void CdgIOutMotor::Load() {
  m_updating = true;
  LoadOutput();
  // The control row starts open only when a device already controls the output.
  m_expanded = m_control != nullptr;
  SetItemText(this, kIdDriverLabel,
              CxxTString(IsLed() ? u"Control brightness &with" : u"Control speed &with"));
  SetItemText(this, kIdHeader, CxxTString(IsLed() ? u"Control brightness" : u"Control speed"));
  FillControlChoice();
  ShowValueText();
  // LayOut shows and hides rows through these groups, so they must be set up before the first
  // exchange towards the window.
  m_headerGroup.Init(this, kIdHeader, kIdExpand);
  m_controlGroup.Init(this, kIdDriverLabel, kIdControl);
  m_valueGroup.Init(this, kIdValueLabel, kIdSlider);
  m_directionGroup.Init(this, kIdDirectionLabel, kIdDirection);
  if (wxWindow* unused = FindWindow(kIdUnused)) unused->Hide();
}

void CdgIOutMotor::AfterLoad() {
  FitToShownControls();
  m_updating = false;
}

void CdgIOutMotor::FillControlChoice() {
  auto* list = wxDynamicCast(FindWindow(kIdControl), wxComboBox);
  if (!list) return;
  // The old state is put back at the end instead of false, because Load calls this with the flag
  // already set and needs it to stay set.
  const bool was = std::exchange(m_updating, true);
  CcdChoiceList entries;
  CsoObject* object = m_control;
  int32_t index = -1;
  CcdEditController::Instance().FillObjectChoice(&entries, object, index, true);
  // Entry 0 stands for no device. It reads "(set value)" while it is the selected one and "(no
  // control)" while a device is selected, when picking it would remove that device.
  if (!entries.empty())
    entries[0].text = CxxTString(index == 0 ? u"(set value)" : u"(no control)");
  ComboReset(this, kIdControl);
  CdgFillComboFromList(this, kIdControl, entries);
  list->SetSelection(index);
  m_updating = was;
}

bool CdgIOutMotor::DoDataExchangeEx(bool save) {
  // Nothing is gathered when saving, since the handlers read their own controls and store each
  // change at once.
  if (save) return true;
  SelectControlEntry();
  PlaceSlider();
  ShowDirection();
  LayOut();
  return true;
}

void CdgIOutMotor::ShowDirection() {
  const int32_t id = CdgSenseBitmapId(m_sense, Target());
  // The id is remembered only after its picture has loaded. An unchanged direction therefore costs
  // no file access, and a failed load is tried again at the next exchange.
  if (id == m_directionBitmap) return;
  auto* button = wxDynamicCast(FindWindow(kIdDirection), wxBitmapButton);
  const std::string file = CaaBitmapResourceFile(std::to_string(id));
  wxImage picture;
  if (!button || file.empty() || !picture.LoadFile(file, wxBITMAP_TYPE_PNG)) return;
  button->SetBitmap(wxBitmap(picture));
  m_directionBitmap = id;
}

void CdgIOutMotor::LayOut() {
  // A buggy shows the direction row at all times, a motor only when its direction or the board
  // driving it calls for the full set.
  const bool direction = IsBuggy() || NeedsFullSet();
  // The focus is noted before any row is hidden. Focus outside this dialog is dropped from the
  // note, so that the code below does not pull it in here.
  wxWindow* focus = FindFocus();
  if (focus && !IsDescendant(focus)) focus = nullptr;
  m_controlGroup.Show(m_expanded);
  m_valueGroup.Show(true);
  m_directionGroup.Show(direction);
  m_headerGroup.Show(!m_expanded);
  const char16_t* label = IsLed() ? (m_control ? u"&Maximum brightness value" : u"&Brightness")
                                  : (m_control ? u"&Maximum speed value" : u"&Speed");
  CxxTString now;
  GetItemText(this, kIdValueLabel, now);
  if (now.Std() != label) SetItemText(this, kIdValueLabel, CxxTString(label));
  // A row that folds away with the keyboard's focus in it leaves the focus on the value, so
  // that the keys (Escape, Tab) still reach the dialog.
  if (focus && !focus->IsShown())
    if (wxWindow* value = FindWindow(kIdValue)) value->SetFocus();
  FitToShownControls();
  Refresh();
}

// Opening the control row writes nothing to the sentence; that waits until an entry is chosen.
void CdgIOutMotor::OnExpand() {
  m_expanded = true;
  LayOut();
  Exchange();
}

void CdgIOutMotor::OnControlChosen() {
  auto* list = wxDynamicCast(FindWindow(kIdControl), wxComboBox);
  if (m_loading || m_updating || !list) return;
  m_control = ControlAt(list->GetSelection());
  // m_maximum keeps its number when the device changes, but its text is rebuilt because the
  // decimal places come from the device. Without a device the row folds away again.
  if (m_control)
    BuildMaximumText();
  else
    m_expanded = false;
  ShowValueText();
  // The list is refilled because the wording of entry 0 depends on whether a device is now
  // selected.
  FillControlChoice();
  SaveOutput();
  Changed();
}

void CdgIOutMotor::OnDirection() {
  if (m_loading || !Target()) return;
  const int32_t type = Target()->GetObjectType();
  // A motor steps straight to its next direction and saves it. A buggy only opens the menu here,
  // and the pick is saved in OnSenseChosen. Other object types do nothing.
  if (type == CsoTypeMotor) {
    m_sense = CdgNextSense(m_sense, Target());
    SaveOutput();
    Changed();
  } else if (type == CsoTypeBuggy) {
    m_senseMenu.m_buggy = true;
    // This is worked out at each opening, since the direction may have changed since the last one.
    m_senseMenu.m_fullSet = NeedsFullSet();
    m_senseMenu.SetPositionBelowItem(this, kIdDirection);
    KeepShown keep(*this);
    if (m_senseMenu.Create()) m_senseMenu.Track();
  }
}

void CdgIOutMotor::OnSenseChosen(int32_t id) {
  int32_t sense = kSenseForwards;
  // Commands from another popup menu, or ids that the sense menu does not map to a direction,
  // leave the output alone.
  if (CaaPopupMenu::Current != &m_senseMenu || !IsBuggy() || !m_senseMenu.TrackSense(sense, id))
    return;
  m_sense = sense;
  SaveOutput();
  Changed();
}
