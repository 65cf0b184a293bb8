// The main frame's gallery window: Display Gallery opens it with its page bar, the Input
// Sensor, Output Device and Object buttons open it for one page below the mouse while the
// Scene view shows a gallery with items of that page, and the other create buttons close it.
#include <wx/utils.h>

#include <chrono>

#include "app/shell/main_frame.h"
#include "editing/tools/tool_view.h"
#include "shell/parts/gallery.h"
#include "shell/system/system.h"
#include "views/base/editing_view.h"
#include "views/base/view_editing.h"
#include "views/frame/wren_split.h"
#include "views/gallery/gallery_frame.h"
#include "views/gallery/gallery_view.h"

namespace {

constexpr int32_t kCmdDisplayGallery = 33024;
constexpr int32_t kCmdCreateInput = 33087;
constexpr int32_t kCmdCreateModule = 33088;
constexpr int32_t kCmdCreateOutput = 33089;
constexpr int32_t kCmdCreateObject = 33090;
constexpr int32_t kCmdCreateGate = 33065;
constexpr int32_t kCmdCreateGateBar = 51138;
constexpr int32_t kSceneView = 1;
// The gallery opens this far below the mouse, clear of the button under it.
constexpr int kGalleryDrop = 32;

// The page a create button opens in the gallery, -1 for the others.
int32_t GalleryPageOf(int32_t command) {
  switch (command) {
    case kCmdCreateInput: return CcdGallery::kSensors;
    case kCmdCreateOutput: return CcdGallery::kDevices;
    case kCmdCreateObject: return CcdGallery::kObjects;
    default: return -1;
  }
}

bool ShowsSceneInDesign(const CscSystem* system) {
  return system && system->IsDesignMode() && system->GetViewMode() == kSceneView;
}

}  // namespace

bool CMainFrame::OnGalleryCommand(int32_t command) {
  CscSystem* system = GetActiveSystem();
  if (command == kCmdDisplayGallery) {
    if (ShowsSceneInDesign(system)) OnGalleryWindow();
    return true;
  }
  const int32_t page = GalleryPageOf(command);
  if (page >= 0) {
    if (system && system->GetViewMode() == kSceneView && system->GetGallery().HasItemsOfPage(page)) {
      OpenGalleryAt(page, wxGetMousePosition() + wxPoint(0, kGalleryDrop), true);
      return true;
    }
    // The Object button has no create tiles; the Output Device button closes the gallery
    // before its tiles open.
    if (command == kCmdCreateOutput) CloseGallery();
    return command == kCmdCreateObject;
  }
  if (command == kCmdCreateModule || command == kCmdCreateGate || command == kCmdCreateGateBar)
    CloseGallery();
  return false;
}

bool CMainFrame::UpdateGalleryCommand(int32_t command, bool& enabled) const {
  CscSystem* system = GetActiveSystem();
  if (command == kCmdDisplayGallery) {
    enabled = ShowsSceneInDesign(system);
    return true;
  }
  if (command == kCmdCreateObject) {
    enabled = ShowsSceneInDesign(system) && system->GetGallery().HasItemsOfPage(CcdGallery::kObjects);
    return true;
  }
  return false;
}

CcfGallery* CMainFrame::MakeGallery(bool singleKind) {
  auto* gallery = new CcfGallery(this, m_doc, singleKind);
  m_gallery = gallery;
  auto forget = [this, gallery](wxEvent& event) {
    if (m_gallery == gallery) m_gallery = nullptr;
    event.Skip();
  };
  // A closing window is gone for the document at once, though wx deletes it later.
  gallery->Bind(wxEVT_CLOSE_WINDOW, forget);
  gallery->Bind(wxEVT_DESTROY, [this, gallery](wxWindowDestroyEvent& event) {
    if (event.GetEventObject() == gallery && m_gallery == gallery) m_gallery = nullptr;
    event.Skip();
  });
  gallery->GetView()->OnInitialUpdate();
  return gallery;
}

void CMainFrame::OnGalleryWindow() {
  if (!GetActiveSystem()) return;
  if (m_gallery && m_gallery->IsSingleKind()) CloseGallery();
  if (m_gallery) {
    m_gallery->UpdateFrameTitle();
    m_gallery->Raise();
    m_gallery->RecalcLayout();
    return;
  }
  MakeGallery(false)->Show();
}

void CMainFrame::OpenGalleryAt(int32_t page, wxPoint point, bool singleKind) {
  CscSystem* system = GetActiveSystem();
  if (!system) return;
  system->GetGallery().SetPage(page);
  if (m_gallery && singleKind) CloseGallery();
  if (CcfGallery* gallery = m_gallery) {
    gallery->UpdateFrameTitle();
    gallery->Raise();
    gallery->RecalcLayout();
    gallery->GetView()->Refresh();
    gallery->GetView()->RecalcScrollSizes();
    gallery->Move(point);
    return;
  }
  CcfGallery* gallery = MakeGallery(singleKind);
  gallery->Move(point);
  gallery->Show();
  // A window manager may place a new window as it likes while it maps it, and a slow one
  // does so late: for its first seconds, a move it makes is put back.
  const auto settle = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  gallery->Bind(wxEVT_MOVE, [gallery, point, settle](wxMoveEvent& event) {
    event.Skip();
    if (std::chrono::steady_clock::now() > settle) return;
    gallery->CallAfter([gallery, point] {
      if (gallery->GetPosition() != point) gallery->Move(point);
    });
  });
}

void CMainFrame::CloseGallery() {
  if (CcfGallery* gallery = m_gallery) {
    m_gallery = nullptr;
    gallery->Close(true);
  }
}

CcdWindowSelection* CMainFrame::GetPlacementTarget() const {
  auto* view = m_split ? dynamic_cast<CcvBase*>(m_split->GetModeView()) : nullptr;
  return view ? CcvEditingOf(*view).GetWindowSelection() : nullptr;
}
