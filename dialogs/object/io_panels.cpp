/*
 * Runs three panels of twelve rows each, for the inputs, outputs and values of the active system.
 * CdgGroup does the common work: a load picks the object of each row, compares it with the row's
 * last copy in m_rows and rewrites the controls that differ, while a save reads the controls back
 * into m_rows. The handlers save first, then pass the row's value to the system or the device. The
 * derived panels decide which controls a row shows and how its value is read and written. A
 * loading flag keeps the handlers quiet while the controls are being filled.
 */
#include "dialogs/object/io_panels.h"

#include "dialogs/object/object_templates.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include <cmath>

#include "dialogs/object/check_values.h"
#include "dialogs/object/dialog_exchange.h"
#include "scene/devices/device.h"
#include "scene/objects/entity.h"
#include "scene/objects/object_array.h"
#include "shell/document/document.h"
#include "shell/forwarders/app_forwarders.h"
#include "shell/system/system.h"
#include "uikit/app/command_ids.h"
#include "uikit/button/classic_buttons.h"
#include "uikit/dialog/item_place.h"
#include "uikit/edit/spin_control.h"
#include "uikit/edit/value_edit.h"

namespace {

// These tables run in parallel: the index is the row, and each must have an entry for every one of
// the kRows rows. The ids are not consecutive (1169 is followed by 1561), so an id has to be
// looked up and cannot be computed from the row.
constexpr int kNameEdits[] = {1131, 1132, 1133, 1134, 1135, 1136,
                              1137, 1138, 1139, 1140, 1141, 1142};
constexpr int kNameTexts[] = {1160, 1161, 1162, 1163, 1164, 1165,
                              1166, 1167, 1168, 1169, 1561, 1562};
constexpr int kPinTexts[] = {1182, 1183, 1184, 1193, 1185, 1186,
                             1192, 1187, 1188, 1189, 1190, 1191};
constexpr int kStateButtons[] = {1102, 1103, 1104, 1105, 1106, 1107,
                                 1108, 1109, 1112, 1113, 1128, 1129};
constexpr int kValueEdits[] = {1563, 1564, 1566, 1568, 1570, 1571,
                               1573, 1575, 1577, 1579, 1581, 1583};
constexpr int kValueTexts[] = {1635, 1636, 1637, 1638, 1639, 1640,
                               1641, 1642, 1643, 1644, 1645, 1646};
constexpr int kSpins[] = {1623, 1624, 1625, 1626, 1627, 1628,
                          1629, 1630, 1631, 1632, 1633, 1634};
// The outputs panel puts these combos, directions and level texts in the places where the other
// two panels have value edits, no direction and value texts.
constexpr int kLevelCombos[] = {1565, 1572, 1574, 1576, 1578, 1580,
                                1582, 1584, 1585, 1586, 1587, 1588};
constexpr int kDirections[] = {1567, 1589, 1590, 1591, 1592, 1593,
                               1594, 1595, 1596, 1597, 1598, 1599};
constexpr int kLevelTexts[] = {1569, 1600, 1601, 1602, 1603, 1604,
                               1605, 1606, 1607, 1608, 1609, 1610};

// The bitmap of a direction button before it knows its motor.
constexpr uint32_t kNoDirectionBitmap = 611;
// The hint after a change of the run mode.
constexpr int32_t kHintRunMode = 31;
constexpr int32_t kChangeCode = 154;

// A null object gives -1, as in KindOf, so the tests below can be used on empty rows.
int32_t TypeOf(const CsoObject* object) {
  return object ? object->GetObjectType() : -1;
}
int32_t KindOf(const CsoObject* object) {
  return object ? object->GetKind() : -1;
}

bool IsLevelRow(const CsoObject* o) {
  return TypeOf(o) == CsoTypeLevel || TypeOf(o) == CsoTypeAcceleration;
}
bool IsInputRow(const CsoObject* o) {
  return TypeOf(o) == CsoTypeSwitch || IsLevelRow(o);
}
// The value devices whose value the user may type: timers, counters, results and setters.
bool IsEditableValue(const CsoObject* o) {
  switch (TypeOf(o)) {
    case CsoTypeTimer:
    case CsoTypeCounter:
    case CsoTypeResult:
    case CsoTypeSetter:
      return true;
    default:
      return false;
  }
}
// The sounder is recognised by its kind, the sign and the flag by their type. Such a row has a
// state but no level to choose.
bool IsOnOffRow(const CsoObject* o) {
  return KindOf(o) == CsdKindPiezoSounder || TypeOf(o) == CsoTypeSign || TypeOf(o) == CsoTypeFlag;
}
// FillRow leaves the pin text of these devices empty.
bool HasNoPin(const CsoObject* o) {
  return KindOf(o) == CsdKindCompass || TypeOf(o) == CsoTypeAcceleration ||
         KindOf(o) == CsdKindTemperature || TypeOf(o) == CsoTypeLEDs || KindOf(o) == CsdKindButton;
}

// The group number decides the order of rows: all switches come first, then the level inputs. -1
// keeps an object out of the panel.
int InputsGroup(const CsoObject* o) {
  if (TypeOf(o) == CsoTypeSwitch) return 0;
  return IsLevelRow(o) ? 1 : -1;
}
int OutputsGroup(const CsoObject* o) {
  // Tested before the types, so a sounder lands in group 0 whatever type it has.
  if (IsOnOffRow(o)) return 0;
  switch (TypeOf(o)) {
    case CsoTypeMotor:
      return 1;
    case CsoTypeServo:
      return 2;
    case CsoTypeLEDs:
      return 3;
    default:
      return -1;
  }
}
int ValuesGroup(const CsoObject* o) {
  // The place in this list is the group number. GetObjectAt visits groups 0 to 7, so a ninth type
  // would need that loop widened as well as this one.
  constexpr int32_t kOrder[] = {CsoTypeTimer,  CsoTypeCounter, CsoTypeMemory,  CsoTypeLogger,
                                CsoTypeResult, CsoTypeSetter,  CsoTypeMessage, CsoTypeMusic};
  for (int i = 0; i < 8; ++i)
    if (TypeOf(o) == kOrder[i]) return i;
  return -1;
}

// A panel of the class open for the document goes; the new one opens with no parent.
template <class Panel>
CdgGroup* OpenPanel(CWrenDoc* document) {
  if (!document) return nullptr;
  if (Panel* open = document->FindDialog<Panel>()) open->DestroyDialogWindow();
  auto* panel = new Panel(document);
  // Once opened, the panel is a window and ends itself through DestroyDialogWindow; one that fails
  // to open is destroyed here, and the caller gets null.
  if (!panel->Open(nullptr)) {
    panel->Destroy();
    return nullptr;
  }
  return panel;
}

}  // namespace

