/*
 * The editing pane for the active system's scene: commands add captions and pictures, choose a
 * background or define a device's movement, and document hints decide what is measured and painted
 * again. The system is looked up at each use and may be null. The background rectangle steers the
 * content bounds, the fit and the clipping; when it is empty, the visuals or the base class
 * decide. An open movement dialog holds back CommitMove, lends its shape to the drawing, and is
 * closed by a change of selection.
 */
#include "views/panes/scene_view.h"

#include <wx/event.h>
#include <wx/utils.h>

#include <algorithm>
#include <utility>

#include "drawing/draw/scene_drawer.h"
#include "drawing/visuals/device_visuals.h"
#include "drawing/visuals/object_visuals.h"
#include "editing/edit/edit_controller.h"
#include "media/items/media.h"
#include "media/items/media_manager.h"
#include "platform/gdi/gdi.h"
#include "scene/objects/picture.h"
#include "shell/forwarders/app_forwarders.h"
#include "shell/options/option_data.h"
#include "shell/parts/content_views.h"
#include "shell/system/system.h"
#include "uikit/dialog/dialog_base.h"
#include "views/base/move_dialog.h"
#include "views/base/view_tools.h"
#include "views/base/zoom.h"
#include "views/panes/pane_drawing.h"

namespace {
constexpr int kCaptionTopLeft = 33022;
constexpr int kCaptionDrag = 33023;
constexpr int kBackground = 33025;
constexpr int kMovement = 33027;
constexpr int kCreateObject = 33046;
// The catalogue's picture object.
constexpr int32_t kPictureCode = 35;
constexpr int kPrintScene = 33051;
constexpr int kPreviewScene = 33057;

// While this is null, the movement command stays disabled.
CcvMoveDialogMaker gMoveDialogMaker = nullptr;

// The visual of the first selected item.
CsvRootVisual* FirstSelected(const CcdView* list) {
  if (!list || list->GetSelection().GetCount() == 0) return nullptr;
  return CsvVisualOf(dynamic_cast<CsvRoot*>(list->GetSelection().GetHead()));
}

}  // namespace

CcvMoveDialogMaker CcvSetMoveDialogMaker(CcvMoveDialogMaker maker) {
  // Hands back the former maker, so a caller can restore it later.
  return std::exchange(gMoveDialogMaker, maker);
}

bool CcvHasMoveDialogMaker() { return gMoveDialogMaker != nullptr; }

CcvScene::CcvScene(wxWindow* parent, CWrenDoc& document) : CcvBase(parent, kPaneId, document) {
  SetName("CcvScene");
  BindPrintCommands(kPrintScene, kPreviewScene);
  auto design = [this](wxUpdateUIEvent& e) { e.Enable(GetSystem() && GetSystem()->IsDesignMode()); };
  Bind(wxEVT_MENU,
       [this](wxCommandEvent&) {
         if (CscSystem* system = GetSystem()) CcvPlaceAtTopLeft(*this, system->NewSceneCaption());
       },
       kCaptionTopLeft);
  Bind(wxEVT_UPDATE_UI, design, kCaptionTopLeft);
  Bind(wxEVT_MENU,
       [this](wxCommandEvent& e) {
         // A command the tools do not take is passed on to other handlers.
         if (!CcvTools().OnCommand(*this, e.GetId())) e.Skip();
       },
       kCaptionDrag);
  Bind(wxEVT_UPDATE_UI, design, kCaptionDrag);
  Bind(wxEVT_MENU,
       [this](wxCommandEvent&) {
         CscSystem* system = GetSystem();
         // Checked again here, because a command can arrive without the menu's enabled state
         // having been brought up to date.
         if (system && system->IsDesignMode() && CcdEditController::CanChoosePictures())
           CcdEditController::Instance().ChooseBackground(system->GetScene());
       },
       kBackground);
  Bind(wxEVT_UPDATE_UI,
       [this](wxUpdateUIEvent& e) {
         e.Enable(GetSystem() && GetSystem()->IsDesignMode() && CcdEditController::CanChoosePictures());
       },
       kBackground);
  Bind(wxEVT_MENU, [this](wxCommandEvent&) { DefineMovement(); }, kMovement);
  Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(CanDefineMovement()); }, kMovement);
  Bind(wxEVT_MENU, [this](wxCommandEvent&) { CreateObject(); }, kCreateObject);
  Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(CanCreateObject()); }, kCreateObject);
}

