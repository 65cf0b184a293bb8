#include "dialogs/instruction/instruction_base.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/xrc/xmlres.h>

#include <utility>
#include <vector>

#include "drawing/visuals/visual_base.h"
#include "editing/edit/edit_controller.h"
#include "scene/objects/scene_object.h"
#include "shell/document/document.h"
#include "shell/system/system.h"
#include "shell/system/system_document.h"
#include "uikit/button/owner_button.h"

namespace {

// The sizer that holds `target` among its items, searched from `sizer` down, and its index.
wxSizer* HolderOf(wxSizer* sizer, const wxSizer* target, size_t& index) {
  size_t i = 0;
  for (wxSizerItem* item : sizer->GetChildren()) {
    if (wxSizer* child = item->GetSizer()) {
      if (child == target) {
        index = i;
        return sizer;
      }
      if (wxSizer* holder = HolderOf(child, target, index)) return holder;
    }
    ++i;
  }
  return nullptr;
}

// Each dialog's name (its caption) as the name of its change.
struct CdgUndoName {
  unsigned templateId;
  int32_t stringId;
};
constexpr CdgUndoName kUndoNames[] = {
    {634, 201},  // Condition
    {635, 202},  // Counting
    {628, 203},  // Timing
    {631, 204},  // Pulse properties
    {636, 205},  // Memory
    {637, 206},  // Logger
    {627, 207},  // Message
    {639, 208},  // Call
    {630, 209},  // Repeat
    {640, 210},  // Reset
    {623, 211},  // Name
    {638, 212},  // Calculation
    {629, 213},  // Sound
    {642, 214},  // Assign
    {648, 215},  // Output - Motor
    {652, 215},  // Output - Position Servo
    {653, 215},  // Output - Rotation Servo
    {673, 216},  // Transmit radio signal
    {641, 217},  // LEDs
    {647, 218},  // Play musical tones
};

}  // namespace

int32_t CdgUndoNameOf(unsigned templateId) {
  for (const CdgUndoName& name : kUndoNames)
    if (name.templateId == templateId) return name.stringId;
  return kCdgUndoProperties;
}

void CdgIBaseObj::Attach(CsvRoot* visual, int32_t mode, int32_t userWord) {
  attachMode = mode;
  user = userWord;
  targetVisual = visual;
  active = true;
  targetObject = visual ? visual->GetOwner() : nullptr;
}

void CdgIBaseObj::Detach(CdgIBase* from) {
  if (from != dialog || !active) return;
  active = false;
  dialog = nullptr;
  CscSystem* system = targetObject ? targetObject->GetOwner() : nullptr;
  if (changed && system && system->GetRunMode() == 0) system->NotifyDocument(targetObject, undoName);
}

POINT CdgPlaceNearAnchor(const RECT& a, const RECT& p, int32_t w, int32_t h) {
  const int32_t aw = a.right - a.left, ah = a.bottom - a.top;
  const int32_t across = (p.right - p.left) - aw - w;
  const int32_t upDown = (p.bottom - p.top) - ah - h;
  POINT at{0, 0};
  if (across > upDown) {
    at.x = (a.left - p.left) > (p.right - a.right) ? a.left - w : a.right;
    at.y = (a.top + a.bottom) / 2 - h / 2;
  } else {
    at.y = (a.top - p.top) > (p.bottom - a.bottom) ? a.top - h : a.bottom;
    at.x = (a.left + a.right) / 2 - w / 2;
  }
  return at;
}

CdgIBase::CdgIBase() {
  Bind(wxEVT_ACTIVATE, &CdgIBase::OnActivate, this);
  Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
    event.Skip();
    if (!event.IsShown()) CcdEditController::Instance().ForgetHidingWindow(this);
  });
  Bind(wxEVT_COMBOBOX_DROPDOWN, [this](wxCommandEvent& e) {
    m_listDropped = true;
    e.Skip();
  });
  Bind(wxEVT_COMBOBOX_CLOSEUP, [this](wxCommandEvent& e) {
    m_listDropped = false;
    e.Skip();
  });
  Bind(wxEVT_CHAR_HOOK, &CdgIBase::OnCharHook, this);
  Bind(wxEVT_CLOSE_WINDOW, &CdgIBase::OnClose, this);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); }, wxID_CANCEL);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
}

CdgIBase::~CdgIBase() {
  CcdEditController::Instance().ForgetHidingWindow(this, true);
  m_link.Detach(this);
}