CdgGroup* CdgOpenInputs(CWrenDoc* document) {
  return OpenPanel<CdgInputs>(document);
}
CdgGroup* CdgOpenOutputs(CWrenDoc* document) {
  return OpenPanel<CdgOutputs>(document);
}
CdgGroup* CdgOpenValues(CWrenDoc* document) {
  return OpenPanel<CdgValues>(document);
}

// ---- the common panel ----

CdgGroup::CdgGroup(CWrenDoc* document, unsigned templateId, int (*groupOf)(const CsoObject*))
    : m_document(document), m_template(templateId), m_groupOf(groupOf) {
  m_shownKind.fill(-1);
  Bind(wxEVT_ACTIVATE, &CdgGroup::OnActivate, this);
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { OnCancel(); });
  // Escape is the template's Cancel, which stays hidden.
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_ESCAPE && event.GetModifiers() == wxMOD_NONE) {
      OnCancel();
      return;
    }
    event.Skip();
  });
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); }, wxID_CANCEL);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
  Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
    // A context menu called from the keyboard carries no position, so the mouse position stands
    // in. If that lies outside the client area, the event is passed on.
    const wxPoint at =
        event.GetPosition() == wxDefaultPosition ? wxGetMousePosition() : event.GetPosition();
    if (!GetClientRect().Contains(ScreenToClient(at))) {
      event.Skip();
      return;
    }
    OnContextMenu(at);
  });
  Bind(
      wxEVT_MENU, [this](wxCommandEvent&) { SetThresholdMode(false); }, CaaWxId(kCmdStateMode));
  Bind(
      wxEVT_MENU, [this](wxCommandEvent&) { SetThresholdMode(true); }, CaaWxId(kCmdThresholdMode));
}

bool CdgGroup::Open(wxWindow* parent) {
  return Create(m_template, parent);
}

// The order matters: the templates must be loaded before the panel is built from one, and the row
// controls have to be replaced and bound before InitDialog fills them. A failed template ends the
// call before any row is touched.
bool CdgGroup::Create(unsigned templateId, wxWindow* parent) {
  CdgLoadObjectTemplates();
  if (m_document) m_document->AttachDialog(this);
  if (!LoadTemplate(parent, wxString::Format("%u", templateId))) return false;
  for (int row = 0; row < kRows; ++row) {
    const CdgRowControls& ids = m_controls[row];
    // Outputs have 0 here, so their level combos stay as the template made them. They are no
    // wxTextCtrl either and get no text handler below; CdgOutputs binds its own combo event.
    if (ids.spin) {
      auto* edit = new CucValueEdit();
      // An object that cannot take over its control is deleted at once, as nothing else refers to
      // it. The edit is recorded when it succeeds, and m_valueEdits stays null otherwise, which
      // the later code tests for.
      if (edit->SubclassItem(ids.valueEdit, this)) {
        m_valueEdits[row] = edit;
        auto* spin = new CxSpinControl();
        if (spin->SubclassItem(ids.spin, this))
          spin->SetBuddy(edit);
        else
          delete spin;
      } else {
        delete edit;
      }
    }
    Bind(
        wxEVT_TEXT, [this, row](wxCommandEvent&) { OnNameChanged(row); }, ids.nameEdit);
    if (ids.stateButton)
      Bind(
          wxEVT_BUTTON, [this, row](wxCommandEvent&) { OnStateClicked(row); }, ids.stateButton);
    // A value edit reports its text once the typing is done; a plain edit at every change.
    if (dynamic_cast<wxTextCtrl*>(FindWindow(ids.valueEdit)))
      Bind(m_valueEdits[row] ? CUC_EVT_VALUE_DONE : wxEVT_TEXT,
           [this, row](wxCommandEvent&) { OnValueChanged(row); }, ids.valueEdit);
  }
  InitDialog();
  Show();
  return true;
}