CcvScene::~CcvScene() { CloseMoveDialog(); }

void CcvScene::CloseMoveDialog() {
  // The member is cleared before the window is destroyed, so a call that comes back here meanwhile
  // finds no dialog to destroy twice.
  if (CcvMoveDialog* dialog = std::exchange(m_moveDialog, nullptr)) dialog->GetWindow().Destroy();
}

// Only forgets the dialog, unlike CloseMoveDialog, which also destroys its window.
void CcvScene::DeleteMoveDialog() { m_moveDialog = nullptr; }

void CcvScene::Select(CsvRoot* visual, bool add) {
  // The dialog works on the visual selected until now, so it goes before the selection changes.
  CloseMoveDialog();
  CcvBase::Select(visual, add);
}

void CcvScene::DeselectVisual(CsvRoot* visual) {
  CloseMoveDialog();
  CcvBase::DeselectVisual(visual);
}

void CcvScene::CommitMove() {
  // With the dialog open, a move is not committed by the base class.
  if (!m_moveDialog) CcvBase::CommitMove();
}

bool CcvScene::CanDefineMovement() const {
  CscSystem* system = GetSystem();
  CcdView* list = GetVisualList();
  // Needs Design mode, the active view, a maker, no dialog open yet and exactly one selected item;
  // the lines below also require that item to be a device with a device visual.
  if (m_moveDialog || !gMoveDialogMaker || !IsActiveView() || !system || !system->IsDesignMode() ||
      !list || list->GetSelection().GetCount() != 1)
    return false;
  CsvRootVisual* visual = FirstSelected(list);
  CsoObject* object = visual ? visual->GetOwner() : nullptr;
  return object && object->IsDevice() && dynamic_cast<CsvDeviceVisual*>(visual);
}

void CcvScene::DefineMovement() {
  auto* visual = dynamic_cast<CsvDeviceVisual*>(FirstSelected(GetVisualList()));
  if (!visual) return;
  // An open dialog is turned to the new visual instead of making a second one.
  if (m_moveDialog)
    m_moveDialog->SetObject(visual);
  else if (gMoveDialogMaker)
    m_moveDialog = gMoveDialogMaker(visual, *this);
  if (!m_moveDialog) return;
  // Its bottom right corner at the view's top right, inside the work area.
  CaaDialog& window = m_moveDialog->GetWindow();
  const wxRect view = GetScreenRect();
  const wxSize size = window.GetSize();
  // GetRight names the last column inside, hence the + 1: a view from 250 down with its last
  // column at 899 and a dialog of 300 by 200 put the dialog at (600, 50).
  window.MoveWindowTo(view.GetRight() + 1 - size.x, view.GetTop() - size.y);
  window.Show();
}

CsvMovementShape* CcvScene::MovementShape() const {
  return m_moveDialog ? &m_moveDialog->GetMovementShape() : nullptr;
}

bool CcvScene::CanCreateObject() const {
  CscSystem* system = GetSystem();
  return system && system->IsDesignMode() && system->GetViewMode() == 1;
}

void CcvScene::CreateObject() {
  CscSystem* system = GetSystem();
  CaaMediaManager* manager = system ? system->GetDocumentPart() : nullptr;
  if (!manager) return;
  CaaMedia* picture = nullptr;
  try {
    picture = manager->AddFromFileDialog(nullptr, wxGetTopLevelParent(this), true, false);
  } catch (...) {
    if (picture) manager->ReleaseMedia(picture);
    picture = nullptr;
  }
  // A cancelled choice and a failed one both end here, with nothing made.
  if (!picture) return;
  // Held while the object is made, so that nothing purges it as unused meanwhile.
  picture->AddUse();
  // Each early exit must undo both steps: RemoveUse answers AddUse, and ReleaseMedia gives back
  // the picture the manager added.
  auto dropHold = [&] {
    picture->RemoveUse();
    manager->ReleaseMedia(picture);
  };
  CsoObject* object = system->CreateObjectByCode(kPictureCode);
  if (!object) return dropHold();
  CcdView* list = GetVisualList();
  auto* image = list ? dynamic_cast<CsvImage*>(list->FindItem(object)) : nullptr;
  if (!image) {
    // Without an image visual there is nowhere to put the picture, so the new object is taken out
    // again.
    system->RemoveObject(object);
    return dropHold();
  }
  // The hold ends only now, when the object exists and its visual is about to take the picture.
  picture->RemoveUse();
  image->SetMedia(picture);
  if (auto* owner = dynamic_cast<CsoImage*>(object)) owner->SetPictureName(nullptr);
  image->SetKind(0);
  // The size must be set before the placing, which keeps the visual's width and height and moves
  // only its corner.
  image->SetDefaultSize();
  CcvPlaceAtTopLeft(*this, object);
}