bool CdgIBase::Create(unsigned templateId, CsvRoot* visual, int32_t mode) {
  m_templateId = templateId;
  m_link.Attach(visual, mode, 0);
  m_link.undoName = CdgUndoNameOf(templateId);
  auto* parent = static_cast<wxWindow*>(CcdEditController::Instance().GetWindow());
  if (!LoadTemplate(parent, wxString::Format("%u", templateId))) return false;
  InitDialog();
  Show();
  m_shown = true;
  return true;
}

bool CdgIBase::OnInitDialog() {
  // The toolkit sends the start-up again when the window first shows.
  if (m_started) return true;
  m_started = true;
  m_link.dialog = this;
  m_loading = true;
  CscSystem* system = CcdEditController::Instance().GetSystem();
  if (!system && m_link.targetObject) system = m_link.targetObject->GetOwner();
  if (auto* document = system ? dynamic_cast<CxDocument*>(system->GetDocument()) : nullptr)
    document->AttachDialog(this);
  m_placing = false;
  Load();
  TransferDataToWindow();
  m_loading = false;
  AfterLoad();
  if (m_hasViewer) LayoutViewerSection();
  m_placing = true;
  PlaceNearAnchor();
  return true;
}

void CdgIBase::OnCancel() {
  DestroyDialogWindow();
}

void CdgIBase::DestroyDialogWindow() {
  // Off the document's list first: the change the link reports sends hints of its own.
  DetachFromDocument();
  m_link.Detach(this);
  CxDialog::DestroyDialogWindow();
}

void CdgIBase::OnOK() {
  if (TransferDataFromWindow()) Hide();
}

void CdgIBase::OnDocumentUpdate(const void*, int32_t hint, void*) {
  // A dialog still starting up is not one the user sent away: the program's idle steps may
  // run while its controls are made.
  if (IsBeingDeleted() || !m_shown) return;
  // Undo and redo put another system in place of this one's: the dialog goes, shown or not,
  // and what it changed goes with the system it changed.
  if (hint == CWrenDoc::kHintReplaceFirst) {
    m_link.active = false;
    DestroyDialogWindow();
    return;
  }
  if (!IsShown()) DestroyDialogWindow();
}

void CdgIBase::PlaceNearAnchor() {
  RECT anchor{0, 0, 0, 0};
  CcdEditController::Instance().GetAnchorScreenRect(anchor);
  RECT parent = anchor;
  if (wxWindow* p = GetParent()) {
    const wxPoint origin = p->ClientToScreen(wxPoint(0, 0));
    const wxSize size = p->GetClientSize();
    parent = RECT{origin.x, origin.y, origin.x + size.x, origin.y + size.y};
  }
  const wxSize size = GetSize();
  const POINT at = CdgPlaceNearAnchor(anchor, parent, size.x, size.y);
  MoveWindowTo(at.x, at.y, GetParent());
}

void CdgIBase::OnActivate(wxActivateEvent& event) {
  event.Skip();
  if (event.GetActive() && m_hideOnDeactivate)
    CcdEditController::Instance().SetHidingWindowActive(this, true);
  if (event.GetActive() || !m_hideOnDeactivate || !IsShown() || IsBeingDeleted()) return;
  // A list of the dialog's own that drops down takes the activation with it; that is no
  // click elsewhere. Its drop-down report may come just after, so look once it is in.
  CallAfter([this] {
    if (m_listDropped || IsActive() || !m_hideOnDeactivate || !IsShown() || IsBeingDeleted())
      return;
    Hide();
    CcdEditController::Instance().SetDialogHidden(this);
  });
}

void CdgIBase::OnCharHook(wxKeyEvent& event) {
  switch (event.GetKeyCode()) {
    case WXK_ESCAPE:
      OnCancel();
      return;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
      OnOK();
      return;
    default:
      event.Skip();
  }
}

void CdgIBase::OnClose(wxCloseEvent&) {
  OnCancel();
}

// ---- the viewer section ----