bool CdgGroup::OnInitDialog() {
  // Both flags are set before the base call, so a load made from there already uses them. In
  // Design mode the panel therefore opens with the thresholds.
  m_thresholdMode = IsDesignMode();
  m_fullRefresh = true;
  return CaaDialog::OnInitDialog();
}

CscSystem* CdgGroup::GetSystem() const {
  return m_document ? m_document->GetActiveSystem() : nullptr;
}

bool CdgGroup::IsDesignMode() const {
  CscSystem* system = GetSystem();
  // Without a system the panel counts as being in Design mode, whereas IsCheckMode then answers
  // false.
  return !system || system->IsDesignMode();
}

bool CdgGroup::IsCheckMode() const {
  CscSystem* system = GetSystem();
  return system && system->GetRunMode() == CscSystem::kCheck;
}

CdgRowData* CdgGroup::GetRowData(int row) {
  return row >= 0 && row < kRows ? &m_rows[row] : nullptr;
}

// Numbers the matching objects group by group, and within a group in the order of the system's
// array. With a level input followed by two switches in the array, rows 0 and 1 are the switches
// and row 2 is the level. Rows beyond the last match get null, so the empty rows are at the end.
CsoObject* CdgGroup::GetObjectAt(int row) const {
  CscSystem* system = GetSystem();
  if (!system || row < 0) return nullptr;
  const CsoObjectArray& objects = system->GetEntity().GetObjects();
  int seen = 0;
  for (int group = 0; group < 8; ++group)
    for (int32_t i = 0; i < objects.GetSize(); ++i) {
      CsoObject* object = objects.GetAt(i);
      // The counter moves on for objects of this group alone, because the comparison is reached
      // after the group has matched.
      if (object && m_groupOf(object) == group && seen++ == row) return object;
    }
  return nullptr;
}

// Looks at the rows as last loaded, so it has to be called after the load has copied them all. The
// test passed in also gets the null of empty rows.
bool CdgGroup::RunsWith(bool (*fits)(const CsoObject*)) const {
  for (int row = 0; row < kRows; ++row)
    if (fits(m_rows[row].object)) return true;
  return false;
}

// Starts from an empty row, so an object that is no entity or no device shows blanks rather than
// older contents.
void CdgGroup::FillRow(int row, CdgRowData& data) {
  data.object = GetObjectAt(row);
  data.name.Clear();
  data.pinText.Clear();
  data.value.Clear();
  if (!data.object) return;
  if (auto* entity = dynamic_cast<CsoEntity*>(data.object)) {
    data.name = entity->GetTitle();
    if (!HasNoPin(data.object)) data.pinText = entity->GetPinText();
  }
  CsdDevice* device = DeviceOf(data);
  if (!device) return;
  // Threshold mode is asked first because it can be on in Design mode too, where the setting would
  // be taken otherwise. In the run modes without thresholds the live value is read.
  if (m_thresholdMode)
    device->GetOnValue(data.value);
  else if (IsDesignMode())
    device->GetSetting(data.value);
  else
    device->GetValue(data.value);
}

void CdgGroup::CopyRow(CdgRowData& to, const CdgRowData& from) {
  to.object = from.object;
  to.name = from.name;
  to.pinText = from.pinText;
  to.value = from.value;
}

// Decides whether a click or an entry may change the present state. Inputs can be set while
// designing or simulating, the listed outputs in Check mode; timers, counters and the other value
// devices are refused, and threshold mode refuses everything.
bool CdgGroup::CanOperateRow(const CdgRowData& data) const {
  CscSystem* system = GetSystem();
  if (m_thresholdMode || !data.object || !system) return false;
  if (IsInputRow(data.object)) return system->IsDesignOrSimulating();
  switch (TypeOf(data.object)) {
    case CsoTypeFlag:
    case CsoTypeMotor:
    case CsoTypeSign:
    case CsoTypeLEDs:
    case CsoTypeServo:
      return IsCheckMode();
    default:
      return KindOf(data.object) == CsdKindPiezoSounder && IsCheckMode();
  }
}

