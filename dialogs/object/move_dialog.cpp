#include "dialogs/object/move_dialog.h"

#include <algorithm>
#include <climits>
#include <iterator>
#include <utility>

#include "dialogs/object/dialog_exchange.h"
#include "dialogs/object/object_templates.h"
#include "dialogs/object/picture_choosers.h"
#include "drawing/visuals/device_visuals.h"
#include "scene/objects/scene_object.h"
#include "shell/system/system.h"
#include "views/panes/scene_view.h"

namespace {

// Radio groups in the order of their values.
constexpr int kSequence[] = {1528, 1532, 1535};    // simple, oscillate, loop
constexpr int kTransition[] = {1537, 1538, 1539};  // no change, jump, animate

// The update hints the dialog stays open through: the design idle pass (3), the end of a drag
// (27, as the pupil moves the device to a position) and the hints of the undo machinery and
// after (above 51).
bool KeepsOpenOn(int32_t hint) {
  return hint > 51 || hint == 3 || hint == 27;
}

CcvMoveDialog* MakeMoveDialog(CsvDeviceVisual* visual, CcvScene& view) {
  auto* dialog = new CdgMove(visual, &view);
  if (dialog->Create(&view)) return dialog;
  dialog->Destroy();
  return nullptr;
}

}  // namespace

CdgMove::CdgMove(CsvDeviceVisual* visual, CcvScene* view) : m_visual(visual), m_view(view) {
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { SetPosition(&CsvMovementShape::forwardRect); },
      kIdSetForward);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { SetPosition(&CsvMovementShape::backRect); },
      kIdSetBackward);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { Destroy(); }, wxID_CANCEL);
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Destroy(); });
}

bool CdgMove::Create(wxWindow* parent) {
  CdgLoadObjectTemplates();
  if (m_view) m_view->GetDocument().AttachDialog(this);
  if (!LoadTemplate(parent, wxString::Format("%u", kTemplate))) return false;
  Fit();
  return true;
}

// The toolkit initialises a dialog each time it is shown; the view places this one.
bool CdgMove::OnInitDialog() {
  if (!m_initialised) LoadVisual();
  m_initialised = true;
  return true;
}

void CdgMove::SetObject(CsvDeviceVisual* visual) {
  m_visual = visual;
  LoadVisual();
  TransferDataToWindow();
}

void CdgMove::LoadVisual() {
  if (m_view) m_view->InvalidateMovement(this);
  if (m_visual) {
    m_shape.Assign(m_visual->Movement().shape);
    m_shape.RescaleRects(m_visual->GetRect());
  }
  m_loaded = m_visual != nullptr;
  if (m_view) m_view->InvalidateMovement(this);
}

bool CdgMove::DoDataExchangeEx(bool save) {
  CdgRadioGroup(save, this, kSequence, static_cast<int>(std::size(kSequence)), m_shape.mode);
  CdgRadioGroup(save, this, kTransition, static_cast<int>(std::size(kTransition)),
                m_shape.stopMode);
  uint32_t ms = static_cast<uint32_t>(std::max(m_shape.interval, 0));
  if (!DDX_Milliseconds(save, this, kIdDuration, ms)) return false;
  if (save) m_shape.interval = static_cast<int32_t>(std::min<uint32_t>(ms, INT32_MAX));
  return true;
}

void CdgMove::MoveVisualToRest() {
  if (!m_visual || !m_loaded) return;
  CsvView* callback = m_view ? m_view->VisualCallback() : nullptr;
  m_visual->MoveTo(m_shape.restRect, callback);
  m_visual->RestoreRect(callback);
}

void CdgMove::SetPosition(RECT CsvMovementShape::*position) {
  if (!TransferDataFromWindow() || !m_visual || !m_loaded) return;
  // The old position's marks go as well as the new one's come.
  if (m_view) m_view->InvalidateMovement(this);
  m_shape.*position = m_visual->GetRect();
  MoveVisualToRest();
  if (m_view) m_view->InvalidateMovement(this);
}

void CdgMove::OnOK() {
  if (!TransferDataFromWindow()) return;
  CsvDeviceVisual* visual = m_visual;
  if (visual && m_loaded) {
    visual->Movement().shape.Assign(m_shape);
    MoveVisualToRest();
  }
  m_visual = nullptr;
  // The change's own hints would close the dialog while it reports.
  DetachFromDocument();
  if (visual)
    if (CscSystem* system = visual->GetSystem()) system->NotifyDocument(visual->GetOwner(), 143);
  Destroy();
}

void CdgMove::OnDocumentUpdate(const void* sender, int32_t hint, void* hintObject) {
  if (KeepsOpenOn(hint)) return;
  if (hint == 7) {
    m_visual = nullptr;
  } else if (hint == 20) {
    if (!m_visual || static_cast<CsoObject*>(hintObject) != m_visual->GetOwner()) return;
    m_visual = nullptr;
  }
  DestroyDialogWindow();
}

bool CdgMove::Destroy() {
  if (!m_ended) {
    m_ended = true;
    MoveVisualToRest();
    m_visual = nullptr;
    if (CcvScene* view = std::exchange(m_view, nullptr)) {
      view->InvalidateMovement(this);
      view->DeleteMoveDialog();
    }
    DetachFromDocument();
  }
  return CxDialog::Destroy();
}

void CdgMoveInstallWindow() {
  CcvSetMoveDialogMaker(&MakeMoveDialog);
}