COLORREF CcvScene::ReadLinkColour() const {
  CscSystem* system = GetSystem();
  // The system's own option comes first, then the program's, and the fixed colour only when
  // neither is there.
  if (system) return system->GetOption().GetData().m_sceneLinkColour;
  const CcdOptionData* app = AppGetOptionData();
  return app ? app->m_sceneLinkColour : 0x02000000;
}

void CcvScene::OnInitialUpdate() {
  // Read before the base class starts up but applied after it, so this colour is the one that
  // stands at the end.
  const COLORREF link = ReadLinkColour();
  CcvBase::OnInitialUpdate();
  SetLinkColour(link);
}

CcdView* CcvScene::GetVisualList() const {
  CscSystem* system = GetSystem();
  return system ? &system->GetScene() : nullptr;
}

RECT CcvScene::BackgroundRect() const {
  CscSystem* system = GetSystem();
  return system ? system->GetScene().GetBackgroundSize() : RECT{0, 0, 0, 0};
}

void CcvScene::MarkBackgroundStale() {
  // Only frees the cached picture. Repainting is left to the caller, as hint 37 does with
  // InvalidateAll.
  if (CscSystem* system = GetSystem()) system->GetScene().GetPictureCache().FreeCache();
}

void CcvScene::OnUpdate(const void* sender, int32_t hint, CsoObject* object) {
  // A case that returns is fully dealt with here; one that breaks goes on to the base class as
  // well. Hints 7 to 10 and 32 do nothing in this view.
  switch (hint) {
    case 7:
    case 8:
    case 9:
    case 10:
    case 32:
      return;
    case 11:
      // The remembered extent must go first, or the scroll sizes would be worked out from the old
      // content.
      ForgetContentExtent();
      if (GetVisualList()) {
        RecalcScrollSizes();
        FitAndRefresh();
      }
      return;
    case 12:
      FitAndRefresh();
      return;
    case 13:
      SetLinkColour(ReadLinkColour());
      InvalidateAll(false);
      RecalcScrollSizes();
      AutoFitZoom(false);
      return;
    case 30:
      RepaintSelection(nullptr, false);
      if (CcdView* list = GetVisualList()) list->FlushMarked();
      return;
    case 31:
      ResetTool();
      RecalcScrollSizes();
      InvalidateAll(false);
      AutoFitZoom(false);
      return;
    case 37:
      // The cache goes before the repaint, so the new drawing cannot use the old background.
      MarkBackgroundStale();
      InvalidateAll(false);
      RecalcScrollSizes();
      AutoFitZoom(true);
      return;
    case 42:
      // The background icon lets go of a media item that is leaving.
      if (CscSystem* system = GetSystem()) {
        CaaPicIcon& icon = system->GetScene().GetPictureCache();
        // Compared by address alone; any other item leaving the document does not touch the icon.
        if (object && static_cast<const void*>(object) ==
                          static_cast<const void*>(system->GetScene().GetBackground()))
          icon.SetMedia(nullptr);
      }
      return;
    case 54:
      SetLinkColour(ReadLinkColour());
      MarkBackgroundStale();
      break;
    default:
      break;
  }
  CcvBase::OnUpdate(sender, hint, object);
}

void CcvScene::GetDeviceExtent(SIZE& size) {
  const SIZE extent = GetContentExtent();
  const RECT device = ScaleRectToDevice(RECT{0, 0, extent.cx, extent.cy}, ScreenPixelsX(),
                                        ScreenPixelsY());
  // The scaled rectangle starts at 0, 0, so its right and bottom are the width and height.
  size = SIZE{device.right, device.bottom};
}