// With thresholds showing, editing belongs to Design mode and to level inputs, timers, counters,
// results and setters. Otherwise the rule for operating the row applies.
bool CdgGroup::CanEditRowValue(const CdgRowData& data) const {
  if (!m_thresholdMode) return CanOperateRow(data);
  return data.object && IsDesignMode() && (IsLevelRow(data.object) || IsEditableValue(data.object));
}

CsdDevice* CdgGroup::DeviceOf(const CdgRowData& data) const {
  return dynamic_cast<CsdDevice*>(data.object);
}

void CdgGroup::ShowItem(int id, bool show) {
  // An id of 0 means the panel has no such control, and a control that is not found is passed
  // over.
  if (wxWindow* item = id ? CaaFindItem(this, id) : nullptr) item->Show(show);
}

void CdgGroup::ShowValueEdit(int row, bool show) {
  ShowItem(m_controls[row].valueEdit, show);
  ShowItem(m_controls[row].spin, show);
}

void CdgGroup::SaveValueFrom(int id, CdgRowData& data) {
  // Works on a copy, so a text that is turned down leaves the row with its previous value.
  CsdDeviceValue value = data.value;
  if (DDX_ValueText(true, this, id, value, DeviceOf(data))) data.value = value;
}

void CdgGroup::LoadValueTexts(int row, const CdgRowData& data) {
  // The edit and the text are both written although a row shows one of them at a time. The
  // exchange takes its value by reference, hence the copy.
  CsdDeviceValue value = data.value;
  DDX_ValueText(false, this, m_controls[row].valueEdit, value, DeviceOf(data));
  DDX_ValueText(false, this, m_controls[row].valueText, value, DeviceOf(data));
}

void CdgGroup::ApplyValue(CsoObject* object, const CsdDeviceValue& value) {
  if (CscSystem* system = GetSystem()) system->SetObjectValue(object, value);
}

void CdgGroup::SetThresholdMode(bool threshold) {
  // Read while the old mode still holds, because the mode decides which value controls are taken
  // into account. The reload then fetches the other kind of value from each device.
  ReadControls();
  m_thresholdMode = threshold;
  Reload(true);
}

bool CdgGroup::ReadControls() {
  // While a load is running the rows are partly old and partly new, so a save at that moment is
  // refused.
  return !m_loading && TransferDataFromWindow();
}

void CdgGroup::Reload(bool fullRefresh) {
  m_fullRefresh = fullRefresh;
  TransferDataToWindow();
  // The flag holds for this one transfer. Putting it back to true makes a load that does not come
  // through here a full one.
  m_fullRefresh = true;
}

bool CdgGroup::DoDataExchangeEx(bool save) {
  if (save) {
    for (int row = 0; row < kRows; ++row) {
      CdgRowData& data = m_rows[row];
      if (!data.object) {
        // An empty row is reset completely, so no name or value of an earlier object survives in
        // it.
        data = CdgRowData();
        continue;
      }
      CxxTString name;
      GetItemText(this, m_controls[row].nameEdit, name);
      // A longer name is cut to 255 UTF-16 units before it is kept.
      if (name.GetLength() > 255) name.Std().resize(255);
      data.name = name;
      SaveRowValue(row, data);
    }
    return true;
  }
  // Filling the controls can raise the same events as typing does. The flag makes the handlers and
  // OnDocumentUpdate return at once until the load is over.
  m_loading = true;
  bool anyShown = false;
  for (int row = 0; row < kRows; ++row) {
    const CdgRowControls& ids = m_controls[row];
    CdgRowData fresh;
    FillRow(row, fresh);
    const int32_t kind = fresh.object ? fresh.object->GetKind() : -1;
    // Visibility is worked out again when the row holds another object or when the same object has
    // changed its kind. The other two cases are a full refresh and a row that has not been shown
    // yet. A row shown again also gets all its texts rewritten.
    const bool reshow = m_fullRefresh || !m_shown[row] || fresh.object != m_rows[row].object ||
                        kind != m_shownKind[row];
    if (reshow) {
      m_shown[row] = true;
      m_shownKind[row] = kind;
      anyShown = true;
      if (!fresh.object) {
        for (int id : {ids.nameEdit, ids.nameText, ids.pinText, ids.stateButton, ids.valueEdit,
                       ids.direction, ids.valueText, ids.spin})
          ShowItem(id, false);
      } else {
        ShowItem(ids.nameEdit, IsDesignMode());
        ShowItem(ids.nameText, !IsDesignMode());
        ShowItem(ids.pinText, true);
        ShowRow(row, fresh);
      }
      // The edit takes the characters of the row's device, and its spin steps as it does.
      if (m_valueEdits[row]) {
        // The edit is given a pointer to this entry, so the entry lives in the panel and not on
        // the stack. An empty row takes the pointer away again.
        m_entries[row] = CdgDeviceEntry(DeviceOf(fresh));
        m_valueEdits[row]->SetBuddy(fresh.object ? &m_entries[row] : nullptr);
      }
    }
    if (fresh.object) {
      // Compared with the row's last copy, so a light refresh leaves an unchanged field alone, and
      // an edit being typed in with it.
      if (reshow || !(fresh.name == m_rows[row].name)) {
        CdgSetItemTextIfChanged(CaaFindItem(this, ids.nameEdit), fresh.name);
        CdgSetItemTextIfChanged(CaaFindItem(this, ids.nameText), fresh.name);
      }
      if (reshow || !(fresh.pinText == m_rows[row].pinText))
        CdgSetItemTextIfChanged(CaaFindItem(this, ids.pinText), fresh.pinText);
      if (reshow || fresh.value.IsDifferent(m_rows[row].value)) LoadRowValue(row, fresh);
    }
    // Must come last in the row, since the comparisons above need the old contents.
    CopyRow(m_rows[row], fresh);
  }
  if (anyShown || m_fullRefresh) {
    // The headers depend on which objects the rows hold, so they wait until every row has been
    // copied.
    SetHeaders();
    // The panel shrinks to the rows it shows, and grows with them; the rows are placed
    // again even when its size stays (a name text shown in place of its edit).
    if (wxSizer* sizer = GetSizer()) {
      sizer->SetSizeHints(this);
      sizer->Layout();
    }
  }
  m_loading = false;
  return true;
}