void CdgIBase::BindViewerSection(int lastMainId) {
  if (!FindWindow(kIdViewerLabel)) return;
  m_hasViewer = true;
  m_viewerExpanded = false;
  m_lastMainId = lastMainId;
  // The arrow that opens the section is the drop-down button of the program's dialogs.
  wxWindow* plain = FindWindow(kIdViewerArrow);
  const wxString tip = plain ? plain->GetToolTipText() : wxString();
  auto* arrow = new CwactButtonPopup;
  if (arrow->SubclassItem(kIdViewerArrow, this)) {
    arrow->SetLabel(wxString());
    arrow->SetToolTip(tip);
  } else {
    delete arrow;
  }
  m_collapsedRow.Init(this, kIdViewerLabel, kIdViewerArrow);
  if (FindWindow(kIdViewerVisible)) m_expandedRow.Init(this, kIdViewerVisible, kIdViewerReset);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnViewerExpand(); }, kIdViewerArrow);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnViewerReset(); }, kIdViewerReset);
  for (int id : {kIdViewerVisible, kIdViewerHideUnused})
    Bind(
        wxEVT_CHECKBOX,
        [this](wxCommandEvent&) {
          if (m_loading || !TransferDataFromWindow()) return;
          WriteValues();
          SetChanged();
        },
        id);
}

void CdgIBase::MakeViewerSettings() {
  wxWindow* arrow = FindWindow(kIdViewerArrow);
  const wxString name = wxString::Format("%u.viewer", m_templateId);
  if (m_expandedRow.GetDialog() || !arrow || !wxXmlResource::Get()->GetResourceNode(name) ||
      !MakeRows(name, arrow->GetContainingSizer(), arrow, true))
    return;
  ExchangeViewerFlags(false);
  m_expandedRow.Init(this, kIdViewerVisible, kIdViewerReset);
}

void CdgIBase::LayoutViewerSection() {
  Refresh();
  if (m_viewerExpanded) MakeViewerSettings();
  m_expandedRow.Show(m_viewerExpanded);
  m_collapsedRow.Show(!m_viewerExpanded);
  FitToShownControls();
  Update();
}

void CdgIBase::FitToShownControls() {
  if (wxSizer* sizer = GetSizer()) {
    SetMinSize(wxDefaultSize);
    sizer->Layout();
    sizer->SetSizeHints(this);
  }
  // While the dialog starts, its placing beside the anchor keeps it on the screen.
  if (m_placing) KeepOnScreen(GetParent());
}

wxSizer* CdgIBase::MakeRows(const wxString& name, wxSizer* next, wxWindow* nextControl,
                           bool after) {
  wxSizer* main = GetSizer();
  size_t index = 0;
  wxSizer* holder = main && next ? HolderOf(main, next, index) : nullptr;
  if (!holder || !nextControl) return nullptr;
  // A template's sizer goes to the window it is made in: the dialog lends it its own place
  // meanwhile.
  const size_t before = GetChildren().size();
  SetSizer(nullptr, false);
  wxObject* made = wxXmlResource::Get()->LoadObject(this, name, "wxBoxSizer");
  wxSizer* rows = GetSizer();
  SetSizer(main, false);
  if (!made || !rows) {
    delete rows;
    return nullptr;
  }
  holder->Insert(after ? index + 1 : index, rows, 0, wxEXPAND);
  // The new controls take their place in the control order, which groups of controls follow.
  std::vector<wxWindow*> controls;
  size_t i = 0;
  for (wxWindow* child : GetChildren())
    if (i++ >= before) controls.push_back(child);
  wxWindow* previous = nextControl;
  for (wxWindow* control : controls) {
    if (after)
      control->MoveAfterInTabOrder(std::exchange(previous, control));
    else
      control->MoveBeforeInTabOrder(nextControl);
  }
  main->Layout();
  return rows;
}

void CdgIBase::OnViewerExpand() {
  m_viewerExpanded = true;
  LayoutViewerSection();
  // The arrow that had the focus is hidden now: the keys, Escape among them, go to the
  // section it opened.
  wxWindow* focus = FindFocus();
  if (!focus || !focus->IsShown()) {
    if (wxWindow* first = FindWindow(kIdViewerVisible); first && first->IsShown())
      first->SetFocus();
    else if (wxWindow* ok = FindWindow(wxID_OK))
      ok->SetFocus();
  }
}

void CdgIBase::OnViewerReset() {
  if (!TransferDataFromWindow()) return;
  CcdEditController::Instance().ResetViewer();
  WriteValues();
  SetChanged();
}

bool CdgIBase::ExchangeViewerFlags(bool save) {
  for (auto [id, flag] : {std::pair{kIdViewerVisible, &viewerVisible},
                          std::pair{kIdViewerHideUnused, &viewerHideUnused}}) {
    auto* box = wxDynamicCast(FindWindow(id), wxCheckBox);
    if (!box) continue;
    if (save)
      *flag = box->GetValue();
    else if (box->GetValue() != *flag)
      box->SetValue(*flag);
  }
  return true;
}