// Outside Design mode a background alone sets the bounds. Otherwise they are joined: visuals at
// (50, 50, 700, 300) and a background of (0, 0, 640, 480) give (0, 0, 700, 480). The answer is
// true even when both are empty.
bool CcvScene::GetContentBounds(RECT& bounds) {
  const RECT background = BackgroundRect();
  const bool empty = background.right <= background.left || background.bottom <= background.top;
  CscSystem* system = GetSystem();
  if (system && !system->IsDesignMode() && !empty) {
    bounds = background;
    return true;
  }
  CcvBase::GetContentBounds(bounds);
  if (!empty) {
    // Empty bounds are replaced, not joined, since their corners would otherwise stretch the
    // result.
    if (bounds.right <= bounds.left || bounds.bottom <= bounds.top) {
      bounds = background;
    } else {
      bounds.left = std::min(bounds.left, background.left);
      bounds.top = std::min(bounds.top, background.top);
      bounds.right = std::max(bounds.right, background.right);
      bounds.bottom = std::max(bounds.bottom, background.bottom);
    }
  }
  return true;
}

void CcvScene::OnVisualInvalidated(CsvRoot* visual) {
  // Links are drawn only in Design mode.
  CscSystem* system = GetSystem();
  if (system && system->IsDesignMode()) CcvBase::OnVisualInvalidated(visual);
}

void CcvScene::Refresh() {
  CcvBase::Refresh();
  MarkBackgroundStale();
}

void CcvScene::GetFitArea(RECT& area) {
  const RECT background = BackgroundRect();
  // With a background the whole client area is available for the fit; otherwise the base class
  // chooses.
  if (GetSystem() && background.right > background.left && background.bottom > background.top) {
    const wxSize client = GetClientSize();
    area = RECT{0, 0, client.x, client.y};
    return;
  }
  CcvBase::GetFitArea(area);
}

void CcvScene::DrawScreenLayer(CdwRoot& drawer, const RECT& clip) {
  // MovementShape is null while no dialog is open. The feedback is drawn last, so it lies over the
  // scene.
  drawer.DrawSceneFramed(clip, CcvShowsMarks(*this, drawer), MovementShape());
  DrawFeedback(drawer);
}

void CcvScene::DrawPictureLayer(CdwRoot& drawer, const RECT& rect) {
  drawer.DrawScene(rect, CcvShowsMarks(*this, drawer), MovementShape());
}

void CcvScene::DrawOutputLayer(CdwRoot& drawer, const RECT& rect) {
  CscSystem* system = GetSystem();
  if (!system) return;
  drawer.DrawBackground();
  HDC dc = drawer.GetDC().GetHDC();
  // Saved so that the clipping below ends with this layer and does not cut what is drawn into the
  // DC later.
  const int saved = SaveDC(dc);
  const RECT background = BackgroundRect();
  // Outside Design mode, whatever reaches past the background's edge is cut off; in Design mode it
  // stays visible, and the links go on top.
  if (!system->IsDesignMode() && background.right > background.left &&
      background.bottom > background.top)
    drawer.GetDC().IntersectClipRect(background);
  drawer.DrawAll();
  if (system->IsDesignMode()) drawer.DrawLinks(rect, true, false);
  RestoreDC(dc, saved);
}

void CcvScene::DrawShadeLayer(CdwRoot& drawer, const RECT& bounds, const RECT& clip) {
  drawer.GetDC().ShadeAroundVisuals(GetVisualList(), GetSystem(), bounds, clip, 0.3);
}

void CcvScene::ZoomToScene() {
  // Holding Shift leaves the zoom as it is.
  if (!GetVisualList() || wxGetKeyState(WXK_SHIFT)) return;
  const RECT background = BackgroundRect();
  if (background.right <= background.left || background.bottom <= background.top)
    SetZoom(kCcvDefaultZoom);
  else
    FitZoomIfChanged();
  // This class's own Refresh, which also frees the background cache, so a picture made for the old
  // zoom is not used again.
  Refresh();
}