void CdgGroup::OnDocumentUpdate(const void*, int32_t hint, void*) {
  if (IsBeingDeleted() || m_loading) return;
  // These updates change names or values at most rows, so a light reload is enough; 22 is also the
  // hint OnNameChanged sends.
  if (hint <= 3 || hint == 22) {
    Reload(false);
    return;
  }
  const bool ignored = hint == 14 || (hint >= 27 && hint <= 29) || (hint >= 32 && hint <= 34) ||
                       (hint >= 48 && hint <= 50);
  if (ignored) return;
  // Entering Design mode turns the thresholds on and leaving it turns them off. This has to
  // precede the reload, which picks the values by this flag.
  if (hint == kHintRunMode) m_thresholdMode = IsDesignMode();
  Reload(true);
}

bool CdgGroup::TrackModeMenu(const wxPoint& screen, bool thresholdAllowed, bool stateAllowed) {
  if (!GetClientRect().Contains(ScreenToClient(screen))) return false;
  wxMenu menu;
  menu.AppendCheckItem(CaaWxId(kCmdStateMode), "State");
  menu.AppendCheckItem(CaaWxId(kCmdThresholdMode), "Threshold");
  menu.Enable(CaaWxId(kCmdStateMode), stateAllowed);
  menu.Enable(CaaWxId(kCmdThresholdMode), thresholdAllowed);
  menu.Check(CaaWxId(kCmdStateMode), !m_thresholdMode);
  menu.Check(CaaWxId(kCmdThresholdMode), m_thresholdMode);
  // The menu takes the activation while it is open; that is no leaving of the panel.
  m_tracking = true;
  // Returns once the menu has closed, so the menu can live on the stack. A choice arrives as a
  // menu event at the handlers bound in the constructor, which call SetThresholdMode.
  PopupMenu(&menu, ScreenToClient(screen));
  m_tracking = false;
  return true;
}

void CdgGroup::OnCancel() {
  // Done while the controls still exist, so that a value still being typed is reported before the
  // panel goes.
  CucValueEdit::FinishTypingIn(this);
  DestroyDialogWindow();
}

void CdgGroup::OnActivate(wxActivateEvent& event) {
  event.Skip();
  if (event.GetActive() || m_tracking) return;
  // Leaving the panel ends the typing in it; what was typed is part of the change.
  CucValueEdit::FinishTypingIn(this);
  if (!m_changed) return;
  // Cleared before the document is told, so that an activation change during that call does not
  // record the change twice. All edits made in one visit to the panel become a single change, and
  // outside Design mode none is recorded here.
  m_changed = false;
  CscSystem* system = GetSystem();
  if (m_document && system && system->IsDesignMode()) m_document->ApplyChange(nullptr, kChangeCode);
}

void CdgGroup::OnNameChanged(int row) {
  // A reference into m_rows, so the ReadControls in the test below renews data.name and the title
  // is set from the fresh text. A copy would hold the name from before the keystroke.
  CdgRowData& data = m_rows[row];
  if (m_loading || !IsDesignMode() || !data.object || !ReadControls()) return;
  auto* entity = dynamic_cast<CsoEntity*>(data.object);
  if (!entity) return;
  entity->SetTitle(data.name);
  if (CscSystem* system = GetSystem()) system->UpdateAllViews(this, 22, data.object);
  SetChanged();
}

void CdgGroup::OnValueChanged(int row) {
  CdgRowData& data = m_rows[row];
  if (m_loading || !CanEditRowValue(data) || !ReadControls()) return;
  if (m_thresholdMode) {
    // A threshold goes directly to the device, while a present value goes through the system, as
    // SetObjectValue does for the state button.
    if (CsdDevice* device = DeviceOf(data)) device->UpdateFromValue(data.value);
  } else {
    ApplyValue(data.object, data.value);
  }
  SetChanged();
}

void CdgGroup::OnStateClicked(int row) {
  CdgRowData& data = m_rows[row];
  if (m_loading || !CanOperateRow(data) || !ReadControls()) return;
  // State 1 turns into 0 and everything else into 1, so an unknown state of 2 is switched on by
  // the first click.
  const int32_t state = data.value.GetState() == 1 ? 0 : 1;
  CsdDeviceValue value;
  switch (TypeOf(data.object)) {
    case CsoTypeLEDs:
      value = CdgCheckLEDsValue(state);
      break;
    case CsoTypeServo:
      value = CsdDeviceValue(state, data.value.GetFirstInt(), data.value.GetScaled1800());
      break;
    case CsoTypeMotor:
      // Motors and servos carry their direction and level along with the new state, so switching
      // one on or off keeps both. A servo's level is in 1800ths, a motor's in percent.
      value = CsdDeviceValue(state, data.value.GetFirstInt(), data.value.GetScaledPercent());
      break;
    default:
      if (KindOf(data.object) == CsdKindPiezoSounder) {
        value = CdgCheckTuneValue(state);
      } else {
        value = CsdDeviceValue::FromState(state);
      }
  }
  ApplyValue(data.object, value);
  SetChanged();
}

// ---- Inputs ----

CdgInputs::CdgInputs(CWrenDoc* document) : CdgGroup(document, kTemplate, InputsGroup) {
  for (int row = 0; row < kRows; ++row)
    m_controls[row] = {kNameEdits[row],    kNameTexts[row],  kPinTexts[row],
                       kStateButtons[row], kValueEdits[row], 0,
                       kValueTexts[row],   kSpins[row]};
}

void CdgInputs::ShowRow(int row, const CdgRowData& data) {
  const CdgRowControls& ids = m_controls[row];
  // A switch shows its state on the button and has no threshold, so in threshold mode its row is
  // left with name and pin. A level input has an edit or a plain text, depending on whether it may
  // be changed.
  if (TypeOf(data.object) == CsoTypeSwitch) {
    ShowItem(ids.stateButton, !IsThresholdMode());
    ShowValueEdit(row, false);
    ShowItem(ids.valueText, false);
    return;
  }
  const bool editable = CanEditRowValue(data);
  ShowItem(ids.stateButton, false);
  ShowValueEdit(row, editable);
  ShowItem(ids.valueText, !editable);
}

void CdgInputs::SaveRowValue(int row, CdgRowData& data) {
  const CdgRowControls& ids = m_controls[row];
  // A switch's value is read from the caption of its button, the same control LoadRowValue writes
  // it to.
  SaveValueFrom(TypeOf(data.object) == CsoTypeSwitch ? ids.stateButton : ids.valueEdit, data);
}

void CdgInputs::LoadRowValue(int row, const CdgRowData& data) {
  if (TypeOf(data.object) == CsoTypeSwitch) {
    CsdDeviceValue value = data.value;
    DDX_ValueText(false, this, m_controls[row].stateButton, value, DeviceOf(data));
    return;
  }
  LoadValueTexts(row, data);
}

void CdgInputs::SetHeaders() {
  const bool levels = RunsWith(IsLevelRow);
  ShowItem(kIdStateHeader, !IsThresholdMode() && RunsWith(IsInputRow));
  ShowItem(kIdThresholdHeader, IsThresholdMode() && levels);
}

void CdgInputs::OnContextMenu(const wxPoint& screen) {
  // The threshold choice is open during a run if there is at least one level input whose threshold
  // can be looked at.
  const bool threshold = IsDesignMode() || RunsWith(IsLevelRow);
  TrackModeMenu(screen, threshold, true);
}

// ---- Outputs ----

CdgOutputs::CdgOutputs(CWrenDoc* document) : CdgGroup(document, kTemplate, OutputsGroup) {
  for (int row = 0; row < kRows; ++row) {
    // The final 0 is the missing spin, which keeps Create from putting a value edit over the
    // combo.
    m_controls[row] = {kNameEdits[row],   kNameTexts[row],  kPinTexts[row],  kStateButtons[row],
                       kLevelCombos[row], kDirections[row], kLevelTexts[row], 0};
    Bind(
        wxEVT_COMBOBOX, [this, row](wxCommandEvent&) { OnLevelChosen(row); }, kLevelCombos[row]);
    Bind(
        wxEVT_BUTTON, [this, row](wxCommandEvent&) { OnDirectionClicked(row); }, kDirections[row]);
  }
}

bool CdgOutputs::OnInitDialog() {
  // The combos and direction buttons are prepared before the base call, so that a load started
  // there finds them ready. A button that cannot be replaced leaves a null, which LoadRowValue
  // tests for.
  for (int row = 0; row < kRows; ++row) {
    ComboReset(this, kLevelCombos[row]);
    CdgFillNumberCombo99(this, kLevelCombos[row], 0);
    auto* button = new CwacBitmapButton();
    if (button->SubclassWithBitmap(this, kDirections[row], kNoDirectionBitmap))
      m_directions[row] = button;
    else
      delete button;
  }
  return CdgGroup::OnInitDialog();
}

// Each kind of device has its own range of levels, so the list is emptied and rebuilt when a row
// gets a different object.
void CdgOutputs::RefillLevels(int row, const CsoObject* object, int32_t value) {
  const int id = kLevelCombos[row];
  ComboReset(this, id);
  if (KindOf(object) == CsdKindPositionServo)
    CdgFillNumberCombo179(this, id, value);
  else if (KindOf(object) == CsdKindRotationServo)
    CdgFillSignedNumberCombo(this, id, value);
  else
    CdgFillNumberCombo99(this, id, value);
}

void CdgOutputs::ShowRow(int row, const CdgRowData& data) {
  const CdgRowControls& ids = m_controls[row];
  const CsoObject* object = data.object;
  const bool levelled = TypeOf(object) == CsoTypeMotor || TypeOf(object) == CsoTypeServo ||
                        KindOf(object) == CsdKindDimmableLED;
  // Outputs have no threshold, so in this mode the whole control part of the row disappears.
  if (IsThresholdMode()) {
    for (int id : {ids.stateButton, ids.valueEdit, ids.direction, ids.valueText})
      ShowItem(id, false);
    return;
  }
  ShowItem(ids.stateButton, true);
  if (!levelled) {
    for (int id : {ids.valueEdit, ids.direction, ids.valueText}) ShowItem(id, false);
    return;
  }
  RefillLevels(row, object, 0);
  // A level can be chosen in Check mode alone; otherwise the same number appears as plain text.
  const bool check = IsCheckMode();
  ShowItem(ids.valueEdit, check);
  ShowItem(ids.valueText, !check);
  // A dimmable LED is a motor that has no direction.
  const bool drives = TypeOf(object) == CsoTypeMotor && KindOf(object) != CsdKindDimmableLED &&
                      AppFaceDrivesDevice(dynamic_cast<const CsdDevice*>(object));
  ShowItem(ids.direction, drives);
}

namespace {

// The level a row shows: degrees for a position servo, -100..100 for a rotation servo, else
// percent.
int32_t ShownLevel(const CsoObject* object, const CsdDeviceValue& value) {
  // Both servos hold 0 to 1800. For a position servo 900 is 90 degrees; for a rotation servo 900
  // is 0, the standstill, and 1350 is 150 - 100 = 50.
  if (KindOf(object) == CsdKindPositionServo)
    return static_cast<int32_t>(std::lround(value.GetScaled1800() * 180.0 / 1800.0));
  if (KindOf(object) == CsdKindRotationServo)
    return static_cast<int32_t>(std::lround(value.GetScaled1800() * 200.0 / 1800.0 - 100.0));
  return value.GetScaledPercent();
}

// The combo's item data of a level: a rotation servo's speed is held as speed + 100.
int32_t ComboData(const CsoObject* object, int32_t level) {
  // The shift keeps the data from being negative, as a negative answer of the combo functions
  // means that nothing was found. A speed of -50 is item 50.
  return KindOf(object) == CsdKindRotationServo ? level + 100 : level;
}

}  // namespace

void CdgOutputs::SaveRowValue(int row, CdgRowData& data) {
  const CdgRowControls& ids = m_controls[row];
  const CsoObject* object = data.object;
  if (TypeOf(object) == CsoTypeLEDs || IsOnOffRow(object)) {
    SaveValueFrom(ids.stateButton, data);
    return;
  }
  const int32_t item = GetComboSelData(this, ids.valueEdit);
  // With nothing selected the row keeps the value it was loaded with.
  if (item < 0) return;
  int32_t state = data.value.GetState();
  const int32_t sense = data.value.GetFirstInt();
  if (KindOf(object) == CsdKindPositionServo) {
    DDX_StateText(true, this, ids.stateButton, state);
    data.value = CsdDeviceValue(state, sense, item * 1800 / 180);
  } else if (KindOf(object) == CsdKindRotationServo) {
    // Undoes ShownLevel and ComboData together: item 150, a speed of 50, gives 150 * 1800 / 200 =
    // 1350. The division leaves no remainder, as 1800 / 200 is 9, so a chosen speed comes back
    // unchanged.
    data.value = CsdDeviceValue(state, sense, item * 1800 / 200);
  } else if (TypeOf(object) == CsoTypeMotor) {
    data.value = CsdDeviceValue(state, sense, item);
  }
}

void CdgOutputs::LoadRowValue(int row, const CdgRowData& data) {
  const CdgRowControls& ids = m_controls[row];
  const CsoObject* object = data.object;
  CsdDeviceValue value = data.value;
  const bool levelled = TypeOf(object) == CsoTypeMotor || TypeOf(object) == CsoTypeServo ||
                        KindOf(object) == CsdKindDimmableLED;
  if (!levelled) {
    DDX_ValueText(false, this, ids.stateButton, value, DeviceOf(data));
    return;
  }
  int32_t state = value.GetState();
  DDX_StateText(false, this, ids.stateButton, state);
  const int32_t level = ShownLevel(object, value);
  const int32_t item = ComboData(object, level);
  // The list may not contain the device's present level. It is then rebuilt with that level passed
  // along, and the selection is tried once more.
  if (SelectComboByData(this, ids.valueEdit, item) < 0) {
    RefillLevels(row, object, level);
    SelectComboByData(this, ids.valueEdit, item);
  }
  CxxTString text;
  text.SetIntFitted(level, 12);
  CdgSetItemTextIfChanged(CaaFindItem(this, ids.valueText), text);
  if (TypeOf(object) == CsoTypeMotor && m_directions[row])
    m_directions[row]->LoadStateBitmap(CdgSenseBitmapId(value.GetFirstInt(), object), true);
}

void CdgOutputs::SetHeaders() {
  ShowItem(kIdStateHeader, !IsThresholdMode());
}

void CdgOutputs::OnLevelChosen(int row) {
  if (IsLoading() || IsThresholdMode() || !IsCheckMode() || !ReadControls()) return;
  CdgRowData& data = *GetRowData(row);
  if (!data.object) return;
  // A position servo whose state is not 1 is not driven by choosing an angle; motors and rotation
  // servos take a new level in any state.
  const bool apply = KindOf(data.object) != CsdKindPositionServo || data.value.GetState() == 1;
  if (!apply || (TypeOf(data.object) != CsoTypeMotor && TypeOf(data.object) != CsoTypeServo))
    return;
  ApplyNow(data.object, data.value);
}

void CdgOutputs::OnDirectionClicked(int row) {
  CdgRowData& data = *GetRowData(row);
  if (IsLoading() || TypeOf(data.object) != CsoTypeMotor || IsThresholdMode() || !IsCheckMode())
    return;
  // Switches between two directions: backwards becomes forwards and anything else becomes
  // backwards. State and level are taken from the row as last loaded, since the combo is not read
  // here.
  const int32_t sense =
      data.value.GetFirstInt() == kSenseBackwards ? kSenseForwards : kSenseBackwards;
  ApplyNow(data.object,
           CsdDeviceValue(data.value.GetState(), sense, data.value.GetScaledPercent()));
  // Loads the row again, which brings up the picture of the new direction.
  Reload(true);
}

// Records the change at once, without waiting until the panel is left as OnActivate does.
void CdgOutputs::ApplyNow(CsoObject* object, const CsdDeviceValue& value) {
  ApplyValue(object, value);
  if (GetDocument()) GetDocument()->ApplyChange(object, kChangeCode);
}

// ---- Values ----

CdgValues::CdgValues(CWrenDoc* document) : CdgGroup(document, kTemplate, ValuesGroup) {
  // The zeros stand for the pin text, state button and direction, which this panel does not have.
  for (int row = 0; row < kRows; ++row)
    m_controls[row] = {kNameEdits[row], kNameTexts[row], 0, 0, kValueEdits[row], 0,
                       kValueTexts[row], kSpins[row]};
}

void CdgValues::ShowRow(int row, const CdgRowData& data) {
  const CdgRowControls& ids = m_controls[row];
  if (IsEditableValue(data.object)) {
    const bool editable = CanEditRowValue(data);
    ShowValueEdit(row, editable);
    // In Design mode with states showing, a value device displays neither edit nor text, as it has
    // no live value then. During a run it gets the text, and with thresholds in Design mode the
    // edit.
    ShowItem(ids.valueText, !editable && !(IsDesignMode() && !IsThresholdMode()));
    return;
  }
  ShowValueEdit(row, false);
  ShowItem(ids.valueText, !IsDesignMode() && !IsThresholdMode());
}

void CdgValues::SaveRowValue(int row, CdgRowData& data) {
  // A row that cannot be edited keeps its loaded value, so hidden or read-only controls are not
  // read back.
  if (CanEditRowValue(data)) SaveValueFrom(m_controls[row].valueEdit, data);
}

void CdgValues::SetHeaders() {
  auto any = [](const CsoObject* o) { return o != nullptr; };
  ShowItem(kIdStateHeader, !IsThresholdMode() && RunsWith(any));
  ShowItem(kIdThresholdHeader, IsThresholdMode() && RunsWith(IsEditableValue));
}

void CdgValues::OnContextMenu(const wxPoint& screen) {
  const bool threshold = IsDesignMode() || RunsWith(IsEditableValue);
  // The state choice is disabled in Design mode, where ShowRow would leave the value column empty.
  TrackModeMenu(screen, threshold, !IsDesignMode());
}
